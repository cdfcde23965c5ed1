#pragma once
// The drawing of a roger-beep pattern: one box per tone with a length, side
// by side on a common base line, widths in proportion to the lengths and
// heights in proportion to the stored frequency value (0..255). The
// roger-beep window and the printed sheet draw it alike.

#include "document/Records.h"

#include <QColor>
#include <QRect>
#include <QVector>

class QPainter;

namespace vl {

struct PatternBox {
    QRect rect;    // in the units of the area given
    QColor colour; // red for odd tone positions, blue for even ones
    bool operator==(const PatternBox &) const = default;
};

// Boxes of the (clamped) pattern in an area of width × height units, with a
// margin of 50 units; none when the pattern has no length at all.
QVector<PatternBox> PatternBoxes(const RogerBeepPattern &p, int width, int height);

// Fills the boxes of the pattern into an area of width × height units at the painter's origin.
void DrawPatternBoxes(QPainter &painter, const RogerBeepPattern &p, int width, int height);

} // namespace vl
