#include "core/ui/toolpage/ErrorBanner.h"

#include <QHBoxLayout>
#include <QLabel>

#include "core/session/ToolSession.h"
#include "core/ui/widgets/IconWidget.h"
#include "core/ui/widgets/UiText.h"
#include "core/ui/widgets/Label.h"

ErrorBanner::ErrorBanner(ToolSession& session, QWidget* parent)
    : QFrame(parent), session_(session), text_(makeLabel(QString(), "errorText", nullptr, this)) {
    setObjectName("errorBanner");
    text_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(14, 12, 14, 12);
    layout->setSpacing(10);
    layout->addWidget(new IconWidget(IconName::error, IconRole::bad, 20, this), 0, Qt::AlignTop);
    layout->addWidget(text_, 1);
    connect(&session_, &ToolSession::changed, this, &ErrorBanner::refresh);
    refresh();
}

void ErrorBanner::refresh() {
    const auto& error = session_.error();
    text_->setText(error ? toQString(*error) : QString());
    setAccessibleName(text_->text());
    setVisible(error.has_value());
}
