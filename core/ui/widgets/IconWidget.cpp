/*
 * The icon is made once, in the constructor, and painted over the whole of a fixed square.
 */
#include "core/ui/widgets/IconWidget.h"

#include <QPainter>

IconWidget::IconWidget(IconName name, IconRole role, int size, QWidget* parent)
    : QWidget(parent), icon_(makeIcon(name, role)) {
    setFixedSize(size, size);
}

void IconWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    icon_.paint(&painter, rect());
}
