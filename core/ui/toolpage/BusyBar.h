// A progress bar without an end: a block half its width slides toward the end edge and comes
// back in at the start, in the theme's primary colour over a track (or over nothing, for the
// strip under the top bar). It paints from the theme on screen, so it follows a theme change.
#pragma once

#include <QElapsedTimer>
#include <QProgressBar>
#include <QTimer>

class BusyBar : public QProgressBar {
    Q_OBJECT

public:
    enum class Track { shown, none };

    explicit BusyBar(Track track, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    Track track_;
    QElapsedTimer running_;
    QTimer frames_;
};
