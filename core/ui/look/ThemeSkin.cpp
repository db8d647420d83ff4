/*
 * Paints the theme's boxes, fills and borders from one event filter on the application. install()
 * polishes the widgets that already exist; later ones are polished at their Polish event. At a
 * Paint event paintUnder() chooses by type, property or object name: push buttons and toned labels
 * are painted whole and their own handler is skipped, while other widgets get a background and
 * then paint themselves over it. Colours are read from the theme on screen at each paint, so a
 * theme change needs only a repaint.
 */
#include "core/ui/look/ThemeSkin.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QDialog>
#include <QEvent>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QStyleOptionButton>
#include <QStyleOptionSlider>
#include <QTableView>
#include <QToolButton>

#include "core/ui/look/RoundedBox.h"
#include "core/ui/look/ThemeController.h"

namespace {

// The shapes of app.qss, in logical pixels.
constexpr qreal kCardRadius = 12;
constexpr qreal kBannerRadius = 10;
constexpr qreal kControlRadius = 8;  // buttons, fields, tables, the transient bar
constexpr qreal kChipRadius = 12;
constexpr qreal kMenuItemRadius = 6;
constexpr qreal kScrollHandleRadius = 4;
constexpr int kScrollHandleMargin = 2;
constexpr int kRingWidth = 2;  // focus rings and filled buttons' borders

// `tint` laid over `base` at `alpha`, as an opaque colour.
QColor over(const QColor& base, const QColor& tint, double alpha) {
    // Adding 0.5 makes the cast round to the nearest value: 86 over 255 at 0.25 is 212.75, plus
    // 0.5 is 213.25, so 213. The alpha of both inputs is ignored.
    const auto mix = [alpha](int b, int t) { return static_cast<int>(b + (t - b) * alpha + 0.5); };
    return QColor(mix(base.red(), tint.red()), mix(base.green(), tint.green()), mix(base.blue(), tint.blue()));
}

// As the style sheet read its colours: alpha in 256 steps, rounded down.
QColor withAlpha(QColor colour, double alpha) {
    // Scales the alpha the colour already has: an opaque colour at 0.18 gives 45.9, cut to 45.
    colour.setAlpha(static_cast<int>(colour.alpha() * alpha));
    return colour;
}

QString propertyOf(const QObject* object, const char* name) { return object->property(name).toString(); }

bool isSecondaryText(const QString& role) {
    return role == QLatin1String("muted") || role == QLatin1String("small") || role == QLatin1String("byline");
}

// What QPushButton gives its style, read through its public state.
QStyleOptionButton buttonOption(const QPushButton& button) {
    QStyleOptionButton option;
    // Brings the rectangle, the palette and the enabled, focus and hover states; the lines below
    // add what only a button knows.
    option.initFrom(&button);
    option.features = QStyleOptionButton::None;
    if (button.isFlat()) option.features |= QStyleOptionButton::Flat;
    if (button.menu()) option.features |= QStyleOptionButton::HasMenu;
    if (button.autoDefault()) option.features |= QStyleOptionButton::AutoDefaultButton;
    if (button.isDefault()) option.features |= QStyleOptionButton::DefaultButton;
    if (button.isDown()) option.state |= QStyle::State_Sunken;
    if (button.isChecked()) option.state |= QStyle::State_On;
    if (!button.isFlat() && !button.isDown()) option.state |= QStyle::State_Raised;
    option.text = button.text();
    option.icon = button.icon();
    option.iconSize = button.iconSize();
    return option;
}

// The style works out the handle's place from the range, position, page step and orientation, so
// paintScrollHandle() needs all of them here to hit the real handle.
QStyleOptionSlider scrollBarOption(const QScrollBar& bar) {
    QStyleOptionSlider option;
    option.initFrom(&bar);
    option.subControls = QStyle::SC_None;
    option.activeSubControls = QStyle::SC_None;
    option.orientation = bar.orientation();
    option.minimum = bar.minimum();
    option.maximum = bar.maximum();
    option.sliderPosition = bar.sliderPosition();
    option.sliderValue = bar.value();
    option.singleStep = bar.singleStep();
    option.pageStep = bar.pageStep();
    option.upsideDown = bar.invertedAppearance();
    if (bar.orientation() == Qt::Horizontal) option.state |= QStyle::State_Horizontal;
    return option;
}

// A fill or border left as the default, invalid QColor is not painted, but the border's width
// still shapes the fill and its corners.
struct ButtonLook {
    QColor fill;
    QColor border;
    int borderWidth = 1;  // the sheet's room for it, drawn or not
    Qt::PenStyle borderStyle = Qt::SolidLine;
    qreal radius = kControlRadius;
    QColor text;
};

// The look app.qss gave each kind of button in each state.
ButtonLook buttonLook(const QPushButton& button, const Theme& theme, const SkinColours& colours) {
    const QString kind = propertyOf(&button, "kind");
    // A disabled button can lie under the pointer too and must not light up.
    const bool hovered = button.underMouse() && button.isEnabled();
    const bool focused = button.hasFocus();
    ButtonLook look;
    look.text = theme.text;
    if (kind == QLatin1String("filled")) {
        look.fill = hovered ? colours.primaryHover : theme.primary;
        // The border is always two pixels wide and merely takes the fill's colour without focus,
        // so the ring appears without changing the fill's shape.
        look.border = focused ? theme.link : look.fill;
        look.borderWidth = kRingWidth;
        look.text = theme.onPrimary;
        // Comes last, so that it overrides the hover and focus colours chosen above.
        if (!button.isEnabled()) {
            look.fill = look.border = colours.disabledFill;
            look.text = theme.muted;
        }
        return look;
    }
    // These show their checked state and do not react to hovering. Focus replaces the checked
    // border with a dashed ring, while the fill still tells whether the button is checked.
    if (kind == QLatin1String("chip") || kind == QLatin1String("segment")) {
        if (kind == QLatin1String("chip")) look.radius = kChipRadius;
        look.fill = button.isChecked() ? colours.selected : theme.surface;
        look.border = button.isChecked() ? theme.primary : theme.border;
        if (focused) {
            look.border = theme.link;
            look.borderWidth = kRingWidth;
            look.borderStyle = Qt::DashLine;
        }
        return look;
    }
    // An outlined button has its fill and border at all times; the remaining kinds, and buttons
    // without one, stay bare until hovered or focused.
    if (kind == QLatin1String("outlined")) {
        look.fill = hovered ? theme.surfaceAlt : theme.surface;
        look.border = theme.border;
    } else if (hovered) {
        look.fill = theme.surfaceAlt;
    }
    if (kind == QLatin1String("text") || kind == QLatin1String("outlined")) look.text = theme.link;
    if (kind == QLatin1String("update")) look.text = theme.update;
    // Must follow the choice of kind, since it replaces the outlined border.
    if (focused) {
        look.border = theme.link;
        look.borderWidth = kRingWidth;
    }
    return look;
}

// Paints the whole button: its box, then the style sheet's label in the kind's text colour.
void paintButton(QPushButton& button) {
    const Theme& theme = ThemeController::current();
    const ButtonLook look = buttonLook(button, theme, skinColours(theme));
    QPainter painter(&button);
    paintRoundedBox(painter, {button.rect(), look.radius, look.borderWidth}, look.fill, look.border, look.borderStyle);
    QStyleOptionButton option = buttonOption(button);
    // The colour goes into the option's copy of the palette; setting it on the button would send a
    // palette change in the middle of painting.
    option.palette.setColor(QPalette::ButtonText, look.text);
    button.style()->drawControl(QStyle::CE_PushButton, &option, &painter, &button);
}

// Without hover and focus both colours are invalid and nothing is painted. The icon or text is
// left to the button itself, which paints afterwards.
void paintToolButton(QToolButton& button) {
    const Theme& theme = ThemeController::current();
    const bool hovered = button.underMouse() && button.isEnabled();
    QPainter painter(&button);
    const bool focused = button.hasFocus();
    paintRoundedBox(painter, {button.rect(), kControlRadius, focused ? kRingWidth : 1},
                    hovered ? theme.surfaceAlt : QColor(), focused ? theme.link : QColor());
}

void paintField(QWidget& field) {
    const Theme& theme = ThemeController::current();
    const bool focused = field.hasFocus();
    QPainter painter(&field);
    // The focus ring grows inwards from one pixel to two, so the field keeps its size.
    paintRoundedBox(painter, {field.rect(), kControlRadius, focused ? kRingWidth : 1}, theme.surface,
                    focused ? theme.link : theme.border);
}

// A label with a tone: the text as QLabel draws plain text, in the tone's colour.
void paintTonedLabel(QLabel& label, const QColor& colour) {
    QPainter painter(&label);
    // A copy, so the tone colours this one drawing and the label's own palette stays as the window
    // set it.
    QPalette palette = label.palette();
    palette.setColor(label.foregroundRole(), colour);
    const int margin = label.margin();
    const QRect box = label.contentsRect().adjusted(margin, margin, -margin, -margin);
    // The direction comes from the text and not from the layout: Arabic text with left alignment
    // ends up on the right, even in a left-to-right window.
    const bool rightToLeft = label.text().isRightToLeft();
    int flags = QStyle::visualAlignment(rightToLeft ? Qt::RightToLeft : Qt::LeftToRight, label.alignment()) |
                (rightToLeft ? Qt::TextForceRightToLeft : Qt::TextForceLeftToRight);
    if (label.wordWrap()) flags |= Qt::TextWordWrap;
    label.style()->drawItemText(&painter, box, flags, palette, label.isEnabled(), label.text(), label.foregroundRole());
}

void paintScrollHandle(QScrollBar& bar) {
    const QStyleOptionSlider option = scrollBarOption(bar);
    const QRect slider = bar.style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, &bar);
    // A paint event carries no pointer position, so the cursor is looked up. Only the handle
    // lights up, not the empty track around it.
    const bool hovered = bar.underMouse() && slider.contains(bar.mapFromGlobal(QCursor::pos()));
    const Theme& theme = ThemeController::current();
    QPainter painter(&bar);
    // A slider 12 wide leaves 8, just enough for two corners of radius 4; at 11 wide only 7 remain
    // and paintRoundedBox() makes the handle square.
    const QRect handle =
        slider.adjusted(kScrollHandleMargin, kScrollHandleMargin, -kScrollHandleMargin, -kScrollHandleMargin);
    paintRoundedBox(painter, {handle, kScrollHandleRadius}, hovered ? theme.muted : skinColours(theme).scrollHandle);
}

// Works on the viewport, because that is where a header draws its sections; their text comes on
// top afterwards.
void paintHeader(QHeaderView& header, QWidget& viewport) {
    const Theme& theme = ThemeController::current();
    QPainter painter(&viewport);
    painter.fillRect(viewport.rect(), theme.surfaceAlt);
    const bool rightToLeft = header.isRightToLeft();
    // The last heading the user can see: of three sections with the last one hidden it is index 1.
    // With none visible it is -1, the loop does not run and only the background is painted.
    int lastShown = header.count() - 1;
    while (lastShown >= 0 && header.isSectionHidden(header.logicalIndex(lastShown))) --lastShown;
    for (int visual = 0; visual <= lastShown; ++visual) {
        // Visual order can differ from logical order once sections are moved; sizes, positions and
        // hidden flags are asked for by logical index.
        const int logical = header.logicalIndex(visual);
        if (header.isSectionHidden(logical)) continue;
        const QRect section(header.sectionViewportPosition(logical), 0, header.sectionSize(logical), viewport.height());
        // The bottom and end borders of each heading as the sheet drew them: right to left, the
        // end border moves to the left edge, except on the last heading, and the bottom one
        // leaves that edge to it.
        const QRect bottom = rightToLeft ? QRect(section.left() + 1, section.bottom(), section.width() - 1, 1)
                                         : QRect(section.left(), section.bottom(), section.width(), 1);
        painter.fillRect(bottom, theme.border);
        if (rightToLeft && visual == lastShown) continue;
        const int edge = rightToLeft ? section.left() : section.right();
        painter.fillRect(QRect(edge, section.top(), 1, section.height()), theme.border);
    }
}

void paintMenu(QMenu& menu) {
    const Theme& theme = ThemeController::current();
    QPainter painter(&menu);
    painter.fillRect(menu.rect(), theme.surface);
    painter.setPen(theme.border);
    // An outline with a one-pixel pen reaches one pixel past the rectangle's right and bottom, so
    // the rectangle is shrunk to keep those lines inside the menu.
    painter.drawRect(menu.rect().adjusted(0, 0, -1, -1));
    // Null while no entry is highlighted; the menu then shows just its surface and outline.
    if (QAction* active = menu.activeAction()) {
        paintRoundedBox(painter, {menu.actionGeometry(active), kMenuItemRadius}, skinColours(theme).selected);
    }
}

// The open list of a drop-down sits in a window of its own, yet the combo box is still among its
// parents. The walk starts at the parent, so a combo box does not count as inside itself.
bool insideComboBox(const QWidget& widget) {
    for (const QWidget* up = widget.parentWidget(); up; up = up->parentWidget()) {
        if (qobject_cast<const QComboBox*>(up)) return true;
    }
    return false;
}

// Before the widget paints itself; true when this painted all of it.
bool paintUnder(QWidget& widget) {
    const Theme& theme = ThemeController::current();
    if (auto* button = qobject_cast<QPushButton*>(&widget)) {
        paintButton(*button);
        return true;
    }
    if (auto* label = qobject_cast<QLabel*>(&widget)) {
        const QString tone = propertyOf(label, "tone");
        // A label without a tone is left to Qt, which uses the palette and the foreground role set
        // in polish().
        if (tone.isEmpty()) return false;
        const auto colour = toneColor(theme, tone.toStdString());
        // A neutral or unknown tone has no colour of its own and falls back to the label's
        // ordinary one, drawn by the same path.
        paintTonedLabel(*label, colour.value_or(label->palette().color(label->foregroundRole())));
        return true;
    }
    // From here on the widget paints itself afterwards. Each painter lives only within its branch,
    // because a second one cannot begin on a widget while the first is active.
    if (auto* button = qobject_cast<QToolButton*>(&widget)) {
        paintToolButton(*button);
    } else if (qobject_cast<QLineEdit*>(&widget) || qobject_cast<QComboBox*>(&widget)) {
        paintField(widget);
    } else if (auto* bar = qobject_cast<QScrollBar*>(&widget)) {
        paintScrollHandle(*bar);
    } else if (auto* menu = qobject_cast<QMenu*>(&widget)) {
        paintMenu(*menu);
    } else if (auto* header = qobject_cast<QHeaderView*>(widget.parentWidget());
               header && &widget == header->viewport()) {
        paintHeader(*header, widget);
    } else if (qobject_cast<QTableView*>(&widget)) {
        // This event concerns the table's frame; the cells are drawn on the viewport, a child
        // widget with paint events of its own.
        QPainter painter(&widget);
        paintRoundedBox(painter, {widget.rect(), kControlRadius, 1}, theme.surface, theme.border);
    } else if (qobject_cast<QAbstractItemView*>(&widget) && insideComboBox(widget)) {
        QPainter painter(&widget);
        painter.fillRect(widget.rect(), theme.surface);
        painter.setPen(theme.border);
        painter.drawRect(widget.rect().adjusted(0, 0, -1, -1));
    } else if (qobject_cast<QDialog*>(&widget)) {
        // The temporary painter ends with this statement, before the dialog's own handler runs.
        QPainter(&widget).fillRect(widget.rect(), theme.surface);
    } else if (widget.property("card").toBool()) {
        // A widget without the property gives an invalid QVariant, which reads as false and moves
        // on to the object names.
        QPainter painter(&widget);
        paintRoundedBox(painter, {widget.rect(), kCardRadius, 1}, theme.surface, theme.border);
    } else if (widget.objectName() == QLatin1String("topBar")) {
        QPainter painter(&widget);
        painter.fillRect(widget.rect(), theme.surface);
        painter.fillRect(QRect(0, widget.height() - 1, widget.width(), 1), theme.border);
    } else if (widget.objectName() == QLatin1String("errorBanner")) {
        const SkinColours colours = skinColours(theme);
        QPainter painter(&widget);
        paintRoundedBox(painter, {widget.rect(), kBannerRadius, 1}, colours.bannerBackground, colours.bannerBorder);
    } else if (widget.objectName() == QLatin1String("transientBar")) {
        QPainter painter(&widget);
        // Inverted: the text colour serves as the background, so the bar stands out in both
        // themes.
        paintRoundedBox(painter, {widget.rect(), kControlRadius}, theme.text);
    }
    // Lets the event go on to the widget, which draws its content over the background.
    return false;
}

// Once per widget: what Qt needs to draw the widget's text in the theme's colours.
void polish(QWidget& widget) {
    // Menus and dialogs follow the palette of the window they open from. The open list of a
    // drop-down keeps Qt's plain menu palette, as it always has: the field's see-through
    // background must not reach it.
    if (widget.isWindow() && widget.parentWidget()) {
        if (qobject_cast<QMenu*>(&widget) || qobject_cast<QDialog*>(&widget)) {
            widget.setAttribute(Qt::WA_WindowPropagation);
        } else if (insideComboBox(widget)) {
            widget.setAttribute(Qt::WA_WindowPropagation, false);
        }
    }
    // Qt gives a widget made under a style sheet its parent's palette only when that palette
    // changes next; an empty palette of its own makes it take it now.
    if (!widget.testAttribute(Qt::WA_SetPalette)) widget.setPalette(QPalette());
    // paletteFor() stores the muted colour in this role. Pointing at a role instead of fixing a
    // colour lets the text follow later palette changes. The `role` property is read only here, so
    // it must be set before the widget is polished.
    if (isSecondaryText(propertyOf(&widget, "role"))) widget.setForegroundRole(QPalette::LinkVisited);
    // Hovered buttons and scroll bars change colour, so they repaint as the pointer comes and goes.
    if (qobject_cast<QAbstractButton*>(&widget) || qobject_cast<QScrollBar*>(&widget)) {
        widget.setAttribute(Qt::WA_Hover);
    }
}

}  // namespace

// Computed at each call, so the values follow every step of a transition. Tinting with the text
// colour darkens the hovered button in the light theme and lightens it in the dark one: light
// `primary` (6, 129, 174) becomes (7, 117, 158). The last two stay translucent and let what lies
// below show through.
SkinColours skinColours(const Theme& theme) {
    return SkinColours{
        .primaryHover = over(theme.primary, theme.text, 0.12),
        .bannerBackground = over(theme.surface, theme.status.bad, 0.08),
        .bannerBorder = over(theme.surface, theme.status.bad, 0.45),
        .disabledFill = over(theme.surface, theme.muted, 0.25),
        .selected = withAlpha(theme.primary, 0.18),
        .scrollHandle = withAlpha(theme.muted, 0.45),
    };
}

void ThemeSkin::install() {
    // Turns null when the application deletes the skin as its child. Until then a second call does
    // nothing, so no widget is painted twice for one event.
    static QPointer<ThemeSkin> skin;
    if (skin) return;
    skin = new ThemeSkin;
    skin->setParent(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(skin);
    // Widgets polished before the skin came.
    for (QWidget* widget : QApplication::allWidgets()) polish(*widget);
}

bool ThemeSkin::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    // The filter sees the events of all the application's objects, so the cheap test of the type
    // comes before the cast.
    if (type != QEvent::Paint && type != QEvent::Polish) return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget) return false;
    if (type == QEvent::Polish) {
        polish(*widget);
        // The widget still has to handle its own Polish event.
        return false;
    }
    // True stops the event here, so the widget's own paint handler does not run.
    return paintUnder(*widget);
}
