// Paints one finding as a card: a dot in its severity's colour, the title (semi-bold), the
// detail below it (muted) and the amount (bold) at the far end; the card's height follows its
// wrapped texts at the list's width.
#pragma once

#include <QStyledItemDelegate>

class FindingCardDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};
