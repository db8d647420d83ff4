// The program's icons, drawn as vector paths so they stay sharp at any scale and take their
// colour from the theme on screen each time they are painted.
#pragma once

#include <QColor>
#include <QIcon>

class QPainter;
class QRectF;

enum class IconName {
    play, upload, swap, restart, language, more, printer, download, search, back, check, error, checklist, expand,
};

// Which theme colour an icon is drawn in.
enum class IconRole { text, muted, onPrimary, link, good, warn, bad };

QIcon makeIcon(IconName name, IconRole role = IconRole::text);
// Draws the icon into `box` (square) in `color`; the back arrow points to the right when `mirrored`.
void paintIcon(QPainter& painter, const QRectF& box, IconName name, const QColor& color, bool mirrored = false);
