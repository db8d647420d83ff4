/*
 * Turns icon names into QIcons and direct drawings, from coordinates written in code. makeIcon()
 * wraps a name and a role in an icon engine; when Qt paints the icon, the engine looks up the
 * role's colour in the theme on screen and calls paintIcon(), which scales the paths of shapeOf()
 * into the box. The engine keeps neither a colour nor a pixmap, so painting again after a theme
 * change is enough to recolour an icon.
 */
#include "core/ui/look/Icons.h"

#include <QGuiApplication>
#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include "core/ui/look/ThemeController.h"

namespace {

// Icons are drawn on a 24-unit grid with 2-unit strokes.
constexpr double kGrid = 24.0;
constexpr double kStroke = 2.0;

QColor roleColor(IconRole role) {
    const Theme& theme = ThemeController::current();
    switch (role) {
    case IconRole::text: return theme.text;
    case IconRole::muted: return theme.muted;
    case IconRole::onPrimary: return theme.onPrimary;
    case IconRole::link: return theme.link;
    case IconRole::good: return theme.status.good;
    case IconRole::warn: return theme.status.warn;
    case IconRole::bad: return theme.status.bad;
    }
    // Reached only by a value outside the enum; without a default case the compiler can warn about
    // a role that was left out.
    return theme.text;
}

// A shaft with two head strokes swept back at 45 degrees, each starting `head` behind the tip and
// `head` to its side. For (12, 16) to (12, 4) with a head of 4.5 the direction is (0, -1) and the
// normal (1, 0), so the head runs from (16.5, 8.5) over the tip to (7.5, 8.5). The two points must
// differ, or the division is by zero.
QPainterPath arrow(QPointF from, QPointF to, double head) {
    QPainterPath path(from);
    path.lineTo(to);
    const QPointF direction = (to - from) / std::hypot(to.x() - from.x(), to.y() - from.y());
    const QPointF normal(-direction.y(), direction.x());
    path.moveTo(to - direction * head + normal * head);
    path.lineTo(to);
    path.lineTo(to - direction * head - normal * head);
    return path;
}

// The open tray under the upload and download arrows.
QPainterPath tray() {
    QPainterPath path(QPointF(4, 15));
    path.lineTo(4, 20);
    path.lineTo(20, 20);
    path.lineTo(20, 15);
    return path;
}

// Outline strokes and filled shapes of one icon on the 24-unit grid.
struct Shape {
    QPainterPath stroked;
    QPainterPath filled;
};

// One icon may use both paths: `error` strokes its ring and bar and fills its dot. New shapes need
// at least one unit of room to the grid's edge, because the pen reaches half its width beyond the
// path.
Shape shapeOf(IconName name) {
    Shape shape;
    QPainterPath& s = shape.stroked;
    QPainterPath& f = shape.filled;
    switch (name) {
    case IconName::play:
        f.moveTo(8, 5);
        f.lineTo(19, 12);
        f.lineTo(8, 19);
        f.closeSubpath();
        break;
    case IconName::upload:
        s.addPath(arrow({12, 16}, {12, 4}, 4.5));
        s.addPath(tray());
        break;
    case IconName::download:
        s.addPath(arrow({12, 4}, {12, 16}, 4.5));
        s.addPath(tray());
        break;
    case IconName::swap:
        s.addPath(arrow({4, 8}, {19, 8}, 3.5));
        s.addPath(arrow({20, 16}, {5, 16}, 3.5));
        break;
    case IconName::restart:
        // Arcs run counter-clockwise from three o'clock: 290 degrees from 120 end at 50, which
        // leaves a gap of 70 at the top. arcMoveTo() first goes to the arc's start, or arcTo()
        // would draw a line to it from the path's origin.
        s.arcMoveTo(QRectF(4, 4, 16, 16), 120);
        s.arcTo(QRectF(4, 4, 16, 16), 120, 290);
        s.moveTo(4.5, 4.5);
        s.lineTo(7.5, 7.6);
        s.lineTo(11.5, 6.8);
        break;
    case IconName::language:
        s.addEllipse(QRectF(3, 3, 18, 18));
        s.addEllipse(QRectF(8, 3, 8, 18));
        s.moveTo(3, 12);
        s.lineTo(21, 12);
        break;
    case IconName::more:
        for (const double y : {5.0, 12.0, 19.0}) f.addEllipse(QPointF(12, y), 2, 2);
        break;
    case IconName::printer:
        s.addRect(QRectF(7, 3, 10, 5));
        s.addRoundedRect(QRectF(3, 8, 18, 9), 2, 2);
        s.addRect(QRectF(7, 14, 10, 7));
        break;
    case IconName::search:
        s.addEllipse(QRectF(4, 4, 12, 12));
        s.moveTo(14.5, 14.5);
        s.lineTo(20, 20);
        break;
    case IconName::back:
        s.addPath(arrow({20, 12}, {4.5, 12}, 6));
        break;
    case IconName::check:
        s.moveTo(5, 12.5);
        s.lineTo(10, 17.5);
        s.lineTo(19.5, 7);
        break;
    case IconName::error:
        s.addEllipse(QRectF(3, 3, 18, 18));
        s.moveTo(12, 7.5);
        s.lineTo(12, 13);
        f.addEllipse(QPointF(12, 16.5), 1.3, 1.3);
        break;
    case IconName::expand:
        s.moveTo(7, 10);
        s.lineTo(12, 15);
        s.lineTo(17, 10);
        break;
    case IconName::checklist:
        s.addRoundedRect(QRectF(4.5, 2.5, 15, 19), 2, 2);
        // Each row is a tick and a line beside it: for y = 8 the tick goes from (7.5, 7.5) over
        // (8.7, 8.7) to (10.7, 6.5).
        for (const double y : {8.0, 13.0, 18.0}) {
            s.moveTo(7.5, y - 0.5);
            s.lineTo(8.7, y + 0.7);
            s.lineTo(10.7, y - 1.5);
            s.moveTo(12.5, y);
            s.lineTo(16.5, y);
        }
        break;
    }
    return shape;
}

class VectorIconEngine : public QIconEngine {
public:
    VectorIconEngine(IconName name, IconRole role) : name_(name), role_(role) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) override {
        // The largest square that fits, centred: a rectangle 30 wide and 20 high gives a side of
        // 20, moved 5 to the right.
        const int side = std::min(rect.width(), rect.height());
        const QRectF box(rect.x() + (rect.width() - side) / 2.0, rect.y() + (rect.height() - side) / 2.0, side, side);
        // Disabled icons are muted whatever their role; the other modes share the role's colour.
        const QColor color = mode == QIcon::Disabled ? ThemeController::current().muted : roleColor(role_);
        paintIcon(*painter, box, name_, color, QGuiApplication::layoutDirection() == Qt::RightToLeft);
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return scaledPixmap(size, mode, state, 1.0);
    }

    // Takes `size` as logical pixels: 24 by 24 at scale 2 gives a pixmap of 48 by 48, and with the
    // ratio set the painter still works in 24 by 24.
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override {
        QPixmap pixmap(size * scale);
        pixmap.setDevicePixelRatio(scale);
        // A new pixmap has undefined content, so it is cleared before the icon goes on top.
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        paint(&painter, QRect(QPoint(0, 0), size), mode, state);
        return pixmap;
    }

    QIconEngine* clone() const override { return new VectorIconEngine(name_, role_); }

private:
    IconName name_;
    IconRole role_;
};

}  // namespace

QIcon makeIcon(IconName name, IconRole role) { return QIcon(new VectorIconEngine(name, role)); }

void paintIcon(QPainter& painter, const QRectF& box, IconName name, const QColor& color, bool mirrored) {
    const Shape shape = shapeOf(name);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(box.topLeft());
    // The pen is scaled along with the paths: in a box of 48 the factor is 2 and a stroke is 4
    // wide.
    painter.scale(box.width() / kGrid, box.height() / kGrid);
    // x becomes 24 - x, so the tip at 4.5 moves to 19.5. The shift must come before the flip, or
    // the arrow would land outside the box.
    if (mirrored && name == IconName::back) {
        painter.translate(kGrid, 0);
        painter.scale(-1, 1);
    }
    painter.setPen(QPen(color, kStroke, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(shape.stroked);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawPath(shape.filled);
    painter.restore();
}
