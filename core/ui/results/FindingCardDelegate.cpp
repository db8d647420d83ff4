#include "core/ui/results/FindingCardDelegate.h"

#include <QAbstractItemView>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>

#include "core/results/AnalysisResult.h"
#include "core/ui/results/FindingsList.h"
#include "core/ui/look/ThemeController.h"
#include "core/ui/widgets/UiText.h"

namespace {

constexpr int kGap = 8;               // logical pixels between cards
constexpr int kPaddingX = 14;
constexpr int kPaddingY = 12;
constexpr int kDotSize = 10;
constexpr int kColumnSpacing = 12;    // between dot, texts and amount
constexpr int kLineSpacing = 2;       // between title and detail
constexpr qreal kRadius = 12;
constexpr qreal kSelectedTint = 0.18;
constexpr int kTextFlags = Qt::TextWordWrap;

QFont weighted(QFont font, QFont::Weight weight) {
    font.setWeight(weight);
    return font;
}

int textHeight(const QFont& font, int width, const QString& text) {
    if (text.isEmpty()) return 0;
    return QFontMetrics(font).boundingRect(QRect(0, 0, std::max(width, 1), 1 << 20), kTextFlags, text).height();
}

// The parts of a card, left to right; mirrored for a right-to-left layout when painted.
struct CardGeometry {
    QRect card;
    QRect dot;
    QRect title;
    QRect detail;
    QRect amount;
};

CardGeometry geometryOf(const QStyleOptionViewItem& option, const QModelIndex& index, const QRect& item) {
    const QFont titleFont = weighted(option.font, QFont::DemiBold);
    const QFont amountFont = weighted(option.font, QFont::Bold);
    const QString title = index.data(Qt::DisplayRole).toString();
    const QString detail = index.data(FindingsModel::DetailRole).toString();
    const QString amount = index.data(FindingsModel::AmountRole).toString();

    const int amountWidth = amount.isEmpty() ? 0 : QFontMetrics(amountFont).horizontalAdvance(amount);
    const int left = item.left() + kPaddingX;
    const int right = item.right() - kPaddingX;
    const int textLeft = left + kDotSize + kColumnSpacing;
    const int textRight = amountWidth > 0 ? right - amountWidth - kColumnSpacing : right;
    const int textWidth = std::max(1, textRight - textLeft + 1);
    const int top = item.top() + kPaddingY;

    CardGeometry parts;
    const int titleHeight = textHeight(titleFont, textWidth, title);
    const int detailHeight = textHeight(option.font, textWidth, detail);
    parts.title = QRect(textLeft, top, textWidth, titleHeight);
    parts.detail = QRect(textLeft, parts.title.bottom() + 1 + kLineSpacing, textWidth, detailHeight);
    const int firstLine = QFontMetrics(titleFont).height();
    parts.dot = QRect(left, top + (firstLine - kDotSize) / 2, kDotSize, kDotSize);
    parts.amount = QRect(right - amountWidth + 1, top, amountWidth, QFontMetrics(amountFont).height());
    const int contentBottom = std::max(parts.detail.bottom(), parts.amount.bottom());
    parts.card = QRect(item.left(), item.top(), item.width(), contentBottom + 1 + kPaddingY - item.top());
    return parts;
}

int viewWidth(const QStyleOptionViewItem& option) {
    const auto* view = qobject_cast<const QAbstractItemView*>(option.widget);
    return view ? view->viewport()->width() : option.rect.width();
}

QColor over(const QColor& base, const QColor& tint, qreal alpha) {
    return QColor::fromRgbF(base.redF() + (tint.redF() - base.redF()) * alpha,
                            base.greenF() + (tint.greenF() - base.greenF()) * alpha,
                            base.blueF() + (tint.blueF() - base.blueF()) * alpha);
}

}  // namespace

QSize FindingCardDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const int width = viewWidth(option);
    const CardGeometry parts = geometryOf(option, index, QRect(0, 0, width, 0));
    return {width, parts.card.height() + kGap};
}

void FindingCardDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const Theme& theme = ThemeController::current();
    const QRect item = option.rect.adjusted(0, 0, 0, -kGap);
    const CardGeometry parts = geometryOf(option, index, item);
    const auto visual = [&](const QRect& rect) { return QStyle::visualRect(option.direction, item, rect); };
    const bool selected = option.state & QStyle::State_Selected;
    const bool hovered = option.state & QStyle::State_MouseOver;
    const bool focused = option.state & QStyle::State_HasFocus;

    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    QColor fill = theme.surface;
    if (selected) fill = over(theme.surface, theme.primary, kSelectedTint);
    else if (hovered) fill = theme.surfaceAlt;
    QPen border(selected ? theme.primary : theme.border, 1);
    if (focused) {
        border = QPen(theme.link, 2, Qt::DashLine);
    }
    painter->setPen(border);
    painter->setBrush(fill);
    const qreal inset = border.widthF() / 2;
    painter->drawRoundedRect(QRectF(parts.card).adjusted(inset, inset, -inset, -inset), kRadius, kRadius);

    painter->setPen(Qt::NoPen);
    painter->setBrush(severityColor(theme, static_cast<Severity>(index.data(FindingsModel::SeverityRole).toInt())));
    painter->drawEllipse(visual(parts.dot));

    const Qt::Alignment start = Qt::AlignAbsolute | (option.direction == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft);
    painter->setPen(theme.text);
    painter->setFont(weighted(option.font, QFont::DemiBold));
    painter->drawText(visual(parts.title), kTextFlags | start | Qt::AlignTop,
                      isolated(index.data(Qt::DisplayRole).toString()));
    painter->setPen(theme.muted);
    painter->setFont(option.font);
    painter->drawText(visual(parts.detail), kTextFlags | start | Qt::AlignTop,
                      isolated(index.data(FindingsModel::DetailRole).toString()));
    const QString amount = index.data(FindingsModel::AmountRole).toString();
    if (!amount.isEmpty()) {
        painter->setPen(theme.text);
        painter->setFont(weighted(option.font, QFont::Bold));
        // A number reads left to right in every language: the minus sign stays in front.
        painter->setLayoutDirection(Qt::LeftToRight);
        painter->drawText(visual(parts.amount), Qt::AlignCenter, amount);
    }
    painter->restore();
}
