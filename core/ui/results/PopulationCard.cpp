#include "core/ui/results/PopulationCard.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "core/session/ToolSession.h"
#include "core/ui/widgets/IconWidget.h"
#include "core/ui/widgets/Label.h"
#include "core/ui/widgets/UiText.h"

namespace {

constexpr int kMarkSize = 16;  // logical pixels
constexpr int kPairGap = 24;   // logical pixels between the pairs of a row

QString warningText(const RunWarning& warning) {
    TextArguments arguments;
    for (const auto& [name, value] : warning.values) arguments.append({toQString(name), toQString(value)});
    return translate(toQString(warning.text), arguments);
}

}  // namespace

PopulationCard::PopulationCard(ToolSession& session, QWidget* parent) : QFrame(parent), session_(session) {
    setObjectName("populationCard");
    setProperty("card", true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(14, 12, 14, 12);
    layout->setSpacing(8);
    layout->addWidget(makeLabel(translate("What was tested"), "populationTitle", "title", this));
    warnings_ = new QVBoxLayout;
    warnings_->setSpacing(6);
    layout->addLayout(warnings_);
    lines_ = new QGridLayout;
    lines_->setHorizontalSpacing(8);
    lines_->setVerticalSpacing(4);
    layout->addLayout(lines_);
    connect(&session_, &ToolSession::changed, this, &PopulationCard::refresh);
    refresh();
}

void PopulationCard::refresh() {
    if (session_.result() == shown_) return;
    shown_ = session_.result();
    for (QWidget* widget : made_) delete widget;
    made_.clear();
    pairs_.clear();
    pairsPerRow_ = 0;
    const bool shows = shown_ && (!shown_->runDetails.population.empty() || !shown_->runDetails.warnings.empty());
    setVisible(shows);
    if (!shows) return;

    for (const RunWarning& warning : shown_->runDetails.warnings) {
        auto* row = new QWidget(this);
        auto* rowLayout = new QHBoxLayout(row);
        rowLayout->setContentsMargins(0, 0, 0, 0);
        rowLayout->setSpacing(8);
        rowLayout->addWidget(new IconWidget(IconName::error, IconRole::warn, kMarkSize, row), 0, Qt::AlignTop);
        QLabel* text = makeLabel(isolated(warningText(warning)), "populationWarning", nullptr, row);
        text->setTextInteractionFlags(Qt::TextSelectableByMouse);
        rowLayout->addWidget(text, 1);
        warnings_->addWidget(row);
        made_.push_back(row);
    }
    for (const RunDetail& line : shown_->runDetails.population) {
        QLabel* label = makeLabel(translated(line.label), "populationLabel", "muted", this);
        QLabel* value = makeLabel(toQString(line.value), "populationValue", "title", this);
        value->setWordWrap(false);
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        value->setAccessibleName(label->text() + QStringLiteral(": ") + value->text());
        pairs_.emplace_back(label, value);
        made_.push_back(label);
        made_.push_back(value);
    }
    placeLines();
}

void PopulationCard::resizeEvent(QResizeEvent* event) {
    QFrame::resizeEvent(event);
    placeLines();
}

// Each pair takes three grid columns, the third a gap before the next pair. The pairs run down the
// first column and on into the second, so the counts and the sums each stay together.
void PopulationCard::placeLines() {
    const int pairsPerRow = width() >= kTwoPairsFromWidth ? 2 : 1;
    if (pairsPerRow == pairsPerRow_ || pairs_.empty()) return;
    pairsPerRow_ = pairsPerRow;
    for (const auto& [label, value] : pairs_) {
        lines_->removeWidget(label);
        lines_->removeWidget(value);
    }
    for (int column = 0; column < lines_->columnCount(); ++column) {
        lines_->setColumnStretch(column, 0);
        lines_->setColumnMinimumWidth(column, 0);
    }
    for (int pair = 0; pair < pairsPerRow; ++pair) {
        lines_->setColumnStretch(3 * pair, 1);
        if (pair + 1 < pairsPerRow) lines_->setColumnMinimumWidth(3 * pair + 2, kPairGap);
    }
    const int rows = (static_cast<int>(pairs_.size()) + pairsPerRow - 1) / pairsPerRow;
    for (std::size_t index = 0; index < pairs_.size(); ++index) {
        const int row = static_cast<int>(index) % rows;
        const int column = 3 * (static_cast<int>(index) / rows);
        lines_->addWidget(pairs_[index].first, row, column);
        lines_->addWidget(pairs_[index].second, row, column + 1, Qt::AlignTrailing | Qt::AlignVCenter);
    }
}
