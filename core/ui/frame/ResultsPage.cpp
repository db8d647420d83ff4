#include "core/ui/frame/ResultsPage.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/l10n/Localizer.h"
#include "core/session/ToolSession.h"
#include "core/ui/look/Icons.h"
#include "core/ui/results/ResultsView.h"
#include "core/ui/widgets/UiText.h"
#include "core/ui/widgets/Label.h"

ResultsPage::ResultsPage(ToolSession& session, QWidget* parent)
    : QWidget(parent), resultsView_(new ResultsView(session, this)) {
    setObjectName("resultsPage");
    auto* bar = new QFrame(this);
    bar->setObjectName("topBar");
    auto* back = new QToolButton(bar);
    back->setObjectName("backButton");
    back->setIcon(makeIcon(IconName::back));
    back->setToolTip(translate("Back"));
    back->setAccessibleName(back->toolTip());
    back->setShortcut(QKeySequence::Back);
    // The title is the tool's own word for its results page, shown as it stands.
    QLabel* title = makeLabel(toQString(session.tool().resultsLabel), "resultsTitle", "sectionTitle", bar);
    title->setAlignment(startAlignment() | Qt::AlignVCenter);
    auto* barLayout = new QHBoxLayout(bar);
    barLayout->setContentsMargins(8, 8, 16, 8);
    barLayout->setSpacing(8);
    barLayout->addWidget(back);
    barLayout->addWidget(title, 1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar);
    layout->addWidget(resultsView_, 1);
    connect(back, &QToolButton::clicked, this, &ResultsPage::backRequested);
}
