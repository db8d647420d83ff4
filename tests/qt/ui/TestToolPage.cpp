// The main screen driven as a user would: the file dialog answers through its seam, loads and
// runs go to real workers, and every wait is on the session's notification.
#include <memory>
#include <semaphore>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/import/FileIntake.h"
#include "core/import/ImportError.h"
#include "core/session/ToolSession.h"
#include "core/ui/AppStyle.h"
#include "core/ui/ElidedLabel.h"
#include "core/ui/FileDialog.h"
#include "core/ui/SourceFilePicker.h"
#include "core/ui/ToolPage.h"
#include "core/ui/TransientBar.h"
#include "tool/LedgerlintTool.h"
#include "ui/UiFixture.h"

using namespace ui_test;

namespace {

const QByteArray kJournal =
    "entry,date,account,description,amount,user\n"
    "JE-1,2026-10-03,6100 Rent,Office rent,5000.00,clerk_a\n"
    "JE-2,2026-10-05,6400 Consulting,Advisory fee,9990.00,clerk_b\n";
// No header that maps to the amount: the required drop-down shows its first column.
const QByteArray kWithoutAmount =
    "Posting Date,Reference,Sum\n"
    "2026-10-03,A-1,120.00\n";

// A reader that holds "slow.csv" until released, so the busy state can be looked at.
struct GatedReader {
    std::shared_ptr<std::counting_semaphore<4>> gate = std::make_shared<std::counting_semaphore<4>>(0);

    ToolSession::SourceReader reader() const {
        return [gate = gate](std::string bytes, std::string fileName, std::size_t maxBytes) {
            if (fileName == "slow.csv") gate->acquire();
            return readSourceTable(std::move(bytes), std::move(fileName), maxBytes);
        };
    }
};

// The page in a window of its own, with the window's transient bar.
struct PageWindow {
    explicit PageWindow(ToolSession& session) : bar(new TransientBar(&window)) {
        auto* layout = new QVBoxLayout(&window);
        page = new ToolPage(session, [this] { ++runPresses; }, &window);
        layout->addWidget(page);
        window.resize(440, 900);
        window.show();
    }

    QWidget window;
    TransientBar* bar;
    ToolPage* page;
    int runPresses = 0;
};

}  // namespace

class TestToolPage : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { prepareApplication(); }

    void init() {
        reader_ = std::make_unique<GatedReader>();
        session_ = std::make_unique<ToolSession>(ledgerlintTool(), reader_->reader());
        screen_ = std::make_unique<PageWindow>(*session_);
        QVERIFY(files_.isValid());
    }

    void cleanup() {
        screen_.reset();
        session_.reset();
    }

    void theEmptyPageOffersTheFileAndOnlyTheApprovalLimit() {
        const ToolPage* page = screen_->page;
        QCOMPARE(child<QLabel>(page, "tagline")->text(), QString("Find the journal entries an auditor would question"));
        QCOMPARE(child<QLabel>(page, "inputTitle")->text(), QString("Journal or GL export"));
        QCOMPARE(child<ElidedLabel>(page, "inputSubtitle")->fullText(), QString("CSV or XLSX with one row per entry line"));
        QCOMPARE(child<QLabel>(page, "inputBadge")->text(), QString("1"));
        QCOMPARE(child<QPushButton>(page, "chooseFileButton")->text(), QString("Choose CSV or XLSX"));
        QCOMPARE(child<QLineEdit>(page, "option-threshold")->text(), QString("5000"));
        QCOMPARE(child<QLabel>(page, "optionHint")->text(), QString("Entries within 5% below it are flagged"));
        QVERIFY(!child<QComboBox>(page, "option-amount"));
        // A value in the approval limit is not enough to run.
        QVERIFY(!page->runButton()->isEnabled());
        QCOMPARE(page->runButton()->text(), QString("Test entries"));
        QVERIFY(!child<QWidget>(page, "errorBanner")->isVisibleTo(page));
        QVERIFY(!child<QWidget>(page, "busyIndicator")->isVisibleTo(page));
        QCOMPARE(child<QLabel>(page, "privacyNote")->text(), QString("Your files are read on this device and never uploaded."));
    }

    void aChosenFileLoadsAndShowsEveryOption() {
        FileDialog::instance().setNextFileName(writeFile(files_, "journal.csv", kJournal));
        QTest::mouseClick(child<QPushButton>(screen_->page, "chooseFileButton"), Qt::LeftButton);
        QVERIFY(settle(*session_));

        const ToolPage* page = screen_->page;
        QCOMPARE(child<ElidedLabel>(page, "inputSubtitle")->fullText(), QString("journal.csv · 2 rows"));
        QCOMPARE(child<QPushButton>(page, "chooseFileButton")->text(), QString("Replace file"));
        QVERIFY(page->runButton()->isEnabled());
        const QStringList options = {"amount", "date", "account", "desc", "user", "id", "threshold"};
        for (const QString& option : options) {
            QVERIFY2(page->findChild<QWidget*>("option-" + option), qPrintable(option));
        }
        auto* amount = child<QComboBox>(page, "option-amount");
        QCOMPARE(amount->currentText(), QString("amount"));
        // The required column has no "(none)" entry; the optional ones start with it.
        QCOMPARE(amount->findText("(none)"), -1);
        QCOMPARE(child<QComboBox>(page, "option-date")->itemText(0), QString("(none)"));
    }

    void aWorkbookShowsItsSheetInTheSubtitle() {
        FileDialog::instance().setNextFileName(LEDGERLINT_SOURCE_DIR "/tests/corpus/xlsx/calamine-date.xlsx");
        QTest::mouseClick(child<QPushButton>(screen_->page, "chooseFileButton"), Qt::LeftButton);
        QVERIFY(settle(*session_));
        QCOMPARE(child<ElidedLabel>(screen_->page, "inputSubtitle")->fullText(),
                 QString("calamine-date.xlsx · Sheet1 · 2 rows"));
    }

    void whileALoadRunsTheRunButtonWaitsAndReplaceStaysAvailable() {
        session_->loadSample();
        FileDialog::instance().setNextFileName(writeFile(files_, "slow.csv", kJournal));
        QTest::mouseClick(child<QPushButton>(screen_->page, "chooseFileButton"), Qt::LeftButton);

        const ToolPage* page = screen_->page;
        QVERIFY(session_->busy());
        QVERIFY(child<QProgressBar>(page, "busyIndicator")->isVisible());
        QVERIFY(!page->runButton()->isEnabled());
        QVERIFY(child<QPushButton>(page, "chooseFileButton")->isEnabled());

        reader_->gate->release();
        QVERIFY(settle(*session_));
        QVERIFY(!child<QProgressBar>(page, "busyIndicator")->isVisible());
        QVERIFY(page->runButton()->isEnabled());
        QCOMPARE(child<ElidedLabel>(page, "inputSubtitle")->fullText(), QString("slow.csv · 2 rows"));
    }

    void aFailedLoadShowsItsSentenceInTheBannerAndKeepsTheTable() {
        session_->loadSample();
        FileDialog::instance().setNextFileName(writeFile(files_, "empty.csv", QByteArray()));
        QTest::mouseClick(child<QPushButton>(screen_->page, "chooseFileButton"), Qt::LeftButton);
        QVERIFY(settle(*session_));

        const ToolPage* page = screen_->page;
        QVERIFY(child<QWidget>(page, "errorBanner")->isVisible());
        QCOMPARE(child<QLabel>(page, "errorText")->text(), QString("The file is empty."));
        QCOMPARE(child<ElidedLabel>(page, "inputSubtitle")->fullText(), QString("sample-gl.csv · 14 rows"));
        QVERIFY(page->runButton()->isEnabled());
    }

    void theRequiredColumnShowsTheFirstColumnWhileItsValueStaysEmpty() {
        FileDialog::instance().setNextFileName(writeFile(files_, "other.csv", kWithoutAmount));
        QTest::mouseClick(child<QPushButton>(screen_->page, "chooseFileButton"), Qt::LeftButton);
        QVERIFY(settle(*session_));

        auto* amount = child<QComboBox>(screen_->page, "option-amount");
        QCOMPARE(amount->currentText(), QString("Posting Date"));
        QCOMPARE(session_->values().at("amount"), std::string());

        session_->run();
        QVERIFY(settle(*session_));
        QCOMPARE(child<QLabel>(screen_->page, "errorText")->text(), QString("Choose the amount column."));

        // Picking the shown column stores it: the choice is the user's now.
        amount->setFocus();
        QTest::keyClick(amount, Qt::Key_Down);
        QTest::keyClick(amount, Qt::Key_Up);
        QCOMPARE(session_->values().at("amount"), std::string("postingdate"));
    }

    void choosingNoneStoresTheEmptyValue() {
        session_->loadSample();
        auto* date = child<QComboBox>(screen_->page, "option-date");
        QCOMPARE(date->currentText(), QString("date"));
        date->setFocus();
        QTest::keyClick(date, Qt::Key_Home);
        QCOMPARE(date->currentText(), QString("(none)"));
        QCOMPARE(session_->values().at("date"), std::string());
    }

    void theApprovalLimitStoresTheTypedNumberWithoutSurroundingSpaces() {
        auto* limit = child<QLineEdit>(screen_->page, "option-threshold");
        limit->selectAll();
        QTest::keyClicks(limit, "  7500  ");
        QCOMPARE(session_->values().at("threshold"), std::string("7500"));
        QCOMPARE(limit->text(), QString("  7500  "));
    }

    void theRunButtonCallsTheFramesRunAction() {
        session_->loadSample();
        QTest::mouseClick(screen_->page->runButton(), Qt::LeftButton);
        QCOMPARE(screen_->runPresses, 1);
    }

    void aFileAboveTheLimitIsToldInTheBarAndNeverLoaded() {
        FileDialog::instance().setNextFileName(writeFileOfSize(files_, "huge.csv", kIntakeMaxBytes + 1));
        QTest::mouseClick(child<QPushButton>(screen_->page, "chooseFileButton"), Qt::LeftButton);

        QVERIFY(screen_->bar->isVisible());
        QCOMPARE(screen_->bar->message(), QString("The file is larger than 20 MB."));
        QVERIFY(!session_->busy());
        QVERIFY(session_->inputs().empty());
        QVERIFY(!child<QWidget>(screen_->page, "errorBanner")->isVisibleTo(screen_->page));
    }

    void cancellingTheDialogChangesNothing() {
        FileDialog::instance().setNextFileName(QString());
        QTest::mouseClick(child<QPushButton>(screen_->page, "chooseFileButton"), Qt::LeftButton);
        QVERIFY(!session_->busy());
        QVERIFY(session_->inputs().empty());
        QVERIFY(!screen_->bar->isVisible());
    }

    void thePickersSizeCheckLetsTheLimitItselfThrough() {
        const QString atLimit = writeFileOfSize(files_, "at-limit.csv", kIntakeMaxBytes);
        const auto picked = readPickedFile(atLimit, kIntakeMaxBytes);
        QVERIFY(picked);
        QCOMPARE(picked->bytes.size(), kIntakeMaxBytes);
        QCOMPARE(picked->name, QString("at-limit.csv"));

        const QString overLimit = writeFileOfSize(files_, "over-limit.csv", kIntakeMaxBytes + 1);
        try {
            readPickedFile(overLimit, kIntakeMaxBytes);
            QFAIL("a file one byte over the limit was read");
        } catch (const ImportError& error) {
            QCOMPARE(QString::fromStdString(error.message()), QString("The file is larger than 20 MB."));
        }
        QVERIFY(!readPickedFile(files_.filePath("missing.csv"), kIntakeMaxBytes));
    }

private:
    QTemporaryDir files_;
    std::unique_ptr<GatedReader> reader_;
    std::unique_ptr<ToolSession> session_;
    std::unique_ptr<PageWindow> screen_;
};

QTEST_MAIN(TestToolPage)
#include "TestToolPage.moc"
