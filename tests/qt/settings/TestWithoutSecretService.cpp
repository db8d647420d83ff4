// The settings store on a machine without a Secret Service: ctest gives this test a session bus
// address that leads nowhere. Reads complete as absent, writes report their failure.
#include <QTest>

#include "core/settings/SettingsStore.h"

class TestSettingsStoreWithoutService : public QObject {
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
        QTRY_VERIFY_WITH_TIMEOUT(wrote && readValue.has_value(), 10000);
        QVERIFY(writeFailure.has_value());
        QVERIFY(!writeFailure->isEmpty());
        QCOMPARE(*readValue, std::optional<QString>());
    }
};

QTEST_GUILESS_MAIN(TestSettingsStoreWithoutService)
#include "TestSettingsStoreWithoutService.moc"
