#include "app/PrintSheet.h"

#include "report/SheetRender.h"

#include <QFileInfo>
#include <QPrintPreviewDialog>
#include <QPrinter>

namespace vl {

int RunSheetPreview(const AppState &state, QWidget *parent, const std::function<int(QDialog &)> &run)
{
    // Taken once: the preview shows the document as it was when asked for.
    const ChannelSheet sheet = BuildChannelSheet(state.doc, state.settings.LanguageIndex);
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageSize(QPageSize(DefaultSheetPageSize()));
    printer.setPageMargins(QMarginsF(15, 12, 15, 12), QPageLayout::Millimeter);
    printer.setDocName(sheet.title + QStringLiteral(" — ") + QFileInfo(state.doc.DocumentPath).fileName());

    QPrintPreviewDialog dlg(&printer, parent);
    dlg.setObjectName(QStringLiteral("PrintSheetPreview"));
    dlg.setWindowTitle(sheet.title);
    QObject::connect(&dlg, &QPrintPreviewDialog::paintRequested, &dlg, [&sheet](QPrinter *p) { PaintSheet(sheet, *p); });
    dlg.resize(900, 1000);
    return run(dlg);
}

} // namespace vl
