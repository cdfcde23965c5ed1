// csv-export and csv-import: channel lists as CSV, ours or the CHIRP dialect.
#include "Commands.h"

#include "document/ChannelCsv.h"
#include "document/ChirpCsv.h"
#include "document/FileAccess.h"
#include "document/ModFreFile.h"
#include "document/ModMsg.h"

#include <QFile>
#include <cstdio>

namespace vlcli {

namespace {

constexpr qint64 kMaxCsvBytes = 16 * 1024 * 1024;

struct CsvArgs {
    QStringList positional;
    QString output;
    bool chirp = false;
    bool formatGiven = false; // without --format an import tells the dialect by its header, as the GUI does
    QString bank = QStringLiteral("HAM");
    QString group = QStringLiteral("A");
    bool skipInvalid = false;
};

// false on an unknown flag, a flag without its value or a format we do not know.
bool parseCsvArgs(const QStringList &args, CsvArgs &out, bool import)
{
    for (int i = 0; i < args.size(); ++i) {
        const QString &a = args[i];
        auto value = [&](QString &target) {
            if (i + 1 >= args.size()) return false;
            target = args[++i];
            return true;
        };
        if (a == QLatin1String("-o") || a == QLatin1String("--output")) {
            if (!value(out.output)) return false;
        } else if (a == QLatin1String("--format")) {
            QString f;
            if (!value(f)) return false;
            if (f == QLatin1String("chirp")) out.chirp = true;
            else if (f != QLatin1String("csv")) return false;
            out.formatGiven = true;
        } else if (import && a == QLatin1String("--bank")) {
            if (!value(out.bank)) return false;
        } else if (import && a == QLatin1String("--group")) {
            if (!value(out.group)) return false;
        } else if (import && a == QLatin1String("--skip-invalid")) {
            out.skipInvalid = true;
        } else if (a.startsWith(QLatin1Char('-')) && a.size() > 1) {
            return false;
        } else {
            out.positional << a;
        }
    }
    return true;
}

bool readDocument(const QString &path, vl::RadioDocument &doc, QString &error)
{
    if (!readPair(path, false, doc.rec, doc.channels, error)) return false;
    doc.DocumentPath = path;
    doc.SetBandRangeFromActiveBank();
    return true;
}

} // namespace

int cmdCsvExport(const QStringList &args)
{
    CsvArgs a;
    if (!parseCsvArgs(args, a, false) || a.positional.size() != 1 || a.output.isEmpty()) return usage("csv-export");
    vl::RadioDocument doc;
    QString error;
    if (!readDocument(a.positional[0], doc, error)) return failure(error);
    const QByteArray csv = a.chirp ? vl::ExportChirpCsv(doc) : vl::ExportChannelCsv(doc);
    if (a.output == QLatin1String("-")) {
        std::fwrite(csv.constData(), 1, std::size_t(csv.size()), stdout);
        return std::fflush(stdout) == 0 ? 0 : 1;
    }
    QString why;
    if (!vl::WriteFileContents(a.output, csv, vl::Privacy::Shared, &why)) return failure(QStringLiteral("cannot write ") + why);
    return 0;
}

int cmdCsvImport(const QStringList &args)
{
    CsvArgs a;
    if (!parseCsvArgs(args, a, true) || a.positional.size() != 2 || a.output.isEmpty()) return usage("csv-import");
    const QString &inPath = a.positional[0];
    QByteArray data;
    QString why;
    if (!vl::ReadFileContents(inPath, kMaxCsvBytes, data, &why)) return failure(QStringLiteral("cannot read ") + why);

    vl::RadioDocument doc;
    QString error;
    if (!readDocument(a.positional[1], doc, error)) return failure(error);

    int channels = 0;
    if (a.formatGiven ? a.chirp : vl::LooksLikeChirpCsv(data)) {
        const int bank = vl::BankOfName(a.bank);
        const int group = bank < 0 ? 0 : vl::GroupNumber(bank, a.group.trimmed().toUpper());
        if (bank < 0) return failure(QStringLiteral("--bank %1: no such bank (HF or HAM)").arg(a.bank));
        if (group < 1) return failure(QStringLiteral("--group %1: the %2 bank has no such group").arg(a.group, vl::BankName(bank)));
        const vl::ChirpImportPlan plan = vl::PlanChirpImport(doc, data, bank, group);
        for (const QString &e : plan.fatal + vl::ListedCsvErrors(plan.invalid, plan.moreInvalid))
            std::fprintf(stderr, "%s: %s\n", qPrintable(inPath), qPrintable(e));
        for (const QString &w : plan.warnings) std::fprintf(stderr, "%s: warning: %s\n", qPrintable(inPath), qPrintable(w));
        const QString otherBank = vl::BankName(1 - bank);
        if (plan.invalid.join(QLatin1Char('\n')).contains(QStringLiteral("the %1 bank holds it").arg(otherBank)))
            std::fprintf(stderr, "--bank %s imports into the bank that holds them\n", qPrintable(otherBank));
        if (!plan.fatal.isEmpty() || plan.rows.isEmpty()) return failure(QStringLiteral("nothing imported"));
        if (!plan.invalid.isEmpty() && !a.skipInvalid)
            return failure(QStringLiteral("nothing imported: %1 row(s) this radio cannot hold (--skip-invalid imports the rest)")
                               .arg(plan.invalidCount()));
        vl::ApplyChirpImport(doc, plan);
        channels = int(plan.rows.size());
    } else {
        const vl::CsvImportResult r = vl::ImportChannelCsv(doc, data);
        for (const QString &e : vl::ListedCsvErrors(r.errors, r.moreErrors))
            std::fprintf(stderr, "%s: %s\n", qPrintable(inPath), qPrintable(e));
        for (const QString &w : r.warnings) std::fprintf(stderr, "%s: warning: %s\n", qPrintable(inPath), qPrintable(w));
        if (!r.ok() || r.channels == 0) return failure(QStringLiteral("nothing imported"));
        channels = r.channels;
    }
    const vl::PairSaveResult saved = vl::SaveDataPair(a.output, doc.rec, doc.channels);
    if (saved.busy) return failure(saved.reason);
    if (!saved.ok)
        return failure(vl::Msg::FileError(1) + QLatin1Char(' ') + vl::SaveFailureDetail(a.output, saved.reason));
    std::fprintf(stderr, "%d channel(s) imported\n", channels);
    return 0;
}

} // namespace vlcli
