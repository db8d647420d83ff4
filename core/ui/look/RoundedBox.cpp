/*
 * Paints a box in passes: the fill, clipped to the middle of the border, then the straight edges,
 * then the corner arcs. paintRoundedBox() first settles the radius, then picks bars for a solid
 * border or pen lines for another style. The helpers change pen and brush freely, because the
 * public function saves and restores the painter around them.
 */
#include "core/ui/look/RoundedBox.h"

#include <QPainter>
#include <QPainterPath>

namespace {

constexpr int kEighth = 45 * 16;  // QPainter's angles are in sixteenths of a degree

// Dashes and dots keep their room along the edge's middle.
void paintDashedEdges(QPainter& painter, const RoundedBox& box, const QPen& pen) {
    const QRectF& r = box.rect;
    const qreal half = box.borderWidth / 2.0;
    // The lines start where the square caps of the corner arcs end, half a border beyond the
    // radius: with radius 8 and width 2 the top line begins 9 from the left.
    const qreal inset = box.radius + half;
    painter.setPen(pen);
    painter.drawLine(QLineF(r.left() + inset, r.top() + half, r.right() - inset, r.top() + half));
    painter.drawLine(QLineF(r.left() + inset, r.bottom() - half, r.right() - inset, r.bottom() - half));
    painter.drawLine(QLineF(r.left() + half, r.top() + inset, r.left() + half, r.bottom() - inset));
    painter.drawLine(QLineF(r.right() - half, r.top() + inset, r.right() - half, r.bottom() - inset));
}

void paintSolidEdges(QPainter& painter, const RoundedBox& box, const QColor& colour) {
    const QRectF& r = box.rect;
    const qreal w = box.borderWidth;
    // Bars span only the room between the corners; with radius 0 they take the full sides.
    const qreal long_ = r.width() - 2 * box.radius;
    const qreal tall = r.height() - 2 * box.radius;
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    painter.drawRect(QRectF(r.left() + box.radius, r.top(), long_, w));
    painter.drawRect(QRectF(r.left() + box.radius, r.bottom() - w, long_, w));
    painter.drawRect(QRectF(r.left(), r.top() + box.radius, w, tall));
    painter.drawRect(QRectF(r.right() - w, r.top() + box.radius, w, tall));
}

void paintCorners(QPainter& painter, const RoundedBox& box, const QColor& colour, Qt::PenStyle style) {
    const QRectF& r = box.rect;
    const qreal half = box.borderWidth / 2.0;
    // The circle follows the middle of the border: radius 12 and width 1 give a side of 23,
    // centred 12 from both edges.
    const qreal side = 2 * box.radius - box.borderWidth;
    QPen pen(colour, box.borderWidth, style, Qt::SquareCap);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // Each corner's circle and where its quarter starts, counter-clockwise from three o'clock.
    const struct {
        QPointF topLeft;
        int start;
    } corners[] = {
        {{r.right() - side - half, r.top() + half}, 0},
        {{r.left() + half, r.top() + half}, 2 * kEighth},
        {{r.left() + half, r.bottom() - side - half}, 4 * kEighth},
        {{r.right() - side - half, r.bottom() - side - half}, 6 * kEighth},
    };
    for (const auto& corner : corners) {
        const QRectF circle(corner.topLeft, QSizeF(side, side));
        // From the diagonal out to each edge, so dashes meet in the middle of the corner.
        painter.drawArc(circle, corner.start + kEighth, -kEighth);
        painter.drawArc(circle, corner.start + kEighth, kEighth);
    }
}

}  // namespace

void paintRoundedBox(QPainter& painter, const RoundedBox& shape, const QColor& fill, const QColor& border,
                     Qt::PenStyle borderStyle) {
    // Corners too large for the box leave it square.
    RoundedBox box = shape;
    // Two radii must fit along each side: radius 12 needs 24, so a box 20 high becomes square and
    // one 24 high keeps its corners.
    if (2 * box.radius > box.rect.width() || 2 * box.radius > box.rect.height()) box.radius = 0;
    painter.save();
    const qreal half = box.borderWidth / 2.0;
    if (fill.isValid()) {
        // Ends the clip together with the fill; otherwise it would cut off the outer half of the
        // border.
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing);
        if (box.radius > 0) {
            QPainterPath clip;
            // The smaller radius keeps the curve parallel to the outer one: radius 8 and width 2
            // give 7, one pixel further in.
            clip.addRoundedRect(box.rect.adjusted(half, half, -half, -half), box.radius - half, box.radius - half);
            painter.setClipPath(clip, Qt::IntersectClip);
        }
        painter.fillRect(box.rect, fill);
        painter.restore();
    }
    if (border.isValid() && box.borderWidth > 0) {
        painter.setRenderHint(QPainter::Antialiasing);
        if (borderStyle == Qt::SolidLine) {
            paintSolidEdges(painter, box, border);
        } else {
            paintDashedEdges(painter, box, QPen(border, box.borderWidth, borderStyle, Qt::FlatCap));
        }
        if (box.radius > 0) paintCorners(painter, box, border, borderStyle);
    }
    painter.restore();
}
