#include "core/ui/results/MetricGrid.h"

#include <QGridLayout>

#include "core/session/ToolSession.h"
#include "core/ui/results/MetricCard.h"

MetricGrid::MetricGrid(ToolSession& session, QWidget* parent)
    : QWidget(parent), session_(session), grid_(new QGridLayout(this)) {
    setObjectName("metricGrid");
    grid_->setContentsMargins(0, 0, 0, 0);
    grid_->setSpacing(kGap);
    connect(&session_, &ToolSession::changed, this, &MetricGrid::refresh);
    refresh();
}

int MetricGrid::cardsPerRow(std::size_t count, int width) {
    if (width < kWideFromWidth) return 2;
    return count % 4 == 0 ? 4 : 3;
}

void MetricGrid::refresh() {
    if (session_.result() == shown_) return;
    shown_ = session_.result();
    for (QWidget* card : cards_) delete card;
    cards_.clear();
    if (shown_) {
        for (const Metric& metric : shown_->metrics) cards_.push_back(new MetricCard(metric, this));
    }
    columns_ = 0;
    placeCards();
}

void MetricGrid::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeCards();
}

void MetricGrid::placeCards() {
    const int columns = cardsPerRow(cards_.size(), width());
    if (columns == columns_) return;
    columns_ = columns;
    for (QWidget* card : cards_) grid_->removeWidget(card);
    for (int column = 0; column < grid_->columnCount(); ++column) grid_->setColumnStretch(column, 0);
    for (int column = 0; column < columns; ++column) grid_->setColumnStretch(column, 1);
    for (std::size_t index = 0; index < cards_.size(); ++index) {
        grid_->addWidget(cards_[index], static_cast<int>(index) / columns, static_cast<int>(index) % columns);
    }
}
