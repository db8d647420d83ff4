// A rounded box drawn the way Qt's style sheets draw one, so that boxes painted from the theme
// keep the corners the sheet used to give them: the fill clipped, without smoothing, to the middle
// of the border; the straight edges as bars between the corners; each corner as two smoothed
// eighths of a circle, one from each edge.
#pragma once

#include <QColor>
#include <QRectF>

class QPainter;

struct RoundedBox {
    QRectF rect;
    qreal radius = 0;
    int borderWidth = 0;  // the room of the border, drawn or not
};

// An invalid colour leaves that part out.
void paintRoundedBox(QPainter& painter, const RoundedBox& box, const QColor& fill, const QColor& border = {},
                     Qt::PenStyle borderStyle = Qt::SolidLine);
