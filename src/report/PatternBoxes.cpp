#include "report/PatternBoxes.h"

#include "document/ModRBTone.h"

#include <QPainter>
#include <cmath>

namespace vl {

QVector<PatternBox> PatternBoxes(const RogerBeepPattern &raw, int width, int height)
{
    const RogerBeepPattern p = ClampedPattern(raw);
    const int w = width - 100;
    const int h = height - 100;
    int total = 0;
    for (const ToneStep &t : p.Tone.v) total += t.ToneLength;
    QVector<PatternBox> boxes;
    if (total < 1) return boxes;
    const int base = height - 50;
    int x = 50;
    for (int t = 1; t <= 14; ++t) {
        const ToneStep &s = p.Tone(t);
        if (s.ToneLength <= 0) continue;
        const int bw = int(std::lround(double(s.ToneLength) * w / total));
        const int bh = int(std::lround(double(s.ToneFreq) * h / 256));
        boxes.append({QRect(x, base - bh, bw, bh), t % 2 ? QColor(255, 0, 0) : QColor(0, 0, 255)});
        x += bw;
    }
    return boxes;
}

void DrawPatternBoxes(QPainter &painter, const RogerBeepPattern &p, int width, int height)
{
    for (const PatternBox &b : PatternBoxes(p, width, height)) painter.fillRect(b.rect, b.colour);
}

} // namespace vl
