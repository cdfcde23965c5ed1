#include "report/SheetRender.h"

#include "report/PatternBoxes.h"

#include "document/FileAccess.h"
#include "document/Twips.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QPainter>
#include <QPdfWriter>
#include <QTextBlock>
#include <QTextFrame>
#include <QTextDocument>
#include <QUrl>

#include <functional>

namespace vl {

namespace {

// Drawing size on the sheet in CSS pixels; the image holds twice as many
// so that print keeps sharp edges.
constexpr int kDrawingWidth = 240;
constexpr int kDrawingHeight = 64;

QString esc(const QString &text) { return text.toHtmlEscaped(); }

QString html(const ChannelSheet &sheet, const std::function<QString(int drawing)> &imageSource)
{
    QString h;
    h += QStringLiteral("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>%1</title>\n").arg(esc(sheet.title));
    h += QStringLiteral(
        "<style>\n"
        "body { font-family: 'DejaVu Sans', Arial, sans-serif; font-size: 8pt; }\n"
        "h1 { font-size: 14pt; margin: 0 0 4px 0; }\n"
        "h2 { font-size: 11pt; margin: 12px 0 2px 0; }\n"
        "h3 { font-size: 9pt; margin: 8px 0 2px 0; }\n"
        "table.grid { border-collapse: collapse; }\n"
        "table.grid th, table.grid td { border: 1px solid #999999; padding: 1px 4px; }\n"
        "table.grid th { background-color: #e6e6e6; font-weight: bold; text-align: left; }\n"
        "table.grid th.heading { background-color: #ffffff; font-size: 9pt; padding: 3px 4px; }\n"
        "td.caption { color: #333333; }\n"
        "</style></head><body>\n");
    h += QStringLiteral("<h1>%1</h1>\n<table class=\"facts\" cellspacing=\"0\" cellpadding=\"1\">\n").arg(esc(sheet.title));
    for (const auto &[caption, value] : sheet.facts)
        h += QStringLiteral("<tr><td class=\"caption\">%1:&nbsp;&nbsp;</td><td><b>%2</b></td></tr>\n").arg(esc(caption), esc(value));
    h += QStringLiteral("</table>\n");

    int drawing = 0;
    for (const SheetSection &s : sheet.sections) {
        h += s.newPage ? QStringLiteral("<h2 style=\"page-break-before: always\">") : QStringLiteral("<h2>");
        h += esc(s.title) + QStringLiteral("</h2>\n");
        for (const SheetTable &t : s.tables) {
            // A heading of a table with columns is its first header row: it
            // repeats with the columns on every page and never stays behind alone.
            const bool headingRow = !t.heading.isEmpty() && !t.columns.isEmpty();
            if (t.drawing) h += QStringLiteral("<div style=\"page-break-inside: avoid\">\n");
            if (!t.heading.isEmpty() && !headingRow) h += QStringLiteral("<h3>%1</h3>\n").arg(esc(t.heading));
            // A table wider than its texts would spread a few short columns over the page.
            const bool wide = t.columns.size() > 6 || (t.columns.isEmpty() && !t.rows.isEmpty() && t.rows.first().size() > 2);
            h += QStringLiteral("<table class=\"grid\" border=\"1\" cellspacing=\"0\" cellpadding=\"2\"%1 style=\"margin-top: 6px\">\n")
                     .arg(wide ? QStringLiteral(" width=\"100%\"") : QString());
            if (!t.columns.isEmpty()) {
                h += QStringLiteral("<thead>");
                if (headingRow)
                    h += QStringLiteral("<tr><th class=\"heading\" colspan=\"%1\">%2</th></tr>").arg(t.columns.size()).arg(esc(t.heading));
                h += QStringLiteral("<tr>");
                for (const QString &c : t.columns) h += QStringLiteral("<th>%1</th>").arg(esc(c));
                h += QStringLiteral("</tr></thead>\n");
            }
            h += QStringLiteral("<tbody>\n");
            for (const QStringList &row : t.rows) {
                h += QStringLiteral("<tr>");
                for (int i = 0; i < row.size(); ++i) {
                    // Caption and value pairs of a table without a header: captions plain, values bold.
                    const bool caption = t.columns.isEmpty() && i % 2 == 0;
                    h += caption ? QStringLiteral("<td class=\"caption\">%1</td>").arg(esc(row[i]))
                                 : QStringLiteral("<td>%1</td>").arg(esc(row[i]));
                }
                h += QStringLiteral("</tr>\n");
            }
            h += QStringLiteral("</tbody></table>\n");
            if (t.drawing)
                h += QStringLiteral("<p><img src=\"%1\" width=\"%2\" height=\"%3\"></p>\n")
                         .arg(imageSource(drawing++)).arg(kDrawingWidth).arg(kDrawingHeight);
            if (t.drawing) h += QStringLiteral("</div>\n");
        }
    }
    h += QStringLiteral("</body></html>\n");
    return h;
}

QList<QImage> drawings(const ChannelSheet &sheet)
{
    QList<QImage> images;
    for (const SheetSection &s : sheet.sections)
        for (const SheetTable &t : s.tables)
            if (t.drawing) images << PatternImage(*t.drawing, 2 * kDrawingWidth, 2 * kDrawingHeight);
    return images;
}

QString drawingUrl(int drawing) { return QStringLiteral("sheet-drawing-%1.png").arg(drawing); }

bool holdsImage(const QTextBlock &block)
{
    for (auto it = block.begin(); !it.atEnd(); ++it)
        if (it.fragment().charFormat().isImageFormat()) return true;
    return false;
}

// A roger-beep table and the drawing below it are read together: where the
// page would end between them, the table starts a new page (when both fit on one).
void KeepDrawingsWithTheirTables(QTextDocument &doc, double pageHeight)
{
    QAbstractTextDocumentLayout *layout = doc.documentLayout();
    const auto page = [pageHeight](double y) { return int(y / pageHeight); };
    QTextFrame *table = nullptr;
    for (auto it = doc.rootFrame()->begin(); !it.atEnd(); ++it) {
        if (QTextFrame *frame = it.currentFrame()) {
            table = frame;
            continue;
        }
        const QTextBlock block = it.currentBlock();
        if (!table || !holdsImage(block)) continue;
        const QRectF t = layout->frameBoundingRect(table);
        const QRectF d = layout->blockBoundingRect(block);
        if (page(t.top()) != page(d.bottom() - 1) && d.bottom() - t.top() <= pageHeight) {
            QTextFrameFormat f = table->frameFormat();
            f.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
            table->setFrameFormat(f);
        }
        table = nullptr;
    }
}

} // namespace

QImage PatternImage(const RogerBeepPattern &p, int width, int height)
{
    QImage image(std::max(width, 1), std::max(height, 1), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setPen(QColor(0x99, 0x99, 0x99));
    painter.drawRect(0, 0, image.width() - 1, image.height() - 1);
    // The window draws in twips of its picture box.
    painter.scale(1.0 / kTwipsPerPixel, 1.0 / kTwipsPerPixel);
    DrawPatternBoxes(painter, p, int(image.width() * kTwipsPerPixel), int(image.height() * kTwipsPerPixel));
    return image;
}

QString SheetHtml(const ChannelSheet &sheet)
{
    const QList<QImage> images = drawings(sheet);
    return html(sheet, [&images](int i) {
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        images.value(i).save(&buffer, "PNG");
        return QStringLiteral("data:image/png;base64,") + QString::fromLatin1(png.toBase64());
    });
}

void PaintSheet(const ChannelSheet &sheet, QPagedPaintDevice &device)
{
    QTextDocument doc;
    // Laid out in the device's own units: fonts, borders and images scale with its resolution.
    doc.documentLayout()->setPaintDevice(&device);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(8);
    // Ligatures would reach the PDF as single glyphs ("ﬀ"): searching and
    // copying the sheet must find the letters.
    font.setStyleStrategy(QFont::PreferNoShaping);
    doc.setDefaultFont(font);
    doc.setDocumentMargin(0);
    const QList<QImage> images = drawings(sheet);
    for (int i = 0; i < images.size(); ++i) doc.addResource(QTextDocument::ImageResource, QUrl(drawingUrl(i)), images[i]);
    doc.setHtml(html(sheet, drawingUrl));

    const QRectF area = device.pageLayout().paintRectPixels(device.logicalDpiY());
    const double dpi = device.logicalDpiY();
    const double headerHeight = 0.35 * dpi;
    const double footerHeight = 0.3 * dpi;
    const QSizeF body(area.width(), area.height() - headerHeight - footerHeight);
    doc.setPageSize(body);
    KeepDrawingsWithTheirTables(doc, body.height());
    const int pages = doc.pageCount();

    QPainter painter(&device);
    QFont small = font;
    small.setPointSizeF(7.5);
    for (int i = 0; i < pages; ++i) {
        if (i > 0) device.newPage();
        painter.setFont(small);
        painter.setPen(Qt::black);
        painter.drawText(QRectF(0, 0, area.width(), headerHeight * 0.75), Qt::AlignLeft | Qt::AlignBottom, sheet.pageHeader);
        painter.setPen(QPen(QColor(0x80, 0x80, 0x80), dpi / 150));
        painter.drawLine(QPointF(0, headerHeight * 0.85), QPointF(area.width(), headerHeight * 0.85));
        painter.setPen(Qt::black);
        painter.drawText(QRectF(0, area.height() - footerHeight, area.width(), footerHeight), Qt::AlignHCenter | Qt::AlignBottom,
                         sheet.pageNumber.arg(i + 1).arg(pages));

        painter.save();
        const QRectF page(0, i * body.height(), body.width(), body.height());
        painter.translate(0, headerHeight - page.top());
        painter.setClipRect(page);
        QAbstractTextDocumentLayout::PaintContext context;
        context.clip = page;
        doc.documentLayout()->draw(&painter, context);
        painter.restore();
    }
}

QPageSize::PageSizeId DefaultSheetPageSize()
{
    return QLocale::system().measurementSystem() == QLocale::ImperialUSSystem ? QPageSize::Letter : QPageSize::A4;
}

bool WriteSheetHtml(const ChannelSheet &sheet, const QString &path, QString &error)
{
    QString why;
    if (WriteFileContents(path, SheetHtml(sheet).toUtf8(), Privacy::Shared, &why)) return true;
    error = QStringLiteral("cannot write %1").arg(why);
    return false;
}

bool WriteSheetPdf(const ChannelSheet &sheet, const QString &path, QPageSize::PageSizeId size, QString &error)
{
    // Drawn in memory, so that the file is written whole and only where a file may be.
    QByteArray pdf;
    {
        QBuffer buffer(&pdf);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setResolution(300);
        writer.setPageSize(QPageSize(size));
        writer.setPageMargins(QMarginsF(15, 12, 15, 12), QPageLayout::Millimeter);
        writer.setTitle(sheet.title + QStringLiteral(" — ") + sheet.facts.value(0).second);
        writer.setCreator(QStringLiteral("vl6200"));
        PaintSheet(sheet, writer);
    }
    QString why;
    if (!pdf.isEmpty() && WriteFileContents(path, pdf, Privacy::Shared, &why)) return true;
    error = QStringLiteral("cannot write %1").arg(why.isEmpty() ? path : why);
    return false;
}

} // namespace vl
