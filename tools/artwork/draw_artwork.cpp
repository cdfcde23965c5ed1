// Draws the tiled main-window backgrounds (PIC/BK_1.jpg, PIC/BK_2.jpg) and
// the application icon (vl6200.png) into the given resources folder; with a
// second argument, also a preview of the tiled background into that file.
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <cmath>
#include <cstdio>

namespace {

// A tile that repeats without seams: everything drawn is periodic in the
// tile size, and one extra pixel on each side is left for the tiling to drop.
QImage background(QColor base, QColor accent)
{
    const int n = 192; // inner tile
    QImage img(n + 2, n + 2, QImage::Format_RGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(img.rect(), base);
    p.translate(1, 1);
    // Soft vertical shading, periodic.
    for (int y = 0; y < n; ++y) {
        const double t = 0.5 + 0.5 * std::cos(2 * M_PI * y / n);
        QColor c = base.lighter(100 + int(8 * t));
        p.setPen(c);
        p.drawLine(-1, y, n, y);
    }
    // Fine grid.
    QColor grid = accent;
    grid.setAlpha(28);
    p.setPen(QPen(grid, 1));
    for (int i = 0; i < n; i += 24) {
        p.drawLine(i, 0, i, n);
        p.drawLine(0, i, n, i);
    }
    // Wave arcs around a point, drawn in the 3x3 neighbourhood so they wrap.
    QColor wave = accent;
    for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy) {
            const QPointF c(n * 0.3 + dx * n, n * 0.65 + dy * n);
            for (int r = 1; r <= 4; ++r) {
                wave.setAlpha(60 - r * 11);
                p.setPen(QPen(wave, 2));
                const double rad = 14.0 * r;
                p.drawArc(QRectF(c.x() - rad, c.y() - rad, 2 * rad, 2 * rad), 20 * 16, 50 * 16);
                p.drawArc(QRectF(c.x() - rad, c.y() - rad, 2 * rad, 2 * rad), 200 * 16, 50 * 16);
            }
            QColor dot = accent;
            dot.setAlpha(70);
            p.setBrush(dot);
            p.setPen(Qt::NoPen);
            p.drawEllipse(c, 3, 3);
        }
    p.end();
    // The outer pixels repeat the opposite inner edge.
    for (int y = 0; y < n + 2; ++y) {
        img.setPixel(0, y, img.pixel(n, y));
        img.setPixel(n + 1, y, img.pixel(1, y));
    }
    for (int x = 0; x < n + 2; ++x) {
        img.setPixel(x, 0, img.pixel(x, n));
        img.setPixel(x, n + 1, img.pixel(x, 1));
    }
    return img;
}

QImage icon(int size)
{
    QImage img(size, size, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 64.0, size / 64.0);
    QLinearGradient bg(0, 0, 0, 64);
    bg.setColorAt(0, QColor(0x2b, 0x5d, 0x8c));
    bg.setColorAt(1, QColor(0x16, 0x32, 0x4f));
    p.setBrush(bg);
    p.setPen(Qt::NoPen);
    p.drawRoundedRect(QRectF(2, 2, 60, 60), 12, 12);
    // Transceiver body.
    p.setBrush(QColor(0xf2, 0xf5, 0xf8));
    p.drawRoundedRect(QRectF(12, 30, 40, 22), 4, 4);
    // Display and knob.
    p.setBrush(QColor(0x3c, 0xc8, 0x8c));
    p.drawRect(QRectF(16, 34, 18, 8));
    p.setBrush(QColor(0x16, 0x32, 0x4f));
    p.drawEllipse(QPointF(43, 41), 5, 5);
    // Antenna and waves.
    p.setPen(QPen(QColor(0xf2, 0xf5, 0xf8), 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(20, 30), QPointF(20, 18));
    p.setPen(QPen(QColor(0xff, 0xc8, 0x3c), 2.5, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    for (int r = 6; r <= 12; r += 6) {
        p.drawArc(QRectF(20 - r, 18 - r, 2 * r, 2 * r), -40 * 16, 80 * 16);
        p.drawArc(QRectF(20 - r, 18 - r, 2 * r, 2 * r), 140 * 16, 80 * 16);
    }
    return img;
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        std::fputs("usage: draw-artwork RESOURCES_FOLDER [PREVIEW.png]\n", stderr);
        return 2;
    }
    const QString dir = QString::fromLocal8Bit(argv[1]);
    bool ok = background(QColor(0x4a, 0x6f, 0x93), QColor(0xe8, 0xf0, 0xff)).save(dir + "/PIC/BK_1.jpg", "JPG", 92);
    ok &= background(QColor(0x5d, 0x6b, 0x7e), QColor(0xff, 0xe9, 0xc8)).save(dir + "/PIC/BK_2.jpg", "JPG", 92);
    ok &= icon(256).save(dir + "/vl6200.png", "PNG");
    if (argc > 2) { // preview of a tiled area
        QImage tile = QImage(dir + "/PIC/BK_1.jpg").copy(1, 1, 192, 192);
        QImage prev(600, 400, QImage::Format_RGB32);
        QPainter pp(&prev);
        pp.fillRect(prev.rect(), QBrush(tile));
        pp.end();
        prev.save(QString::fromLocal8Bit(argv[2]));
    }
    return ok ? 0 : 1;
}
