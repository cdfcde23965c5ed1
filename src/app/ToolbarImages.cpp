#include "app/ToolbarImages.h"

#include <QGuiApplication>
#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QPixmap>

namespace vl {

namespace {

// Drawn on a 16 x 16 grid, scaled to the target.
class LineIconEngine : public QIconEngine {
public:
    explicit LineIconEngine(ToolbarImage image) : image_(image) {}

    QIconEngine *clone() const override { return new LineIconEngine(image_); }
    QString key() const override { return QStringLiteral("vl-line-icon"); }

    void paint(QPainter *p, const QRect &rect, QIcon::Mode mode, QIcon::State) override
    {
        const QPalette pal = QGuiApplication::palette();
        const QPalette::ColorGroup group = mode == QIcon::Disabled ? QPalette::Disabled : QPalette::Active;
        const QColor ink = pal.color(group, QPalette::WindowText);
        const QColor accent = mode == QIcon::Disabled ? ink : pal.color(QPalette::Active, QPalette::Highlight);
        const QColor paper = pal.color(group, QPalette::Base);

        const int side = std::min(rect.width(), rect.height());
        if (side <= 0) return;
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        p->translate(rect.x() + (rect.width() - side) / 2.0, rect.y() + (rect.height() - side) / 2.0);
        p->scale(side / 16.0, side / 16.0);
        // Thin lines stay at least a device pixel wide on small icons.
        const qreal width = std::max(1.1, 16.0 / side);
        // Square caps and mitre joins: round ones have the stroker work out
        // arcs, which brings more of the maths library into start-up.
        const QPen inkPen(ink, width, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin);
        const QPen accentPen(accent, width * 1.4, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin);
        p->setPen(inkPen);
        p->setBrush(paper);
        draw(*p, inkPen, accentPen, paper, ink);
        p->restore();
    }

    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        QPixmap pm(size);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        paint(&p, QRect(QPoint(0, 0), size), mode, state);
        return pm;
    }

    // Up to Qt 6.7 QIcon asks in device pixels; from 6.8 on in logical
    // pixels with the scale beside them. Either way the lines are drawn at
    // the screen's own resolution, so they stay sharp on a scaled desktop.
    QPixmap scaledPixmap(const QSize &size, QIcon::Mode mode, QIcon::State state, qreal scale) override
    {
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
        const QSize device = (QSizeF(size) * std::max<qreal>(scale, 1)).toSize();
#else
        const QSize device = size;
#endif
        QPixmap pm = pixmap(device, mode, state);
        pm.setDevicePixelRatio(std::max<qreal>(scale, 1));
        return pm;
    }

private:
    void draw(QPainter &p, const QPen &ink, const QPen &accent, const QColor &paper, const QColor &inkColor) const
    {
        switch (image_) {
        case ToolbarImage::New: {
            QPainterPath page;
            page.moveTo(3.5, 1.5);
            page.lineTo(9.5, 1.5);
            page.lineTo(12.5, 4.5);
            page.lineTo(12.5, 14.5);
            page.lineTo(3.5, 14.5);
            page.closeSubpath();
            p.drawPath(page);
            p.drawPolyline(QPolygonF{{9.5, 1.5}, {9.5, 4.5}, {12.5, 4.5}});
            break;
        }
        case ToolbarImage::Open: {
            p.drawPolygon(QPolygonF{{1.5, 3.5}, {6, 3.5}, {7.5, 5}, {13.5, 5}, {13.5, 13.5}, {1.5, 13.5}});
            p.setBrush(accent.color().lighter(160));
            p.drawPolygon(QPolygonF{{1.5, 13.5}, {3.5, 7.5}, {15, 7.5}, {13.5, 13.5}});
            break;
        }
        case ToolbarImage::Save: {
            p.drawPolygon(QPolygonF{{2, 2}, {12, 2}, {14, 4}, {14, 14}, {2, 14}});
            p.setBrush(inkColor);
            p.drawRect(QRectF(5, 2, 5.5, 3.5));
            p.setBrush(paper);
            p.drawRect(QRectF(4, 8.5, 8, 5.5));
            break;
        }
        case ToolbarImage::Print: {
            p.drawRect(QRectF(4.5, 1.5, 7, 4.5));
            p.drawRoundedRect(QRectF(1.5, 6, 13, 6), 1, 1);
            p.drawRect(QRectF(4.5, 9.5, 7, 5));
            p.setPen(accent);
            p.drawPoint(QPointF(12, 8));
            break;
        }
        case ToolbarImage::Read:
        case ToolbarImage::Write: {
            // A tray with an arrow: into it from the radio, or out of it to the radio.
            p.setBrush(Qt::NoBrush);
            p.drawPolyline(QPolygonF{{2, 10.5}, {2, 14}, {14, 14}, {14, 10.5}});
            p.setPen(accent);
            if (image_ == ToolbarImage::Read) {
                p.drawLine(QPointF(8, 1.5), QPointF(8, 10.5));
                p.drawPolyline(QPolygonF{{4.5, 7}, {8, 10.5}, {11.5, 7}});
            } else {
                p.drawLine(QPointF(8, 11), QPointF(8, 2));
                p.drawPolyline(QPolygonF{{4.5, 5.5}, {8, 2}, {11.5, 5.5}});
            }
            break;
        }
        case ToolbarImage::Comm: {
            // A nine-pin serial connector.
            p.drawPolygon(QPolygonF{{1.5, 4.5}, {14.5, 4.5}, {12.5, 11.5}, {3.5, 11.5}});
            p.setPen(Qt::NoPen);
            p.setBrush(accent.color());
            for (int i = 0; i < 5; ++i) p.drawEllipse(QPointF(4 + i * 2, 6.8), 0.75, 0.75);
            for (int i = 0; i < 4; ++i) p.drawEllipse(QPointF(5 + i * 2, 9.2), 0.75, 0.75);
            p.setPen(ink);
            break;
        }
        case ToolbarImage::Help: {
            p.setBrush(Qt::NoBrush);
            p.setPen(accent);
            p.drawEllipse(QPointF(8, 8), 6.5, 6.5);
            p.drawLine(QPointF(8, 7), QPointF(8, 11.5));
            p.setPen(Qt::NoPen);
            p.setBrush(accent.color());
            p.drawEllipse(QPointF(8, 4.6), 1, 1);
            break;
        }
        case ToolbarImage::Close: {
            p.drawLine(QPointF(4, 4), QPointF(12, 12));
            p.drawLine(QPointF(12, 4), QPointF(4, 12));
            break;
        }
        }
    }

    ToolbarImage image_;
};

} // namespace

QIcon ToolbarIcon(ToolbarImage image)
{
    return QIcon(new LineIconEngine(image));
}

} // namespace vl
