// The channel sheet's print preview. Printing pulls in Qt's print support
// (and through it the system's print service client): it lives in a library
// of its own, loaded when the user first asks to print, so start-up never
// loads it.
#include "document/ChannelSheet.h"
#include "report/SheetRender.h"

#include <QGuiApplication>
#include <QPrintPreviewDialog>
#include <QScreen>
#include <QPrinter>

#include <functional>

extern "C" Q_DECL_EXPORT int vl6200_run_sheet_preview(const vl::ChannelSheet &sheet, const QString &docName,
                                                        QWidget *parent, const std::function<int(QDialog &)> &run)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageSize(QPageSize(vl::DefaultSheetPageSize()));
    printer.setPageMargins(QMarginsF(15, 12, 15, 12), QPageLayout::Millimeter);
    printer.setDocName(docName);

    QPrintPreviewDialog dlg(&printer, parent);
    dlg.setObjectName(QStringLiteral("PrintSheetPreview"));
    dlg.setWindowTitle(sheet.title);
    QObject::connect(&dlg, &QPrintPreviewDialog::paintRequested, &dlg,
                     [&sheet](QPrinter *p) { vl::PaintSheet(sheet, *p); });
    // Tall enough for a page where the screen allows, never beyond it.
    const QScreen *screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
    const QSize room = screen ? screen->availableGeometry().size() * 0.9 : QSize(900, 1000);
    dlg.resize(QSize(900, 1000).boundedTo(room).expandedTo(dlg.minimumSizeHint().boundedTo(room)));
    return run(dlg);
}
