#include "Commands.h"
#include "document/Utf8Locale.h"

#include <QCoreApplication>
#include <QLocale>
#include <cstdio>
#include <cstring>

int main(int argc, char **argv)
{
    vl::ChooseUtf8LocaleWhenUnset();
    // The sheet lays text out with QtGui; every other command runs on QtCore alone.
    if (argc > 1 && std::strcmp(argv[1], "sheet") == 0) return vlcli::runSheet(argc, argv);
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("vl6200-cli"));
    QCoreApplication::setApplicationVersion(QStringLiteral(VL_VERSION_TEXT));
    // Numbers are always written and parsed with "." whatever the user's locale says.
    QLocale::setDefault(QLocale::c());

    QStringList args = app.arguments().mid(1);
    if (args.isEmpty() || args.first() == "--help" || args.first() == "-h" || args.first() == "help") {
        std::fputs(qPrintable(vlcli::ProgramUsage()), args.isEmpty() ? stderr : stdout);
        return args.isEmpty() ? 2 : 0;
    }
    if (args.first() == "--version") {
        std::printf("vl6200-cli %s\n", VL_VERSION_TEXT);
        return 0;
    }
    const QString cmd = args.takeFirst();
    // An installed tool's first run gives the user their own settings file.
    QString why;
    if (!vl::PrepareUserSettings(vlcli::ProgramFolders({}), &why)) vlcli::failure(why);
    if (cmd == "new") return vlcli::cmdNew(args);
    if (cmd == "show") return vlcli::cmdShow(args);
    if (cmd == "export") return vlcli::cmdExport(args);
    if (cmd == "import") return vlcli::cmdImport(args);
    if (cmd == "read") return vlcli::cmdRead(args);
    if (cmd == "write") return vlcli::cmdWrite(args);
    if (cmd == "apply") return vlcli::cmdApply(args);
    if (cmd == "sections") return vlcli::cmdSections(args);
    if (cmd == "beep") return vlcli::cmdBeep(args);
    if (cmd == "ports") return vlcli::cmdPorts(args);
    if (cmd == "doctor") return vlcli::cmdDoctor(args);
    if (cmd == "diff") return vlcli::cmdDiff(args);
    if (cmd == "backups") return vlcli::cmdBackups(args);
    if (cmd == "csv-export") return vlcli::cmdCsvExport(args);
    if (cmd == "csv-import") return vlcli::cmdCsvImport(args);
    if (cmd == "check") return vlcli::cmdCheck(args);
    if (cmd == "plans") return vlcli::cmdPlans(args);
    std::fprintf(stderr, "vl6200-cli: unknown command '%s'\n%s", qPrintable(cmd), qPrintable(vlcli::ProgramUsage()));
    return 2;
}
