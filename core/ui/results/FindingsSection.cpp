#include "core/ui/results/FindingsSection.h"

#include <QLabel>
#include <QVBoxLayout>

#include "core/session/ToolSession.h"
#include "core/ui/results/FilterChips.h"
#include "core/ui/results/FindingsList.h"
#include "core/l10n/Localizer.h"
#include "core/ui/results/ResultSelection.h"
#include "core/ui/widgets/Label.h"

FindingsSection::FindingsSection(ToolSession& session, QWidget* parent)
    : QWidget(parent),
      session_(session),
      list_(new FindingsList(this)),
      note_(makeLabel(QString(), "findingsNote", "muted", this)) {
    setObjectName("findingsSection");
    QLabel* heading = makeLabel(translate("Findings"), "findingsHeading", "sectionTitle", this);
    list_->setAccessibleName(heading->text());

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    layout->addWidget(heading);
    layout->addWidget(new FilterChips(session, this));
    layout->addWidget(list_);
    layout->addWidget(note_);
    connect(list_, &FindingsList::findingChosen, &session_, &ToolSession::focusFinding);
    connect(&session_, &ToolSession::changed, this, &FindingsSection::refresh);
    refresh();
}

void FindingsSection::refresh() {
    const auto& result = session_.result();
    setVisible(result && !result->findings.empty());
    if (result != shown_ || session_.severityFilter() != shownFilter_) {
        shown_ = result;
        shownFilter_ = session_.severityFilter();
        VisibleFindings visible = result ? visibleFindings(*result, shownFilter_) : VisibleFindings{};
        note_->setVisible(visible.total > visible.shown.size());
        note_->setText(QStringLiteral("Showing %1 of %2. The printable report lists them all.")
                           .arg(visible.shown.size())
                           .arg(visible.total));
        list_->show(result, std::move(visible.shown));
    }
    list_->showChosen(session_.focusedFinding());
}
