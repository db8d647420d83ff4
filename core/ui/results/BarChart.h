// Bars over a result table that asks for them: per row, one bar for each of the chart's columns,
// side by side, labelled under the group with the row's label; a legend names the columns. The
// values are the table's numbers (shares in percent for the first-digit table). Drawn in the
// theme's colours and mirrored in a right-to-left layout.
#pragma once

#include <memory>

#include <QWidget>

#include "core/results/AnalysisResult.h"

class BarChart : public QWidget {
    Q_OBJECT

public:
    explicit BarChart(QWidget* parent = nullptr);

    // `result` keeps the table alive; a table without a chart hides the widget.
    void show(std::shared_ptr<const AnalysisResult> result, std::size_t tableIndex);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const ResultTable* table() const;

    std::shared_ptr<const AnalysisResult> result_;
    std::size_t tableIndex_ = 0;
};
