// One summary figure: its label (translated, at most two lines) above its value, bold, in the
// colour of its tone and made smaller when it does not fit the card's width.
#pragma once

#include <QFrame>

#include "core/results/AnalysisResult.h"

class ElidedLabel;

class MetricCard : public QFrame {
    Q_OBJECT

public:
    explicit MetricCard(const Metric& metric, QWidget* parent = nullptr);
};

// A label whose single line shrinks its font until it fits, down to a floor.
class FittedLabel : public QWidget {
    Q_OBJECT

public:
    FittedLabel(const QString& text, int pixelSize, QWidget* parent = nullptr);

    const QString& text() const { return text_; }
    // The font size the text is drawn at in the current width.
    int fittedPixelSize() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString text_;
    int pixelSize_;
};
