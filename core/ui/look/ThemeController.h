// Which theme is on screen. It follows the system's light or dark setting (the platform palette,
// which the program never overrides) and blends the old colours into the new ones over 200 ms.
#pragma once

#include <chrono>

#include <QObject>
#include <QVariantAnimation>

#include "core/ui/look/Theme.h"

class ThemeController : public QObject {
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds kTransition{200};

    explicit ThemeController(QObject* parent = nullptr);

    // The theme on screen, for widgets that paint their own colours; light until a controller
    // has chosen.
    static const Theme& current();
    bool isDark() const { return dark_; }

    // Takes the system's scheme at once and watches it from now on.
    void followSystem();
    void setDark(bool dark, bool animate = true);

signals:
    // On every step of a transition, and once for a change without one.
    void themeChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void show(const Theme& theme);

    bool dark_ = false;
    Theme from_;
    QVariantAnimation transition_;
};
