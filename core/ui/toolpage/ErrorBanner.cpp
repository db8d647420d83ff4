#include "core/ui/toolpage/ErrorBanner.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/import/XlsxArchive.h"
#include "core/session/ToolSession.h"
#include "core/ui/widgets/IconWidget.h"
#include "core/ui/widgets/UiText.h"
#include "core/ui/widgets/Label.h"

namespace {

// What to do about a refusal of a file that is sound but too much to expand safely.
QString nextStepFor(const std::string& sentence) {
    if (sentence == kEntryExpandsTooFar || sentence == kWorkbookExpandsTooFar) {
        return translate("Open the workbook in your spreadsheet program, save the sheet as CSV and load that file.");
    }
    return {};
}

}  // namespace

ErrorBanner::ErrorBanner(ToolSession& session, QWidget* parent)
    : QFrame(parent),
      session_(session),
      file_(makeLabel(QString(), "errorFile", "title", this)),
      text_(makeLabel(QString(), "errorText", nullptr, this)),
      nextStep_(makeLabel(QString(), "errorNextStep", "muted", this)),
      testAllRows_(new QPushButton(this)) {
    setObjectName("errorBanner");
    for (QLabel* line : {file_, text_, nextStep_}) {
        line->setTextInteractionFlags(Qt::TextSelectableByMouse);
        line->setWordWrap(true);
    }
    auto* lines = new QVBoxLayout;
    lines->setContentsMargins(0, 0, 0, 0);
    lines->setSpacing(4);
    lines->addWidget(file_);
    lines->addWidget(text_);
    lines->addWidget(nextStep_);
    testAllRows_->setObjectName("testAllRowsButton");
    lines->addWidget(testAllRows_, 0, Qt::AlignLeading);
    connect(testAllRows_, &QPushButton::clicked, &session_, &ToolSession::testAllRows);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(14, 12, 14, 12);
    layout->setSpacing(10);
    layout->addWidget(new IconWidget(IconName::error, IconRole::bad, 20, this), 0, Qt::AlignTop);
    layout->addLayout(lines, 1);
    connect(&session_, &ToolSession::changed, this, &ErrorBanner::refresh);
    refresh();
}

void ErrorBanner::refresh() {
    const auto& error = session_.error();
    file_->setText(toQString(session_.errorFile()));
    file_->setVisible(!session_.errorFile().empty());
    text_->setText(error ? toQString(*error) : QString());
    nextStep_->setText(error ? nextStepFor(*error) : QString());
    nextStep_->setVisible(!nextStep_->text().isEmpty());
    testAllRows_->setText(translate("Test all rows"));
    testAllRows_->setVisible(session_.canTestAllRows());
    QStringList said;
    for (const QLabel* line : {file_, text_, nextStep_}) {
        if (!line->text().isEmpty()) said << line->text();
    }
    setAccessibleName(said.join(QLatin1Char('\n')));
    setVisible(error.has_value());
}
