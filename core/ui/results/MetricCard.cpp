#include "core/ui/results/MetricCard.h"

#include <QPainter>
#include <QVBoxLayout>

#include "core/ui/widgets/ElidedLabel.h"
#include "core/ui/look/ThemeController.h"
#include "core/ui/widgets/UiText.h"

namespace {

constexpr int kValuePixels = 24;
constexpr int kMinValuePixels = 10;

}  // namespace

MetricCard::MetricCard(const Metric& metric, QWidget* parent) : QFrame(parent) {
    setObjectName("metricCard");
    setProperty("card", true);
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    auto* label = new ElidedLabel(2, this);
    label->setObjectName("metricLabel");
    label->setProperty("role", "muted");
    label->setFullText(translated(metric.label));
    auto* value = new FittedLabel(toQString(metric.value), kValuePixels, this);
    value->setObjectName("metricValue");
    value->setProperty("tone", toQString(toneName(metric.tone)));
    setAccessibleName(label->fullText() + QStringLiteral(": ") + value->text());

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(14, 12, 14, 12);
    layout->setSpacing(4);
    layout->addWidget(label);
    layout->addWidget(value);
}

FittedLabel::FittedLabel(const QString& text, int pixelSize, QWidget* parent)
    : QWidget(parent), text_(text), pixelSize_(pixelSize) {
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
}

int FittedLabel::fittedPixelSize() const {
    QFont font = this->font();
    font.setWeight(QFont::Bold);
    for (int size = pixelSize_; size > kMinValuePixels; --size) {
        font.setPixelSize(size);
        if (QFontMetrics(font).horizontalAdvance(text_) <= width()) return size;
    }
    return kMinValuePixels;
}

QSize FittedLabel::sizeHint() const {
    QFont font = this->font();
    font.setPixelSize(pixelSize_);
    font.setWeight(QFont::Bold);
    const QFontMetrics metrics(font);
    return {metrics.horizontalAdvance(text_), metrics.height()};
}

QSize FittedLabel::minimumSizeHint() const { return {0, sizeHint().height()}; }

void FittedLabel::paintEvent(QPaintEvent*) {
    QFont font = this->font();
    font.setPixelSize(fittedPixelSize());
    font.setWeight(QFont::Bold);
    QPainter painter(this);
    painter.setFont(font);
    // The tone's colour of the theme on screen; neutral keeps the text colour.
    const auto tone = toneColor(ThemeController::current(), property("tone").toString().toStdString());
    painter.setPen(tone.value_or(palette().color(QPalette::WindowText)));
    painter.drawText(rect(), Qt::AlignLeading | Qt::AlignVCenter, text_);
}
