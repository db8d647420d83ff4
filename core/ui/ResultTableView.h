// The selected result table: a heading row, then the first 200 rows that match the search, each
// cell in at most two lines and 280 logical pixels, a graded row tinted by its severity. The table
// shows all its rows at once (the results column scrolls) and scrolls sideways when it is wider
// than the view.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include <QAbstractTableModel>
#include <QTableView>

#include "core/results/AnalysisResult.h"

class ResultRowsModel : public QAbstractTableModel {
    Q_OBJECT

public:
    using QAbstractTableModel::QAbstractTableModel;

    // `result` keeps the table alive; `rows` are the row indices to show, in order.
    void show(std::shared_ptr<const AnalysisResult> result, std::size_t tableIndex, std::vector<std::size_t> rows);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    const ResultTable* table() const;

    std::shared_ptr<const AnalysisResult> result_;
    std::size_t tableIndex_ = 0;
    std::vector<std::size_t> rows_;
};

class ResultTableView : public QTableView {
    Q_OBJECT

public:
    explicit ResultTableView(QWidget* parent = nullptr);

    void show(std::shared_ptr<const AnalysisResult> result, std::size_t tableIndex, std::vector<std::size_t> rows);
    ResultRowsModel& rows() { return model_; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void fitCells();
    void fitHeight();

    ResultRowsModel model_;
};
