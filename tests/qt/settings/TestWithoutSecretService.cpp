// A machine without a Secret Service: ctest gives this test a session bus address that leads
// nowhere. The store's reads complete as absent and its writes report their failure; the
// Localizer starts in the system's language and switches all the same, without remembering.
#include <QSignalSpy>
#include <QTest>

#include "core/l10n/Localizer.h"
#include "core/settings/SettingsStore.h"

namespace {

constexpr int kWaitMs = 10000;

}  // namespace

class TestWithoutSecretService : public QObject {
    Q_OBJECT

private slots:
    void readsAreAbsentAndWritesReportTheirFailure() {
        SettingsStore store;
        std::optional<QString> writeFailure;
        std::optional<std::optional<QString>> readValue;
        bool wrote = false;
        store.write("mv.lang.v1", "de", [&](std::optional<QString> failure) {
            writeFailure = std::move(failure);
            wrote = true;
        });
        store.read("mv.lang.v1", [&](std::optional<QString> value) { readValue = std::move(value); });
        QTRY_VERIFY_WITH_TIMEOUT(wrote && readValue.has_value(), kWaitMs);
        QVERIFY(writeFailure.has_value());
        QVERIFY(!writeFailure->isEmpty());
        QCOMPARE(*readValue, std::optional<QString>());
    }

    void theLanguageStillStartsAndSwitches() {
        Localizer::Sources sources;
        sources.systemLanguages = [] { return QStringList{"es-MX", "en-US"}; };
        Localizer localizer(sources);
        QSignalSpy ready(&localizer, &Localizer::ready);
        localizer.initialize();
        // The first screen does not wait for the store's answer.
        QCOMPARE(ready.count(), 1);
        QCOMPARE(localizer.currentLanguage(), QStringLiteral("es"));

        QSignalSpy saved(&localizer, &Localizer::languageSaved);
        localizer.setLanguage("tr");
        QVERIFY(saved.wait(kWaitMs));
        QCOMPARE(saved.at(0).at(0).toBool(), false);
        QCOMPARE(localizer.currentLanguage(), QStringLiteral("tr"));
    }

    void afterAFailedSaveTheStoreIsNotAskedAgain() {
        Localizer::Sources sources;
        sources.systemLanguages = [] { return QStringList{"en-US"}; };
        Localizer localizer(sources);
        localizer.initialize();
        QSignalSpy saved(&localizer, &Localizer::languageSaved);
        // A change while the first write is still under way waits for it, then is not written.
        localizer.setLanguage("de");
        localizer.setLanguage("fr");
        QVERIFY(QTest::qWaitFor([&] { return saved.count() == 2; }, kWaitMs));
        // No further write: the answer comes at once, and the language still switches.
        localizer.setLanguage("ja");
        QCOMPARE(saved.count(), 3);
        for (const auto& answer : saved) QCOMPARE(answer.at(0).toBool(), false);
        QCOMPARE(localizer.currentLanguage(), QStringLiteral("ja"));
    }
};

QTEST_GUILESS_MAIN(TestWithoutSecretService)
#include "TestWithoutSecretService.moc"
