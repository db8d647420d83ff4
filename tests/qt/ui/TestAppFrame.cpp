// The whole window: the wide and narrow layouts, the run action and the results page, the top
// bar's actions, languages (German, and Arabic right to left) over a kept session, the update
// button against a loopback server, dropped files, the keyboard and the theme.
#include <algorithm>
#include <memory>
#include <optional>

#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QDropEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>

#include "core/import/FileIntake.h"
#include "core/l10n/Localizer.h"
#include "core/session/ToolSession.h"
#include "core/ui/frame/AppFrame.h"
#include "core/ui/look/AppStyle.h"
#include "core/ui/widgets/ElidedLabel.h"
#include "core/ui/files/FileDialog.h"
#include "core/ui/frame/HomeScreen.h"
#include "core/ui/toolpage/InputCard.h"
#include "core/ui/frame/ResultsPage.h"
#include "core/ui/results/ResultsView.h"
#include "core/ui/look/ThemeController.h"
#include "core/ui/toolpage/ToolPage.h"
#include "core/ui/frame/TransientBar.h"
#include "core/update/UpdateChecker.h"
#include "support/LoopbackHttpServer.h"
#include "tool/LedgerlintTool.h"
#include "ui/UiFixture.h"

using namespace ui_test;

namespace {

constexpr int kRingClearance = 10;  // logical pixels: the focus ring and its rounded corners
const QByteArray kVersionPath = "/downloads/ledgerlint.version";
const QByteArray kJournal =
    "entry,date,account,description,amount,user\n"
    "JE-1,2026-10-03,6100 Rent,Office rent,5000.00,clerk_a\n";

// Receives the addresses the program asks the system's browser to open.
class BrowserStandIn : public QObject {
    Q_OBJECT

public:
    QList<QUrl> opened;

public slots:
    void open(const QUrl& url) { opened << url; }
};

// Counts the style changes a widget sees: setting a style sheet sends one to every widget under it.
class StyleChangeCount : public QObject {
public:
    int count = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::StyleChange) ++count;
        return QObject::eventFilter(watched, event);
    }
};

}  // namespace

class TestAppFrame : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        prepareApplication();
        server_.setReply(kVersionPath, {200, "text/plain", "1.0.4+12\n"});
        Localizer::Sources sources;
        sources.settingsService = QStringLiteral("ledgerlint-ui-tests");
        sources.systemLanguages = [] { return QStringList{QStringLiteral("en")}; };
        localizer_ = std::make_unique<Localizer>(sources);
        QSignalSpy ready(localizer_.get(), &Localizer::ready);
        localizer_->initialize();
        QVERIFY(ready.count() == 1 || ready.wait(kWaitMs));
        checker_ = std::make_unique<UpdateChecker>(
            UpdateChecker::Setup{server_.downloadBase(), QStringLiteral("1.0.3"), std::chrono::seconds(5)});
    }

    void init() {
        QVERIFY(files_.isValid());
        switchLanguage("en");
        theme_.setDark(false, false);
        session_ = std::make_unique<ToolSession>(ledgerlintTool());
        frame_ = std::make_unique<AppFrame>(*session_, *localizer_, *checker_, theme_);
        frame_->resize(1280, 720);
        frame_->show();
        QVERIFY(QTest::qWaitForWindowExposed(frame_.get()));
    }

    void cleanup() {
        frame_.reset();
        session_.reset();
    }

    void cleanupTestCase() { switchLanguage("en"); }

    void theLayoutIsWideFrom980PixelsAndNarrowBelow() {
        frame_->resize(980, 720);
        QTRY_VERIFY(frame_->home()->isWideLayout());
        QVERIFY(frame_->home()->resultsView()->isVisible());
        QCOMPARE(frame_->home()->toolPage()->width(), 440);
        QVERIFY(button("sampleButton")->isVisible());
        QVERIFY(!toolButton("moreButton")->isVisible());

        frame_->resize(979, 720);
        QTRY_VERIFY(!frame_->home()->isWideLayout());
        QVERIFY(!frame_->home()->resultsView()->isVisible());
        QVERIFY(!button("sampleButton")->isVisible());
        QVERIFY(!toolButton("startOverButton")->isVisible());
        QVERIFY(toolButton("moreButton")->isVisible());
    }

    void theMoreMenuLoadsTheSampleAndStartsOver() {
        frame_->resize(800, 720);
        QMenu* more = toolButton("moreButton")->menu();
        QCOMPARE(more->actions().at(0)->text(), QString("Load sample"));
        QCOMPARE(more->actions().at(1)->text(), QString("Start over"));
        more->actions().at(0)->trigger();
        QVERIFY(session_->canRun());
        more->actions().at(1)->trigger();
        QVERIFY(!session_->canRun());
    }

    void aNarrowRunOpensTheResultsPageOnlyWhenItSucceeds() {
        frame_->resize(800, 720);
        QTRY_VERIFY(!frame_->home()->isWideLayout());
        session_->loadSample();
        session_->setValue("amount", "");
        QTest::mouseClick(frame_->home()->toolPage()->runButton(), Qt::LeftButton);
        QVERIFY(settle(*session_));
        QCOMPARE(session_->error(), std::optional<std::string>("Choose the amount column."));
        QVERIFY(!frame_->resultsPage());

        session_->loadSample();
        QTest::mouseClick(frame_->home()->toolPage()->runButton(), Qt::LeftButton);
        QVERIFY(settle(*session_));
        QTRY_VERIFY(frame_->resultsPage());
        ResultsPage* page = frame_->resultsPage();
        QVERIFY(page->isVisible());
        QCOMPARE(child<QLabel>(page, "resultsTitle")->text(), QString("Results"));
        QCOMPARE(page->resultsView()->currentWidget()->objectName(), QString("resultsScroll"));

        QTest::mouseClick(child<QToolButton>(page, "backButton"), Qt::LeftButton);
        QVERIFY(!frame_->resultsPage());
        QVERIFY(frame_->home()->isVisible());
        QVERIFY(session_->result());
    }

    void aResultStaysWithinReachWhenTheWindowNarrows() {
        session_->loadSample();
        QTest::mouseClick(frame_->home()->toolPage()->runButton(), Qt::LeftButton);
        QVERIFY(settle(*session_));
        QPushButton* results = frame_->home()->toolPage()->resultsButton();
        QVERIFY(!results->isVisible());

        frame_->resize(960, 720);
        QTRY_VERIFY(!frame_->home()->isWideLayout());
        QTRY_VERIFY(results->isVisible());
        QCOMPARE(results->text(), QString("Results"));
        QTest::mouseClick(results, Qt::LeftButton);
        QVERIFY(frame_->resultsPage());
        QVERIFY(frame_->resultsPage()->isVisible());
        QCOMPARE(frame_->resultsPage()->resultsView()->currentWidget()->objectName(), QString("resultsScroll"));

        // Back, and wide again: the result is beside the main screen and the button goes.
        QTest::mouseClick(child<QToolButton>(frame_->resultsPage(), "backButton"), Qt::LeftButton);
        frame_->resize(1280, 720);
        QTRY_VERIFY(frame_->home()->isWideLayout());
        QVERIFY(!results->isVisible());
        // Without a result there is nothing to lead to.
        frame_->resize(960, 720);
        session_->startOver();
        QTRY_VERIFY(!results->isVisible());
    }

    // Controls that hide or wait while work runs do not send the keyboard to the top bar.
    void theFocusStaysWhereTheUserWorks() {
        QApplication::setActiveWindow(frame_.get());
        QVERIFY(QTest::qWaitForWindowActive(frame_.get()));
        session_->loadSample();
        QPushButton* run = frame_->home()->toolPage()->runButton();
        run->setFocus(Qt::MouseFocusReason);
        QTest::mouseClick(run, Qt::LeftButton);
        QVERIFY(settle(*session_));
        QTRY_VERIFY(run->hasFocus());

        // "Show all rows" goes with the finding's rows.
        ResultsView* results = frame_->home()->resultsView();
        session_->focusFinding(0);
        auto* showAll = child<QPushButton>(results, "showAllRowsButton");
        QTRY_VERIFY(showAll->isVisible());
        showAll->setFocus(Qt::MouseFocusReason);
        QTest::mouseClick(showAll, Qt::LeftButton);
        QVERIFY(!showAll->isVisible());
        QCOMPARE(QApplication::focusWidget(), child<QWidget>(results, "searchField"));

        // Back from the results page of the narrow layout.
        frame_->resize(800, 720);
        QTRY_VERIFY(!frame_->home()->isWideLayout());
        QTest::mouseClick(frame_->home()->toolPage()->resultsButton(), Qt::LeftButton);
        QVERIFY(frame_->resultsPage());
        QTest::mouseClick(child<QToolButton>(frame_->resultsPage(), "backButton"), Qt::LeftButton);
        QTRY_COMPARE(QApplication::focusWidget(), frame_->home()->toolPage()->resultsButton());
    }

    void aControlReachedWithTabComesIntoViewInEitherPane() {
        frame_->resize(1280, 400);
        session_->loadSample();
        session_->run();
        QVERIFY(settle(*session_));
        QApplication::processEvents();
        auto* results = child<QScrollArea>(frame_->home()->resultsView(), "resultsScroll");
        results->verticalScrollBar()->setValue(results->verticalScrollBar()->maximum());
        QWidget* report = child<QWidget>(frame_->home()->resultsView(), "reportButton");
        const auto shown = [](QScrollArea* pane, QWidget* control) {
            return pane->viewport()->rect().contains(QRect(control->mapTo(pane->viewport(), QPoint(0, 0)), control->size()));
        };
        QVERIFY(!shown(results, report));
        // The Tab that comes from the other pane (or the top bar) lands here.
        report->setFocus(Qt::TabFocusReason);
        QVERIFY(shown(results, report));

        ToolPage* page = frame_->home()->toolPage();
        page->verticalScrollBar()->setValue(0);
        QVERIFY(!shown(page, page->runButton()));
        page->runButton()->setFocus(Qt::BacktabFocusReason);
        QVERIFY(shown(page, page->runButton()));
    }

    void aWideRunShowsTheResultBesideTheMainScreenAndAKeystrokeClearsIt() {
        session_->loadSample();
        QTest::mouseClick(frame_->home()->toolPage()->runButton(), Qt::LeftButton);
        QVERIFY(settle(*session_));
        QVERIFY(!frame_->resultsPage());
        ResultsView* results = frame_->home()->resultsView();
        QCOMPARE(results->currentWidget()->objectName(), QString("resultsScroll"));

        auto* limit = frame_->home()->findChild<QLineEdit*>("option-threshold");
        limit->setFocus();
        QTest::keyClick(limit, Qt::Key_0);
        QCOMPARE(results->currentWidget()->objectName(), QString("resultsEmptyState"));
    }

    void aLanguageSwitchRebuildsTheScreensAndKeepsTheSession() {
        session_->loadSample();
        session_->setValue("threshold", "7000");
        session_->run();
        QVERIFY(settle(*session_));
        const auto result = session_->result();

        triggerLanguage("de");
        QTRY_COMPARE(child<QLabel>(frame_.get(), "tagline")->text(),
                     QString("Finden Sie die Buchungen, die ein Prüfer hinterfragen würde"));
        QCOMPARE(button("sampleButton")->text(), QString("Beispiel"));
        QCOMPARE(toolButton("moreButton")->menu()->actions().at(0)->text(), QString("Load sample"));
        QCOMPARE(session_->result(), result);
        QCOMPARE(session_->values().at("threshold"), std::string("7000"));
        QCOMPARE(frame_->home()->findChild<QLineEdit*>("option-threshold")->text(), QString("7000"));
        QCOMPARE(child<ElidedLabel>(frame_.get(), "inputSubtitle")->fullText(), QString("sample-gl.csv · 14 rows"));
        QCOMPARE(frame_->home()->resultsView()->currentWidget()->objectName(), QString("resultsScroll"));
        QVERIFY(frame_->findChild<QAction*>("language-de")->isChecked());
    }

    void arabicLaysTheWindowOutRightToLeft() {
        session_->loadSample();
        triggerLanguage("ar");
        QTRY_COMPARE(frame_->layoutDirection(), Qt::RightToLeft);
        QTRY_COMPARE(child<QPushButton>(frame_.get(), "runButton")->text(), QString("اختبار القيود"));
        HomeScreen* home = frame_->home();
        QTRY_VERIFY(home->toolPage()->x() > home->resultsView()->x());
        QVERIFY(toolButton("startOverButton")->x() < child<QLabel>(frame_.get(), "byline")->x());
        // Qt's own controls speak Arabic too.
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QString("ألغِ"));

        triggerLanguage("en");
        QTRY_COMPARE(frame_->layoutDirection(), Qt::LeftToRight);
        QTRY_VERIFY(frame_->home()->toolPage()->x() < frame_->home()->resultsView()->x());
    }

    void theUpdateButtonOpensTheDialogAndTheInstallerAddress() {
        auto* update = button("updateButton");
        QTRY_VERIFY_WITH_TIMEOUT(update->isVisible(), kWaitMs);
        QCOMPARE(update->text(), QString("Update"));

        BrowserStandIn browser;
        QDesktopServices::setUrlHandler(QStringLiteral("http"), &browser, "open");
        QTest::mouseClick(update, Qt::LeftButton);
        auto* dialog = frame_->findChild<QDialog*>("updateDialog");
        QVERIFY(dialog && dialog->isVisible());
        QCOMPARE(dialog->windowTitle(), QString("Update available"));
        QCOMPARE(child<QLabel>(dialog, "updateMessage")->text(),
                 QString("Version 1.0.4+12 is ready (you have 1.0.3). Download the new version and install it over "
                         "the current one; your records stay as they are."));
        QCOMPARE(child<QPushButton>(dialog, "laterButton")->text(), QString("Later"));
        QTest::mouseClick(child<QPushButton>(dialog, "downloadButton"), Qt::LeftButton);
        QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
        QCOMPARE(browser.opened, (QList<QUrl>{server_.downloadBase().resolved(QUrl("ledgerlint-setup.exe"))}));
        QTRY_VERIFY(!frame_->findChild<QDialog*>("updateDialog"));

        // Rebuilt top bars keep the button and ask the server nothing more.
        triggerLanguage("de");
        QTRY_COMPARE(button("updateButton")->text(), QString("Update"));
        triggerLanguage("en");
        QTRY_COMPARE(button("sampleButton")->text(), QString("Sample"));
        QVERIFY(button("updateButton")->isVisible());
        QCOMPARE(server_.requestCount(kVersionPath), 1);
    }

    void laterClosesTheUpdateDialog() {
        QTRY_VERIFY_WITH_TIMEOUT(button("updateButton")->isVisible(), kWaitMs);
        QTest::mouseClick(button("updateButton"), Qt::LeftButton);
        auto* dialog = frame_->findChild<QDialog*>("updateDialog");
        QVERIFY(dialog);
        QTest::mouseClick(child<QPushButton>(dialog, "laterButton"), Qt::LeftButton);
        QTRY_VERIFY(!frame_->findChild<QDialog*>("updateDialog"));
    }

    void aDroppedFileLoadsAsIfChosen() {
        drop(writeFile(files_, "dropped.csv", kJournal));
        QVERIFY(settle(*session_));
        QCOMPARE(child<ElidedLabel>(frame_.get(), "inputSubtitle")->fullText(), QString("dropped.csv · 1 rows"));

        drop(writeFileOfSize(files_, "huge.csv", kIntakeMaxBytes + 1));
        QCOMPARE(frame_->transientBar()->message(), QString("The file is larger than 20 MB."));
        QVERIFY(!session_->busy());
        QCOMPARE(child<ElidedLabel>(frame_.get(), "inputSubtitle")->fullText(), QString("dropped.csv · 1 rows"));
    }

    void aFileOpenedFromTheCommandLineLoadsAsIfChosen() {
        frame_->openFile(writeFile(files_, "Grundbuch März.csv", kJournal));
        QVERIFY(settle(*session_));
        QCOMPARE(child<ElidedLabel>(frame_.get(), "inputSubtitle")->fullText(), QString("Grundbuch März.csv · 1 rows"));

        frame_->openFile(files_.filePath(QStringLiteral("missing.csv")));
        QVERIFY(!session_->busy());
        QCOMPARE(child<ElidedLabel>(frame_.get(), "inputSubtitle")->fullText(), QString("Grundbuch März.csv · 1 rows"));
    }

    void ctrlOChoosesAFileAndCtrlEnterRunsOnlyWhenRunIsEnabled() {
        QTest::keyClick(frame_.get(), Qt::Key_Return, Qt::ControlModifier);
        QVERIFY(!session_->busy());

        FileDialog::instance().setNextFileName(writeFile(files_, "keyboard.csv", kJournal));
        QTest::keyClick(frame_.get(), Qt::Key_O, Qt::ControlModifier);
        QVERIFY(settle(*session_));
        QVERIFY(session_->canRun());

        QTest::keyClick(frame_.get(), Qt::Key_Enter, Qt::ControlModifier | Qt::KeypadModifier);
        QVERIFY(session_->busy());
        QVERIFY(settle(*session_));
        QVERIFY(session_->result());
    }

    void tabReachesEveryControlAndEachHasAName() {
        session_->loadSample();
        session_->run();
        QVERIFY(settle(*session_));
        QApplication::processEvents();

        QStringList reached;
        QWidget* first = frame_->home()->toolPage()->inputCards().front()->chooseButton();
        first->setFocus();
        QWidget* focused = first;
        for (int step = 0; step < 60; ++step) {
            reached << focused->objectName();
            const QString name = focused->accessibleName().isEmpty() ? focused->property("text").toString()
                                                                      : focused->accessibleName();
            QVERIFY2(!name.isEmpty(), qPrintable(focused->objectName() + " has no accessible name"));
            QTest::keyClick(focused, Qt::Key_Tab);
            focused = QApplication::focusWidget();
            QVERIFY(focused);
            if (focused == first) break;
        }
        for (const char* control : {"chooseFileButton", "option-amount", "option-date", "option-threshold", "runButton",
                                    "languageButton", "sampleButton", "startOverButton", "reportButton",
                                    "exportCsvButton", "chip-high", "chip-medium", "segment-0", "searchField"}) {
            QVERIFY2(reached.contains(control), control);
        }
        // In screen order within the main screen and within the results.
        const auto before = [&](const char* a, const char* b) { return reached.indexOf(a) < reached.indexOf(b); };
        QVERIFY(before("chooseFileButton", "option-amount") && before("option-amount", "option-threshold") &&
                before("option-threshold", "runButton"));
        QVERIFY(before("reportButton", "exportCsvButton") && before("exportCsvButton", "chip-high") &&
                before("chip-medium", "segment-0") && before("segment-1", "searchField"));
    }

    void workUnderWayShowsUnderTheTopBarInBothLayouts() {
        QProgressBar* strip = frame_->home()->busyStrip();
        QVERIFY(!strip->isVisible());
        session_->loadSample();
        for (const int width : {1280, 800}) {
            frame_->resize(width, 720);
            session_->run();
            QVERIFY(strip->isVisible());
            QVERIFY(strip->y() < frame_->home()->toolPage()->y());
            QCOMPARE(strip->width(), frame_->home()->width());
            QVERIFY(settle(*session_));
            QVERIFY(!strip->isVisible());
            frame_->closeResultsPage();
        }
        FileDialog::instance().setNextFileName(writeFile(files_, "journal.csv", kJournal));
        QTest::keyClick(frame_.get(), Qt::Key_O, Qt::ControlModifier);
        QVERIFY(strip->isVisible());
        QVERIFY(settle(*session_));
        QVERIFY(!strip->isVisible());
    }

    void tabGoesThroughTheTopBarInScreenOrder() {
        QWidget* language = toolButton("languageButton");
        language->setFocus();
        QVERIFY(language->hasFocus());
        QTest::keyClick(language, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), button("sampleButton"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), toolButton("startOverButton"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        QCOMPARE(QApplication::focusWidget(), language);
    }

    void aFocusedButtonIsMarkedOnlyAtItsEdge_data() {
        QTest::addColumn<QString>("name");
        for (const char* name : {"chooseFileButton", "runButton", "sampleButton", "startOverButton", "languageButton"}) {
            QTest::newRow(name) << name;
        }
    }

    // The ring the theme draws, not also the style's dotted frame around the label.
    void aFocusedButtonIsMarkedOnlyAtItsEdge() {
        QFETCH(QString, name);
        session_->loadSample();
        QApplication::setActiveWindow(frame_.get());
        QVERIFY(QTest::qWaitForWindowActive(frame_.get()));
        auto* control = frame_->findChild<QAbstractButton*>(name);
        QVERIFY(control && control->isVisible());
        frame_->home()->toolPage()->inputCards().front()->chooseButton()->setFocus(Qt::TabFocusReason);
        if (control->hasFocus()) frame_->home()->toolPage()->runButton()->setFocus(Qt::TabFocusReason);
        const QImage plain = control->grab().toImage();
        control->setFocus(Qt::TabFocusReason);
        QVERIFY(control->hasFocus());
        const QImage focused = control->grab().toImage();
        QVERIFY(plain != focused);
        // Inside the ring and clear of its rounded corners.
        const QRect inside = control->rect().adjusted(kRingClearance, 3, -kRingClearance, -3);
        QVERIFY(focused.copy(inside) == plain.copy(inside));
    }

    void theThemeFollowsTheSystemAndBlendsOverTwoHundredMilliseconds() {
        QCOMPARE(frame_->palette().color(QPalette::Window), lightTheme().window);
        theme_.followSystem();
        QPalette dark = QApplication::palette();
        dark.setColor(QPalette::Window, QColor(0x20, 0x20, 0x20));
        dark.setColor(QPalette::WindowText, QColor(0xF0, 0xF0, 0xF0));
        QList<int> windowLightness;
        connect(&theme_, &ThemeController::themeChanged, this,
                [&] { windowLightness << frame_->palette().color(QPalette::Window).lightness(); });
        QApplication::setPalette(dark);

        QVERIFY(theme_.isDark());
        QTRY_COMPARE(frame_->palette().color(QPalette::Window), darkTheme().window);
        disconnect(&theme_, &ThemeController::themeChanged, this, nullptr);
        // The window darkens step by step, through colours between the two themes.
        const int light = lightTheme().window.lightness();
        const int darkest = darkTheme().window.lightness();
        QVERIFY(std::any_of(windowLightness.begin(), windowLightness.end(),
                            [&](int lightness) { return lightness < light && lightness > darkest; }));
        QVERIFY(std::is_sorted(windowLightness.rbegin(), windowLightness.rend()));
        QApplication::setPalette(QPalette());
        QTRY_COMPARE(frame_->palette().color(QPalette::Window), lightTheme().window);
        QVERIFY(!theme_.isDark());
        QApplication::instance()->removeEventFilter(&theme_);
    }

    // A theme change sets only the window's palette: the style sheet stays as it was set, and the
    // cards, bars and fields paint each step of the blend from the theme on screen.
    void aThemeBlendRepaintsFromThePaletteAndKeepsTheStyleSheet() {
        const QString sheet = frame_->styleSheet();
        QVERIFY(!sheet.isEmpty());
        QWidget* card = frame_->home()->toolPage()->inputCards().front();
        QWidget* topBar = child<QWidget>(frame_.get(), "topBar");
        QWidget* divider = child<QWidget>(frame_.get(), "divider");
        // Inside each, clear of text, icons and rounded corners.
        const QList<std::pair<QWidget*, QPoint>> samples = {
            {card, QPoint(card->width() - 4, card->height() / 2)},
            {topBar, QPoint(topBar->width() / 2, topBar->height() / 2)},
            {divider, QPoint(0, divider->height() / 2)},
        };
        const auto expected = [](const Theme& theme) { return QList<QRgb>{theme.surface.rgb(), theme.surface.rgb(), theme.border.rgb()}; };
        const auto painted = [&] {
            QList<QRgb> colours;
            for (const auto& [widget, at] : samples) colours << widget->grab().toImage().pixel(at);
            return colours;
        };
        QCOMPARE(painted(), expected(lightTheme()));

        StyleChangeCount styleChanges;
        for (QWidget* widget : {static_cast<QWidget*>(frame_.get()), card, topBar, divider}) {
            widget->installEventFilter(&styleChanges);
        }
        std::optional<Theme> between;
        QList<QRgb> paintedBetween;
        connect(&theme_, &ThemeController::themeChanged, this, [&] {
            const Theme& onScreen = ThemeController::current();
            if (between || onScreen.surface.rgb() == lightTheme().surface.rgb() ||
                onScreen.surface.rgb() == darkTheme().surface.rgb()) {
                return;
            }
            between = onScreen;
            paintedBetween = painted();
        });
        theme_.setDark(true);
        QTRY_COMPARE(frame_->palette().color(QPalette::Window), darkTheme().window);
        disconnect(&theme_, &ThemeController::themeChanged, this, nullptr);

        QVERIFY(between.has_value());
        QCOMPARE(paintedBetween, expected(*between));
        QCOMPARE(painted(), expected(darkTheme()));
        QCOMPARE(styleChanges.count, 0);
        QCOMPARE(frame_->styleSheet(), sheet);
    }

private:
    QPushButton* button(const char* name) const { return child<QPushButton>(frame_.get(), name); }
    QToolButton* toolButton(const char* name) const { return child<QToolButton>(frame_.get(), name); }

    // Through the menu, as the user does; the switch follows once the menu is done.
    void triggerLanguage(const char* code) {
        auto* item = frame_->findChild<QAction*>(QStringLiteral("language-") + QLatin1String(code));
        QVERIFY(item);
        item->trigger();
        QTRY_COMPARE(localizer_->currentLanguage(), QString::fromLatin1(code));
    }

    void switchLanguage(const char* code) {
        if (localizer_->currentLanguage() != QLatin1String(code)) localizer_->setLanguage(QString::fromLatin1(code));
    }

    void drop(const QString& path) {
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(path)});
        const QPointF at = frame_->rect().center();
        QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(frame_.get(), &enter);
        QVERIFY(enter.isAccepted());
        QDropEvent dropped(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(frame_.get(), &dropped);
    }

    LoopbackHttpServer server_;
    QTemporaryDir files_;
    std::unique_ptr<Localizer> localizer_;
    std::unique_ptr<UpdateChecker> checker_;
    ThemeController theme_;
    std::unique_ptr<ToolSession> session_;
    std::unique_ptr<AppFrame> frame_;
};

QTEST_MAIN(TestAppFrame)
#include "TestAppFrame.moc"
