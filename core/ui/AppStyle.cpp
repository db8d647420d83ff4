/*
 * Sets the application-wide style and font, and turns a theme into a palette and a style sheet.
 * The application is prepared once, while the palette and the sheet are computed from the theme
 * passed in and only returned, so applying them is up to the caller. The sheet comes from a
 * template that is read on first use and kept; each call fills its named placeholders with the
 * colours of the given theme.
 */
#include "core/ui/AppStyle.h"

#include <map>

#include <QApplication>
#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QRegularExpression>
#include <QStyleFactory>

namespace {

constexpr char kStyleSheetFile[] = ":/assets/style/app.qss";

constexpr const char* kFontFiles[] = {
    ":/assets/fonts/PublicSans-Regular.ttf", ":/assets/fonts/PublicSans-Medium.ttf",
    ":/assets/fonts/PublicSans-SemiBold.ttf", ":/assets/fonts/PublicSans-Bold.ttf",
    ":/assets/fonts/PublicSans-ExtraBold.ttf",
};

// `alpha` scales the colour's own alpha: an opaque colour at 0.18 ends in "0.180". QString::number
// writes a decimal point in every locale, as a style sheet needs.
QString rgba(const QColor& color, double alpha = 1.0) {
    return QStringLiteral("rgba(%1,%2,%3,%4)")
        .arg(color.red())
        .arg(color.green())
        .arg(color.blue())
        .arg(QString::number(color.alphaF() * alpha, 'f', 3));
}

// `tint` laid over `base` at `alpha`, as an opaque colour.
QColor over(const QColor& base, const QColor& tint, double alpha) {
    // Adding 0.5 before the cast rounds to the nearest integer: 255 towards 0 at 0.08 is 234.6,
    // which becomes 235 rather than 234.
    const auto mix = [alpha](int b, int t) { return static_cast<int>(b + (t - b) * alpha + 0.5); };
    return QColor(mix(base.red(), tint.red()), mix(base.green(), tint.green()), mix(base.blue(), tint.blue()));
}

// A file that does not load leaves its weight to the platform's fallback.
void loadFonts() {
    for (const char* file : kFontFiles) QFontDatabase::addApplicationFont(QString::fromLatin1(file));
}

// The style sheet with its colours still named; compiled in.
QString styleTemplate() {
    // When the file cannot be opened the template is empty, and so is every style sheet made from
    // it.
    QFile file(QString::fromLatin1(kStyleSheetFile));
    return file.open(QIODevice::ReadOnly | QIODevice::Text) ? QString::fromUtf8(file.readAll()) : QString();
}

}  // namespace

// Needs an existing QApplication, since the font database cannot be used before there is one.
void prepareApplication() {
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    // Registered first, so that the family name below can resolve to the compiled-in files.
    loadFonts();
    QFont font(QString::fromLatin1(kFontFamily));
    // A size in pixels, unlike one in points, does not depend on the screen's dots per inch.
    font.setPixelSize(kBaseFontPixels);
    QApplication::setFont(font);
}

// Fills the same roles for all three colour groups. The disabled group differs only in its window,
// field and button text, which turn muted; a selection keeps its colours in an inactive window.
QPalette paletteFor(const Theme& theme) {
    QPalette palette;
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        const bool disabled = group == QPalette::Disabled;
        const QColor text = disabled ? theme.muted : theme.text;
        palette.setColor(group, QPalette::Window, theme.window);
        palette.setColor(group, QPalette::WindowText, text);
        palette.setColor(group, QPalette::Base, theme.surface);
        palette.setColor(group, QPalette::AlternateBase, theme.surfaceAlt);
        palette.setColor(group, QPalette::Text, text);
        palette.setColor(group, QPalette::Button, theme.surface);
        palette.setColor(group, QPalette::ButtonText, text);
        palette.setColor(group, QPalette::BrightText, theme.onPrimary);
        palette.setColor(group, QPalette::Highlight, theme.primary);
        palette.setColor(group, QPalette::HighlightedText, theme.onPrimary);
        palette.setColor(group, QPalette::ToolTipBase, theme.surface);
        palette.setColor(group, QPalette::ToolTipText, theme.text);
        palette.setColor(group, QPalette::PlaceholderText, theme.muted);
        palette.setColor(group, QPalette::Link, theme.link);
        // The shades styles use for bevels and frames: the three darker ones share the border
        // colour, so edges look flat.
        palette.setColor(group, QPalette::Light, theme.surface);
        palette.setColor(group, QPalette::Midlight, theme.surfaceAlt);
        palette.setColor(group, QPalette::Mid, theme.border);
        palette.setColor(group, QPalette::Dark, theme.border);
        palette.setColor(group, QPalette::Shadow, theme.border);
    }
    return palette;
}

QString styleSheetFor(const Theme& theme) {
    // The keys are the names that stand in braces in the template. Colours mixed with `over` are
    // opaque, while "selected" and "scrollHandle" are translucent and let what lies beneath show
    // through. The map is built anew in each call because its values depend on the theme.
    const std::map<QString, QString> colours = {
        {QStringLiteral("primaryHover"), rgba(over(theme.primary, theme.text, 0.12))},
        {QStringLiteral("bannerBackground"), rgba(over(theme.surface, theme.status.bad, 0.08))},
        {QStringLiteral("bannerBorder"), rgba(over(theme.surface, theme.status.bad, 0.45))},
        {QStringLiteral("disabledFill"), rgba(over(theme.surface, theme.muted, 0.25))},
        {QStringLiteral("selected"), rgba(theme.primary, 0.18)},
        {QStringLiteral("scrollHandle"), rgba(theme.muted, 0.45)},
        {QStringLiteral("window"), rgba(theme.window)},
        {QStringLiteral("surfaceAlt"), rgba(theme.surfaceAlt)},
        {QStringLiteral("surface"), rgba(theme.surface)},
        {QStringLiteral("text"), rgba(theme.text)},
        {QStringLiteral("muted"), rgba(theme.muted)},
        {QStringLiteral("border"), rgba(theme.border)},
        {QStringLiteral("primary"), rgba(theme.primary)},
        {QStringLiteral("onPrimary"), rgba(theme.onPrimary)},
        {QStringLiteral("link"), rgba(theme.link)},
        {QStringLiteral("update"), rgba(theme.update)},
        {QStringLiteral("good"), rgba(theme.status.good)},
        {QStringLiteral("warn"), rgba(theme.status.warn)},
        {QStringLiteral("bad"), rgba(theme.status.bad)},
    };
    // Read once per process; a later theme change reuses the text.
    static const QString sheet = styleTemplate();
    // Only letters may stand between the braces, so the braces of a rule are left alone: in "{
    // color: {text}; }" just "{text}" matches.
    static const QRegularExpression placeholder(QStringLiteral("\\{([A-Za-z]+)\\}"));
    QString filled;
    qsizetype copied = 0;
    // `copied` is the end of the previous match. In "a{text}b" the gap "a" is copied, then the
    // colour, and `copied` becomes 7, where the tail "b" starts.
    for (const QRegularExpressionMatch& match : placeholder.globalMatch(sheet)) {
        filled += QStringView(sheet).mid(copied, match.capturedStart() - copied);
        const auto colour = colours.find(match.captured(1));
        // An unknown name stays in the sheet as written, braces included.
        filled += colour != colours.end() ? colour->second : match.captured(0);
        copied = match.capturedEnd();
    }
    // The text after the last placeholder, or the whole sheet when there is none.
    filled += QStringView(sheet).mid(copied);
    return filled;
}
