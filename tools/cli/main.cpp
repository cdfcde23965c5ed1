#include "Commands.h"

#include <QCoreApplication>
#include <QLocale>
#include <cstdio>
#include <cstring>

namespace {

const char *kUsage =
    "Usage: vl6200-cli <command> [options]\n"
    "\n"
    "Commands:\n"
    "  new OUT.dat                      write the default document\n"
    "  show FILE.dat [--force]          print a readable summary\n"
    "  export FILE.dat [-o OUT.json] [--force]\n"
    "                                   export the document pair as JSON (stdout without -o)\n"
    "  import IN.json OUT.dat           build a document pair from JSON\n"
    "  read [--port N | --device PATH] -o OUT.dat [--image RAW] [--yes] [--retries N]\n"
    "       [--base-folder DIR] [--no-backup] [--trace FILE]\n"
    "                                   read the radio into a new document\n"
    "  write [--port N | --device PATH] IN.dat (--base-image RAW | --read-base | --blind)\n"
    "       [--dry-run] [--verify] [--yes] [--retries N] [--base-folder DIR] [--no-backup]\n"
    "       [--trace FILE]\n"
    "                                   write a document into the radio\n"
    "  beep FILE.dat N -o OUT.wav       roger-beep pattern N (1..8) as a WAV file\n"
    "                                   (16-bit mono, 44.1 kHz), as the preview plays it\n"
    "  ports [--base-folder DIR]        list port numbers, their devices and adapters\n"
    "  doctor [--port N | --device PATH] [--probe] [--base-folder DIR]\n"
    "                                   say why a port does not work; --probe also asks\n"
    "                                   the radio who it is (nothing is read or written)\n"
    "  diff A B                         print what differs between two documents (.dat pair,\n"
    "                                   raw image or JSON export); exit 1 when they differ\n"
    "  backups                          list the stored backups, newest first\n"
    "  sheet FILE.dat -o OUT.pdf|OUT.html [--page a4|letter] [--force]\n"
    "                                   the channel sheet to print: channels by group,\n"
    "                                   options, weather channels, roger-beep patterns\n"
    "  csv-export FILE.dat -o OUT.csv [--format chirp]\n"
    "                                   write the channels as CSV (or CHIRP CSV)\n"
    "  csv-import IN.csv FILE.dat -o OUT.dat [--format chirp [--bank HAM] [--group A]\n"
    "       [--skip-invalid]]\n"
    "                                   replace the channels of the groups the CSV names;\n"
    "                                   a CHIRP list goes to --bank/--group (default HAM A),\n"
    "                                   its rows this radio cannot hold are listed and, with\n"
    "                                   --skip-invalid, left out\n"
    "\n"
    "Options of read and write:\n"
    "  --port N           serial port number N (default: comPort of the settings file)\n"
    "  --device PATH      serial device path instead of a port number\n"
    "  -o, --output FILE  (read) the data file to save; its channel file is written beside it\n"
    "  --image RAW        (read) also keep the raw memory image in RAW\n"
    "  --base-image RAW   (write) start from the raw memory image RAW\n"
    "  --read-base        (write) read the radio first and keep the bytes no document field covers\n"
    "  --blind            (write) send zeros where no document field covers the memory\n"
    "  --dry-run          (write) print what the write would change and send nothing\n"
    "  --verify           (write) read the memory back and compare it with what was sent\n"
    "  --no-backup        do not store a backup of the image read or written\n"
    "  -y, --yes          answer the confirmation question with yes\n"
    "  --retries N        answer the connection question with retry N times (default 0)\n"
    "  --base-folder DIR  folder holding language/mysetup.ini, Version.ini and ports/\n"
    "                     (default: the parent of the executable's folder, or for an\n"
    "                     installed tool <prefix>/share/vl6200 with the settings and\n"
    "                     ports/ in ~/.config/vl6200)\n"
    "  --trace FILE       record every byte sent and received, with its time, and what\n"
    "                     the link did, in FILE (JSON lines; see the README)\n"
    "\n"
    "Options:\n"
    "  -o, --output FILE  (export) write the JSON to FILE\n"
    "  --force            (show, export) show a file the application would refuse to open\n"
    "  --help             show this help\n"
    "  --version          show the version\n";

} // namespace

int main(int argc, char **argv)
{
    // The sheet lays text out with QtGui; every other command runs on QtCore alone.
    if (argc > 1 && std::strcmp(argv[1], "sheet") == 0) return vlcli::runSheet(argc, argv);
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("vl6200-cli"));
    QCoreApplication::setApplicationVersion(QStringLiteral(VL_VERSION_TEXT));
    // Numbers are always written and parsed with "." whatever the user's locale says.
    QLocale::setDefault(QLocale::c());

    QStringList args = app.arguments().mid(1);
    if (args.isEmpty() || args.first() == "--help" || args.first() == "-h" || args.first() == "help") {
        std::fputs(kUsage, args.isEmpty() ? stderr : stdout);
        return args.isEmpty() ? 2 : 0;
    }
    if (args.first() == "--version") {
        std::printf("vl6200-cli %s\n", VL_VERSION_TEXT);
        return 0;
    }
    const QString cmd = args.takeFirst();
    // An installed tool's first run gives the user their own settings file.
    QString why;
    if (!vl::PrepareUserSettings(vlcli::ProgramFolders({}), &why))
        std::fprintf(stderr, "vl6200-cli: %s\n", qPrintable(why));
    if (cmd == "new") return vlcli::cmdNew(args);
    if (cmd == "show") return vlcli::cmdShow(args);
    if (cmd == "export") return vlcli::cmdExport(args);
    if (cmd == "import") return vlcli::cmdImport(args);
    if (cmd == "read") return vlcli::cmdRead(args);
    if (cmd == "write") return vlcli::cmdWrite(args);
    if (cmd == "beep") return vlcli::cmdBeep(args);
    if (cmd == "ports") return vlcli::cmdPorts(args);
    if (cmd == "doctor") return vlcli::cmdDoctor(args);
    if (cmd == "diff") return vlcli::cmdDiff(args);
    if (cmd == "backups") return vlcli::cmdBackups(args);
    if (cmd == "csv-export") return vlcli::cmdCsvExport(args);
    if (cmd == "csv-import") return vlcli::cmdCsvImport(args);
    std::fprintf(stderr, "vl6200-cli: unknown command '%s'\n%s", qPrintable(cmd), kUsage);
    return 2;
}
