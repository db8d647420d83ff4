#include "core/ui/AppStyle.h"

#include <QApplication>
#include <QFont>
#include <QFontDatabase>
#include <QStyleFactory>

namespace {

constexpr const char* kFontFiles[] = {
    ":/assets/fonts/PublicSans-Regular.ttf", ":/assets/fonts/PublicSans-Medium.ttf",
    ":/assets/fonts/PublicSans-SemiBold.ttf", ":/assets/fonts/PublicSans-Bold.ttf",
    ":/assets/fonts/PublicSans-ExtraBold.ttf",
};

QString rgba(const QColor& color, double alpha = 1.0) {
    return QStringLiteral("rgba(%1,%2,%3,%4)")
        .arg(color.red())
        .arg(color.green())
        .arg(color.blue())
        .arg(QString::number(color.alphaF() * alpha, 'f', 3));
}

// `tint` laid over `base` at `alpha`, as an opaque colour.
QColor over(const QColor& base, const QColor& tint, double alpha) {
    const auto mix = [alpha](int b, int t) { return static_cast<int>(b + (t - b) * alpha + 0.5); };
    return QColor(mix(base.red(), tint.red()), mix(base.green(), tint.green()), mix(base.blue(), tint.blue()));
}

// A file that does not load leaves its weight to the platform's fallback.
void loadFonts() {
    for (const char* file : kFontFiles) QFontDatabase::addApplicationFont(QString::fromLatin1(file));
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
        palette.setColor(group, QPalette::Light, theme.surface);
        palette.setColor(group, QPalette::Midlight, theme.surfaceAlt);
        palette.setColor(group, QPalette::Mid, theme.border);
        palette.setColor(group, QPalette::Dark, theme.border);
        palette.setColor(group, QPalette::Shadow, theme.border);
    }
    return palette;
}

QString styleSheetFor(const Theme& theme) {
    const QColor bannerBackground = over(theme.surface, theme.status.bad, 0.08);
    const QColor bannerBorder = over(theme.surface, theme.status.bad, 0.45);
    const QColor disabledFill = over(theme.surface, theme.muted, 0.25);
    QString sheet = QStringLiteral(R"(
#appFrame, #homeScreen, #resultsPage { background: %window; }
QWidget { color: %text; }
QScrollArea, #pageContent, #resultsContent { background: transparent; border: none; }
#topBar { background: %surface; border-bottom: 1px solid %border; }
#divider { background: %border; }
QFrame[card="true"] { background: %surface; border: 1px solid %border; border-radius: 12px; }
QFrame[card="true"] QLabel { background: transparent; border: none; }
*[role="heading"] { font-size: 26px; font-weight: 800; }
*[role="title"] { font-weight: 700; }
*[role="sectionTitle"] { font-size: 16px; font-weight: 700; }
*[role="findingTitle"] { font-weight: 600; }
*[role="amount"] { font-weight: 700; }
*[role="muted"] { color: %muted; }
*[role="small"] { color: %muted; font-size: 12px; }
*[role="byline"] { color: %muted; font-size: 11px; }
*[tone="good"] { color: %good; }
*[tone="warn"] { color: %warn; }
*[tone="bad"] { color: %bad; }
QPushButton, QToolButton { border-radius: 8px; padding: 7px 14px; background: transparent; border: 1px solid transparent; outline: none; }
QToolButton { padding: 6px; }
QToolButton::menu-indicator { image: none; width: 0px; }
QPushButton:hover, QToolButton:hover { background: %surfaceAlt; }
QPushButton:focus { border: 2px solid %link; padding: 6px 13px; }
QToolButton:focus { border: 2px solid %link; padding: 5px; }
QPushButton[kind="text"] { color: %link; font-weight: 600; }
QPushButton[kind="update"] { color: %update; font-weight: 700; }
QPushButton[kind="outlined"] { color: %link; font-weight: 600; border: 1px solid %border; background: %surface; }
QPushButton[kind="outlined"]:hover { background: %surfaceAlt; }
QPushButton[kind="outlined"]:focus { border: 2px solid %link; padding: 6px 13px; }
QPushButton[kind="filled"] { background: %primary; color: %onPrimary; font-weight: 700; padding: 11px 20px; border: 2px solid %primary; }
QPushButton[kind="filled"]:hover { background: %primaryHover; border-color: %primaryHover; }
QPushButton[kind="filled"]:focus { border: 2px solid %link; }
QPushButton[kind="filled"]:disabled { background: %disabledFill; border-color: %disabledFill; color: %muted; }
QPushButton[kind="chip"], QPushButton[kind="segment"] { border: 1px solid %border; background: %surface; padding: 5px 12px; font-weight: 600; }
QPushButton[kind="chip"] { border-radius: 12px; }
QPushButton[kind="chip"]:checked, QPushButton[kind="segment"]:checked { background: %selected; border: 1px solid %primary; }
QPushButton[kind="chip"]:focus, QPushButton[kind="segment"]:focus { border: 2px dashed %link; padding: 4px 11px; }
QLineEdit, QComboBox { background: %surface; border: 1px solid %border; border-radius: 8px; padding: 7px 10px; min-height: 20px; }
QLineEdit:focus, QComboBox:focus { border: 2px solid %link; padding: 6px 9px; }
QComboBox::drop-down { border: none; width: 28px; }
QComboBox::down-arrow { image: none; }
QComboBox QAbstractItemView { background: %surface; border: 1px solid %border; selection-background-color: %selected; selection-color: %text; outline: none; }
QMenu { background: %surface; border: 1px solid %border; padding: 4px; }
QMenu::item { padding: 6px 24px 6px 28px; border-radius: 6px; }
QMenu::item:selected { background: %selected; color: %text; }
QProgressBar { background: %surfaceAlt; border: none; border-radius: 2px; max-height: 4px; }
QProgressBar::chunk { background: %primary; border-radius: 2px; }
#busyStrip, #busyStrip::chunk { border-radius: 0px; }
#busyStrip { background: transparent; min-height: 3px; max-height: 3px; }
#errorBanner { background: %bannerBackground; border: 1px solid %bannerBorder; border-radius: 10px; }
#errorBanner QLabel { background: transparent; }
#transientBar { background: %text; border-radius: 8px; }
#transientBar QLabel { color: %window; background: transparent; }
QTableView { background: %surface; border: 1px solid %border; border-radius: 8px; gridline-color: %border; }
QHeaderView { background: %surfaceAlt; border: none; }
QTableView::item { padding: 0px 6px; }
QHeaderView::section { background: %surfaceAlt; color: %text; font-weight: 700; border: none; border-right: 1px solid %border; border-bottom: 1px solid %border; padding: 6px 8px; }
QDialog { background: %surface; }
QScrollBar:vertical { background: transparent; width: 12px; margin: 0; }
QScrollBar:horizontal { background: transparent; height: 12px; margin: 0; }
QScrollBar::handle { background: %scrollHandle; border-radius: 4px; margin: 2px; }
QScrollBar::handle:vertical { min-height: 32px; }
QScrollBar::handle:horizontal { min-width: 32px; }
QScrollBar::handle:hover { background: %muted; }
QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; border: none; }
QScrollBar::add-page, QScrollBar::sub-page { background: transparent; }
)");
    const std::pair<const char*, QString> values[] = {
        {"%primaryHover", rgba(over(theme.primary, theme.text, 0.12))},
        {"%bannerBackground", rgba(bannerBackground)},
        {"%bannerBorder", rgba(bannerBorder)},
        {"%disabledFill", rgba(disabledFill)},
        {"%selected", rgba(theme.primary, 0.18)},
        {"%scrollHandle", rgba(theme.muted, 0.45)},
        {"%window", rgba(theme.window)},
        {"%surfaceAlt", rgba(theme.surfaceAlt)},
        {"%surface", rgba(theme.surface)},
        {"%text", rgba(theme.text)},
        {"%muted", rgba(theme.muted)},
        {"%border", rgba(theme.border)},
        {"%primary", rgba(theme.primary)},
        {"%onPrimary", rgba(theme.onPrimary)},
        {"%link", rgba(theme.link)},
        {"%update", rgba(theme.update)},
        {"%good", rgba(theme.status.good)},
        {"%warn", rgba(theme.status.warn)},
        {"%bad", rgba(theme.status.bad)},
    };
    for (const auto& [name, value] : values) sheet.replace(QLatin1String(name), value);
    return sheet;
}
