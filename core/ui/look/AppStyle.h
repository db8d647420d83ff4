// How the widgets look: the program's style (ThemeStyle) for the shapes and the theme's colours of
// everything it draws; a palette per theme for Qt's own drawing of text; a short style sheet
// (assets/style/app.qss, compiled in) for the fonts of labels and buttons by their role, the same
// in every theme and set once.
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
// Puts the program's style on the application and the style sheet on `window`.
void applyAppStyle(QWidget& window);
