// The findings that pass the severity filter, at most 300, as cards in one list view: a filter or
// a new result resets the model and costs one layout, however many cards there are. The list is
// as tall as its cards; the results column around it does the scrolling. A click or Enter on a
// card chooses its finding; the session's chosen finding shows selected.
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
    // Selects the card of that finding, or none.
    void showChosen(const std::optional<std::size_t>& findingIndex);

signals:
    void findingChosen(std::size_t findingIndex);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void updateGeometries() override;

private:
    FindingsModel model_;
};
