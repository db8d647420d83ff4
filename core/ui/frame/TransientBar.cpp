#include "core/ui/frame/TransientBar.h"
#include "core/ui/widgets/Label.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>

namespace {

constexpr int kMaxWidth = 560;  // logical pixels
constexpr int kMargin = 16;

}  // namespace

TransientBar::TransientBar(QWidget* window) : QFrame(window), text_(makeLabel(QString(), "transientText", nullptr, this)) {
    setObjectName("transientBar");
    // Window-coloured text on a text-coloured bar.
    text_->setForegroundRole(QPalette::Window);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(16, 12, 16, 12);
    layout->addWidget(text_);
    hideTimer_.setSingleShot(true);
    hideTimer_.setInterval(kShownFor);
    connect(&hideTimer_, &QTimer::timeout, this, &QWidget::hide);
    window->installEventFilter(this);
    hide();
}

TransientBar* TransientBar::of(const QWidget* widget) {
    if (!widget) return nullptr;
    return widget->window()->findChild<TransientBar*>(QStringLiteral("transientBar"), Qt::FindDirectChildrenOnly);
}

void TransientBar::showMessage(const QString& message) {
    text_->setText(message);
    setAccessibleName(message);
    place();
    show();
    raise();
    hideTimer_.start();
}

QString TransientBar::message() const { return text_->text(); }

bool TransientBar::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize && isVisible()) place();
    return QFrame::eventFilter(watched, event);
}

void TransientBar::place() {
    const QWidget* window = parentWidget();
    const int width = std::min(kMaxWidth, window->width() - 2 * kMargin);
    const int height = heightForWidth(width) > 0 ? heightForWidth(width) : sizeHint().height();
    setGeometry((window->width() - width) / 2, window->height() - height - kMargin, width, height);
}
