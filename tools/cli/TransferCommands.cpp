// read / write: the radio link from the command line, on the same engine and
// with the same texts as the application. Questions are answered by flags.
#include "Commands.h"

#include "document/ModFreFile.h"
#include "document/ModFun.h"
#include "document/ModInitV.h"
#include "document/ModMsg.h"
#include "document/ModVerionMana.h"
#include "document/RadioDocument.h"
#include "document/Settings.h"
#include "link/Backups.h"
#include "link/ImageDiff.h"
#include "link/ModComm.h"
#include "link/PortDoctor.h"
#include "link/RadioCheck.h"
#include "link/SerialLink.h"
#include "link/TraceRecorder.h"
#include "link/WriteVerify.h"

#include <QCoreApplication>
#include <algorithm>
#include <QEventLoop>
#include <QFile>
#include <QDir>
#include <QFileInfo>
#include <optional>
#include "document/FileAccess.h"

#include <cstdio>
#include <unistd.h>

namespace vlcli {

namespace {

struct TransferArgs {
    int port = 0;          // 0: the settings file's comPort
    QString device;
    QString output;        // read: OUT.dat; write: the document as written, with the values kept from the radio
    QString input;         // write: IN.dat
    QString image;         // read: also keep the raw image here
    QString baseImage;     // write: start from this raw image
    QString baseFolder;    // where language/mysetup.ini and ports/ are looked up
    QString trace;         // record a trace of the transfer here
    bool yes = false;
    int retries = 0;
    bool noBackup = false;
    bool readBase = false; // write: read the radio first and keep its bytes
    bool blind = false;    // write: go on without any base image
    bool dryRun = false;   // write: only say what would change
    bool verify = false;   // write: read back and compare
    bool checkRadio = false; // write: read the radio and compare it with the base and the document
    QString onConflict = QStringLiteral("keep-radio");
    bool onConflictGiven = false;
    QString only;          // write, apply: the sections to write
    QList<vl::ImageSection> sections = vl::AllSections();
};

enum class Mode { Read, Write, Apply };

bool parse(const QStringList &args, Mode mode, TransferArgs &out)
{
    const bool reading = mode == Mode::Read;
    const bool applying = mode == Mode::Apply;
    const bool writing = mode == Mode::Write;
    const char *command = reading ? "read" : writing ? "write" : "apply";
    for (int i = 0; i < args.size(); ++i) {
        const QString &a = args[i];
        auto value = [&](QString &dst) {
            if (i + 1 >= args.size()) return false;
            dst = args[++i];
            return true;
        };
        QString v;
        bool ok = true;
        if (a == "--port") {
            ok = value(v);
            out.port = v.toInt(&ok);
            ok = ok && out.port >= 1;
        } else if (a == "--device") ok = value(out.device);
        else if (a == "--yes" || a == "-y") out.yes = true;
        else if (a == "--retries") {
            ok = value(v);
            out.retries = v.toInt(&ok);
            ok = ok && out.retries >= 0;
        } else if (a == "--base-folder") ok = value(out.baseFolder);
        else if (a == "--trace") ok = value(out.trace);
        else if ((reading || writing) && (a == "-o" || a == "--output")) ok = value(out.output);
        else if (reading && a == "--image") ok = value(out.image);
        else if (writing && a == "--base-image") ok = value(out.baseImage);
        else if (a == "--no-backup") out.noBackup = true;
        else if (writing && a == "--read-base") out.readBase = true;
        else if (writing && a == "--blind") out.blind = true;
        else if (writing && a == "--dry-run") out.dryRun = true;
        else if (writing && a == "--verify") out.verify = true;
        else if (writing && a == "--check-radio") out.checkRadio = true;
        else if (writing && a == "--on-conflict") {
            ok = value(out.onConflict)
                && QStringList({"keep-radio", "keep-document", "abort"}).contains(out.onConflict);
            out.onConflictGiven = true;
        } else if (!reading && a == "--only") {
            ok = value(out.only);
            QString section;
            if (ok && !vl::ParseSections(out.only, out.sections, &section)) {
                usage(command, QStringLiteral("--only: there is no section '%1'; the sections are %2")
                                   .arg(section, vl::SectionKeysText()));
                return false;
            }
        }
        else if (a == "--help" || a == "-h") {
            std::exit(help(command));
        } else if (!reading && !a.startsWith('-') && out.input.isEmpty()) out.input = a;
        else ok = false;
        if (!ok) {
            badArgument(command, a);
            return false;
        }
    }
    // Writing only some parts keeps the radio's own bytes elsewhere: they are
    // read first. A conflict can only be settled against the radio read.
    if (!out.only.isEmpty() || applying || out.onConflictGiven) out.checkRadio = true;
    QString wrong;
    if (out.port > 0 && !out.device.isEmpty()) wrong = QStringLiteral("give --port or --device, not both");
    else if (!out.baseImage.isEmpty() + out.readBase + out.blind > 1)
        wrong = QStringLiteral("give one of --base-image, --read-base and --blind");
    else if (out.checkRadio && (out.readBase || out.blind || out.dryRun))
        wrong = QStringLiteral("--check-radio, --on-conflict and --only read the radio: give no --read-base, --blind or "
                               "--dry-run");
    else if (!(reading ? out.output.isEmpty() : out.input.isEmpty())) return true;
    usage(command, wrong);
    return false;
}

// Texts go to stderr. The confirmation is answered by --yes (or on a
// terminal), the time-out questions by the retry budget; starting another
// installed version is never done from here.
class TransferPrompt : public vl::Prompt {
public:
    TransferPrompt(bool yes, int retries) : yes_(yes), retries_(retries) {}
    vl::Answer ask(const vl::PromptRequest &req) override
    {
        endBar();
        // Said only once the document it announces is saved.
        if (req.text == vl::Msg::ReadFinished(1)) {
            readFinished = req.text;
            return vl::Answer::OK;
        }
        if (req.detail.isEmpty()) std::fprintf(stderr, "%s\n", qPrintable(req.text));
        else std::fprintf(stderr, "%s %s\n", qPrintable(req.text), qPrintable(req.detail));
        const bool retryQuestion = req.text == vl::Msg::RetryQuestion(1);
        switch (req.buttons) {
        case vl::Buttons::OK:
            return vl::Answer::OK;
        case vl::Buttons::RetryCancel:
        case vl::Buttons::OKCancel:
            if (retryQuestion || req.buttons == vl::Buttons::RetryCancel) {
                const bool again = retries_ > 0;
                if (again) --retries_;
                std::fprintf(stderr, "  -> %s\n", again ? "retry" : "cancel");
                if (!again) return vl::Answer::Cancel;
                return req.buttons == vl::Buttons::RetryCancel ? vl::Answer::Retry : vl::Answer::OK;
            }
            return confirm() ? vl::Answer::OK : vl::Answer::Cancel;
        case vl::Buttons::YesNo:
            std::fprintf(stderr, "  -> no\n");
            return vl::Answer::No;
        case vl::Buttons::YesNoCancel:
            return vl::Answer::Cancel;
        }
        return vl::Answer::Cancel;
    }
    using vl::Prompt::ask;
    QString openFileName(const QString &, const QString &, const QString &) override { return {}; }
    QString saveFileName(const QString &, const QString &, const QString &) override { return {}; }

    QString readFinished;

    void bar(int percent)
    {
        if (!isatty(STDERR_FILENO)) return;
        const int filled = percent * 40 / 100;
        std::fprintf(stderr, "\r[%s%s] %3d%%", QByteArray(filled, '#').constData(),
                     QByteArray(40 - filled, '.').constData(), percent);
        std::fflush(stderr);
        barShown_ = true;
    }
    void endBar()
    {
        if (barShown_) std::fputc('\n', stderr);
        barShown_ = false;
    }

private:
    bool confirm()
    {
        if (yes_) return true;
        if (!isatty(STDIN_FILENO)) {
            std::fputs("  -> cancel (use --yes to confirm)\n", stderr);
            return false;
        }
        std::fputs("  [y/N] ", stderr);
        char line[16] = {};
        return std::fgets(line, sizeof line, stdin) && (line[0] == 'y' || line[0] == 'Y');
    }
    bool yes_;
    int retries_;
    bool barShown_ = false;
};

// The bytes the radio sends, as a backup holds them (the last byte of the image never travels).
bool writeRaw(const QString &path, const vl::MemoryImage &img)
{
    const QByteArray bytes = img.transferBytes();
    return vl::WriteFileContents(path, bytes, vl::Privacy::Shared);
}

bool readRaw(const QString &path, vl::MemoryImage &img)
{
    QByteArray data;
    if (!vl::ReadFileContents(path, vl::kImageSize, data)) return false;
    if (data.size() != vl::kImageSize && data.size() != vl::kTransferEnd) return false;
    std::copy(data.begin(), data.end(), img.bytes.begin());
    return true;
}

QString portLabel(const TransferArgs &args, const vl::Settings &settings)
{
    return args.device.isEmpty() ? QStringLiteral("port %1").arg(settings.ComPortNumber) : args.device;
}

// The folder of the backup stored (empty: none).
QString storeBackup(const TransferArgs &args, const vl::Settings &settings, const vl::MemoryImage &image,
                    const vl::RadioDocument &doc, const QString &model, const QString &firmware, vl::BackupKind kind)
{
    if (args.noBackup) return {};
    const vl::BackupResult r = vl::StoreBackup(vl::DefaultBackupRoot(),
                                               {image, doc, model, firmware,
                                                portLabel(args, settings), kind},
                                               settings.BackupsKept);
    if (r.ok) std::fprintf(stderr, "Backup stored in %s\n", qPrintable(r.folder));
    else std::fprintf(stderr, "warning: %s\n", qPrintable(r.error));
    return r.ok ? r.folder : QString();
}

// The hooks every link of the tool has: the progress bar, the end of the
// wait, and the port's diagnosis when it does not open.
void wireLink(vl::LinkEngine &link, const TransferArgs &args, TransferPrompt &prompt, QEventLoop &loop)
{
    link.devicePath = args.device;
    link.hooks.progress = [&prompt](int pct) { prompt.bar(pct); };
    link.hooks.closeProgress = [&prompt] { prompt.endBar(); };
    link.hooks.finished = [&loop](bool) { loop.quit(); };
    link.hooks.exitRequested = [&loop] { loop.quit(); };
    link.hooks.describeOpenFailure = [](const vl::PortSettings &s, const QString &) {
        vl::SystemPortFacts facts;
        return QStringLiteral("\n") + vl::DiagnosePort(s, facts).text();
    };
}

// A read session of its own (reading a base or reading back): the document it
// fills is a scratch one, never the user's. With a trace path it is recorded.
bool readSession(const TransferArgs &args, const vl::Settings &settings, const vl::VersionList &versions,
                 TransferPrompt &prompt, vl::MemoryImage &image, vl::RadioDocument &doc, const QString &tracePath = {},
                 QString *backupFolder = nullptr, bool *started = nullptr)
{
    vl::MessageQueue messages;
    vl::SerialLinkPort serial;
    vl::TracingPort port(serial);
    vl::QtReplyTimer timer;
    vl::LinkEngine link(port, timer, {doc, image, messages, prompt, versions, settings});
    QEventLoop loop;
    wireLink(link, args, prompt, loop);
    vl::TraceSession trace(port, link);
    QString why;
    if (!tracePath.isEmpty() && !trace.start(tracePath, vl::LinkOperation::Read, QStringLiteral("vl6200-cli"), &why)) {
        std::fprintf(stderr, "vl6200-cli: cannot record the trace: %s\n", qPrintable(why));
        return false;
    }
    const bool prepared = link.PrepareOperation(vl::LinkOperation::Read);
    if (started) *started = prepared;
    if (prepared) {
        link.StartOperation();
        if (link.running()) loop.exec();
    }
    if (trace.recording()) {
        if (trace.stop(&why)) std::fprintf(stderr, "%s\n", qPrintable(vl::TraceSavedNote(1).arg(trace.path())));
        else std::fprintf(stderr, "vl6200-cli: the trace is incomplete: %s\n", qPrintable(why));
    }
    if (link.lastSucceeded()) {
        const QString folder = storeBackup(args, settings, image, doc, link.RadioModel(), link.DataVersionText(),
                                           vl::BackupKind::Read);
        if (backupFolder) *backupFolder = folder;
    }
    return link.lastSucceeded();
}

// The trace of the write that follows a check of the radio: beside the check's own.
QString writeTracePath(const QString &path)
{
    const QFileInfo f(path);
    return f.dir().filePath(f.completeBaseName() + QStringLiteral("-write.") + f.suffix());
}

// `aborted`: nothing is written, so no item is kept or overwritten.
void printRows(const char *heading, const QList<vl::CheckItem> &items, bool radioSide, bool aborted = false)
{
    bool headed = false;
    for (const vl::CheckItem &item : items) {
        if (radioSide ? !item.radioChanged : !item.mineChanged) continue;
        if (!headed) std::printf("%s:\n", heading);
        headed = true;
        const char *choice = !radioSide ? "" : aborted ? " (not written)" : item.keepRadio ? " (kept)" : " (overwritten)";
        for (const vl::DiffRow &r : radioSide ? item.radioRows : item.mineRows)
            std::printf("  %s%s\n", qPrintable(r.text()), choice);
    }
}

// The document as written (with what was kept from the radio) as a new pair.
bool saveWritten(const TransferArgs &args, vl::RadioDocument doc, vl::Prompt &prompt)
{
    doc.DocumentPath = QFileInfo(args.output).absoluteFilePath();
    if (!vl::SaveDataFile(doc, prompt, 1)) return false;
    std::fprintf(stderr, "Saved %s\n", qPrintable(QDir::toNativeSeparators(args.output)));
    return true;
}

const char *kNoBaseText =
    "vl6200-cli: no base image. The radio keeps bytes that no document field covers; a write\n"
    "sends them from a base image, and without one it sends zeros there. Give --read-base\n"
    "(read the radio first, recommended), --base-image RAW (for example radio.raw of a backup,\n"
    "see 'vl6200-cli backups'), or --blind to write zeros there anyway.\n";

int transfer(const QStringList &argList, Mode mode)
{
    const bool reading = mode == Mode::Read;
    TransferArgs args;
    if (!parse(argList, mode, args)) return 2;
    if (mode == Mode::Apply) args.verify = true;

    const QString exeFolder = QCoreApplication::applicationDirPath();
    const vl::AppFolders folders = ProgramFolders(args.baseFolder);
    const QString base = folders.base;
    vl::Settings settings = ProgramSettings(folders);
    if (args.port > 0) settings.ComPortNumber = args.port;
    args.verify = args.verify || settings.VerifyAfterWrite;
    vl::VersionList versions;
    versions.load(base);

    // Where a read goes is checked before the radio is: a whole read with
    // nowhere to store it would be for nothing.
    if (reading) {
        QString target = args.output;
        QString refusal = vl::PairTargetRefusal(args.output);
        if (refusal.isEmpty() && !args.image.isEmpty()) refusal = vl::WriteRefusal(target = args.image);
        if (!refusal.isEmpty()) {
            std::fprintf(stderr, "vl6200-cli: cannot store the read in %s: %s\n", qPrintable(target), qPrintable(refusal));
            return 1;
        }
    }

    TransferPrompt prompt(args.yes, args.retries);
    vl::RadioDocument doc;
    vl::MessageQueue messages;
    vl::MemoryImage image;
    vl::BuildNewDocument(doc, vl::TemplatePath(exeFolder));
    QString readBackup, writtenBackup; // this run's backups of the radio before a write and of the write

    if (!reading) {
        doc.DocumentPath = QFileInfo(args.input).absoluteFilePath();
        const vl::OpenContext ctx{versions, prompt, 1, base, QFileInfo(QCoreApplication::applicationFilePath()).fileName(),
                                  [](const QString &) { return false; }};
        if (vl::OpenDataFile(doc, ctx) != vl::OpenResult::Opened) {
            std::fprintf(stderr, "vl6200-cli: cannot use %s\n", qPrintable(args.input));
            return 1;
        }
        if (!args.baseImage.isEmpty() && !readRaw(args.baseImage, image)) {
            std::fprintf(stderr, "vl6200-cli: %s is not a radio image\n", qPrintable(args.baseImage));
            return 1;
        }
        if (args.dryRun) {
            // Nothing is opened or sent: the rows compare the base with what a write would send.
            if (args.baseImage.isEmpty())
                std::printf("No earlier image of this radio is known: the whole memory would be overwritten.\n");
            const QList<vl::DiffRow> rows = vl::DiffImages(image, vl::ImageToWrite(doc, image), doc);
            for (const vl::DiffRow &r : rows) std::printf("%s\n", qPrintable(r.text()));
            std::printf("%lld change(s)\n", qlonglong(rows.size()));
            return 0;
        }
        if (args.baseImage.isEmpty() && !args.readBase && !args.blind && !args.checkRadio) {
            std::fputs(kNoBaseText, stderr);
            return 1;
        }
        if (args.readBase) {
            vl::RadioDocument scratch = doc;
            std::fputs("Reading the radio first to keep its own bytes.\n", stderr);
            if (!readSession(args, settings, versions, prompt, image, scratch, {}, &readBackup)) {
                std::fputs("vl6200-cli: the radio could not be read first; nothing was written\n", stderr);
                return 1;
            }
        }
    }

    // Checking the radio first: what it holds now, against the base the document
    // was edited from and against what the document would write.
    std::optional<vl::MemoryImage> toSend;
    QList<vl::DiffRow> rowsWritten;
    struct Kept {
        vl::MemoryImage radio, mine;
        QList<vl::CheckItem> items;
    };
    std::optional<Kept> kept;
    if (!reading && args.checkRadio) {
        vl::MemoryImage radio;
        vl::RadioDocument scratch = doc;
        std::fputs("Checking the radio before writing.\n", stderr);
        if (!readSession(args, settings, versions, prompt, radio, scratch, args.trace, &readBackup)) {
            std::fputs("vl6200-cli: the radio could not be read first; nothing was written\n", stderr);
            return 1;
        }
        QStringList warnings;
        const vl::MemoryImage mine = vl::ImageToWrite(doc, radio, &warnings);
        for (const QString &w : warnings) std::fprintf(stderr, "warning: %s\n", qPrintable(w));
        // No base given: the radio is the base, and every item is a change of the document.
        const vl::MemoryImage &base = args.baseImage.isEmpty() ? radio : image;
        QList<vl::CheckItem> items = vl::CompareThreeWay(base, radio, mine, doc, args.sections);
        for (vl::CheckItem &item : items) item.keepRadio = args.onConflict != QLatin1String("keep-document");
        const bool radioChanged = std::any_of(items.begin(), items.end(), [](const vl::CheckItem &i) { return i.radioChanged; });
        const bool aborted = radioChanged && args.onConflict == QLatin1String("abort");
        printRows("changed on the radio since your read", items, true, aborted);
        printRows("your changes", items, false);
        if (aborted) {
            std::fputs("vl6200-cli: the radio was changed since your read; nothing was written\n", stderr);
            return 3;
        }
        toSend = vl::ImageToSend(radio, mine, items);
        if (vl::SameTransfer(*toSend, radio)) {
            std::puts(qPrintable(vl::NoChangesText(args.sections)));
            return args.output.isEmpty() || saveWritten(args, doc, prompt) ? 0 : 1;
        }
        kept = Kept{radio, mine, items};
        rowsWritten = vl::DiffImages(radio, *toSend, doc);
        image = radio;
        if (!args.trace.isEmpty()) args.trace = writeTracePath(args.trace);
    }

    vl::SerialLinkPort serial;
    vl::TracingPort port(serial);
    vl::QtReplyTimer timer;
    vl::LinkEngine link(port, timer, {doc, image, messages, prompt, versions, settings});
    link.imageToSend = toSend;
    // Said once the read-back agrees, not before it.
    link.holdWriteFinished = !reading && args.verify;
    QEventLoop loop;
    wireLink(link, args, prompt, loop);
    link.hooks.imageAboutToBeWritten = [&] {
        writtenBackup = storeBackup(args, settings, image, doc, link.RadioModel(), link.DataVersionText(),
                                    vl::BackupKind::Written);
    };
    link.hooks.partialWriteRemedy = [&] { return vl::PartialWriteRemedy(readBackup, writtenBackup); };

    const vl::LinkOperation op = reading ? vl::LinkOperation::Read : vl::LinkOperation::Write;
    vl::TraceSession trace(port, link);
    QString why;
    if (!args.trace.isEmpty() && !trace.start(args.trace, op, QStringLiteral("vl6200-cli"), &why)) {
        std::fprintf(stderr, "vl6200-cli: cannot record the trace: %s\n", qPrintable(why));
        return 1;
    }
    // Said last, whatever the outcome: the trace matters most when the transfer failed.
    auto endTrace = [&] {
        if (!trace.recording()) return;
        if (trace.stop(&why)) std::fprintf(stderr, "%s\n", qPrintable(vl::TraceSavedNote(1).arg(trace.path())));
        else std::fprintf(stderr, "vl6200-cli: the trace is incomplete: %s\n", qPrintable(why));
    };
    struct AtExit {
        std::function<void()> f;
        ~AtExit() { f(); }
    } traceNote{endTrace};

    if (!link.PrepareOperation(op)) return 1;
    prompt.bar(0);
    link.StartOperation();
    if (link.running()) loop.exec();

    for (const QString &w : link.packWarnings()) std::fprintf(stderr, "warning: %s\n", qPrintable(w));
    if (!link.lastSucceeded()) {
        std::fprintf(stderr, "vl6200-cli: %s failed\n", reading ? "read" : "write");
        return 1;
    }
    // What the radio kept is the document's now: said, and saved with -o.
    if (kept) {
        const QList<vl::DiffRow> rows = vl::KeepRadioValues(doc, kept->radio, kept->mine, kept->items);
        if (!rows.isEmpty()) std::printf("Kept from the radio:\n");
        for (const vl::DiffRow &r : rows) std::printf("  %s\n", qPrintable(r.text()));
    }
    if (!reading && !args.output.isEmpty() && !saveWritten(args, doc, prompt)) return 1;
    if (!reading && args.verify) {
        const vl::MemoryImage sent = image;
        vl::MemoryImage back = vl::ReadBackStart(sent);
        vl::RadioDocument scratch = doc;
        std::fputs("Verifying\n", stderr);
        TransferArgs quiet = args;
        quiet.noBackup = true; // the read-back is not a backup of its own
        bool started = false;
        if (!readSession(quiet, settings, versions, prompt, back, scratch, {}, nullptr, &started)) {
            const vl::VerifyOutcome none = started ? vl::ReadBackUnanswered() : vl::ReadBackPortNotOpened();
            std::fprintf(stderr, "%s\n", qPrintable(none.headline()));
            return 1; // a write asked to be verified and was not
        }
        const vl::VerifyOutcome outcome = vl::CompareReadBack(sent, back, doc);
        std::puts(qPrintable(outcome.headline()));
        if (outcome.verified()) {
            std::fprintf(stderr, "%s\n", qPrintable(vl::Msg::WriteFinished(1)));
            if (toSend) {
                std::printf("Written:\n");
                for (const vl::DiffRow &r : rowsWritten) std::printf("  %s\n", qPrintable(r.text()));
            }
            return 0;
        }
        for (const QString &place : outcome.places()) std::printf("  %s\n", qPrintable(place));
        std::puts(qPrintable(outcome.advice()));
        return 1;
    }
    if (reading) {
        storeBackup(args, settings, image, doc, link.RadioModel(), link.DataVersionText(), vl::BackupKind::Read);
        if (!args.image.isEmpty() && !writeRaw(args.image, image)) {
            std::fprintf(stderr, "vl6200-cli: cannot write %s\n", qPrintable(args.image));
            return 1;
        }
        doc.DocumentPath = QFileInfo(args.output).absoluteFilePath();
        if (!vl::SaveDataFile(doc, prompt, 1)) return 1;
        if (!prompt.readFinished.isEmpty()) std::fprintf(stderr, "%s\n", qPrintable(prompt.readFinished));
    }
    return 0;
}

} // namespace

int cmdRead(const QStringList &args) { return transfer(args, Mode::Read); }
int cmdWrite(const QStringList &args) { return transfer(args, Mode::Write); }
int cmdApply(const QStringList &args) { return transfer(args, Mode::Apply); }

} // namespace vlcli
