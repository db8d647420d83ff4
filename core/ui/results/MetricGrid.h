// The metric cards in rows 8 logical pixels apart: above 700 pixels of width, four to a row when
// the number of metrics is a multiple of four and three otherwise; two to a row at 700 or less.
// Every card in a row has the same width.
#pragma once

#include <memory>

#include <QWidget>

#include "core/results/AnalysisResult.h"

class QGridLayout;
class ToolSession;

class MetricGrid : public QWidget {
    Q_OBJECT

public:
    static constexpr int kGap = 8;             // logical pixels between cards
    static constexpr int kWideFromWidth = 701;  // the first width with three or four cards to a row

    explicit MetricGrid(ToolSession& session, QWidget* parent = nullptr);

    // Cards per row for `count` metrics in `width` logical pixels.
    static int cardsPerRow(std::size_t count, int width);

    void refresh();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void placeCards();

    ToolSession& session_;
    QGridLayout* grid_;
    std::shared_ptr<const AnalysisResult> shown_;
    std::vector<QWidget*> cards_;
    int columns_ = 0;
};
