#include "core/ui/look/AppStyle.h"

#include <QApplication>
#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QStyleFactory>

#include "core/ui/look/ThemeStyle.h"

namespace {

constexpr char kStyleSheetFile[] = ":/assets/style/app.qss";

constexpr const char* kFontFiles[] = {
    ":/assets/fonts/PublicSans-Regular.ttf", ":/assets/fonts/PublicSans-Medium.ttf",
    ":/assets/fonts/PublicSans-SemiBold.ttf", ":/assets/fonts/PublicSans-Bold.ttf",
    ":/assets/fonts/PublicSans-ExtraBold.ttf",
};

// A file that does not load leaves its weight to the platform's fallback.
void loadFonts() {
    for (const char* file : kFontFiles) QFontDatabase::addApplicationFont(QString::fromLatin1(file));
}

// Compiled in.
QString styleSheetFile() {
    QFile file(QString::fromLatin1(kStyleSheetFile));
    return file.open(QIODevice::ReadOnly | QIODevice::Text) ? QString::fromUtf8(file.readAll()) : QString();
}

}  // namespace

void prepareApplication() {
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    loadFonts();
    QFont font(QString::fromLatin1(kFontFamily));
    font.setPixelSize(kBaseFontPixels);
    QApplication::setFont(font);
}

QPalette paletteFor(const Theme& theme) {
    QPalette palette;
    // Half the text's strength, as fields have always shown their placeholders.
    QColor placeholder = theme.text;
    placeholder.setAlpha((placeholder.alpha() + 1) / 2);
    // Disabled widgets keep the text colour; the controls that look disabled paint it themselves.
    const QColor text = theme.text;
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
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
        palette.setColor(group, QPalette::PlaceholderText, placeholder);
        palette.setColor(group, QPalette::Link, theme.link);
        // Secondary text: nothing here shows visited links, and Qt 6.4 has no other free role.
        palette.setColor(group, QPalette::LinkVisited, theme.muted);
        palette.setColor(group, QPalette::Light, theme.surface);
        palette.setColor(group, QPalette::Midlight, theme.surfaceAlt);
        palette.setColor(group, QPalette::Mid, theme.border);
        palette.setColor(group, QPalette::Dark, theme.border);
        palette.setColor(group, QPalette::Shadow, theme.border);
    }
    return palette;
}

QString appStyleSheet() {
    static const QString sheet = styleSheetFile();
    return sheet;
}

void applyAppStyle(QWidget& window) {
    // Without this, a style sheet fixes each widget's palette as it polishes it, and the widget
    // would keep the colours it was first shown in.
    QCoreApplication::setAttribute(Qt::AA_UseStyleSheetPropagationInWidgetStyles);
    // One style serves every window; setting it again would polish every widget once more.
    if (!qobject_cast<ThemeStyle*>(QApplication::style())) QApplication::setStyle(new ThemeStyle);
    window.setStyleSheet(appStyleSheet());
}
