#include "core/ui/frame/TransientBar.h"
#include "core/ui/widgets/Label.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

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

void TransientBar::showMessage(const QString& message, std::vector<Action> actions) {
    for (QWidget* button : actionButtons_) button->deleteLater();
    actionButtons_.clear();
    text_->setText(message);
    setAccessibleName(message);
    auto* row = static_cast<QHBoxLayout*>(layout());
    for (Action& action : actions) {
        auto* button = new QPushButton(action.text, this);
        button->setObjectName(QStringLiteral("transientAction"));
        button->setProperty("kind", "text");
        button->setForegroundRole(QPalette::Window);
        connect(button, &QPushButton::clicked, this, [this, run = std::move(action.run)] {
            hide();
            run();
        });
        row->addWidget(button);
        actionButtons_.push_back(button);
    }
    place();
    show();
    raise();
    hideTimer_.start(actionButtons_.empty() ? kShownFor : kShownWithActionsFor);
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
