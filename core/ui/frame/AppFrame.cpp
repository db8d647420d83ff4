#include "core/ui/frame/AppFrame.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QPushButton>
#include <QShortcut>
#include <QStackedWidget>
#include <QToolTip>
#include <QVBoxLayout>

#include "core/l10n/Localizer.h"
#include "core/session/ToolSession.h"
#include "core/ui/look/AppStyle.h"
#include "core/ui/frame/HomeScreen.h"
#include "core/ui/toolpage/InputCard.h"
#include "core/ui/frame/ResultsPage.h"
#include "core/ui/look/ThemeController.h"
#include "core/ui/toolpage/ToolPage.h"
#include "core/ui/frame/TopBar.h"
#include "core/ui/frame/TransientBar.h"
#include "core/ui/widgets/KeyboardFocusReveal.h"
#include "core/ui/widgets/UiText.h"

namespace {

// The one local file a drag carries; empty for anything else.
QString droppedFile(const QMimeData* data) {
    if (!data || !data->hasUrls() || data->urls().size() != 1) return {};
    const QUrl url = data->urls().front();
    return url.isLocalFile() ? url.toLocalFile() : QString();
}

}  // namespace

AppFrame::AppFrame(ToolSession& session, Localizer& localizer, UpdateChecker& checker, ThemeController& theme,
                   QWidget* parent)
    : QWidget(parent),
      session_(session),
      localizer_(localizer),
      checker_(checker),
      stack_(new QStackedWidget(this)),
      transientBar_(new TransientBar(this)) {
    setObjectName("appFrame");
    setWindowTitle(toQString(session.tool().title) + QStringLiteral(" – ") + QLatin1String(kMakerName));
    setAcceptDrops(true);
    // Menus, drop-downs and dialogs opened from the frame take its palette too.
    setAttribute(Qt::WA_WindowPropagation);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(stack_);

    auto* open = new QShortcut(QKeySequence::Open, this);
    connect(open, &QShortcut::activated, this, &AppFrame::chooseFile);
    for (const QKeySequence& keys : {QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)}) {
        auto* runKeys = new QShortcut(keys, this);
        connect(runKeys, &QShortcut::activated, this, &AppFrame::runFromKeyboard);
    }

    applyAppStyle(*this);
    KeyboardFocusReveal::install(*this);
    connect(&theme, &ThemeController::themeChanged, this, &AppFrame::applyTheme);
    // Queued: the language menu that asked for the switch is part of what is rebuilt.
    connect(&localizer_, &Localizer::currentLanguageChanged, this, &AppFrame::rebuild, Qt::QueuedConnection);
    applyTheme();
    rebuild();
}

void AppFrame::rebuild() {
    closeResultsPage();
    if (home_) {
        stack_->removeWidget(home_);
        home_->deleteLater();
    }
    home_ = new HomeScreen(session_, localizer_, checker_, [this] { run(); }, [this] { openResultsPage(); }, stack_);
    home_->setWideLayout(width() >= kWideFromWidth);
    stack_->addWidget(home_);
    stack_->setCurrentWidget(home_);
    transientBar_->raise();
    // Keyboard work starts at the first thing to do: choosing a file.
    if (!home_->toolPage()->inputCards().empty()) home_->toolPage()->inputCards().front()->chooseButton()->setFocus();
}

// Only the palette: every widget under the frame repaints from it and from the theme on screen.
void AppFrame::applyTheme() {
    const QPalette palette = paletteFor(ThemeController::current());
    setPalette(palette);
    QToolTip::setPalette(palette);
}

void AppFrame::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const bool wide = width() >= kWideFromWidth;
    if (home_ && home_->isWideLayout() != wide) home_->setWideLayout(wide);
}

void AppFrame::run() {
    session_.run(this, [this](bool resultStored) {
        if (resultStored && !home_->isWideLayout() && stack_->currentWidget() == home_) openResultsPage();
    });
}

void AppFrame::openResultsPage() {
    if (resultsPage_) return;
    resultsPage_ = new ResultsPage(session_, stack_);
    connect(resultsPage_, &ResultsPage::backRequested, this, &AppFrame::closeResultsPage);
    stack_->addWidget(resultsPage_);
    stack_->setCurrentWidget(resultsPage_);
}

void AppFrame::closeResultsPage() {
    if (!resultsPage_) return;
    stack_->setCurrentWidget(home_);
    // Back to the button that leads to the results again, not to the top bar.
    if (home_->toolPage()->resultsButton()->isVisible()) home_->toolPage()->resultsButton()->setFocus(Qt::OtherFocusReason);
    stack_->removeWidget(resultsPage_);
    resultsPage_->deleteLater();
    resultsPage_ = nullptr;
}

void AppFrame::chooseFile() {
    if (stack_->currentWidget() != home_ || home_->toolPage()->inputCards().empty()) return;
    home_->toolPage()->inputCards().front()->chooseFile();
}

void AppFrame::openFile(const QString& path) {
    const auto& cards = home_->toolPage()->inputCards();
    if (!cards.empty()) cards.front()->loadFile(path);
}

void AppFrame::runFromKeyboard() {
    if (stack_->currentWidget() == home_ && home_->toolPage()->runButton()->isEnabled()) run();
}

void AppFrame::dragEnterEvent(QDragEnterEvent* event) {
    if (stack_->currentWidget() == home_ && !droppedFile(event->mimeData()).isEmpty()) event->acceptProposedAction();
}

// A dropped file goes to the card it lands on, else to the first slot, exactly as if chosen.
void AppFrame::dropEvent(QDropEvent* event) {
    const QString path = droppedFile(event->mimeData());
    if (path.isEmpty() || stack_->currentWidget() != home_) return;
    ToolPage* page = home_->toolPage();
    InputCard* card = page->inputCardAt(page->mapFrom(this, event->position().toPoint()));
    if (!card) return;
    event->acceptProposedAction();
    card->loadFile(path);
}
