// The saved report opened in headless Chromium: it renders, and a description holding a script
// tag is shown as text and runs nothing.
#include <memory>

#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QVBoxLayout>

#include "core/session/ToolSession.h"
#include "core/ui/look/AppStyle.h"
#include "core/ui/files/FileDialog.h"
#include "core/ui/results/ResultsView.h"
#include "core/ui/frame/TransientBar.h"
#include "tool/LedgerlintTool.h"
#include "ui/UiFixture.h"

using namespace ui_test;

namespace {

constexpr int kBrowserWaitMs = 90000;
const std::string kScript = "<script>document.body.setAttribute('data-ran','yes')</script>";

// A run whose finding and table carry a description with a script tag, as a journal could.
ToolDefinition toolWithScriptInTheData() {
    ToolDefinition tool = ledgerlintTool();
    tool.analyze = [](const TablesById&, const ValuesById&, WorkProgress*) {
        AnalysisResult result;
        result.metrics = {{"Entries tested", "1", Tone::neutral}};
        result.summary = "1 of 1 entries carry at least one risk signal.";
        result.findings.push_back({Severity::high, "JE-1: 2 risk signals", "Sensitive wording: \"" + kScript + "\"",
                                   std::string("25,000.00")});
        ResultTable table("Flagged entries", {"Row", "Description"}, true);
        table.addRow({"2", kScript}, Severity::high);
        result.tables.push_back(std::move(table));
        return result;
    };
    return tool;
}

// Chromium as root in a container: no sandbox, no GPU, nothing from the network, a fresh profile.
QStringList browserArguments(const QString& profile) {
    return {"--headless", "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
            "--disable-background-networking", "--disable-component-update", "--disable-sync",
            "--user-data-dir=" + profile};
}

}  // namespace

class TestReportInBrowser : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        prepareApplication();
        QVERIFY(files_.isValid());
        browser_ = QStandardPaths::findExecutable(QStringLiteral("chromium"));
        QVERIFY2(!browser_.isEmpty(), "chromium is not installed (scripts/setup installs it)");
        reportPath_ = saveReportThroughTheView();
        QVERIFY(!reportPath_.isEmpty());
    }

    void theReportRendersWithTheScriptShownAsText() {
        QProcess browser;
        browser.start(browser_, browserArguments(files_.filePath("profile-dom")) +
                                    QStringList{"--dump-dom", QUrl::fromLocalFile(reportPath_).toString()});
        QVERIFY(browser.waitForFinished(kBrowserWaitMs));
        QCOMPARE(browser.exitCode(), 0);
        const QString dom = QString::fromUtf8(browser.readAllStandardOutput());

        QVERIFY2(dom.contains("<title>Ledgerlint report</title>"), qPrintable(dom.left(500)));
        QVERIFY(dom.contains("<h1>Ledgerlint</h1>"));
        QVERIFY(dom.contains("<h2>Findings (1)</h2>"));
        QVERIFY(dom.contains("<td class=\"high\">high</td>"));
        // The tag is text in the page (escaped again when the DOM is written out), not an element.
        QVERIFY(dom.contains("<td>&lt;script&gt;document.body.setAttribute('data-ran','yes')&lt;/script&gt;</td>"));
        QVERIFY(!dom.contains("<script"));
        QVERIFY(!dom.contains("data-ran=\"yes\""));
    }

    void theReportDrawsAPicture() {
        const QString picture = files_.filePath("report.png");
        QProcess browser;
        browser.start(browser_, browserArguments(files_.filePath("profile-picture")) +
                                    QStringList{"--hide-scrollbars", "--window-size=1000,700", "--screenshot=" + picture,
                                                QUrl::fromLocalFile(reportPath_).toString()});
        QVERIFY(browser.waitForFinished(kBrowserWaitMs));
        QCOMPARE(browser.exitCode(), 0);
        const QImage image(picture);
        QCOMPARE(image.size(), QSize(1000, 700));
        // Something is drawn on the white page: the heading, the boxes, the tables.
        int inked = 0;
        for (int y = 0; y < image.height(); y += 4) {
            for (int x = 0; x < image.width(); x += 4) inked += image.pixelColor(x, y).lightness() < 200 ? 1 : 0;
        }
        QVERIFY2(inked > 200, qPrintable(QString::number(inked)));
    }

private:
    // The user's path: run, press "Printable report", answer the save dialog.
    QString saveReportThroughTheView() {
        const ToolDefinition tool = toolWithScriptInTheData();
        ToolSession session(tool);
        QWidget window;
        auto* bar = new TransientBar(&window);
        auto* view = new ResultsView(session, &window);
        (new QVBoxLayout(&window))->addWidget(view);
        window.show();
        session.loadSample();
        session.run();
        if (!settle(session) || !session.result()) return {};

        const QString path = files_.filePath("ledgerlint-report.html");
        FileDialog::instance().setNextFileName(path);
        QTest::mouseClick(child<QPushButton>(view, "reportButton"), Qt::LeftButton);
        if (!QTest::qWaitFor([&] { return bar->isVisible(); }, kWaitMs)) return {};
        return path;
    }

    QTemporaryDir files_;
    QString browser_;
    QString reportPath_;
};

QTEST_MAIN(TestReportInBrowser)
#include "TestReportInBrowser.moc"
