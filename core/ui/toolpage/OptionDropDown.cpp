#include "core/ui/toolpage/OptionDropDown.h"

#include <algorithm>

#include <QAbstractItemDelegate>
#include <QAbstractItemView>
#include <QFocusEvent>
#include <QPainter>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <QWheelEvent>

#include "core/ui/look/Icons.h"
#include "core/ui/look/ThemeController.h"

namespace {

constexpr int kMinimumEntryCharacters = 8;

// The shade of the chosen entry's outline: the list's surface, darker, and never light.
QColor outlineOf(const QColor& surface) {
    constexpr int kDarker = 125;
    constexpr int kLightest = 160;
    QColor outline = surface.darker(kDarker);
    if (outline.value() > kLightest) outline.setHsl(outline.hslHue(), outline.hslSaturation(), kLightest);
    return outline;
}

// Qt's own delegate draws the entries of the open list, as menu items, through the style, in the
// palette of a plain menu. Here they take the text colour of the theme on screen; the chosen one
// keeps the list's colours and wears a thin outline a shade darker than the list.
class EntryColours : public QAbstractItemDelegate {
public:
    EntryColours(QAbstractItemDelegate* drawer, QObject* parent) : QAbstractItemDelegate(parent), drawer_(drawer) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const Theme& theme = ThemeController::current();
        QStyleOptionViewItem entry = option;
        for (const auto role : {QPalette::Text, QPalette::WindowText, QPalette::ButtonText, QPalette::HighlightedText}) {
            entry.palette.setColor(role, theme.text);
        }
        drawer_->paint(painter, entry, index);
        if (!(option.state & QStyle::State_Selected)) return;
        painter->save();
        painter->setPen(outlineOf(theme.surface));
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(QRectF(option.rect).adjusted(0.5, 0.5, -0.5, -0.5));
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        return drawer_->sizeHint(option, index);
    }

    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override {
        return drawer_->editorEvent(event, model, option, index);
    }

private:
    QAbstractItemDelegate* drawer_;
};

}  // namespace

OptionDropDown::OptionDropDown(QWidget* parent) : QComboBox(parent) {
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    setMinimumContentsLength(kMinimumEntryCharacters);
    // Clicks and Tab give it the focus; the wheel does not.
    setFocusPolicy(Qt::StrongFocus);
    setItemDelegate(new EntryColours(itemDelegate(), this));
    view()->setTextElideMode(Qt::ElideRight);
    view()->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

void OptionDropDown::showPopup() {
    takesWheel_ = false;
    // Qt sizes the list before the style sheet's frame takes its room, and cuts it further when
    // it opens high on the screen: a list as tall as its entries keeps them all in view.
    int entries = 0;
    for (int row = 0; row < std::min(count(), maxVisibleItems()); ++row) entries += view()->sizeHintForRow(row);
    view()->setMinimumHeight(entries + 2 * view()->frameWidth());
    QComboBox::showPopup();
    // Qt widens the list to its longest entry; it keeps the field's width and elides instead.
    QWidget* popup = view()->window();
    if (popup->width() > width()) {
        popup->setGeometry(mapToGlobal(QPoint(0, 0)).x(), popup->y(), width(), popup->height());
    }
}

void OptionDropDown::hidePopup() {
    takesWheel_ = false;
    QComboBox::hidePopup();
}

void OptionDropDown::focusInEvent(QFocusEvent* event) {
    // Focus that returns when the list closes, or with the window, is not the user coming back
    // to the field.
    const Qt::FocusReason reason = event->reason();
    if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason) takesWheel_ = true;
    QComboBox::focusInEvent(event);
}

void OptionDropDown::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    const QRect field = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
    option.currentText = fontMetrics().elidedText(option.currentText, Qt::ElideRight, field.width());
    painter.drawControl(QStyle::CE_ComboBoxLabel, option);
    // The style leaves the arrow out; a chevron in the theme's muted colour takes its place.
    const QRect arrow = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, this);
    const int side = std::min(arrow.width(), arrow.height()) - 6;
    paintIcon(painter, QRectF(arrow.center().x() - side / 2.0, arrow.center().y() - side / 2.0, side, side),
              IconName::expand, ThemeController::current().muted);
}

void OptionDropDown::wheelEvent(QWheelEvent* event) {
    if (!hasFocus() || !takesWheel_) {
        // Ignored, the event goes on to the scrolling page.
        event->ignore();
        return;
    }
    QComboBox::wheelEvent(event);
}
