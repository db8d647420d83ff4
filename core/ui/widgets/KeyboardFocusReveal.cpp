/*
 * An application-wide event filter that sees the focus events of other widgets too, and acts on
 * those under `root` that came from Tab or Shift+Tab. It returns false throughout, so the events
 * still reach their widgets.
 */
#include "core/ui/widgets/KeyboardFocusReveal.h"

#include <QApplication>
#include <QFocusEvent>
#include <QScrollArea>

namespace {

constexpr int kRevealMargin = 24;  // logical pixels kept around the revealed control

}  // namespace

void KeyboardFocusReveal::install(QWidget& root) { qApp->installEventFilter(new KeyboardFocusReveal(root)); }

KeyboardFocusReveal::KeyboardFocusReveal(QWidget& root) : QObject(&root), root_(root) {}

bool KeyboardFocusReveal::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::FocusIn) return false;
    const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
    if (reason != Qt::TabFocusReason && reason != Qt::BacktabFocusReason) return false;
    auto* focused = qobject_cast<QWidget*>(watched);
    if (!focused || !root_.isAncestorOf(focused)) return false;
    // Works outwards from the innermost pane, so an outer pane scrolls to where the inner one has
    // already brought the control.
    for (QWidget* up = focused->parentWidget(); up && up != &root_; up = up->parentWidget()) {
        if (auto* pane = qobject_cast<QScrollArea*>(up)) pane->ensureWidgetVisible(focused, kRevealMargin, kRevealMargin);
    }
    return false;
}
