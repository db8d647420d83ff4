// The program's two colour schemes, light and dark, both blue around #0681AE and #099FD5, each
// carrying its status palette. A theme change blends every colour, so the palette moves with it.
#pragma once

#include <optional>

#include <QColor>

#include "core/results/AnalysisResult.h"

// Three colours with a meaning: success and loaded inputs, warnings, errors.
struct StatusPalette {
    QColor good;
    QColor warn;
    QColor bad;
};

struct Theme {
    QColor window;      // the window background
    QColor surface;     // cards, fields, the top bar
    QColor surfaceAlt;  // table headings, hovered controls
    QColor text;
    QColor muted;       // secondary text on surfaces
    QColor border;
    QColor primary;     // filled buttons, selected chips and segments
    QColor onPrimary;
    QColor link;        // text buttons and focus rings
    QColor update;      // the orange accent of the update button
    StatusPalette status;
};

// The seed blue: the top-bar badge and the `low` grade, the same in both themes.
inline const QColor kSeedBlue{0x06, 0x81, 0xAE};

const Theme& lightTheme();
const Theme& darkTheme();
// Every colour linearly between `from` (at 0) and `to` (at 1).
Theme blendThemes(const Theme& from, const Theme& to, double progress);

QColor severityColor(const Theme& theme, Severity severity);
// None for the neutral tone: the card's ordinary text colour.
std::optional<QColor> toneColor(const Theme& theme, Tone tone);
// The same for a tone by its name (toneName()); none for an unknown name.
std::optional<QColor> toneColor(const Theme& theme, std::string_view name);
