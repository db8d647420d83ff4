// The theme's colours under the shapes the style sheet gives. The sheet holds sizes, paddings,
// radii, fonts and see-through borders, and is set once; the skin paints the fills, borders and
// accent texts of cards, bars, banners, fields, buttons, chips, tables, scroll bars and menus from
// the theme on screen whenever they paint. A theme change only changes the window's palette, which
// repaints every widget under it.
#pragma once

#include <QColor>
#include <QObject>

#include "core/ui/look/Theme.h"

// The colours the skin derives from a theme beside its own.
struct SkinColours {
    QColor primaryHover;      // a filled button under the pointer
    QColor bannerBackground;  // the error banner
    QColor bannerBorder;
    QColor disabledFill;      // a filled button that cannot be pressed
    QColor selected;          // checked chips and segments, the chosen entry of a list or menu
    QColor scrollHandle;
};

SkinColours skinColours(const Theme& theme);

class ThemeSkin : public QObject {
public:
    // Puts the skin on every widget of the application; once is enough.
    static void install();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
