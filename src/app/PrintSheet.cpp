#include "app/PrintSheet.h"

#include "document/AppFolders.h"
#include "document/ChannelSheet.h"

#include <QFileInfo>

namespace vl {

namespace {
using RunPreview = int (*)(const ChannelSheet &, const QString &, QWidget *, const std::function<int(QDialog &)> &);
const char kPrintLibrary[] = "libvl6200-print.so";
} // namespace

int RunSheetPreview(const AppState &state, Prompt &prompt, QWidget *parent, const std::function<int(QDialog &)> &run)
{
    const auto preview = reinterpret_cast<RunPreview>(
        ResolveSideLibrary(state.executableFolder, QLatin1String(kPrintLibrary), "vl6200_run_sheet_preview"));
    if (!preview) {
        PromptRequest req;
        req.text = QStringLiteral("Printing is not available: the print library (%1) is missing.")
                       .arg(QLatin1String(kPrintLibrary));
        req.icon = Icon::Exclamation;
        prompt.ask(req);
        return -1;
    }
    // Taken once: the preview shows the document as it was when asked for.
    const ChannelSheet sheet = BuildChannelSheet(state.doc, state.settings.LanguageIndex);
    return preview(sheet, sheet.title + QStringLiteral(" — ") + QFileInfo(state.doc.DocumentPath).fileName(), parent,
                   run);
}

} // namespace vl
