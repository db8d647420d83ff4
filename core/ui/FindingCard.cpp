/*
 * Builds the widgets for one finding in the constructor: a painted dot, two stacked labels and, if
 * present, an amount. Everything needed is taken over there, so the card keeps no reference to the
 * finding and does not follow later changes to it.
 */
#include "core/ui/FindingCard.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include "core/ui/ThemeController.h"
#include "core/ui/UiText.h"
#include "core/ui/Label.h"

namespace {

constexpr int kDotSize = 10;  // logical pixels

// Keeps the severity rather than a colour and asks for the current theme in each paint, so a
// repaint after a theme change is enough to recolour it.
class SeverityDot : public QWidget {
public:
    SeverityDot(Severity severity, QWidget* parent) : QWidget(parent), severity_(severity) {
        // As tall as the title's first line, so the dot sits beside it.
        setFixedSize(kDotSize, fontMetrics().height());
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(severityColor(ThemeController::current(), severity_));
        // Centred vertically: in a height of 18 the 10-pixel dot starts at y = 4.
        painter.drawEllipse(QRect(0, (height() - kDotSize) / 2, kDotSize, kDotSize));
    }

private:
    Severity severity_;
};

}  // namespace

FindingCard::FindingCard(const Finding& finding, QWidget* parent) : QFrame(parent) {
    setObjectName("findingCard");
    setProperty("card", true);
    setProperty("severity", toQString(severityName(finding.severity)));

    QLabel* title = makeLabel(translated(finding.title), "findingTitle", "findingTitle", this);
    QLabel* detail = makeLabel(translated(finding.detail), "findingDetail", "muted", this);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(title);
    texts->addWidget(detail);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(14, 12, 14, 12);
    layout->setSpacing(12);
    layout->addWidget(new SeverityDot(finding.severity, this), 0, Qt::AlignTop);
    // The only item with a stretch factor: the texts take all spare width, which pushes the amount
    // to the far end.
    layout->addLayout(texts, 1);
    if (finding.amount) {
        QLabel* amount = makeLabel(toQString(*finding.amount), "findingAmount", "amount", this);
        // A number broken over two lines would be hard to read.
        amount->setWordWrap(false);
        layout->addWidget(amount, 0, Qt::AlignTop);
    }
    // Screen readers get the same translated texts that the labels show.
    setAccessibleName(title->text());
    setAccessibleDescription(detail->text());
}
