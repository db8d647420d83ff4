/*
 * Holds the two fixed schemes and derives colours from them: a blend of two themes, and the colour
 * for a severity or a tone. The schemes are built on first use and handed out by reference, while
 * a blend is a new value, so neither scheme ever changes during a transition.
 */
#include "core/ui/look/Theme.h"

namespace {

// Mixes each channel, alpha included, on its own: 0.2 towards 0.6 at progress 0.25 gives 0.3.
// Progress is not clamped, so it has to lie between 0 and 1.
QColor blend(const QColor& from, const QColor& to, double progress) {
    const auto mix = [progress](double a, double b) { return a + (b - a) * progress; };
    return QColor::fromRgbF(static_cast<float>(mix(from.redF(), to.redF())),
                            static_cast<float>(mix(from.greenF(), to.greenF())),
                            static_cast<float>(mix(from.blueF(), to.blueF())),
                            static_cast<float>(mix(from.alphaF(), to.alphaF())));
}

}  // namespace

const Theme& lightTheme() {
    // A static inside the function is ready even when another file's static initializer asks for
    // it, as the one in ThemeController.cpp does.
    static const Theme theme{
        .window = QColor(0xF4, 0xF9, 0xFB),
        .surface = QColor(0xFF, 0xFF, 0xFF),
        .surfaceAlt = QColor(0xEA, 0xF3, 0xF7),
        .text = QColor(0x10, 0x1E, 0x25),
        .muted = QColor(0x56, 0x69, 0x73),
        .border = QColor(0xD3, 0xE2, 0xE9),
        .primary = QColor(0x06, 0x81, 0xAE),
        .onPrimary = QColor(0xFF, 0xFF, 0xFF),
        .link = QColor(0x06, 0x6F, 0x96),
        .update = QColor(0xC2, 0x41, 0x0C),
        .status = {QColor(0x0F, 0x7A, 0x4D), QColor(0x8A, 0x5A, 0x00), QColor(0xB4, 0x38, 0x2A)},
    };
    return theme;
}

// `primary` and `onPrimary` equal those of the light theme, so they stay still during a
// transition.
const Theme& darkTheme() {
    static const Theme theme{
        .window = QColor(0x0B, 0x14, 0x18),
        .surface = QColor(0x13, 0x21, 0x28),
        .surfaceAlt = QColor(0x1B, 0x2D, 0x36),
        .text = QColor(0xE4, 0xEF, 0xF3),
        .muted = QColor(0x96, 0xA9, 0xB2),
        .border = QColor(0x27, 0x3B, 0x45),
        .primary = QColor(0x06, 0x81, 0xAE),
        .onPrimary = QColor(0xFF, 0xFF, 0xFF),
        .link = QColor(0x4F, 0xC3, 0xEC),
        .update = QColor(0xFB, 0x92, 0x3C),
        .status = {QColor(0x4A, 0xDE, 0x9A), QColor(0xF2, 0xB8, 0x4B), QColor(0xFF, 0x8A, 0x7A)},
    };
    return theme;
}

// A colour added to Theme needs a line here as well, or it would be an invalid QColor in each
// blended theme.
Theme blendThemes(const Theme& from, const Theme& to, double progress) {
    return Theme{
        .window = blend(from.window, to.window, progress),
        .surface = blend(from.surface, to.surface, progress),
        .surfaceAlt = blend(from.surfaceAlt, to.surfaceAlt, progress),
        .text = blend(from.text, to.text, progress),
        .muted = blend(from.muted, to.muted, progress),
        .border = blend(from.border, to.border, progress),
        .primary = blend(from.primary, to.primary, progress),
        .onPrimary = blend(from.onPrimary, to.onPrimary, progress),
        .link = blend(from.link, to.link, progress),
        .update = blend(from.update, to.update, progress),
        .status = {blend(from.status.good, to.status.good, progress), blend(from.status.warn, to.status.warn, progress),
                   blend(from.status.bad, to.status.bad, progress)},
    };
}

QColor severityColor(const Theme& theme, Severity severity) {
    switch (severity) {
    case Severity::high: return theme.status.bad;
    case Severity::medium: return theme.status.warn;
    // Not taken from `theme`, so this grade keeps its colour while the others blend.
    case Severity::low: return kSeedBlue;
    case Severity::info: return theme.muted;
    }
    return theme.muted;
}

std::optional<QColor> toneColor(const Theme& theme, Tone tone) {
    switch (tone) {
    case Tone::neutral: return std::nullopt;
    case Tone::good: return theme.status.good;
    case Tone::warn: return theme.status.warn;
    case Tone::bad: return theme.status.bad;
    }
    return std::nullopt;
}

// Compares against toneName(), so the names are spelled in one place. The neutral tone and an
// unknown name both give none, and the caller cannot tell them apart.
std::optional<QColor> toneColor(const Theme& theme, std::string_view name) {
    for (const Tone tone : {Tone::neutral, Tone::good, Tone::warn, Tone::bad}) {
        if (toneName(tone) == name) return toneColor(theme, tone);
    }
    return std::nullopt;
}
