#include "core/ui/frame/TopBar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/session/ToolSession.h"
#include "core/ui/widgets/ElidedLabel.h"
#include "core/ui/look/Icons.h"
#include "core/ui/frame/LanguageMenu.h"
#include "core/ui/look/Theme.h"
#include "core/ui/widgets/UiText.h"
#include "core/ui/frame/UpdateButton.h"
#include "core/ui/widgets/Label.h"

namespace {

constexpr int kBadgeSize = 36;  // logical pixels
// The "Sample" action's entry in the narrow layout's menu, never translated.
const QString kLoadSampleMenuLabel = QStringLiteral("Load sample");

// The tool's emblem in white on a rounded square of the seed blue, the same in both themes.
class EmblemBadge : public QWidget {
public:
    explicit EmblemBadge(QWidget* parent) : QWidget(parent) { setFixedSize(kBadgeSize, kBadgeSize); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(kSeedBlue);
        painter.drawRoundedRect(rect(), 9, 9);
        paintIcon(painter, QRectF(rect()).adjusted(7, 7, -7, -7), IconName::checklist, Qt::white);
    }
};

}  // namespace

TopBar::TopBar(ToolSession& session, Localizer& localizer, UpdateChecker& checker, QWidget* parent)
    : QFrame(parent) {
    setObjectName("topBar");
    const ToolDefinition& tool = session.tool();

    auto* title = new ElidedLabel(1, this);
    title->setObjectName("appTitle");
    title->setProperty("role", "title");
    title->setFullText(toQString(tool.title));
    QLabel* byline = makeLabel(QStringLiteral("by ") + QLatin1String(kMakerName), "byline", "byline", this);
    byline->setWordWrap(false);
    auto* titles = new QVBoxLayout;
    titles->setSpacing(0);
    titles->addStretch(1);
    titles->addWidget(title);
    titles->addWidget(byline);
    titles->addStretch(1);

    // Made in screen order, which is the order Tab follows.
    auto* update = new UpdateButton(checker, toQString(tool.id), this);
    auto* language = new LanguageMenu(localizer, this);
    sampleButton_ = new QPushButton(translate("Sample"), this);
    sampleButton_->setObjectName("sampleButton");
    sampleButton_->setProperty("kind", "text");
    startOverButton_ = new QToolButton(this);
    startOverButton_->setObjectName("startOverButton");
    startOverButton_->setIcon(makeIcon(IconName::restart));
    startOverButton_->setToolTip(translate("Start over"));
    startOverButton_->setAccessibleName(startOverButton_->toolTip());

    moreButton_ = new QToolButton(this);
    moreButton_->setObjectName("moreButton");
    moreButton_->setIcon(makeIcon(IconName::more));
    moreButton_->setToolTip(translate("More"));
    moreButton_->setAccessibleName(moreButton_->toolTip());
    moreButton_->setPopupMode(QToolButton::InstantPopup);
    auto* moreMenu = new QMenu(moreButton_);
    moreMenu->setObjectName("moreMenu");
    QAction* loadSample = moreMenu->addAction(kLoadSampleMenuLabel);
    loadSample->setObjectName("loadSampleAction");
    QAction* startOver = moreMenu->addAction(translate("Start over"));
    startOver->setObjectName("startOverAction");
    moreButton_->setMenu(moreMenu);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(16, 8, 12, 8);
    layout->setSpacing(6);
    layout->addWidget(new EmblemBadge(this));
    layout->addSpacing(6);
    layout->addLayout(titles, 1);
    layout->addWidget(update);
    layout->addWidget(language);
    layout->addWidget(sampleButton_);
    layout->addWidget(startOverButton_);
    layout->addWidget(moreButton_);

    // Both actions stay available while the session is busy.
    connect(sampleButton_, &QPushButton::clicked, &session, &ToolSession::loadSample);
    connect(loadSample, &QAction::triggered, &session, &ToolSession::loadSample);
    connect(startOverButton_, &QToolButton::clicked, &session, &ToolSession::startOver);
    connect(startOver, &QAction::triggered, &session, &ToolSession::startOver);
    setWideLayout(true);
}

void TopBar::setWideLayout(bool wide) {
    sampleButton_->setVisible(wide);
    startOverButton_->setVisible(wide);
    moreButton_->setVisible(!wide);
}
