/*
 * Keeps the one theme that widgets paint from and moves it between light and dark. A palette
 * change of the system reaches the event filter, which calls setDark(); that shows the target at
 * once or starts an animation whose values pass through show(). The theme is stored before the
 * signal goes out, so listeners already read the new colours from current().
 */
#include "core/ui/look/ThemeController.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPalette>

namespace {

Theme onScreen = lightTheme();

// The platform palette is dark when its text is lighter than its window.
bool systemIsDark() {
    const QPalette palette = QGuiApplication::palette();
    return palette.color(QPalette::WindowText).lightness() > palette.color(QPalette::Window).lightness();
}

}  // namespace

ThemeController::ThemeController(QObject* parent) : QObject(parent), from_(onScreen) {
    transition_.setDuration(static_cast<int>(kTransition.count()));
    transition_.setStartValue(0.0);
    transition_.setEndValue(1.0);
    connect(&transition_, &QVariantAnimation::valueChanged, this, [this](const QVariant& progress) {
        show(blendThemes(from_, dark_ ? darkTheme() : lightTheme(), progress.toDouble()));
    });
}

const Theme& ThemeController::current() { return onScreen; }

void ThemeController::followSystem() {
    QGuiApplication::instance()->installEventFilter(this);
    setDark(systemIsDark(), false);
}

void ThemeController::setDark(bool dark, bool animate) {
    dark_ = dark;
    // A transition still running would otherwise paint over the target shown below.
    transition_.stop();
    const Theme& target = dark ? darkTheme() : lightTheme();
    if (!animate) {
        show(target);
        return;
    }
    // Starts from the colours on screen, so a change in mid-transition turns round without a jump.
    from_ = onScreen;
    transition_.start();
}

bool ThemeController::eventFilter(QObject* watched, QEvent* event) {
    if (watched == QGuiApplication::instance() && event->type() == QEvent::ApplicationPaletteChange &&
        systemIsDark() != dark_) {
        setDark(!dark_);
    }
    return QObject::eventFilter(watched, event);
}

void ThemeController::show(const Theme& theme) {
    onScreen = theme;
    emit themeChanged();
}
