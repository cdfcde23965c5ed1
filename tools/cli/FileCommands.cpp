// new / show / export / import: the data file pair from the command line.
#include "Commands.h"

#include "document/DocumentJson.h"
#include "document/FileAccess.h"
#include "document/ModFreFile.h"
#include "document/ModFun.h"
#include "document/ModInitV.h"
#include "document/ModPubFun.h"
#include "document/ModShowFreFun.h"
#include "document/ModMsg.h"
#include "document/RadioDocument.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonDocument>
#include <QTextStream>
#include <cstdio>
#include <limits>

namespace vlcli {

namespace {

// Messages go to stderr; questions are answered No/Cancel unless --yes was given.
class CliPrompt : public vl::Prompt {
public:
    explicit CliPrompt(bool yes) : yes_(yes) {}
    vl::Answer ask(const vl::PromptRequest &req) override
    {
        if (req.detail.isEmpty()) std::fprintf(stderr, "%s\n", qPrintable(req.text));
        else std::fprintf(stderr, "%s %s\n", qPrintable(req.text), qPrintable(req.detail));
        switch (req.buttons) {
        case vl::Buttons::OK: return vl::Answer::OK;
        case vl::Buttons::OKCancel: return yes_ ? vl::Answer::OK : vl::Answer::Cancel;
        case vl::Buttons::YesNo: return yes_ ? vl::Answer::Yes : vl::Answer::No;
        case vl::Buttons::YesNoCancel: return yes_ ? vl::Answer::Yes : vl::Answer::Cancel;
        case vl::Buttons::RetryCancel: return vl::Answer::Cancel;
        }
        return vl::Answer::Cancel;
    }
    using vl::Prompt::ask;
    QString openFileName(const QString &, const QString &, const QString &) override { return {}; }
    QString saveFileName(const QString &, const QString &, const QString &) override { return {}; }

private:
    bool yes_;
};

QString pairErrorText(vl::PairError e)
{
    const QString fileError = vl::Msg::FileError(1);
    switch (e) {
    case vl::PairError::None: return {};
    case vl::PairError::DataUnreadable: return fileError + QStringLiteral(" (data file cannot be read)");
    case vl::PairError::DataLength: return fileError + QStringLiteral(" (data file is not %1 bytes long)").arg(vl::kDocumentRecordSize);
    case vl::PairError::BadCounts: return fileError + QStringLiteral(" (a channel count is outside 0..99)");
    case vl::PairError::ChannelsUnreadable: return fileError + QStringLiteral(" (channel file missing or unreadable)");
    case vl::PairError::ChannelsShort: return fileError + QStringLiteral(" (channel file shorter than the counts require)");
    case vl::PairError::NotAFile: return fileError + QStringLiteral(" (not a regular file)");
    case vl::PairError::Busy: return fileError + QStringLiteral(" (being saved by another program; try again when it has finished)");
    }
    return fileError;
}

// Splits flags from positional arguments; false on an unknown flag.
bool parseArgs(const QStringList &args, QStringList &positional, bool &yes, QString *output, bool *force = nullptr)
{
    for (int i = 0; i < args.size(); ++i) {
        const QString &a = args[i];
        if (a == QLatin1String("--yes")) {
            yes = true;
        } else if (force && a == QLatin1String("--force")) {
            *force = true;
        } else if (output && (a == QLatin1String("-o") || a == QLatin1String("--output"))) {
            if (i + 1 >= args.size()) return false;
            *output = args[++i];
        } else if (a.startsWith(QLatin1Char('-')) && a.size() > 1) {
            return false;
        } else {
            positional << a;
        }
    }
    return true;
}

} // namespace

bool readPair(const QString &path, bool force, vl::DocumentRecord &rec, vl::ChannelTable &channels, QString &error,
              bool forceOffered)
{
    CliPrompt prompt(false); // says each refusal; never starts another installed version
    const QString base = vl::BaseFolder(QCoreApplication::applicationDirPath());
    vl::VersionList versions;
    versions.load(base);
    const vl::RecoveryResult recovered = vl::RecoverInterruptedSave(path, vl::CompanionPath(path));
    if (recovered.blocked) {
        error = path + QStringLiteral(": ") + recovered.message;
        return false;
    }
    if (!recovered.message.isEmpty()) std::fprintf(stderr, "%s\n", qPrintable(recovered.message));
    const vl::OpenContext ctx{versions, prompt, 1, base, QString(), [](const QString &) { return false; }};
    const bool accepted = vl::CheckDataFile(path, ctx) == vl::OpenResult::Opened;
    if (!accepted && !force) {
        error = path + (forceOffered ? QStringLiteral(": refused (--force shows it anyway)") : QStringLiteral(": refused"));
        return false;
    }
    vl::PairError e = vl::ReadDataPair(path, rec, channels);
    if (e == vl::PairError::DataLength && force) {
        // Too long: the first record; too short: nothing to show.
        QFile dat, fre;
        constexpr qint64 anySize = std::numeric_limits<qint64>::max() / 2;
        constexpr qint64 allChannels = qint64(vl::kBanks) * vl::kGroups * vl::kSlots * vl::kChannelRecordSize;
        if (vl::OpenForReading(dat, path, anySize) && dat.size() > vl::kDocumentRecordSize
            && vl::OpenForReading(fre, vl::CompanionPath(path), anySize))
            e = vl::ParseDataPair(dat.read(vl::kDocumentRecordSize), fre.read(allChannels), rec, channels);
    }
    if (e == vl::PairError::None) return true;
    error = path + QStringLiteral(": ") + pairErrorText(e);
    return false;
}

int cmdNew(const QStringList &args)
{
    QStringList pos;
    bool yes = false;
    if (!parseArgs(args, pos, yes, nullptr) || pos.size() != 1) return usage("new");
    CliPrompt prompt(yes);
    vl::RadioDocument doc;
    vl::BuildNewDocument(doc, vl::TemplatePath(QCoreApplication::applicationDirPath()));
    doc.DocumentPath = pos[0];
    return vl::SaveDataFile(doc, prompt, 1) ? 0 : 1;
}

int cmdShow(const QStringList &args)
{
    QStringList pos;
    bool yes = false, force = false;
    if (!parseArgs(args, pos, yes, nullptr, &force) || pos.size() != 1) return usage("show");
    vl::DocumentRecord rec;
    vl::ChannelTable channels;
    QString error;
    if (!readPair(pos[0], force, rec, channels, error)) return failure(error);

    vl::RadioDocument doc; // for the display rules of the frequency texts
    doc.rec.ActiveBank = rec.ActiveBank;
    doc.SetBandRangeFromActiveBank();
    const vl::FreqContext ctx{doc, nullptr, 1};
    const vl::RadioInfo &info = rec.RadioInfo;
    QString out;
    QTextStream ts(&out);
    ts << "Data version:  " << vl::TrimNul(rec.DataVersion) << "\n"
       << "Model:         " << vl::TrimNul(info.InfoName) << " (model code " << vl::TrimNul(info.ModelCode) << ")\n"
       << "Data date:     " << vl::TrimNul(info.DataDate) << "\n"
       << "Revision:      " << vl::TrimNul(info.DataRevision) << "\n"
       << "Active bank:   " << (rec.ActiveBank == 0 ? "HF" : "HAM") << " (" << rec.ActiveBank << ")\n";
    for (int b = 0; b < vl::kBanks; ++b) {
        ts << "\nBank " << b << " (" << (b == 0 ? "HF" : "HAM") << ")\n";
        for (int g = 1; g <= vl::kGroups; ++g) {
            const int count = rec.ChannelCount(b, g);
            const bool real = g <= vl::GroupsInBank(b);
            if (!real && count == 0) continue;
            ts << "  Group " << g << " " << (real ? vl::GroupLabel(b, g) : QStringLiteral("(no group)"));
            if (g <= 13) ts << " name \"" << vl::TrimNul(rec.Setup.GroupName(b, g)) << "\"";
            ts << ": " << count << " channel(s)\n";
            for (int k = 1; k <= count; ++k) {
                const vl::ChannelRecord &c = channels.at(b, k, g);
                ts << "    " << k << ". #" << c.ChannelNo << "  rx " << vl::DisplayFromStored(ctx, c.RxFreq)
                   << "  tx " << vl::DisplayFromStored(ctx, c.TxFreq) << "  mode "
                   << vl::ModeName(c.ChannelMode) << "\n";
            }
        }
    }
    ts.flush();
    std::fputs(out.toUtf8().constData(), stdout);
    return 0;
}

int cmdExport(const QStringList &args)
{
    QStringList pos;
    bool yes = false, force = false;
    QString output;
    if (!parseArgs(args, pos, yes, &output, &force) || pos.size() != 1)
        return usage("export");
    vl::DocumentRecord rec;
    vl::ChannelTable channels;
    QString error;
    if (!readPair(pos[0], force, rec, channels, error)) return failure(error);
    const QByteArray json = QJsonDocument(vl::DocumentToJson(rec, channels)).toJson(QJsonDocument::Indented);
    if (output.isEmpty() || output == QLatin1String("-")) {
        std::fwrite(json.constData(), 1, std::size_t(json.size()), stdout);
        return std::fflush(stdout) == 0 ? 0 : 1;
    }
    QString why;
    if (!vl::WriteFileContents(output, json, vl::Privacy::Shared, &why))
        return failure(QStringLiteral("cannot write ") + why);
    return 0;
}

int cmdImport(const QStringList &args)
{
    QStringList pos;
    bool yes = false;
    if (!parseArgs(args, pos, yes, nullptr) || pos.size() != 2) return usage("import");
    QByteArray text;
    QString why;
    if (!vl::ReadFileContents(pos[0], vl::kMaxJsonBytes, text, &why)) return failure(QStringLiteral("cannot read ") + why);
    QJsonParseError perr;
    const QJsonDocument jd = QJsonDocument::fromJson(text, &perr);
    if (perr.error != QJsonParseError::NoError)
        return failure(pos[0] + QStringLiteral(": not valid JSON (%1 at offset %2)").arg(perr.errorString()).arg(perr.offset));
    if (!jd.isObject()) return failure(pos[0] + QStringLiteral(": not a JSON object"));
    vl::DocumentRecord rec;
    vl::ChannelTable channels;
    QString error;
    if (!vl::DocumentFromJson(jd.object(), rec, channels, &error)) return failure(pos[0] + QStringLiteral(": ") + error);
    const vl::PairSaveResult saved = vl::SaveDataPair(pos[1], rec, channels);
    if (saved.busy) return failure(saved.reason);
    if (!saved.ok)
        return failure(vl::Msg::FileError(1) + QLatin1Char(' ') + vl::SaveFailureDetail(pos[1], saved.reason));
    return 0;
}

} // namespace vlcli
