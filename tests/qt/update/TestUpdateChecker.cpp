// The update check against a loopback HTTP server of the test's own, with a shortened limit.
#include <QNetworkProxyFactory>
#include <QSignalSpy>
#include <QTest>

#include "BuildSettings.h"
#include "core/l10n/Localizer.h"
#include "core/update/UpdateChecker.h"
#include "support/LoopbackHttpServer.h"

using namespace std::chrono_literals;

namespace {

constexpr auto kShortLimit = 1000ms;
constexpr int kWaitMs = 10000;
const QByteArray kVersionPath = "/downloads/ledgerlint.version";
// What a capped client lets an endless reply push: the cap, plus what the sockets' buffers on
// both sides of the loopback hold.
constexpr qint64 kMaxEndlessBytesTaken = 32 * 1024 * 1024;

UpdateChecker::Setup setupFor(const LoopbackHttpServer& server) {
    return {server.downloadBase(), QStringLiteral("1.0.3"), kShortLimit};
}

// Runs one check to its end and returns the newer version it found, if any.
std::optional<QString> checkOnce(const CannedReply& reply) {
    LoopbackHttpServer server;
    server.setReply(kVersionPath, reply);
    UpdateChecker checker(setupFor(server));
    QSignalSpy finished(&checker, &UpdateChecker::finished);
    checker.check("ledgerlint");
    if (!finished.wait(kWaitMs)) return QStringLiteral("no finish");
    if (checker.state("ledgerlint") != UpdateChecker::CheckState::finished) return QStringLiteral("not finished");
    return checker.latestVersion("ledgerlint");
}

}  // namespace

Q_DECLARE_METATYPE(CannedReply)

class TestUpdateChecker : public QObject {
    Q_OBJECT

private slots:
    // The loopback server is reached directly, whatever proxy the environment names.
    void initTestCase() { QNetworkProxyFactory::setUseSystemConfiguration(false); }

    void theServersReplyDecidesTheOutcome_data() {
        QTest::addColumn<CannedReply>("reply");
        QTest::addColumn<QString>("expected");  // empty: no newer version
        QTest::newRow("newer") << CannedReply{200, "text/plain", "1.0.4"} << "1.0.4";
        QTest::newRow("build suffix shown") << CannedReply{200, "text/plain", "1.0.4+12"} << "1.0.4+12";
        QTest::newRow("same version and a line break") << CannedReply{200, "text/plain", "1.0.3\n"} << "";
        QTest::newRow("white space around") << CannedReply{200, "text/plain", " \t1.1\r\n"} << "1.1";
        QTest::newRow("four parts") << CannedReply{200, "text/plain", "1.0.3.9"} << "";
        QTest::newRow("older") << CannedReply{200, "text/plain", "0.9.9"} << "";
        QTest::newRow("empty body") << CannedReply{200, "text/plain", ""} << "";
        QTest::newRow("not found") << CannedReply{404, "text/html", "<h1>1.0.9</h1>"} << "";
        QTest::newRow("server error") << CannedReply{500, "text/plain", "1.0.9"} << "";
        QTest::newRow("redirect") << CannedReply{301, "text/plain", "1.0.9"} << "";
        QTest::newRow("utf-8 with a byte order mark") << CannedReply{200, "text/plain; charset=UTF-8", "\xef\xbb\xbf" "1.0.9"} << "1.0.9";
        QTest::newRow("utf-8 quoted") << CannedReply{200, "text/plain; charset=\"utf-8\"", "2.0"} << "2.0";
        QTest::newRow("invalid utf-8") << CannedReply{200, "text/plain; charset=utf-8", "1.0.9\xff"} << "";
        QTest::newRow("latin-1 by default") << CannedReply{200, "text/plain", "1.0.9\xa0"} << "1.0.9";
        QTest::newRow("ascii") << CannedReply{200, "text/plain; charset=us-ascii", "1.2.0"} << "1.2.0";
        QTest::newRow("not ascii") << CannedReply{200, "text/plain; charset=us-ascii", "1.2.0\xe9"} << "";
        QTest::newRow("other charset") << CannedReply{200, "text/plain; charset=utf-16", "1.2.0"} << "";
        QTest::newRow("longer than a version file") << CannedReply{200, "text/plain", "1.0.9" + QByteArray(70000, ' ')} << "";
        QTest::newRow("slow reply") << CannedReply{200, "text/plain", "1.0.9", 2500ms} << "";
        QTest::newRow("slow body") << CannedReply{200, "text/plain", "1.0.9", 0ms, 2500ms} << "";
        QTest::newRow("in time") << CannedReply{200, "text/plain", "1.0.9", 100ms, 100ms} << "1.0.9";
    }

    void theServersReplyDecidesTheOutcome() {
        QFETCH(CannedReply, reply);
        QFETCH(QString, expected);
        const std::optional<QString> found = checkOnce(reply);
        QCOMPARE(found.value_or(QString()), expected);
    }

    void aRefusedConnectionFinishesWithoutANewerVersion() {
        QUrl closedBase;
        {
            LoopbackHttpServer server;
            closedBase = server.downloadBase();
        }
        UpdateChecker checker({closedBase, QStringLiteral("1.0.3"), kShortLimit});
        QSignalSpy finished(&checker, &UpdateChecker::finished);
        checker.check("ledgerlint");
        QVERIFY(finished.wait(kWaitMs));
        QCOMPARE(checker.latestVersion("ledgerlint"), std::optional<QString>());
    }

    void aSecondRequestForTheSameProductSendsNothing() {
        LoopbackHttpServer server;
        server.setReply(kVersionPath, {200, "text/plain", "1.0.4+12"});
        server.setReply("/downloads/other.version", {200, "text/plain", "9.0"});
        UpdateChecker checker(setupFor(server));
        QSignalSpy finished(&checker, &UpdateChecker::finished);
        QCOMPARE(checker.state("ledgerlint"), UpdateChecker::CheckState::notStarted);
        checker.check("ledgerlint");
        checker.check("ledgerlint");  // while pending
        QCOMPARE(checker.state("ledgerlint"), UpdateChecker::CheckState::pending);
        QVERIFY(finished.wait(kWaitMs));
        checker.check("ledgerlint");  // after it finished, as a rebuilt top bar would
        checker.check("other");
        QVERIFY(finished.wait(kWaitMs));
        QCOMPARE(server.requestCount(kVersionPath), 1);
        QCOMPARE(server.requestCount("/downloads/other.version"), 1);
        QCOMPARE(finished.count(), 2);
        QCOMPARE(checker.latestVersion("ledgerlint"), std::optional<QString>("1.0.4+12"));
    }

    void theDialogMessageAndInstallerNameTheNewVersion() {
        LoopbackHttpServer server;
        server.setReply(kVersionPath, {200, "text/plain", "1.0.4+12\n"});
        UpdateChecker checker(setupFor(server));
        QSignalSpy finished(&checker, &UpdateChecker::finished);
        checker.check("ledgerlint");
        QVERIFY(finished.wait(kWaitMs));
        QCOMPARE(checker.updateMessage("ledgerlint"),
                 QStringLiteral("Version 1.0.4+12 is ready (you have 1.0.3). Download the new version and "
                                "install it over the current one; your records stay as they are."));
        QCOMPARE(checker.installerUrl("ledgerlint"),
                 QUrl(server.downloadBase().toString() + "ledgerlint-setup.exe"));
        QCOMPARE(checker.versionFileUrl("ledgerlint").path(), QStringLiteral("/downloads/ledgerlint.version"));
    }

    void theBuildSetupUsesTheBuildsServerAndASixSecondLimit() {
        const UpdateChecker::Setup setup = UpdateChecker::buildSetup();
        QCOMPARE(setup.downloadBase, QUrl(QString::fromUtf8(build::kDownloadBase)));
        QCOMPARE(setup.timeLimit, std::chrono::milliseconds(6000));
    }

    void withoutADownloadBaseTheCheckFinishesAtOnceAndAsksNoOne() {
        UpdateChecker checker({QUrl(), QStringLiteral("1.0.3"), kShortLimit});
        QSignalSpy finished(&checker, &UpdateChecker::finished);
        checker.check("ledgerlint");
        QCOMPARE(checker.state("ledgerlint"), UpdateChecker::CheckState::finished);
        QCOMPARE(finished.count(), 1);
        QCOMPARE(checker.latestVersion("ledgerlint"), std::optional<QString>());
    }

    // Without the cap the check would run until its time limit, taking whatever the server sends.
    void aBodyThatNeverEndsIsCutAtTheCap() {
        LoopbackHttpServer server;
        server.setReply(kVersionPath, {200, "text/plain", QByteArray(64 * 1024, '9'), 0ms, 0ms, true});
        UpdateChecker checker({server.downloadBase(), QStringLiteral("1.0.3"), std::chrono::hours(1)});
        QSignalSpy finished(&checker, &UpdateChecker::finished);
        checker.check("ledgerlint");
        QVERIFY(finished.wait(kWaitMs));
        QCOMPARE(checker.latestVersion("ledgerlint"), std::optional<QString>());
        QVERIFY2(server.endlessBytesSent() < kMaxEndlessBytesTaken, QByteArray::number(server.endlessBytesSent()));
    }

    void theServersTextIsShownAsWrittenInTheMessage() {
        LoopbackHttpServer server;
        server.setReply(kVersionPath, {200, "text/plain", "2.0+{cur}"});
        UpdateChecker checker(setupFor(server));
        QSignalSpy finished(&checker, &UpdateChecker::finished);
        checker.check("ledgerlint");
        QVERIFY(finished.wait(kWaitMs));
        QVERIFY(checker.updateMessage("ledgerlint").startsWith(QStringLiteral("Version 2.0+{cur} is ready (you have 1.0.3).")));
    }
};

QTEST_GUILESS_MAIN(TestUpdateChecker)
#include "TestUpdateChecker.moc"
