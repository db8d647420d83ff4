// How the widgets look: one style sheet for the shapes of cards, buttons, chips and fields
// (assets/style/app.qss, compiled in), the same in every theme and set once; a palette per theme
// for Qt's own drawing of text; the skin (ThemeSkin) for the theme's fills, borders and accents.
#pragma once

#include <QPalette>
#include <QString>
#include <QWidget>

#include "core/ui/look/Theme.h"

// The typeface of every text; its files are compiled in.
inline constexpr char kFontFamily[] = "Public Sans";
inline constexpr int kBaseFontPixels = 14;

// Public Sans (its files compiled in), the Fusion style: the same look on every platform.
void prepareApplication();

// The window's palette in `theme`; a theme change sets only this.
QPalette paletteFor(const Theme& theme);
QString appStyleSheet();
// Sets the style sheet on `window` and puts the skin on the application.
void applyAppStyle(QWidget& window);
