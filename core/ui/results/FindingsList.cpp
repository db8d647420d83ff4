#include "core/ui/results/FindingsList.h"

#include <algorithm>

#include <QResizeEvent>

#include "core/ui/results/FindingCardDelegate.h"
#include "core/ui/widgets/UiText.h"

void FindingsModel::show(std::shared_ptr<const AnalysisResult> result, std::vector<std::size_t> shown) {
    beginResetModel();
    result_ = std::move(result);
    shown_ = std::move(shown);
    endResetModel();
}

int FindingsModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(shown_.size());
}

QVariant FindingsModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || !result_) return {};
    const std::size_t findingIndex = shown_[static_cast<std::size_t>(index.row())];
    const Finding& finding = result_->findings[findingIndex];
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return translated(finding.title);
    case DetailRole:
    case Qt::AccessibleDescriptionRole:
        return translated(finding.detail);
    case AmountRole:
        return finding.amount ? toQString(*finding.amount) : QVariant();
    case SeverityRole:
        return static_cast<int>(finding.severity);
    case FindingIndexRole:
        return static_cast<qulonglong>(findingIndex);
    default:
        return {};
    }
}

FindingsList::FindingsList(QWidget* parent) : QListView(parent), model_(this) {
    setObjectName("findingsList");
    setModel(&model_);
    setItemDelegate(new FindingCardDelegate(this));
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Only the session's choice is selected: clicks and arrow keys move the current card alone.
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The cards sit on the page's own background.
    setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
    setFixedHeight(0);
    viewport()->setCursor(Qt::PointingHandCursor);
    const auto choose = [this](const QModelIndex& index) {
        if (index.isValid()) emit findingChosen(index.data(FindingsModel::FindingIndexRole).toULongLong());
    };
    connect(this, &QListView::clicked, this, choose);
    connect(this, &QListView::activated, this, choose);
}

void FindingsList::showChosen(const std::optional<std::size_t>& findingIndex) {
    for (int row = 0; findingIndex && row < model_.rowCount(); ++row) {
        const QModelIndex index = model_.index(row, 0);
        if (index.data(FindingsModel::FindingIndexRole).toULongLong() == *findingIndex) {
            selectionModel()->select(index, QItemSelectionModel::ClearAndSelect);
            return;
        }
    }
    selectionModel()->clearSelection();
}

void FindingsList::show(std::shared_ptr<const AnalysisResult> result, std::vector<std::size_t> shown) {
    model_.show(std::move(result), std::move(shown));
}

// The cards' heights follow the width at once, not after the list's own delay.
void FindingsList::resizeEvent(QResizeEvent* event) {
    QListView::resizeEvent(event);
    if (event->size().width() != event->oldSize().width()) doItemsLayout();
}

// As tall as its cards at the current width, so it never scrolls on its own.
void FindingsList::updateGeometries() {
    QListView::updateGeometries();
    const int height = std::max(0, contentsSize().height()) + 2 * frameWidth();
    if (height != this->height()) setFixedHeight(height);
}
