// The settings store against a real Secret Service (gnome-keyring in the private D-Bus session
// that scripts/with-test-services starts).
#include <QSignalSpy>
#include <QTest>
#include <QUuid>
#include <qt6keychain/keychain.h>

#include "core/settings/SettingsStore.h"

namespace {

constexpr int kWaitMs = 10000;

// Waits for a read and returns what it completed with.
std::optional<QString> readNow(SettingsStore& store, const QString& key) {
    bool done = false;
    std::optional<QString> value;
    store.read(key, [&](std::optional<QString> read) {
        value = std::move(read);
        done = true;
    });
    if (!QTest::qWaitFor([&] { return done; }, kWaitMs)) return QStringLiteral("no answer");
    return value;
}

}  // namespace

class TestSettingsStore : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        QVERIFY2(qEnvironmentVariable("LEDGERLINT_TEST_KEYRING") == "private",
                 "this test writes secrets: run it under scripts/with-test-services");
    }

    void init() { service_ = QStringLiteral("ledgerlint-test-") + QUuid::createUuid().toString(QUuid::WithoutBraces); }

    void aFreshStoreReadsEveryKeyAsAbsent() {
        SettingsStore store(service_);
        QCOMPARE(readNow(store, "mv.lang.v1"), std::optional<QString>());
    }

    void aWriteIsReadBackFromTheSecretService() {
        SettingsStore store(service_);
        std::optional<QString> failure = QStringLiteral("not completed");
        store.write("mv.lang.v1", "de", [&](std::optional<QString> result) { failure = std::move(result); });
        QCOMPARE(readNow(store, "mv.lang.v1"), std::optional<QString>("de"));
        QCOMPARE(failure, std::optional<QString>());

        // Another store, as after a restart, finds the value in the Secret Service.
        SettingsStore restarted(service_);
        QCOMPARE(readNow(restarted, "mv.lang.v1"), std::optional<QString>("de"));
    }

    void operationsCompleteInTheOrderIssued() {
        SettingsStore store(service_);
        QStringList order;
        store.write("mv.lang.v1", "fr", [&](auto) { order << "write fr"; });
        store.read("mv.lang.v1", [&](auto value) { order << "read " + value.value_or("absent"); });
        store.write("mv.lang.v1", "日本語", [&](auto) { order << "write ja"; });
        store.read("mv.lang.v1", [&](auto value) { order << "read " + value.value_or("absent"); });
        QTRY_COMPARE_WITH_TIMEOUT(order.size(), 4, kWaitMs);
        QCOMPARE(order, QStringList({"write fr", "read fr", "write ja", "read 日本語"}));
    }

    void aValueThatIsNotTextReadsAsAbsent() {
        auto* job = new QKeychain::WritePasswordJob(service_);
        job->setKey("mv.lang.v1");
        job->setBinaryData(QByteArray("\xff\xfe\x00d", 4));
        QSignalSpy finished(job, &QKeychain::Job::finished);
        job->start();
        QVERIFY(finished.wait(kWaitMs));
        QCOMPARE(job->error(), QKeychain::NoError);

        SettingsStore store(service_);
        QCOMPARE(readNow(store, "mv.lang.v1"), std::optional<QString>());
    }

private:
    QString service_;
};

QTEST_GUILESS_MAIN(TestSettingsStore)
#include "TestSettingsStore.moc"
