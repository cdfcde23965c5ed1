#pragma once
// Lays a channel sheet out as one HTML page, as a PDF, or onto any paged
// device (the printer of the print preview). QtGui only, so the command-line
// tool renders without widgets.

#include "document/ChannelSheet.h"

#include <QImage>
#include <QPageSize>

class QPagedPaintDevice;

namespace vl {

// A pattern drawn as the roger-beep window draws it, on white, size in pixels.
QImage PatternImage(const RogerBeepPattern &p, int width, int height);

// The sheet as one self-contained HTML page (drawings as embedded PNG).
QString SheetHtml(const ChannelSheet &sheet);

// Paints the sheet onto the device's pages: a header line on every page and
// the page number at its foot; tables that run over a page repeat their header row.
void PaintSheet(const ChannelSheet &sheet, QPagedPaintDevice &device);

// Letter where the locale measures in inches, A4 elsewhere.
QPageSize::PageSizeId DefaultSheetPageSize();

bool WriteSheetHtml(const ChannelSheet &sheet, const QString &path, QString &error);
bool WriteSheetPdf(const ChannelSheet &sheet, const QString &path, QPageSize::PageSizeId size, QString &error);

} // namespace vl
