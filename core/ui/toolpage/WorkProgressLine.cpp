/*
 * Turns the session's work progress into one line of text with a Cancel button. The session's
 * change signal drives follow(), which starts or stops the timer; between those signals the ticks
 * call refresh(), which reads the progress afresh and decides whether the line shows. Cancel goes
 * straight to the session.
 */
#include "core/ui/toolpage/WorkProgressLine.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>

#include "core/session/ToolSession.h"
#include "core/ui/widgets/Label.h"
#include "core/ui/widgets/UiText.h"

namespace {

constexpr int kPercent = 100;

QString progressText(const WorkProgress& progress) {
    const QLocale locale;
    const auto lines = locale.toString(static_cast<qulonglong>(progress.lines()));
    if (progress.stage() == WorkStage::testing) {
        return translate("Testing the entries: {lines} of {total} lines",
                         {{"lines", lines}, {"total", locale.toString(static_cast<qulonglong>(progress.total()))}});
    }
    // A total of 0 gives 0 instead of a division by zero. The cast cuts the fraction off: 999 of
    // 1000 is 99.9 and reads 99 %.
    const int percent = progress.total() == 0
                            ? 0
                            : static_cast<int>(kPercent * static_cast<double>(progress.done()) /
                                               static_cast<double>(progress.total()));
    return translate("Reading the file: {lines} lines, {percent} %",
                     {{"lines", lines}, {"percent", locale.toString(percent)}});
}

}  // namespace

WorkProgressLine::WorkProgressLine(ToolSession& session, QWidget* parent)
    : QFrame(parent), session_(session), text_(makeLabel(QString(), "progressText", "muted", this)),
      cancel_(new QPushButton(this)) {
    setObjectName("workProgress");
    cancel_->setObjectName("cancelWorkButton");
    cancel_->setProperty("kind", "outlined");
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    layout->addWidget(text_, 1);
    layout->addWidget(cancel_);
    ticks_.setInterval(kRefreshMs);
    connect(&ticks_, &QTimer::timeout, this, &WorkProgressLine::refresh);
    connect(cancel_, &QPushButton::clicked, &session_, &ToolSession::cancelWork);
    connect(&session_, &ToolSession::changed, this, &WorkProgressLine::follow);
    follow();
}

void WorkProgressLine::follow() {
    // The session may report changes during the work; the test on the timer keeps busyFor_ from
    // starting over and putting off the line's appearance.
    if (session_.busy() && !ticks_.isActive()) {
        busyFor_.start();
        ticks_.start();
    } else if (!session_.busy()) {
        ticks_.stop();
    }
    refresh();
}

void WorkProgressLine::refresh() {
    const WorkProgress* progress = session_.progress();
    // At a tick after 200 ms the line is still hidden; the first refresh at 400 ms or later shows
    // it.
    const bool shown = session_.busy() && progress && busyFor_.isValid() && busyFor_.elapsed() >= kShownAfterMs;
    if (shown) {
        text_->setText(progressText(*progress));
        cancel_->setText(translate("Cancel"));
        // Cancelled work may take a moment to end; the button stays visible but takes no second
        // press.
        cancel_->setEnabled(!progress->cancelled());
    }
    setVisible(shown);
}
