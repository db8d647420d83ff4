#include "core/ui/toolpage/BusyBar.h"

#include <QPainter>

#include "core/ui/look/RoundedBox.h"
#include "core/ui/look/ThemeController.h"

namespace {

constexpr int kFrameMs = 16;
// The block moves this far per step, sixty steps a second.
constexpr int kStepPixels = 8;
constexpr int kStepsPerSecond = 60;
constexpr qreal kTrackRadius = 2;
// Thin whatever the font: the bar over its track, and the strip under the top bar.
constexpr int kTrackHeight = 4;
constexpr int kStripHeight = 3;

}  // namespace

BusyBar::BusyBar(Track track, QWidget* parent) : QProgressBar(parent), track_(track) {
    setRange(0, 0);
    setTextVisible(false);
    frames_.setInterval(kFrameMs);
    connect(&frames_, &QTimer::timeout, this, qOverload<>(&QWidget::update));
}

QSize BusyBar::sizeHint() const {
    return {QProgressBar::sizeHint().width(), track_ == Track::shown ? kTrackHeight : kStripHeight};
}

QSize BusyBar::minimumSizeHint() const { return {QProgressBar::minimumSizeHint().width(), sizeHint().height()}; }

void BusyBar::showEvent(QShowEvent* event) {
    QProgressBar::showEvent(event);
    running_.start();
    frames_.start();
}

void BusyBar::hideEvent(QHideEvent* event) {
    QProgressBar::hideEvent(event);
    frames_.stop();
}

void BusyBar::paintEvent(QPaintEvent*) {
    const Theme& theme = ThemeController::current();
    const qreal radius = track_ == Track::shown ? kTrackRadius : 0;
    QPainter painter(this);
    if (track_ == Track::shown) paintRoundedBox(painter, {rect(), radius}, theme.surfaceAlt);
    const int span = std::max(1, width());
    const qint64 steps = running_.isValid() ? running_.elapsed() * kStepsPerSecond / 1000 : 0;
    const int offset = static_cast<int>(steps * kStepPixels % span);
    const int block = span / 2;
    const bool reverse = layoutDirection() == Qt::RightToLeft;
    // The block, and its part past the end edge brought in at the start.
    for (const int start : {offset, offset - span}) {
        const int x = reverse ? span - start - block : start;
        paintRoundedBox(painter, {QRect(x, 0, block, height()), radius}, theme.primary);
    }
}
