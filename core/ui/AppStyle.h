// How the widgets look in a theme: a palette for Qt's own drawing and one style sheet for the
// cards, buttons, chips and fields (assets/style/app.qss, compiled in, with the theme's colours
// filled in by name), keyed by object names and the "kind"/"role"/"tone" properties the widgets set.
#pragma once

#include <QPalette>
#include <QString>

#include "core/ui/Theme.h"

// The typeface of every text; its files are compiled in.
inline constexpr char kFontFamily[] = "Public Sans";
inline constexpr int kBaseFontPixels = 14;

// Public Sans (its files compiled in), the Fusion style: the same look on every platform.
void prepareApplication();

QPalette paletteFor(const Theme& theme);
QString styleSheetFor(const Theme& theme);
