/*
 * Shows a result's findings as cards under a heading and filter chips. Every change signal from
 * the session leads to a refresh, which compares the result and the severity filter with those
 * last shown and rebuilds all cards when either differs.
 */
#include "core/ui/FindingsSection.h"

#include <QLabel>
#include <QVBoxLayout>

#include "core/session/ToolSession.h"
#include "core/ui/FilterChips.h"
#include "core/ui/FindingCard.h"
#include "core/l10n/Localizer.h"
#include "core/ui/ResultSelection.h"
#include "core/ui/Label.h"

FindingsSection::FindingsSection(ToolSession& session, QWidget* parent)
    : QWidget(parent), session_(session), cardsLayout_(new QVBoxLayout), note_(makeLabel(QString(), "findingsNote", "muted", this)) {
    setObjectName("findingsSection");
    QLabel* heading = makeLabel(translate("Findings"), "findingsHeading", "sectionTitle", this);
    cardsLayout_->setContentsMargins(0, 0, 0, 0);
    cardsLayout_->setSpacing(8);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    layout->addWidget(heading);
    layout->addWidget(new FilterChips(session, this));
    layout->addLayout(cardsLayout_);
    layout->addWidget(note_);
    connect(&session_, &ToolSession::changed, this, &FindingsSection::refresh);
    // Picks up a result the session may already hold, for which no signal would come.
    refresh();
}

void FindingsSection::refresh() {
    const auto& result = session_.result();
    // Set before the early return, so visibility is brought up to date on every signal. Without
    // findings the heading and the chips disappear too.
    setVisible(result && !result->findings.empty());
    // Other widgets, such as the option card, listen to the same signal; changes that do not
    // concern the findings must not rebuild the cards.
    if (result == shown_ && session_.severityFilter() == shownFilter_) return;
    shown_ = result;
    shownFilter_ = session_.severityFilter();

    // Deleting a widget also takes it out of its layout and its parent, so only the pointers
    // remain to be cleared.
    for (QWidget* card : cards_) delete card;
    cards_.clear();
    note_->hide();
    if (!result) return;
    const VisibleFindings visible = visibleFindings(*result, shownFilter_);
    for (const Finding* finding : visible.shown) {
        cards_.push_back(new FindingCard(*finding, this));
        cardsLayout_->addWidget(cards_.back());
    }
    // With 300 cards for a total of 450 the note starts "Showing 300 of 450."
    if (visible.total > visible.shown.size()) {
        note_->setText(QStringLiteral("Showing %1 of %2. The printable report lists them all.")
                           .arg(visible.shown.size())
                           .arg(visible.total));
        note_->show();
    }
}
