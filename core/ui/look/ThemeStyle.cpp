/*
 * Measures and paints the application's widgets on top of Qt's Fusion style, which handles
 * whatever is not overridden below. Qt first hands a widget to polish(), which settles its palette
 * and background; after that sizeFromContents() grants room, the rect methods divide that same
 * room, and the draw methods fill it. Which look a widget gets comes from its dynamic properties,
 * object name and type, mapped by small helpers that measuring and painting share. Colours are
 * taken from ThemeController::current() at each paint and not kept, so a repaint is enough to show
 * another theme. A changed inset, border or margin has to hold in both the measuring and the
 * dividing code, or labels get clipped or drift.
 */
#include "core/ui/look/ThemeStyle.h"

#include <algorithm>
#include <climits>

#include <QAbstractItemView>
#include <QComboBox>
#include <QDialog>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QStyleFactory>
#include <QStyleOption>
#include <QTableView>

#include "core/ui/look/RoundedBox.h"
#include "core/ui/look/ThemeController.h"

namespace {

// Shapes, in logical pixels.
constexpr qreal kCardRadius = 12;
constexpr qreal kBannerRadius = 10;
constexpr qreal kControlRadius = 8;  // buttons, fields, tables, the transient bar
constexpr qreal kChipRadius = 12;
constexpr qreal kMenuItemRadius = 6;
constexpr int kRingWidth = 2;        // focus rings and filled buttons' borders
// The filled button's focus: a ring in the text colour, then this much of what lies behind the
// button, then the fill. A ring in the accent colour beside the accent fill could hardly be seen.
constexpr int kFocusGap = 1;

// Buttons: border and padding together, on each side; the same with and without the focus ring,
// so a button never moves its label as the focus comes and goes.
constexpr QSize kButtonInset(15, 8);
constexpr QSize kFilledButtonInset(22, 13);
constexpr QSize kChipInset(13, 6);
// A 16-pixel icon in a 33-pixel square.
constexpr int kToolButtonInset = 7;
// Added once to the width and once to the height, not on each side. It must stay at least twice
// kToolButtonInset plus nothing less than the icon needs: 16 + 17 = 33, and 33 less 7 on both
// sides leaves 19 pixels for a 16-pixel icon.
constexpr int kToolButtonExtra = 17;

// Fields: a line edit or a drop-down, at least this tall.
constexpr QSize kFieldInset(11, 8);
constexpr int kFieldMinHeight = 36;
constexpr int kDropDownWidth = 28;   // the chevron's room at the end of a drop-down
constexpr int kDropDownExtra = 2;    // beside it, as Qt's own drop-downs keep

// Table headings: padding, and the border at the end and at the bottom.
constexpr QMargins kHeadingPadding(8, 6, 8, 6);
constexpr int kHeadingBorder = 1;
constexpr int kCellExtraWidth = 12;  // a table cell's room beside what its text needs

constexpr int kScrollBarExtent = 12;
constexpr int kScrollHandleMargin = 2;
constexpr int kScrollHandleMinLength = 32;
constexpr qreal kScrollHandleRadius = 4;

// Menus: the border, the room around the entries, an entry's padding and its check mark.
constexpr int kMenuBorder = 1;
constexpr int kMenuPadding = 4;
constexpr QMargins kMenuItemPadding(28, 6, 24, 6);
constexpr int kMenuCheckSize = 14;
constexpr int kMenuCheckSpacing = 4;
constexpr int kMenuShortcutSpacing = 12;

// `tint` laid over `base` at `alpha`, as an opaque colour.
QColor over(const QColor& base, const QColor& tint, double alpha) {
    // Adding 0.5 before the cut to int rounds to the nearest step, which holds because the mix
    // cannot be negative for an alpha from 0 to 1. A base of 255 with a tint of 0 at 0.12 gives
    // 255 - 30.6 + 0.5 = 224.9, so 224.
    const auto mix = [alpha](int b, int t) { return static_cast<int>(b + (t - b) * alpha + 0.5); };
    return QColor(mix(base.red(), tint.red()), mix(base.green(), tint.green()), mix(base.blue(), tint.blue()));
}

// Alpha in 256 steps, rounded down, as style sheets read it.
QColor withAlpha(QColor colour, double alpha) {
    // Scales the alpha the colour already has instead of replacing it, so a see-through theme
    // colour gets fainter still. An opaque colour at 0.18 gives 255 * 0.18 = 45.9, stored as 45.
    colour.setAlpha(static_cast<int>(colour.alpha() * alpha));
    return colour;
}

// The colours derived from a theme beside its own.
struct Shades {
    QColor primaryHover;      // a filled button under the pointer
    QColor bannerBackground;  // the error banner
    QColor bannerBorder;
    QColor disabledFill;      // a filled button that cannot be pressed
    QColor selected;          // checked chips and segments, the chosen entry of a menu
    QColor scrollHandle;
};

// Worked out again on each call, so there is no cache to clear when the theme changes. The hover,
// banner and disabled colours are opaque mixes; the chosen and scroll handle colours keep an
// alpha, so what lies under them shows through.
Shades shadesOf(const Theme& theme) {
    return Shades{
        .primaryHover = over(theme.primary, theme.text, 0.12),
        .bannerBackground = over(theme.surface, theme.status.bad, 0.08),
        .bannerBorder = over(theme.surface, theme.status.bad, 0.45),
        .disabledFill = over(theme.surface, theme.muted, 0.25),
        .selected = withAlpha(theme.primary, 0.18),
        .scrollHandle = withAlpha(theme.muted, 0.45),
    };
}

// A null object and a property that was never set both give an empty string, which the callers
// read as the default look. drawItemText() relies on the null case.
QString propertyOf(const QObject* object, const char* name) {
    return object ? object->property(name).toString() : QString();
}

bool isSecondaryText(const QString& role) {
    return role == QLatin1String("muted") || role == QLatin1String("small") || role == QLatin1String("byline");
}

// The walk starts at the parent, so a drop-down is not inside itself. Parent links go on across
// window borders, which is how the open list, a window of its own, still leads back to its
// drop-down.
bool insideComboBox(const QWidget& widget) {
    for (const QWidget* up = widget.parentWidget(); up; up = up->parentWidget()) {
        if (qobject_cast<const QComboBox*>(up)) return true;
    }
    return false;
}

// The cast comes first: it fails for a null widget, so the dereference after it is not reached.
bool isDropDownList(const QWidget* widget) {
    return qobject_cast<const QAbstractItemView*>(widget) && insideComboBox(*widget);
}

bool hasFocus(const QStyleOption& option) { return option.state & QStyle::State_HasFocus; }
bool isHovered(const QStyleOption& option) {
    return (option.state & QStyle::State_MouseOver) && (option.state & QStyle::State_Enabled);
}

enum class ButtonKind { plain, text, outlined, update, filled, chip, segment };

// Matches the exact, case-sensitive value of the "kind" property; an unset or unknown value, or a
// null button, is plain. It is read at each measuring and each paint, so both must see the same
// value, or the label rect no longer fits the size the button was given.
ButtonKind kindOf(const QWidget* button) {
    const QString kind = propertyOf(button, "kind");
    if (kind == QLatin1String("text")) return ButtonKind::text;
    if (kind == QLatin1String("outlined")) return ButtonKind::outlined;
    if (kind == QLatin1String("update")) return ButtonKind::update;
    if (kind == QLatin1String("filled")) return ButtonKind::filled;
    if (kind == QLatin1String("chip")) return ButtonKind::chip;
    if (kind == QLatin1String("segment")) return ButtonKind::segment;
    return ButtonKind::plain;
}

// The room on one side, border included. sizeFromContents() adds it twice and subElementRect()
// takes it off both sides, so the label gets back the size it asked for: a 60 by 16 label in a
// filled button makes 60 + 44 by 16 + 26, that is 104 by 42.
QSize insetOf(ButtonKind kind) {
    switch (kind) {
    case ButtonKind::filled: return kFilledButtonInset;
    case ButtonKind::chip:
    case ButtonKind::segment: return kChipInset;
    default: return kButtonInset;
    }
}

// What paintButtonBox() needs to draw one button in one state. A colour left as the default,
// invalid QColor stands for nothing to draw: a plain button at rest has neither fill nor border.
struct ButtonLook {
    QColor fill;
    QColor border;
    int borderWidth = 1;  // its room, drawn or not
    Qt::PenStyle borderStyle = Qt::SolidLine;
    qreal radius = kControlRadius;
    QColor text;
    bool ringWithGap = false;  // `border` is a focus ring clear of the fill
};

// Disabled is settled first, so a disabled button shows neither hover nor focus. Without focus the
// border takes the colour of the fill, which keeps the two pixels the ring will need while the
// button looks like one solid shape.
ButtonLook filledLook(const QStyleOption& option, const Theme& theme, const Shades& shades) {
    ButtonLook look;
    look.borderWidth = kRingWidth;
    if (!(option.state & QStyle::State_Enabled)) {
        look.fill = look.border = shades.disabledFill;
        look.text = theme.muted;
        return look;
    }
    look.fill = isHovered(option) ? shades.primaryHover : theme.primary;
    look.border = look.fill;
    look.text = theme.onPrimary;
    if (hasFocus(option)) {
        look.border = theme.text;
        look.ringWithGap = true;
    }
    return look;
}

// The focus test comes last in each branch because it replaces the border chosen before it. Chips
// and segments return early: they mark checked, not hovered, and their dashed focus ring stays
// distinct from the solid border of a checked one. Among the rest, outlined buttons have a fill
// and border at rest, while plain, text and update buttons get a fill only under the pointer.
ButtonLook buttonLook(ButtonKind kind, const QStyleOption& option, const Theme& theme, const Shades& shades) {
    if (kind == ButtonKind::filled) return filledLook(option, theme, shades);
    const bool hovered = isHovered(option);
    ButtonLook look;
    look.text = theme.text;
    if (kind == ButtonKind::chip || kind == ButtonKind::segment) {
        const bool checked = option.state & QStyle::State_On;
        if (kind == ButtonKind::chip) look.radius = kChipRadius;
        look.fill = checked ? shades.selected : theme.surface;
        look.border = checked ? theme.primary : theme.border;
        if (hasFocus(option)) {
            look.border = theme.link;
            look.borderWidth = kRingWidth;
            look.borderStyle = Qt::DashLine;
        }
        return look;
    }
    if (kind == ButtonKind::outlined) {
        look.fill = hovered ? theme.surfaceAlt : theme.surface;
        look.border = theme.border;
    } else if (hovered) {
        look.fill = theme.surfaceAlt;
    }
    if (kind == ButtonKind::text || kind == ButtonKind::outlined) look.text = theme.link;
    if (kind == ButtonKind::update) look.text = theme.update;
    if (hasFocus(option)) {
        look.border = theme.link;
        look.borderWidth = kRingWidth;
    }
    return look;
}

void paintButtonBox(QPainter& painter, const QRect& rect, const ButtonLook& look) {
    if (!look.ringWithGap) {
        paintRoundedBox(painter, {rect, look.radius, look.borderWidth}, look.fill, look.border, look.borderStyle);
        return;
    }
    // The ring is drawn without a fill so that the gap keeps showing what is behind the button.
    // The fill then starts 2 + 1 = 3 pixels in, and its radius shrinks by the same amount, from 8
    // to 5, so both curves share a centre and the gap is even round the corners.
    paintRoundedBox(painter, {rect, look.radius, look.borderWidth}, QColor(), look.border);
    const int inset = look.borderWidth + kFocusGap;
    paintRoundedBox(painter, {rect.adjusted(inset, inset, -inset, -inset), look.radius - inset}, look.fill);
}

// A field (line edit or drop-down): the surface inside a border, or inside the focus ring.
void paintField(QPainter& painter, const QStyleOption& option) {
    const Theme& theme = ThemeController::current();
    const bool focused = hasFocus(option);
    paintRoundedBox(painter, {option.rect, kControlRadius, focused ? kRingWidth : 1}, theme.surface,
                    focused ? theme.link : theme.border);
}

// Must give the width paintField() draws. pixelMetric() takes it off the field's vertical padding
// of 8 for the open list, leaving 7 beside a 1-pixel border and 6 beside a focus ring, so border
// and margin add up to 8 either way.
int fieldBorder(const QStyleOption& option) { return hasFocus(option) ? kRingWidth : 1; }

// The framed widgets the style paints whole, and the room their borders take.
enum class Panel { none, card, topBar, banner, transientBar, table, dropDownList };

// The first match wins: the "card" property goes before the object name, and the name before the
// type, so a table marked as a card is painted as a card. A null widget is no panel.
Panel panelOf(const QWidget* widget) {
    if (!widget) return Panel::none;
    if (widget->property("card").toBool()) return Panel::card;
    const QString name = widget->objectName();
    if (name == QLatin1String("topBar")) return Panel::topBar;
    if (name == QLatin1String("errorBanner")) return Panel::banner;
    if (name == QLatin1String("transientBar")) return Panel::transientBar;
    if (qobject_cast<const QTableView*>(widget)) return Panel::table;
    if (isDropDownList(widget)) return Panel::dropDownList;
    return Panel::none;
}

// These margins must agree with the border widths in paintPanel(), since SE_ShapedFrameContents
// uses them to keep the contents off the painted line. The transient bar has no border and so
// gives its whole rect to its contents.
QMargins borderRoom(Panel panel) {
    switch (panel) {
    case Panel::card:
    case Panel::banner:
    case Panel::table:
    case Panel::dropDownList: return {1, 1, 1, 1};
    // The top bar's line lies over the bottom of its contents.
    default: return {};
    }
}

void paintPanel(QPainter& painter, Panel panel, const QRect& rect) {
    const Theme& theme = ThemeController::current();
    switch (panel) {
    case Panel::card: paintRoundedBox(painter, {rect, kCardRadius, 1}, theme.surface, theme.border); break;
    case Panel::table: paintRoundedBox(painter, {rect, kControlRadius, 1}, theme.surface, theme.border); break;
    case Panel::banner: {
        const Shades shades = shadesOf(theme);
        paintRoundedBox(painter, {rect, kBannerRadius, 1}, shades.bannerBackground, shades.bannerBorder);
        break;
    }
    case Panel::transientBar: paintRoundedBox(painter, {rect, kControlRadius}, theme.text); break;
    case Panel::topBar:
        painter.fillRect(rect, theme.surface);
        // QRect::bottom() is the last row inside the rect, top + height - 1, so for a bar 48
        // pixels high from 0 the line fills row 47 and stays within the bar.
        painter.fillRect(QRect(rect.left(), rect.bottom(), rect.width(), 1), theme.border);
        break;
    case Panel::dropDownList:
        painter.save();
        painter.fillRect(rect, theme.surface);
        painter.setPen(theme.border);
        painter.setBrush(Qt::NoBrush);
        // A one-pixel outline covers one pixel more than the size of its rect each way. Drawing 99
        // by 49 for a panel of 100 by 50 keeps the right and bottom lines inside it.
        painter.drawRect(rect.adjusted(0, 0, -1, -1));
        painter.restore();
        break;
    case Panel::none: break;
    }
}

// The slider's place along the bar, left to right: the whole bar is its track, with no step
// buttons.
QRect logicalSliderRect(const QStyleOptionSlider& bar) {
    // The handle's share of the track is the page's share of the whole range. For a track of 400,
    // values from 0 to 900 and a page of 100 the length is 100 * 400 / 1000 = 40, and value 450
    // puts its start at 180 of the 360 pixels left to move in. When minimum and maximum are equal
    // there is nothing to scroll and the handle fills the track.
    const QRect& track = bar.rect;
    const bool horizontal = bar.orientation == Qt::Horizontal;
    const int trackLength = horizontal ? track.width() : track.height();
    int length = trackLength;
    if (bar.maximum != bar.minimum) {
        // The subtraction is done in 64 bits because the distance between two ints can exceed an
        // int, and so can the page times the track length below.
        const auto range = static_cast<qint64>(bar.maximum) - bar.minimum;
        length = static_cast<int>(bar.pageStep * static_cast<qint64>(trackLength) / (range + bar.pageStep));
        const int shortest = kScrollHandleMinLength + 2 * kScrollHandleMargin;
        // The slider rect includes the margin that drawComplexControl() later takes off, so 32 + 4
        // = 36 here leaves a visible handle of 32. A range of 9900 with a page of 100 on a
        // 400-pixel track would give 4 and is raised to 36.
        if (length < shortest || range > INT_MAX / 2) length = shortest;
        // Has to follow the raise to the shortest length: on a track of only 20 pixels a 36-pixel
        // handle would leave a negative distance to move in.
        length = std::min(length, trackLength);
    }
    const int start = (horizontal ? track.left() : track.top()) +
                      QStyle::sliderPositionFromValue(bar.minimum, bar.maximum, bar.sliderPosition,
                                                      trackLength - length, bar.upsideDown);
    return horizontal ? QRect(start, track.top(), length, track.height())
                      : QRect(track.left(), start, track.width(), length);
}

// A heading's borders: at its bottom, and at its right edge, where the grid lines of the rows
// below fall. Right to left, Qt paints each heading one pixel to the right of its place, so its
// right edge meets the grid line of the heading to its right; the rightmost heading (the end one,
// right to left) meets the table's own border there and takes none, and its bottom border stops
// short of that edge as every right-to-left heading's does.
void paintHeadingBorders(QPainter& painter, const QStyleOptionHeader& heading) {
    const QColor border = ThemeController::current().border;
    const QRect& s = heading.rect;
    const bool rightToLeft = heading.direction == Qt::RightToLeft;
    // For a heading from x 100 and 80 wide, the bottom line covers 100 to 179 left to right and
    // 100 to 178 right to left. Where the right border is drawn below, it runs the full height and
    // fills that last corner pixel.
    painter.fillRect(QRect(s.left(), s.bottom(), rightToLeft ? s.width() - 1 : s.width(), kHeadingBorder), border);
    const bool isRightmost =
        heading.position == QStyleOptionHeader::End || heading.position == QStyleOptionHeader::OnlyOneSection;
    if (rightToLeft && isRightmost) return;
    painter.fillRect(QRect(s.right(), s.top(), kHeadingBorder, s.height()), border);
}

}  // namespace

// The proxy takes ownership of the Fusion style it is given.
ThemeStyle::ThemeStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

// Runs when Qt prepares a widget, not at each paint. The "role" property is read only here, so it
// has to be set before then; a later change shows only once the widget is polished again. The base
// style goes first so that the settings below have the last word.
void ThemeStyle::polish(QWidget* widget) {
    QProxyStyle::polish(widget);
    // Menus and dialogs follow the palette of the window they open from. The open list of a
    // drop-down keeps Qt's plain menu palette, as it always has: it paints its own surface.
    if (widget->isWindow() && widget->parentWidget()) {
        if (qobject_cast<QMenu*>(widget) || qobject_cast<QDialog*>(widget)) {
            widget->setAttribute(Qt::WA_WindowPropagation);
        } else if (insideComboBox(*widget)) {
            // The window here is the container Qt puts round the list, not the list itself, so it
            // is recognised by its place under a drop-down and not by its type.
            widget->setAttribute(Qt::WA_WindowPropagation, false);
        }
    }
    // Qt gives a widget made under a style sheet its parent's palette only when that palette
    // changes next; an empty palette of its own makes it take it now.
    if (!widget->testAttribute(Qt::WA_SetPalette)) widget->setPalette(QPalette());
    if (isSecondaryText(propertyOf(widget, "role"))) widget->setForegroundRole(QPalette::LinkVisited);
    // Dialogs sit on the surface, as cards do.
    if (qobject_cast<QDialog*>(widget)) {
        widget->setBackgroundRole(QPalette::Base);
        widget->setAutoFillBackground(true);
    }
    // Pages scroll over the window's own background.
    if (auto* area = qobject_cast<QScrollArea*>(widget)) area->viewport()->setAutoFillBackground(false);
    // This is the only fill the heading row gets: CE_HeaderSection draws nothing but lines and
    // CE_HeaderEmptyArea draws nothing at all, so both depend on the viewport's background.
    if (auto* header = qobject_cast<QHeaderView*>(widget)) header->viewport()->setBackgroundRole(QPalette::AlternateBase);
    // Tables and open lists show the surface their frame paints, rounded corners included; the
    // entries of an open list fill nothing of their own either.
    const Panel panel = panelOf(widget);
    // panelOf() gives these two values only after a successful cast to an item view type, which is
    // what makes the static_cast below valid. A new panel added to this test must keep that.
    if (panel == Panel::table || panel == Panel::dropDownList) {
        static_cast<QAbstractItemView*>(widget)->viewport()->setAutoFillBackground(false);
    }
    // Must stay after the empty palette is set above, which would drop the transparent brush
    // again. Setting a palette here also marks the widget as having its own, so a second polish
    // leaves it in place.
    if (panel == Panel::dropDownList) {
        QPalette palette = widget->palette();
        palette.setBrush(QPalette::Window, Qt::transparent);
        widget->setPalette(palette);
    }
}

// The menu metrics apply only when the widget is a QMenu; with another widget, or none, Fusion's
// values stand. They match what is painted: one pixel of panel width is the line PE_PanelMenu
// draws.
int ThemeStyle::pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const {
    const bool isMenu = qobject_cast<const QMenu*>(widget);
    switch (metric) {
    case PM_ScrollBarExtent: return kScrollBarExtent;
    // The same 32 + 4 = 36 that logicalSliderRect() uses as its shortest length; the two must
    // change together.
    case PM_ScrollBarSliderMin: return kScrollHandleMinLength + 2 * kScrollHandleMargin;
    case PM_MenuPanelWidth:
        if (isMenu) return kMenuBorder;
        break;
    case PM_MenuHMargin:
        if (isMenu) return kMenuPadding;
        break;
    case PM_MenuVMargin:
        if (isMenu) return kMenuPadding;
        // A drop-down's open list keeps the field's padding above and below its entries.
        if (qobject_cast<const QComboBox*>(widget)) return kFieldInset.height() - (option ? fieldBorder(*option) : 1);
        break;
    default: break;
    }
    return QProxyStyle::pixelMetric(metric, option, widget);
}

int ThemeStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                          QStyleHintReturn* returnData) const {
    switch (hint) {
    // A style hint can only return an int, so the colour travels as its four packed bytes. An
    // opaque colour sets the top bit and comes out negative, which is expected.
    case SH_Table_GridLineColor: return static_cast<int>(ThemeController::current().border.rgba());
    // The list draws its own border.
    case SH_ComboBox_PopupFrameStyle: return QFrame::NoFrame;
    default: return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
}

QSize ThemeStyle::sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& contents,
                                   const QWidget* widget) const {
    switch (type) {
    case CT_PushButton: return contents + 2 * insetOf(kindOf(widget));
    case CT_ToolButton: return contents + QSize(kToolButtonExtra, kToolButtonExtra);
    case CT_LineEdit: {
        // The minimum height is applied after the padding: contents 17 high make 17 + 16 = 33 and
        // are raised to 36, while contents of 24 make 40 and stay.
        const QSize size = contents + 2 * kFieldInset;
        return {size.width(), std::max(size.height(), kFieldMinHeight)};
    }
    case CT_ComboBox: {
        // Contents 100 wide give 100 + 22 + 28 + 2 = 152. SC_ComboBoxEditField takes 22 and 28 off
        // again, which leaves the text 102 pixels.
        const QSize size = contents + 2 * kFieldInset + QSize(kDropDownWidth + kDropDownExtra, 0);
        return {size.width(), std::max(size.height(), kFieldMinHeight)};
    }
    // Adds 8 + 8 + 1 = 17 across and 6 + 6 + 1 = 13 down to Fusion's size. SE_HeaderLabel removes
    // the same padding and border, so the two must stay in step.
    case CT_HeaderSection:
        return QProxyStyle::sizeFromContents(type, option, contents, widget) +
               QSize(kHeadingPadding.left() + kHeadingPadding.right() + kHeadingBorder,
                     kHeadingPadding.top() + kHeadingPadding.bottom() + kHeadingBorder);
    case CT_ItemViewItem:
        if (qobject_cast<const QTableView*>(widget)) {
            return QProxyStyle::sizeFromContents(type, option, contents, widget) + QSize(kCellExtraWidth, 0);
        }
        break;
    case CT_MenuItem:
        if (const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
            item && qobject_cast<const QMenu*>(widget) && item->menuItemType != QStyleOptionMenuItem::Separator) {
            // Room for a shortcut gap, then the icon or check mark column, then the padding. With
            // text 100 by 16 holding a tab, no icons and a checkable entry somewhere in the menu,
            // the width is 100 + 12 + 14 + 4 + 52 = 182 and the height 16 + 12 = 28. Separators
            // keep Fusion's size.
            QSize size = contents;
            if (item->text.contains(u'\t')) size.rwidth() += kMenuShortcutSpacing;
            size.rwidth() += item->menuHasCheckableItems ? std::max(item->maxIconWidth, kMenuCheckSize) + kMenuCheckSpacing
                                                         : item->maxIconWidth;
            return size.grownBy(kMenuItemPadding);
        }
        break;
    default: break;
    }
    return QProxyStyle::sizeFromContents(type, option, contents, widget);
}

QRect ThemeStyle::subElementRect(SubElement element, const QStyleOption* option, const QWidget* widget) const {
    switch (element) {
    case SE_PushButtonContents:
    case SE_PushButtonFocusRect: {
        const QSize inset = insetOf(kindOf(widget));
        return visualRect(option->direction, option->rect,
                          option->rect.adjusted(inset.width(), inset.height(), -inset.width(), -inset.height()));
    }
    case SE_LineEditContents:
        return visualRect(option->direction, option->rect,
                          option->rect.adjusted(kFieldInset.width(), kFieldInset.height(), -kFieldInset.width(),
                                                -kFieldInset.height()));
    case SE_ShapedFrameContents:
        if (const Panel panel = panelOf(widget); panel != Panel::none) return option->rect.marginsRemoved(borderRoom(panel));
        break;
    case SE_HeaderLabel:
        if (const auto* heading = qstyleoption_cast<const QStyleOptionHeader*>(option)) {
            QRect label = heading->rect.marginsRemoved(kHeadingPadding + QMargins(0, 0, kHeadingBorder, kHeadingBorder));
            // The text keeps clear of the sort indicator at the end edge, where numbers align too.
            if (heading->sortIndicator != QStyleOptionHeader::None) {
                const QRect arrow = subElementRect(SE_HeaderArrow, option, widget);
                const int gap = pixelMetric(PM_HeaderMargin, option, widget);
                if (heading->direction == Qt::RightToLeft) {
                    // The max here and the min below can only narrow the label, so an arrow lying
                    // outside it changes nothing. Rect edges are inclusive, hence the extra 1:
                    // with an arrow starting at 80 and a gap of 4, the label ends at 75 and pixels
                    // 76 to 79 stay clear. On a narrow heading the result can be invalid, which
                    // CE_Header tests for.
                    label.setLeft(std::max(label.left(), arrow.right() + 1 + gap));
                } else {
                    label.setRight(std::min(label.right(), arrow.left() - 1 - gap));
                }
            }
            return label;
        }
        break;
    default: break;
    }
    return QProxyStyle::subElementRect(element, option, widget);
}

QRect ThemeStyle::subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl part,
                                 const QWidget* widget) const {
    if (control == CC_ComboBox) {
        const QRect& rect = option->rect;
        switch (part) {
        case SC_ComboBoxFrame: return rect;
        case SC_ComboBoxEditField: {
            // The padding comes off first and the chevron's room is then cut and mirrored within
            // what is left. In a field 152 wide the text runs from 11 to 112 left to right, and
            // from 39 to 140 right to left.
            const QRect text = rect.adjusted(kFieldInset.width(), kFieldInset.height(), -kFieldInset.width(),
                                             -kFieldInset.height());
            return visualRect(option->direction, text, text.adjusted(0, 0, -kDropDownWidth, 0));
        }
        case SC_ComboBoxArrow: {
            const int border = fieldBorder(*option);
            const QRect inside = rect.adjusted(border, border, -border, -border);
            return alignedRect(option->direction, Qt::AlignRight | Qt::AlignTop, QSize(kDropDownWidth, inside.height()),
                               inside);
        }
        default: break;
        }
    }
    if (const auto* bar = qstyleoption_cast<const QStyleOptionSlider*>(option); bar && control == CC_ScrollBar) {
        const QRect& track = bar->rect;
        // The parts are laid out left to right from this one slider rect and mirrored once, at the
        // return below. Mirroring any of them earlier would turn it back again.
        const QRect slider = logicalSliderRect(*bar);
        const bool horizontal = bar->orientation == Qt::Horizontal;
        QRect rect;
        switch (part) {
        case SC_ScrollBarGroove: return track;
        case SC_ScrollBarSlider: rect = slider; break;
        case SC_ScrollBarSubPage:
            rect = QRect(track.topLeft(), horizontal ? slider.bottomLeft() : slider.topRight());
            break;
        case SC_ScrollBarAddPage:
            rect = QRect(horizontal ? slider.topRight() : slider.bottomLeft(), track.bottomRight());
            break;
        // Step buttons and other parts get an empty rect, so they take no room and no clicks.
        default: return {};
        }
        return visualRect(bar->direction, track, rect);
    }
    return QProxyStyle::subControlRect(control, option, part, widget);
}

void ThemeStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                               const QWidget* widget) const {
    switch (element) {
    case PE_PanelLineEdit: paintField(*painter, *option); return;
    case PE_PanelMenu:
        if (qobject_cast<const QMenu*>(widget)) {
            const Theme& theme = ThemeController::current();
            painter->save();
            painter->fillRect(option->rect, theme.surface);
            painter->setPen(theme.border);
            painter->setBrush(Qt::NoBrush);
            painter->drawRect(option->rect.adjusted(0, 0, -1, -1));
            painter->restore();
            return;
        }
        break;
    case PE_FrameMenu:
        // PE_PanelMenu has already drawn the border together with the surface; letting Fusion draw
        // its frame would put a second one over it.
        if (qobject_cast<const QMenu*>(widget)) return;
        break;
    // The open list of a drop-down outlines its chosen entry itself.
    case PE_FrameFocusRect:
        if (isDropDownList(widget)) return;
        break;
    default: break;
    }
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}

void ThemeStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                             const QWidget* widget) const {
    switch (element) {
    // Draws box and label here without Fusion's bevel or focus frame, so the look's ring is the
    // only sign of focus. Only the label itself goes to the base style.
    case CE_PushButton:
        if (const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option)) {
            const Theme& theme = ThemeController::current();
            const ButtonLook look = buttonLook(kindOf(widget), *button, theme, shadesOf(theme));
            paintButtonBox(*painter, button->rect, look);
            QStyleOptionButton label = *button;
            label.rect = subElementRect(SE_PushButtonContents, button, widget);
            // Sets the colour for every colour group, so the muted text of a disabled button is
            // used as well and not the palette's disabled entry.
            label.palette.setColor(QPalette::ButtonText, look.text);
            QProxyStyle::drawControl(CE_PushButtonLabel, &label, painter, widget);
            return;
        }
        break;
    case CE_ShapedFrame:
        if (const Panel panel = panelOf(widget); panel != Panel::none) {
            paintPanel(*painter, panel, option->rect);
            return;
        }
        break;
    case CE_ComboBoxLabel:
        if (const auto* box = qstyleoption_cast<const QStyleOptionComboBox*>(option)) {
            // An editable drop-down shows its text in its own line edit; drawing it here too would
            // put it there twice.
            if (box->currentText.isEmpty() || box->editable) return;
            const QRect field = subControlRect(CC_ComboBox, box, SC_ComboBoxEditField, widget);
            painter->save();
            // Keeps a long text out of the chevron's room, since the text drawing itself does not
            // cut it.
            painter->setClipRect(field);
            drawItemText(painter, field, static_cast<int>(box->textAlignment), box->palette,
                         box->state & State_Enabled, box->currentText, QPalette::Text);
            painter->restore();
            return;
        }
        break;
    case CE_Header:
        if (const auto* heading = qstyleoption_cast<const QStyleOptionHeader*>(option)) {
            const QRegion clip = painter->clipRegion();
            painter->setClipRect(option->rect);
            // Goes through this class's own drawControl(), which gives the section its border
            // lines and the label its bold font. The borders are drawn first, then the label, then
            // the sort arrow, each in its own rect.
            drawControl(CE_HeaderSection, heading, painter, widget);
            QStyleOptionHeader part = *heading;
            part.rect = subElementRect(SE_HeaderLabel, heading, widget);
            if (part.rect.isValid()) drawControl(CE_HeaderLabel, &part, painter, widget);
            if (heading->sortIndicator != QStyleOptionHeader::None) {
                part.rect = subElementRect(SE_HeaderArrow, heading, widget);
                drawPrimitive(PE_IndicatorHeaderArrow, &part, painter, widget);
            }
            painter->setClipRegion(clip);
            return;
        }
        break;
    case CE_HeaderSection:
        if (const auto* heading = qstyleoption_cast<const QStyleOptionHeader*>(option)) {
            paintHeadingBorders(*painter, *heading);
            return;
        }
        break;
    // The header's own background shows past its last heading.
    case CE_HeaderEmptyArea: return;
    case CE_HeaderLabel: {
        painter->save();
        QFont font = painter->font();
        font.setWeight(QFont::Bold);
        painter->setFont(font);
        QProxyStyle::drawControl(element, option, painter, widget);
        painter->restore();
        return;
    }
    case CE_MenuItem:
        // An open list's chosen entry keeps the list's colours: its delegate outlines it.
        if (const auto* entry = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
            entry && qobject_cast<const QComboBox*>(widget)) {
            QStyleOptionMenuItem plain = *entry;
            plain.palette.setBrush(QPalette::Highlight, Qt::transparent);
            QProxyStyle::drawControl(element, &plain, painter, widget);
            return;
        }
        // Separators, and entries drawn for anything but a QMenu, go on to Fusion.
        if (const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
            item && qobject_cast<const QMenu*>(widget) && item->menuItemType != QStyleOptionMenuItem::Separator) {
            const Theme& theme = ThemeController::current();
            painter->save();
            painter->setFont(item->font);
            if (item->state & State_Selected) {
                // The tint is see-through and relies on the surface PE_PanelMenu painted under it.
                paintRoundedBox(*painter, {item->rect, kMenuItemRadius}, shadesOf(theme).selected);
            }
            // Both widths describe the whole menu and not this entry, so all its labels start at
            // the same place, whether or not they are checked. With checkable entries and no icons
            // the text starts 28 + 14 = 42 pixels from the entry's left edge.
            int textOffset = item->maxIconWidth;
            if (item->menuHasCheckableItems) {
                const QRect check = alignedRect(item->direction, Qt::AlignLeft | Qt::AlignVCenter,
                                                QSize(kMenuCheckSize, kMenuCheckSize), item->rect);
                if (item->checkType != QStyleOptionMenuItem::NotCheckable && item->checked) {
                    QStyleOptionMenuItem mark = *item;
                    mark.rect = check;
                    mark.state |= State_On;
                    // Gives a mark drawn in the highlighted text role the same colour as the
                    // entry's label, since a chosen entry here has only a light tint behind it.
                    mark.palette.setBrush(QPalette::HighlightedText, item->palette.buttonText());
                    drawPrimitive(PE_IndicatorMenuCheckMark, &mark, painter, widget);
                }
                textOffset = std::max(textOffset, check.width());
            }
            // Worked out left to right and mirrored only when drawn. In an entry 200 wide from 0,
            // without icons or check marks, the padding leaves 28 to 175; a reserved shortcut
            // width of 40 then ends the label at 135. The shortcut's rect starts there and runs to
            // the entry's right edge.
            QRect textRect = item->rect.marginsRemoved(kMenuItemPadding);
            textRect.setLeft(textRect.left() + textOffset);
            textRect.setWidth(textRect.width() - item->reservedShortcutWidth);
            int flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic | Qt::TextDontClip | Qt::TextSingleLine;
            // Hides the underline of the access key but still removes its ampersand from the text.
            if (!styleHint(SH_UnderlineShortcut, item, widget, nullptr)) flags |= Qt::TextHideMnemonic;
            painter->setPen(item->palette.buttonText().color());
            QString text = item->text;
            // What follows the tab is the shortcut. It is drawn before the text is cut at the tab,
            // because the cut drops it; without a tab the whole text is the label.
            if (const qsizetype tab = text.indexOf(u'\t'); tab >= 0) {
                const QRect shortcut(textRect.topRight(), QPoint(item->rect.right(), textRect.bottom()));
                painter->drawText(visualRect(item->direction, item->rect, shortcut), flags, text.mid(tab + 1));
                text.truncate(tab);
            }
            painter->drawText(visualRect(item->direction, item->rect, textRect), flags, text);
            painter->restore();
            return;
        }
        break;
    default: break;
    }
    QProxyStyle::drawControl(element, option, painter, widget);
}

void ThemeStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                                    const QWidget* widget) const {
    const Theme& theme = ThemeController::current();
    switch (control) {
    case CC_ToolButton:
        if (const auto* button = qstyleoption_cast<const QStyleOptionToolButton*>(option)) {
            const bool focused = hasFocus(*button);
            paintRoundedBox(*painter, {button->rect, kControlRadius, focused ? kRingWidth : 1},
                            isHovered(*button) ? theme.surfaceAlt : QColor(), focused ? theme.link : QColor());
            QStyleOptionToolButton label = *button;
            // The label rect is the button less 7 on each side, whatever the focus, so the icon
            // does not move when the ring widens from 1 to 2 pixels.
            label.rect = button->rect.adjusted(kToolButtonInset, kToolButtonInset, -kToolButtonInset, -kToolButtonInset);
            drawControl(CE_ToolButtonLabel, &label, painter, widget);
            return;
        }
        break;
    // Only the box is painted here; the chosen text is drawn separately as CE_ComboBoxLabel.
    case CC_ComboBox: paintField(*painter, *option); return;
    case CC_ScrollBar:
        if (const auto* bar = qstyleoption_cast<const QStyleOptionSlider*>(option)) {
            // The pointer must be over the bar and the slider must be the active part, so pointing
            // at the empty track does not darken or lighten the handle.
            const bool hovered = (bar->state & State_MouseOver) && (bar->activeSubControls & SC_ScrollBarSlider);
            const QRect slider = subControlRect(CC_ScrollBar, bar, SC_ScrollBarSlider, widget);
            // Two pixels off each side of a 12-pixel bar leave a handle 8 wide, and the radius of
            // 4 makes its ends half circles. No groove is painted, so what lies behind the bar
            // shows around the handle.
            const QRect handle = slider.adjusted(kScrollHandleMargin, kScrollHandleMargin,
                                                                 -kScrollHandleMargin, -kScrollHandleMargin);
            paintRoundedBox(*painter, {handle, kScrollHandleRadius}, hovered ? theme.muted : shadesOf(theme).scrollHandle);
            return;
        }
        break;
    default: break;
    }
    QProxyStyle::drawComplexControl(control, option, painter, widget);
}

// A label with a tone shows its text in the tone's colour of the theme on screen.
void ThemeStyle::drawItemText(QPainter* painter, const QRect& rect, int flags, const QPalette& palette, bool enabled,
                              const QString& text, QPalette::ColorRole textRole) const {
    // This call is not given a widget, so the label is found as the device being painted on. A
    // paint device is not a QObject, which rules out qobject_cast. Painting on anything but a
    // label gives null, hence an empty tone and the plain path below.
    const auto* label = dynamic_cast<const QLabel*>(painter->device());
    const QString tone = propertyOf(label, "tone");
    if (tone.isEmpty()) {
        QProxyStyle::drawItemText(painter, rect, flags, palette, enabled, text, textRole);
        return;
    }
    QPalette toned = palette;
    // A tone the theme has no colour for leaves the palette as it came. A known one replaces the
    // text role in every colour group, so a disabled label keeps its tone too.
    if (const auto colour = toneColor(ThemeController::current(), tone.toStdString())) toned.setColor(textRole, *colour);
    QProxyStyle::drawItemText(painter, rect, flags, toned, enabled, text, textRole);
}
