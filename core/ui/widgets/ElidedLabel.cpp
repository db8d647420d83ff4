/*
 * Breaks the full text into lines itself and hands QLabel the finished lines, joined by line
 * breaks. linesAt() does the measuring for both the shown text and heightForWidth(); relayout()
 * applies it again after a change of text, size or font.
 */
#include "core/ui/widgets/ElidedLabel.h"

#include <QEvent>
#include <QTextLayout>

#include "core/ui/widgets/Label.h"

ElidedLabel::ElidedLabel(int maxLines, QWidget* parent) : QLabel(parent), maxLines_(maxLines) {
    // Ignored lets the layout give the label any width, so a long text does not widen its parent.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    setTextFormat(Qt::PlainText);
    setAlignment(startAlignment() | Qt::AlignVCenter);
}

void ElidedLabel::setFullText(const QString& text) {
    fullText_ = text;
    setToolTip(text);
    setAccessibleName(text);
    relayout();
    // The new text may need another number of lines, so the layout has to ask for the height
    // again.
    updateGeometry();
}

QSize ElidedLabel::minimumSizeHint() const {
    return {fontMetrics().horizontalAdvance(QStringLiteral("…")), fontMetrics().lineSpacing()};
}

QSize ElidedLabel::sizeHint() const {
    const int width = fontMetrics().horizontalAdvance(fullText_) + 2;
    return {width, fontMetrics().lineSpacing()};
}

int ElidedLabel::heightForWidth(int width) const {
    return static_cast<int>(std::max<qsizetype>(1, linesAt(width).size())) * fontMetrics().lineSpacing();
}

void ElidedLabel::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    relayout();
}

void ElidedLabel::changeEvent(QEvent* event) {
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange) relayout();
}

QStringList ElidedLabel::linesAt(int width) const {
    const QFontMetrics metrics = fontMetrics();
    if (maxLines_ <= 1 || width <= 0) return {metrics.elidedText(fullText_, Qt::ElideRight, std::max(width, 0))};

    QStringList lines;
    QTextLayout layout(fullText_, font());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        // The last permitted line takes all the remaining text, not just its wrapped part, so
        // elidedText() sees the overflow. With maxLines_ at 2 that is the second line, reached
        // when one is already stored.
        if (lines.size() == maxLines_ - 1) {
            lines << metrics.elidedText(fullText_.mid(line.textStart()), Qt::ElideRight, width);
            break;
        }
        lines << fullText_.mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
    return lines;
}

void ElidedLabel::relayout() { setText(linesAt(contentsRect().width()).join(u'\n')); }
