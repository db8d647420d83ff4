#include "core/ui/toolpage/InputCard.h"

#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/import/FileIntake.h"
#include "core/import/ImportError.h"
#include "core/session/ToolSession.h"
#include "core/ui/widgets/ElidedLabel.h"
#include "core/ui/look/Icons.h"
#include "core/ui/files/SourceFilePicker.h"
#include "core/ui/look/ThemeController.h"
#include "core/ui/frame/TransientBar.h"
#include "core/ui/widgets/UiText.h"
#include "core/ui/widgets/Label.h"

namespace {

constexpr int kBadgeSize = 28;  // logical pixels

// The slot's number in a circle while empty; a check mark on the good colour once loaded.
class SlotBadge : public QLabel {
public:
    using QLabel::QLabel;

    void showLoaded(bool loaded) {
        loaded_ = loaded;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        const Theme& theme = ThemeController::current();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(loaded_ ? theme.status.good : theme.surfaceAlt);
        painter.drawEllipse(rect());
        if (loaded_) {
            paintIcon(painter, QRectF(rect()).adjusted(5, 5, -5, -5), IconName::check, theme.onPrimary);
            return;
        }
        painter.setPen(theme.text);
        painter.drawText(rect(), Qt::AlignCenter, text());
    }

private:
    bool loaded_ = false;
};

// "journal.csv · Sheet1 · 1375 rows": the file's own name and sheet, never translated.
QString loadedSubtitle(const SourceTable& table) {
    QString text = toQString(table.fileName());
    if (table.sheetName()) text += QStringLiteral(" · ") + toQString(*table.sheetName());
    return text + QStringLiteral(" · %1 rows").arg(table.rowCount());
}

}  // namespace

InputCard::InputCard(ToolSession& session, int number, const InputSpec& slot, QWidget* parent)
    : QFrame(parent),
      session_(session),
      slot_(slot),
      badge_(new SlotBadge(QString::number(number), this)),
      title_(makeLabel(translated(slot.label), "inputTitle", "title", this)),
      subtitle_(new ElidedLabel(1, this)),
      chooseButton_(new QPushButton(this)) {
    setObjectName(QStringLiteral("inputCard-") + toQString(slot.id));
    setProperty("card", true);
    badge_->setObjectName("inputBadge");
    badge_->setFixedSize(kBadgeSize, kBadgeSize);
    subtitle_->setObjectName("inputSubtitle");
    subtitle_->setProperty("role", "muted");
    chooseButton_->setObjectName("chooseFileButton");
    chooseButton_->setProperty("kind", "outlined");

    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(title_);
    texts->addWidget(subtitle_);
    // The button sits under the texts, so a long file name keeps the card's whole width.
    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(16, 14, 16, 14);
    layout->setHorizontalSpacing(12);
    layout->setVerticalSpacing(10);
    layout->addWidget(badge_, 0, 0, Qt::AlignTop);
    layout->addLayout(texts, 0, 1);
    layout->addWidget(chooseButton_, 1, 1, Qt::AlignLeading);
    layout->setColumnStretch(1, 1);

    connect(chooseButton_, &QPushButton::clicked, this, &InputCard::chooseFile);
    connect(&session_, &ToolSession::changed, this, &InputCard::refresh);
    refresh();
}

void InputCard::chooseFile() {
    // The dialog runs its own event loop: the card may be gone when it returns.
    const QPointer<InputCard> guard(this);
    const QString path = chooseSourcePath(this);
    if (guard && !path.isEmpty()) loadFile(path);
}

void InputCard::loadFile(const QString& path) { intake(path, ReadScope::withinLimits); }

void InputCard::intake(const QString& path, ReadScope scope) {
    try {
        const auto picked = checkPickedFile(path, byteLimitOf(scope, kIntakeMaxBytes));
        if (!picked) return;
        session_.loadInput(
            slot_.id, [path](std::size_t maxBytes) { return readPickedBytes(path, maxBytes); },
            picked->name.toStdString(), scope);
    } catch (const ImportError& error) {
        TransientBar* bar = TransientBar::of(this);
        if (!bar) return;
        std::vector<TransientBar::Action> actions;
        if (error.isPastWrittenLimits() && scope == ReadScope::withinLimits) {
            const QPointer<InputCard> guard(this);
            actions.push_back({translate("Test all rows"), [guard, path] {
                                   if (guard) guard->intake(path, ReadScope::wholePopulation);
                               }});
        }
        bar->showMessage(toQString(error.message()), std::move(actions));
    }
}

void InputCard::refresh() {
    const auto table = session_.inputs().find(slot_.id);
    const bool loaded = table != session_.inputs().end();
    static_cast<SlotBadge*>(badge_)->showLoaded(loaded);
    subtitle_->setFullText(loaded ? loadedSubtitle(*table->second) : translated(slot_.hint));
    chooseButton_->setText(loaded ? translate("Replace file") : translate("Choose CSV or XLSX"));
    chooseButton_->setIcon(makeIcon(loaded ? IconName::swap : IconName::upload, IconRole::link));
    chooseButton_->setAccessibleName(chooseButton_->text() + QStringLiteral(": ") + translated(slot_.label));
}
