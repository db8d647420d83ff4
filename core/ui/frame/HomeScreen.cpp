#include "core/ui/frame/HomeScreen.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "core/session/ToolSession.h"
#include "core/ui/toolpage/BusyBar.h"
#include "core/ui/results/ResultsView.h"
#include "core/ui/toolpage/ToolPage.h"
#include "core/ui/frame/TopBar.h"

HomeScreen::HomeScreen(ToolSession& session, Localizer& localizer, UpdateChecker& checker,
                       std::function<void()> onRun, std::function<void()> openResults, QWidget* parent)
    : QWidget(parent),
      session_(session),
      topBar_(new TopBar(session, localizer, checker, this)),
      busyStrip_(new BusyBar(BusyBar::Track::none, this)),
      toolPage_(new ToolPage(session, std::move(onRun), this)),
      divider_(new QWidget(this)),
      resultsView_(new ResultsView(session, this)),
      openResults_(std::move(openResults)) {
    setObjectName("homeScreen");
    divider_->setObjectName("divider");
    divider_->setFixedWidth(1);
    divider_->setAutoFillBackground(true);
    divider_->setBackgroundRole(QPalette::Mid);
    busyStrip_->setObjectName("busyStrip");
    // Its height stays when it hides, so nothing below it moves.
    QSizePolicy keepsHeight = busyStrip_->sizePolicy();
    keepsHeight.setRetainSizeWhenHidden(true);
    busyStrip_->setSizePolicy(keepsHeight);

    auto* body = new QHBoxLayout;
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);
    body->addWidget(toolPage_);
    body->addWidget(divider_);
    body->addWidget(resultsView_, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(topBar_);
    layout->addWidget(busyStrip_);
    layout->addLayout(body, 1);
    setWideLayout(true);
    connect(&session_, &ToolSession::changed, this, &HomeScreen::refresh);
    refresh();
}

void HomeScreen::refresh() { busyStrip_->setVisible(session_.busy()); }

void HomeScreen::setWideLayout(bool wide) {
    wide_ = wide;
    topBar_->setWideLayout(wide);
    divider_->setVisible(wide);
    resultsView_->setVisible(wide);
    toolPage_->setResultsAction(wide ? std::function<void()>() : openResults_);
    if (wide) {
        toolPage_->setFixedWidth(kToolPageWidth);
    } else {
        toolPage_->setMinimumWidth(0);
        toolPage_->setMaximumWidth(QWIDGETSIZE_MAX);
    }
}
