#include "editors/rogerbeep/ModRBDraw.h"

#include "document/Twips.h"

#include <QPainter>

namespace vl {

void PatternPicture::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    if (!onPaint) return;
    // Twips of the logical size: the drawing follows the widget's size, and
    // the painter maps it onto device pixels on high-density screens.
    painter.scale(1.0 / kTwipsPerPixel, 1.0 / kTwipsPerPixel);
    onPaint(painter, int(width() * kTwipsPerPixel), int(height() * kTwipsPerPixel));
}

} // namespace vl
