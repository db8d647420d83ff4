#include "core/ui/ResultTableView.h"

#include <QEvent>
#include <QHeaderView>
#include <QScrollBar>

#include "core/ui/ThemeController.h"
#include "core/ui/UiText.h"

namespace {

constexpr int kMaxColumnWidth = 280;  // logical pixels
constexpr int kMaxCellLines = 2;
constexpr int kCellPadding = 12;      // vertical, both edges together
constexpr double kRowTintAlpha = 0.08;

}  // namespace

void ResultRowsModel::show(std::shared_ptr<const AnalysisResult> result, std::size_t tableIndex,
                           std::vector<std::size_t> rows) {
    beginResetModel();
    result_ = std::move(result);
    tableIndex_ = tableIndex;
    rows_ = std::move(rows);
    endResetModel();
}

const ResultTable* ResultRowsModel::table() const {
    return result_ && tableIndex_ < result_->tables.size() ? &result_->tables[tableIndex_] : nullptr;
}

int ResultRowsModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int ResultRowsModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() || !table() ? 0 : static_cast<int>(table()->columns().size());
}

QVariant ResultRowsModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || !table()) return {};
    const std::size_t row = rows_[static_cast<std::size_t>(index.row())];
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
        return toQString(table()->cell(row, static_cast<std::size_t>(index.column())));
    case Qt::BackgroundRole: {
        const auto& severities = table()->rowSeverities();
        if (!severities || !(*severities)[row]) return {};
        QColor tint = severityColor(ThemeController::current(), *(*severities)[row]);
        tint.setAlphaF(kRowTintAlpha);
        return tint;
    }
    default:
        return {};
    }
}

QVariant ResultRowsModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || !table()) return {};
    return translated(table()->columns()[static_cast<std::size_t>(section)]);
}

ResultTableView::ResultTableView(QWidget* parent) : QTableView(parent), model_(this) {
    setObjectName("resultTable");
    setModel(&model_);
    setWordWrap(true);
    setTextElideMode(Qt::ElideRight);
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab leaves the table for the next control instead of walking its cells.
    setTabKeyNavigation(false);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    verticalHeader()->hide();
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeading | Qt::AlignVCenter);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
}

void ResultTableView::show(std::shared_ptr<const AnalysisResult> result, std::size_t tableIndex,
                           std::vector<std::size_t> rows) {
    model_.show(std::move(result), tableIndex, std::move(rows));
    fitCells();
}

void ResultTableView::resizeEvent(QResizeEvent* event) {
    QTableView::resizeEvent(event);
    fitHeight();
}

void ResultTableView::changeEvent(QEvent* event) {
    QTableView::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) fitCells();
}

// Columns as wide as their text up to the cap, rows as tall as their text up to two lines.
void ResultTableView::fitCells() {
    resizeColumnsToContents();
    for (int column = 0; column < model_.columnCount(); ++column) {
        if (columnWidth(column) > kMaxColumnWidth) setColumnWidth(column, kMaxColumnWidth);
    }
    const int maxRowHeight = fontMetrics().lineSpacing() * kMaxCellLines + kCellPadding;
    resizeRowsToContents();
    for (int row = 0; row < model_.rowCount(); ++row) {
        if (rowHeight(row) > maxRowHeight) setRowHeight(row, maxRowHeight);
    }
    fitHeight();
}

// As tall as all its rows, and the sideways scroll bar when the columns are wider than the view.
void ResultTableView::fitHeight() {
    const int rowsHeight = verticalHeader()->length();
    const bool scrollsSideways = horizontalHeader()->length() > viewport()->width();
    const int scrollBarHeight = scrollsSideways ? horizontalScrollBar()->sizeHint().height() : 0;
    const int height = horizontalHeader()->sizeHint().height() + rowsHeight + scrollBarHeight + 2 * frameWidth();
    if (height != this->height()) setFixedHeight(height);
}
