// The tool's usage: every command's synopsis written once, for the help and
// for the line a command prints when its arguments are wrong.
#include "Commands.h"

#include <QString>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace vlcli {

namespace {

struct CommandUsage {
    const char *name;
    const char *synopsis; // "\n" before each continuation line
    const char *about;    // likewise
};

const CommandUsage kCommands[] = {
    {"new", "new OUT.dat", "write the default document"},
    {"show", "show FILE.dat [--force]", "print a readable summary"},
    {"export", "export FILE.dat [-o OUT.json] [--force]", "export the document pair as JSON (stdout without -o)"},
    {"import", "import IN.json OUT.dat", "build a document pair from JSON"},
    {"read",
     "read [--port N | --device PATH] -o OUT.dat [--image RAW] [--yes] [--retries N]\n"
     "[--base-folder DIR] [--no-backup] [--trace FILE]",
     "read the radio into a new document"},
    {"write",
     "write [--port N | --device PATH] IN.dat (--base-image RAW | --read-base | --blind)\n"
     "[--dry-run] [--verify] [--yes] [--retries N] [--base-folder DIR] [--no-backup]\n"
     "[--trace FILE] [--check-radio [--on-conflict keep-radio|keep-document|abort]]\n"
     "[--only SECTIONS] [-o OUT.dat]",
     "write a document into the radio"},
    {"apply",
     "apply [--port N | --device PATH] IN.dat [--only SECTIONS] [--yes] [--retries N]\n"
     "[--base-folder DIR] [--no-backup] [--trace FILE]",
     "read the radio and write only when it differs from\nthe document; verify and list the rows written"},
    {"sections", "sections", "list the sections --only takes and their addresses"},
    {"beep", "beep FILE.dat N -o OUT.wav",
     "roger-beep pattern N (1..8) as a WAV file\n(16-bit mono, 44.1 kHz), as the preview plays it"},
    {"ports", "ports [--base-folder DIR]", "list port numbers, their devices and adapters"},
    {"doctor", "doctor [--port N | --device PATH] [--probe] [--base-folder DIR]",
     "say why a port does not work; --probe also asks\nthe radio who it is (nothing is read or written)"},
    {"diff", "diff A B [--all]",
     "print what differs in the radio's memory between two\ndocuments (.dat pair, raw image or JSON export);\n"
     "--all adds fields only the files hold; exit 1 when\nanything is listed"},
    {"backups", "backups", "list the stored backups, newest first"},
    {"sheet", "sheet FILE.dat -o OUT.pdf|OUT.html [--page a4|letter] [--force]",
     "the channel sheet to print: channels by group,\noptions, weather channels, roger-beep patterns"},
    {"csv-export", "csv-export FILE.dat -o OUT.csv [--format chirp]", "write the channels as CSV (or CHIRP CSV)"},
    {"csv-import",
     "csv-import IN.csv FILE.dat -o OUT.dat [--format csv|chirp] [--bank HF|HAM] [--group A]\n[--skip-invalid]",
     "replace the channels of the groups the CSV names;\nthe format is told by the header unless --format names it;\n"
     "a CHIRP list goes to --bank/--group (default HAM A),\n"
     "its rows this radio cannot hold are listed and, with\n--skip-invalid, left out; exit 1 when nothing is imported"},
    {"check", "check FILE.dat [--plan NAME]... [--all] [--json]",
     "check the channels against band plans, licence\nprivileges and channel lists (default: CheckPlans of\n"
     "the settings file); one line for a finding over many\nchannels; channels as a new document has them are\n"
     "counted in one line unless --all; exit 1 when\nwarnings are listed"},
    {"plans", "plans", "list the channel plans with their sources"},
};

const char *kOptions =
    "\n"
    "Options of read and write:\n"
    "  --port N           serial port number N (default: comPort of the settings file)\n"
    "  --device PATH      serial device path instead of a port number\n"
    "  -o, --output FILE  (read) the data file to save; its channel file is written beside it;\n"
    "                     (write) the document as written, with the values kept from the radio\n"
    "  --image RAW        (read) also keep the raw memory image in RAW\n"
    "  --base-image RAW   (write) start from the raw memory image RAW\n"
    "  --read-base        (write) read the radio first and keep the bytes no document field covers\n"
    "  --blind            (write) send zeros where no document field covers the memory\n"
    "  --dry-run          (write) print what the write would change and send nothing\n"
    "  --verify           (write) read the memory back and compare it with what was sent\n"
    "  --check-radio      (write) read the radio first and compare it with the base and\n"
    "                     the document; what changed on the radio since the base is kept\n"
    "  --on-conflict WHAT (write) keep-radio (default), keep-document, or abort: exit 3\n"
    "                     and write nothing when the radio was changed (implies --check-radio)\n"
    "  --only SECTIONS    (write, apply) write only these sections, comma-separated:\n"
    "                     channels (or channels:HF, channels:HAM), options, weather,\n"
    "                     rogerbeep; the rest keeps the radio's bytes (implies --check-radio)\n"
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

constexpr int kAboutColumn = 35;

const CommandUsage &find(const char *command)
{
    for (const CommandUsage &c : kCommands)
        if (std::strcmp(c.name, command) == 0) return c;
    std::abort(); // every command has its row
}

// "usage: vl6200-cli <synopsis>", continuation lines indented.
QString synopsisLine(const CommandUsage &c)
{
    return QStringLiteral("usage: vl6200-cli ")
        + QString::fromLatin1(c.synopsis).replace(QLatin1Char('\n'), QStringLiteral("\n       ")) + QLatin1Char('\n');
}

} // namespace

QString ProgramUsage()
{
    QString text = QStringLiteral("Usage: vl6200-cli <command> [options]\n\nCommands:\n");
    const QString aboutIndent = QStringLiteral("\n") + QString(kAboutColumn, QLatin1Char(' '));
    for (const CommandUsage &c : kCommands) {
        const QString synopsis = QStringLiteral("  ")
            + QString::fromLatin1(c.synopsis).replace(QLatin1Char('\n'), QStringLiteral("\n       "));
        // Beside a short one-line synopsis, else under it.
        const bool beside = !synopsis.contains(QLatin1Char('\n')) && synopsis.size() < kAboutColumn - 1;
        text += synopsis + (beside ? QString(kAboutColumn - synopsis.size(), QLatin1Char(' ')) : aboutIndent)
            + QString::fromLatin1(c.about).replace(QLatin1Char('\n'), aboutIndent) + QLatin1Char('\n');
    }
    return text + QLatin1String(kOptions);
}

int help(const char *command)
{
    std::fputs(qPrintable(synopsisLine(find(command))), stdout);
    return 0;
}

int usage(const char *command, const QString &why)
{
    if (!why.isEmpty()) std::fprintf(stderr, "vl6200-cli: %s\n", qPrintable(why));
    std::fputs(qPrintable(synopsisLine(find(command))), stderr);
    return 2;
}

int badArgument(const char *command, const QString &argument)
{
    return usage(command, QStringLiteral("bad argument '%1'").arg(argument));
}

int failure(const QString &text, int code)
{
    std::fprintf(stderr, "vl6200-cli: %s\n", qPrintable(text));
    return code;
}

} // namespace vlcli
