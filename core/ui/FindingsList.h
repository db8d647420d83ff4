// The findings that pass the severity filter, at most 300, as cards in one list view: a filter or
// a new result resets the model and costs one layout, however many cards there are. The list is
// as tall as its cards; the results column around it does the scrolling.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

#include <QAbstractListModel>
#include <QListView>

#include "core/results/AnalysisResult.h"

class FindingsModel : public QAbstractListModel {
    Q_OBJECT

public:
    enum Role { DetailRole = Qt::UserRole, AmountRole, SeverityRole, FindingIndexRole };

    using QAbstractListModel::QAbstractListModel;

    // `result` keeps the findings alive; `shown` are indices into its findings, in order.
    void show(std::shared_ptr<const AnalysisResult> result, std::vector<std::size_t> shown);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    std::shared_ptr<const AnalysisResult> result_;
    std::vector<std::size_t> shown_;
};

class FindingsList : public QListView {
    Q_OBJECT

public:
    explicit FindingsList(QWidget* parent = nullptr);

    void show(std::shared_ptr<const AnalysisResult> result, std::vector<std::size_t> shown);
    FindingsModel& findings() { return model_; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void updateGeometries() override;

private:
    FindingsModel model_;
};
