/*
 * Builds the scrolling column once, in the constructor, from the session's tool definition; from
 * then on refresh() brings the buttons, the busy bar and the Tab order into line with the session
 * when it reports a change. The run button only calls the action handed in. Two members carry the
 * keyboard focus across a run: focusLeftRun_ for a run button that was disabled while it had the
 * focus, focusAfterCancel_ for a press on Cancel. The session is held by reference and must
 * outlive the page.
 */
#include "core/ui/toolpage/ToolPage.h"

#include <QApplication>
#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "core/session/ToolSession.h"
#include "core/ui/toolpage/BusyBar.h"
#include "core/ui/toolpage/WorkProgressLine.h"
#include "core/ui/toolpage/ErrorBanner.h"
#include "core/ui/widgets/FocusChain.h"
#include "core/ui/look/Icons.h"
#include "core/ui/toolpage/InputCard.h"
#include "core/ui/toolpage/OptionCard.h"
#include "core/ui/widgets/UiText.h"
#include "core/ui/widgets/Label.h"

namespace {

constexpr int kMaxContentWidth = 720;  // logical pixels; the narrow layout does not stretch further
constexpr int kRevealMargin = 24;      // logical pixels kept around the revealed error banner

}  // namespace

ToolPage::ToolPage(ToolSession& session, std::function<void()> onRun, QWidget* parent)
    : QScrollArea(parent), session_(session) {
    setObjectName("toolPage");
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Tab moves between the controls; the page scrolls to the focused one by itself.
    setFocusPolicy(Qt::NoFocus);

    auto* content = new QWidget;
    content->setObjectName("pageContent");
    // Together with the centring alignment set below, a viewport 1000 wide shows the column 720
    // wide with 140 free on each side.
    content->setMaximumWidth(kMaxContentWidth);
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->setSpacing(16);

    const ToolDefinition& tool = session.tool();
    layout->addWidget(makeLabel(translated(tool.tagline), "tagline", "heading", content));
    layout->addWidget(makeLabel(translated(tool.description), "description", "muted", content));
    int number = 1;
    for (const InputSpec& slot : tool.inputs) {
        inputCards_.push_back(new InputCard(session, number++, slot, content));
        layout->addWidget(inputCards_.back());
    }
    optionCard_ = new OptionCard(session, content);
    layout->addWidget(optionCard_);
    errorBanner_ = new ErrorBanner(session, content);
    layout->addWidget(errorBanner_);
    busyIndicator_ = new BusyBar(BusyBar::Track::shown, content);
    busyIndicator_->setObjectName("busyIndicator");
    layout->addWidget(busyIndicator_);
    workProgress_ = new WorkProgressLine(session, content);
    layout->addWidget(workProgress_);
    // The Cancel button goes with the work it stops; the keyboard goes on where the user works next.
    connect(workProgress_->cancelButton(), &QPushButton::clicked, this, [this] { focusAfterCancel_ = true; });

    runButton_ = new QPushButton(makeIcon(IconName::play, IconRole::onPrimary), translated(tool.runLabel), content);
    runButton_->setObjectName("runButton");
    runButton_->setProperty("kind", "filled");
    layout->addWidget(runButton_);
    resultsButton_ =
        new QPushButton(makeIcon(IconName::checklist, IconRole::link), translated(tool.resultsLabel), content);
    resultsButton_->setObjectName("resultsButton");
    resultsButton_->setProperty("kind", "outlined");
    layout->addWidget(resultsButton_);
    QLabel* privacyNote =
        makeLabel(translate("Your files are read on this device and never uploaded."), "privacyNote", "small", content);
    privacyNote->setAlignment(Qt::AlignHCenter);
    layout->addWidget(privacyNote);
    layout->addStretch(1);

    setWidget(content);
    setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    // `onRun` must hold a callable, as it is called unchecked; openResults_ may be empty and is
    // tested on each click.
    connect(runButton_, &QPushButton::clicked, this, [onRun = std::move(onRun)] { onRun(); });
    connect(resultsButton_, &QPushButton::clicked, this, [this] {
        if (openResults_) openResults_();
    });
    // Connected after the progress line made its own connection to the same signal, so that line
    // has hidden its Cancel button before refresh() places the focus.
    connect(&session_, &ToolSession::changed, this, &ToolPage::refresh);
    connect(&session_, &ToolSession::problemReported, this, &ToolPage::revealErrorBanner);
    refresh();
}

void ToolPage::revealErrorBanner() {
    // Once the banner has its place: the layout settles after this notification.
    QTimer::singleShot(0, this, [this] {
        // Carries out the layout requests still in the queue, as scrolling by stale geometry could
        // miss the banner.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        if (errorBanner_->isVisibleTo(this)) ensureWidgetVisible(errorBanner_, kRevealMargin, kRevealMargin);
    });
}

// The point is mapped into each card's own coordinates, so the scroll position is accounted for. A
// point between two cards falls to the first card; the result is null only for a tool with no
// inputs.
InputCard* ToolPage::inputCardAt(const QPoint& position) const {
    for (InputCard* card : inputCards_) {
        if (card->rect().contains(card->mapFrom(this, position))) return card;
    }
    return inputCards_.empty() ? nullptr : inputCards_.front();
}

void ToolPage::setResultsAction(std::function<void()> openResults) {
    openResults_ = std::move(openResults);
    refresh();
}

void ToolPage::refresh() {
    busyIndicator_->setVisible(session_.busy());
    const bool canRun = session_.canRun() && !session_.busy();
    // Read before setEnabled(), since disabling a focused button makes Qt move the focus on.
    const bool hadFocus = runButton_->hasFocus();
    const bool wasEnabled = runButton_->isEnabled();
    runButton_->setEnabled(canRun);
    if (hadFocus && !canRun) focusLeftRun_ = QApplication::focusWidget();
    if (canRun && !wasEnabled) {
        // Back from wherever Qt put the focus while the button could not hold it, unless the
        // user has moved it since.
        if (focusLeftRun_ && focusLeftRun_ == QApplication::focusWidget()) runButton_->setFocus(Qt::OtherFocusReason);
        focusLeftRun_ = nullptr;
    }
    resultsButton_->setVisible(openResults_ && session_.result());
    // The session can stay busy for a while after Cancel, so the flag waits through refreshes
    // until the work has ended.
    if (focusAfterCancel_ && !session_.busy()) {
        focusAfterCancel_ = false;
        QWidget* next = canRun || inputCards_.empty() ? runButton_ : inputCards_.front()->chooseButton();
        next->setFocus(Qt::OtherFocusReason);
        // Forgotten here, or a later enabling of the run button could pull the focus away from the
        // file button.
        focusLeftRun_ = nullptr;
    }

    // Screen order from top to bottom. Hidden or disabled buttons keep their place in the chain,
    // as Qt skips them when Tab is pressed.
    std::vector<QWidget*> chain;
    for (const InputCard* card : inputCards_) chain.push_back(card->chooseButton());
    for (QWidget* editor : optionCard_->editors()) chain.push_back(editor);
    chain.push_back(workProgress_->cancelButton());
    chain.push_back(runButton_);
    chain.push_back(resultsButton_);
    chainTabOrder(chain);
}
