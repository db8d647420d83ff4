#include "core/ui/results/ResultsView.h"

#include <algorithm>

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include "core/session/ToolSession.h"
#include "core/ui/results/FindingsSection.h"
#include "core/ui/widgets/FocusChain.h"
#include "core/ui/widgets/IconWidget.h"
#include "core/ui/results/MetricGrid.h"
#include "core/ui/results/PopulationCard.h"
#include "core/ui/results/ResultSelection.h"
#include "core/ui/results/ResultTableView.h"
#include "core/ui/files/SaveOutput.h"
#include "core/ui/results/TableSection.h"
#include "core/ui/widgets/UiText.h"
#include "core/ui/widgets/Label.h"

namespace {

constexpr int kEmblemSize = 64;  // logical pixels

}  // namespace

ResultsView::ResultsView(ToolSession& session, QWidget* parent) : QStackedWidget(parent), session_(session) {
    setObjectName("resultsView");
    emptyState_ = createEmptyState();
    content_ = createContent();
    addWidget(emptyState_);
    addWidget(content_);
    connect(&session_, &ToolSession::changed, this, &ResultsView::refresh);
    refresh();
}

QWidget* ResultsView::createEmptyState() {
    auto* page = new QWidget(this);
    page->setObjectName("resultsEmptyState");
    QLabel* title = makeLabel(translate("Your results will appear here"), "emptyTitle", "sectionTitle", page);
    title->setAlignment(Qt::AlignHCenter);
    QLabel* text = makeLabel(translate("Add your file, check the options and run.\nTry \"Sample\" to see how it works."),
                             "emptyText", "muted", page);
    text->setAlignment(Qt::AlignHCenter);

    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(32, 32, 32, 32);
    layout->setSpacing(10);
    layout->addStretch(1);
    layout->addWidget(new IconWidget(IconName::checklist, IconRole::muted, kEmblemSize, page), 0, Qt::AlignHCenter);
    layout->addWidget(title);
    layout->addWidget(text);
    layout->addStretch(1);
    return page;
}

QScrollArea* ResultsView::createContent() {
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName("resultsScroll");
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setFocusPolicy(Qt::NoFocus);

    auto* column = new QWidget;
    column->setObjectName("resultsContent");
    summary_ = makeLabel(QString(), "summary", nullptr, column);

    // The two actions keep their English labels in every language, as the figures beside them do.
    reportButton_ = new QPushButton(makeIcon(IconName::printer, IconRole::link), QStringLiteral("Printable report"), column);
    reportButton_->setObjectName("reportButton");
    reportButton_->setProperty("kind", "outlined");
    exportCsvButton_ = new QPushButton(makeIcon(IconName::download, IconRole::link), QStringLiteral("Export CSV"), column);
    exportCsvButton_->setObjectName("exportCsvButton");
    exportCsvButton_->setProperty("kind", "outlined");
    auto* actions = new QHBoxLayout;
    actions->setSpacing(8);
    actions->addStretch(1);
    actions->addWidget(reportButton_);
    actions->addWidget(exportCsvButton_);
    actions->addStretch(1);

    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->setSpacing(16);
    layout->addWidget(new MetricGrid(session_, column));
    layout->addWidget(summary_);
    layout->addWidget(new PopulationCard(session_, column));
    layout->addLayout(actions);
    layout->addWidget(new FindingsSection(session_, column));
    tableSection_ = new TableSection(session_, column);
    layout->addWidget(tableSection_);
    layout->addStretch(1);
    scroll->setWidget(column);

    // The table's heading row stays in view while its rows scroll under it.
    connect(scroll->verticalScrollBar(), &QScrollBar::valueChanged, this, &ResultsView::keepTableHeadingInView);
    connect(reportButton_, &QPushButton::clicked, this, &ResultsView::saveReport);
    connect(exportCsvButton_, &QPushButton::clicked, this, &ResultsView::exportCsv);
    return scroll;
}

void ResultsView::refresh() {
    const auto& result = session_.result();
    setCurrentWidget(result ? content_ : emptyState_);
    if (!result) return;
    // A new result opens at its top, whatever the last one was scrolled to.
    if (result != shown_) content_->verticalScrollBar()->setValue(0);
    // From a finding to its rows: the table comes to the top of the view.
    if (session_.focusedFinding() && session_.focusedFinding() != shownFocus_) {
        content_->verticalScrollBar()->setValue(tableSection_->y() - content_->widget()->layout()->spacing());
    }
    shown_ = result;
    shownFocus_ = session_.focusedFinding();
    summary_->setText(translated(result->summary));
    exportCsvButton_->setVisible(selectedTableIndex(*result, session_.tableIndex()).has_value());

    // Chips and segments are made for each result: Tab reaches them in screen order.
    std::vector<QWidget*> chain = {reportButton_, exportCsvButton_};
    const auto addButtons = [&](const char* pattern) {
        for (QPushButton* button : content_->findChildren<QPushButton*>(QRegularExpression(pattern))) chain.push_back(button);
    };
    addButtons("^chip-");
    chain.push_back(content_->findChild<QWidget*>("findingsList"));
    addButtons("^segment-");
    chain.push_back(content_->findChild<QWidget*>("searchField"));
    chain.push_back(content_->findChild<QWidget*>("resultTable"));
    chainTabOrder(chain);
    // Once the new rows have their height.
    QTimer::singleShot(0, this, &ResultsView::keepTableHeadingInView);
}

void ResultsView::keepTableHeadingInView() {
    auto* table = tableSection_->findChild<ResultTableView*>("resultTable");
    if (!table) return;
    const int hidden = -table->mapTo(content_->viewport(), QPoint(0, 0)).y() - table->frameWidth();
    const int room = table->height() - table->horizontalHeader()->height() - 2 * table->frameWidth();
    table->setHeadingOffset(std::clamp(hidden, 0, std::max(room, 0)));
}

void ResultsView::saveReport() {
    if (session_.result()) ::saveReport(this, session_.tool(), session_.result());
}

void ResultsView::exportCsv() {
    const auto& result = session_.result();
    if (!result) return;
    if (const auto table = selectedTableIndex(*result, session_.tableIndex())) {
        ::exportCsv(this, session_.tool(), result, *table);
    }
}
