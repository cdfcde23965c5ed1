// sheet: the printable channel sheet of a data file, as PDF or HTML.
#include "Commands.h"

#include "document/ChannelSheet.h"
#include "document/RadioDocument.h"
#include "report/SheetRender.h"

#include <QGuiApplication>
#include <QLocale>
#include <cstdio>
#include <cstdlib>

namespace vlcli {

namespace {

int cmdSheet(const QStringList &args)
{
    QString input, output, page;
    bool force = false;
    for (int i = 0; i < args.size(); ++i) {
        const QString &a = args[i];
        if (a == QLatin1String("-o") || a == QLatin1String("--output") || a == QLatin1String("--page")) {
            if (i + 1 >= args.size()) return usage("sheet");
            (a == QLatin1String("--page") ? page : output) = args[++i];
        } else if (a == QLatin1String("--force")) {
            force = true;
        } else if (a.startsWith(QLatin1Char('-')) || !input.isEmpty()) {
            return usage("sheet");
        } else {
            input = a;
        }
    }
    if (input.isEmpty() || output.isEmpty()) return usage("sheet");
    const QString suffix = output.section(QLatin1Char('.'), -1).toLower();
    const bool pdf = suffix == QLatin1String("pdf");
    if (!pdf && suffix != QLatin1String("html") && suffix != QLatin1String("htm"))
        return failure(output + QStringLiteral(": the output must end in .pdf or .html"));
    QPageSize::PageSizeId size = vl::DefaultSheetPageSize();
    if (page.compare(QLatin1String("a4"), Qt::CaseInsensitive) == 0) size = QPageSize::A4;
    else if (page.compare(QLatin1String("letter"), Qt::CaseInsensitive) == 0) size = QPageSize::Letter;
    else if (!page.isEmpty()) return usage("sheet");

    vl::RadioDocument doc;
    QString error;
    if (!readPair(input, force, doc.rec, doc.channels, error)) return failure(error);
    doc.DocumentPath = input;
    doc.SetBandRangeFromActiveBank();
    const vl::ChannelSheet sheet = vl::BuildChannelSheet(doc, 1);
    const bool written = pdf ? vl::WriteSheetPdf(sheet, output, size, error) : vl::WriteSheetHtml(sheet, output, error);
    return written ? 0 : failure(error);
}

} // namespace

int runSheet(int argc, char **argv)
{
    // Laying text out needs a platform plugin; without a display the
    // offscreen one does, so the sheet can be made on a server.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY")
        && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("vl6200-cli"));
    QLocale::setDefault(QLocale::c());
    return cmdSheet(app.arguments().mid(2));
}

} // namespace vlcli
