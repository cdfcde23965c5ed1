#pragma once
// The drawing of a roger-beep pattern: one box per tone with a length, side
// by side on a common base line, widths in proportion to the lengths and
// heights in proportion to the stored frequency value (0..255).

#include "document/Records.h"

#include <QColor>
#include <QRect>
#include <QVector>
#include <QWidget>
#include <functional>

namespace vl {

struct PatternBox {
    QRect rect;    // in the units of the area given
    QColor colour; // red for odd tone positions, blue for even ones
    bool operator==(const PatternBox &) const = default;
};

// Boxes of the (clamped) pattern in an area of width × height units, with a
// margin of 50 units; none when the pattern has no length at all.
QVector<PatternBox> PatternBoxes(const RogerBeepPattern &p, int width, int height);

// A drawing area whose paint event hands the painter, scaled to twips, to its owner.
class PatternPicture : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
    // Called with the painter set to twips of this widget's logical size.
    std::function<void(QPainter &, int widthTwips, int heightTwips)> onPaint;

protected:
    void paintEvent(QPaintEvent *e) override;
};

} // namespace vl
