/*
 * Paints one icon in a fixed square, making it anew from name and role in each paint.
 */
#include "core/ui/IconWidget.h"

#include <QPainter>

IconWidget::IconWidget(IconName name, IconRole role, int size, QWidget* parent)
    : QWidget(parent), name_(name), role_(role) {
    setFixedSize(size, size);
}

void IconWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    makeIcon(name_, role_).paint(&painter, rect());
}
