#include "core/ui/OptionDropDown.h"

#include <algorithm>

#include <QAbstractItemView>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <QWheelEvent>

#include "core/ui/Icons.h"
#include "core/ui/ThemeController.h"

namespace {

constexpr int kMinimumEntryCharacters = 8;

}  // namespace

OptionDropDown::OptionDropDown(QWidget* parent) : QComboBox(parent) {
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    setMinimumContentsLength(kMinimumEntryCharacters);
    // Clicks and Tab give it the focus; the wheel does not.
    setFocusPolicy(Qt::StrongFocus);
    view()->setTextElideMode(Qt::ElideRight);
    view()->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

void OptionDropDown::showPopup() {
    QComboBox::showPopup();
    // Qt widens the list to its longest entry; it keeps the field's width and elides instead.
    QWidget* popup = view()->window();
    if (popup->width() > width()) {
        popup->setGeometry(mapToGlobal(QPoint(0, 0)).x(), popup->y(), width(), popup->height());
    }
}

void OptionDropDown::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    const QRect field = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
    option.currentText = fontMetrics().elidedText(option.currentText, Qt::ElideRight, field.width());
    painter.drawControl(QStyle::CE_ComboBoxLabel, option);
    // The style sheet leaves the arrow out; a chevron in the theme's muted colour takes its place.
    const QRect arrow = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, this);
    const int side = std::min(arrow.width(), arrow.height()) - 6;
    paintIcon(painter, QRectF(arrow.center().x() - side / 2.0, arrow.center().y() - side / 2.0, side, side),
              IconName::expand, ThemeController::current().muted);
}

void OptionDropDown::wheelEvent(QWheelEvent* event) {
    if (!hasFocus()) {
        // Ignored, the event goes on to the scrolling page.
        event->ignore();
        return;
    }
    QComboBox::wheelEvent(event);
}
