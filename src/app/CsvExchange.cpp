#include "app/CsvExchange.h"

#include "app/DialogFolders.h"

#include "document/ChannelCsv.h"
#include "document/ChirpCsv.h"
#include "document/FileAccess.h"
#include "document/ModFreFile.h"
#include "state/ChildHost.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace vl {

namespace {

constexpr qint64 kMaxCsvBytes = 16 * 1024 * 1024;
constexpr int kListedRows = 25; // a question lists this many rows, then a count

// more: errors past the kept ones, counted only.
QString listed(const QStringList &lines, int more = 0)
{
    return ListedCsvErrors(lines, more, kListedRows).join(QLatin1Char('\n'));
}

} // namespace

QString CsvFileFilter()
{
    return QStringLiteral("Channel CSV (*.csv)|*.csv|CHIRP CSV (*.csv)|*.csv");
}

bool ExportChannelsCsv(AppState &state, Prompt &prompt)
{
    const QString base = QFileInfo(state.doc.DocumentPath).completeBaseName();
    const QString name = prompt.saveFileName(QStringLiteral("Export Channels (CSV)"), CsvFileFilter(),
                                             DialogFolder(state.doc) + QLatin1Char('/') + base + QStringLiteral(".csv"));
    if (name.isEmpty()) return false;
    RememberDialogFolder(name);
    const bool chirp = prompt.lastFilterIndex() == 1;
    const QByteArray csv = chirp ? ExportChirpCsv(state.doc) : ExportChannelCsv(state.doc);
    QString why;
    if (!WriteFileContents(name, csv, Privacy::Shared, &why)) {
        prompt.tell(QStringLiteral("The channels could not be written."), Icon::Critical, why);
        return false;
    }
    return true;
}

bool ImportChannelsCsv(AppState &state, Prompt &prompt, ChildHost *host, const std::function<void()> &refreshWindows)
{
    const QString title = QStringLiteral("Import Channels (CSV)");
    const QString name = prompt.openFileName(title, CsvFileFilter(), DialogFolder(state.doc));
    if (name.isEmpty()) return false;
    RememberDialogFolder(name);
    QByteArray data;
    QString why;
    if (!ReadFileContents(name, kMaxCsvBytes, data, &why)) {
        prompt.tell(QStringLiteral("The file cannot be read as a channel list."), Icon::Critical, why);
        return false;
    }
    RadioDocument &doc = state.doc;
    int channels = 0;
    QStringList warnings;
    if (prompt.lastFilterIndex() == 1 || LooksLikeChirpCsv(data)) {
        const int bank = doc.rec.ActiveBank == 0 ? 0 : 1;
        const int group = std::clamp<int>(doc.rec.CurrentGroup(bank), 1, GroupsInBank(bank));
        const QString place = BankName(bank) + QStringLiteral(" group ") + GroupLabel(bank, group);
        const bool windowOpen = host && host->FindChild(Form::Channels);
        if (!windowOpen
            && prompt.ask({QStringLiteral("The CHIRP channel list replaces the channels of %1. Continue?").arg(place),
                           Buttons::YesNo, Icon::Question, title, {}})
                   != Answer::Yes)
            return false;
        const ChirpImportPlan plan = PlanChirpImport(doc, data, bank, group);
        if (!plan.fatal.isEmpty()) {
            prompt.tell(QStringLiteral("Nothing was imported."), Icon::Exclamation, listed(plan.fatal));
            return false;
        }
        if (plan.rows.isEmpty()) {
            prompt.tell(QStringLiteral("Nothing was imported: this radio can hold none of the rows."), Icon::Exclamation,
                        listed(plan.invalid, plan.moreInvalid));
            return false;
        }
        if (!plan.invalid.isEmpty()
            && prompt.ask({QStringLiteral("This radio cannot hold %1 row(s) of the file. Import the other %2?")
                               .arg(plan.invalidCount())
                               .arg(plan.rows.size()),
                           Buttons::YesNo, Icon::Question, title, listed(plan.invalid, plan.moreInvalid)})
                   != Answer::Yes)
            return false;
        ApplyChirpImport(doc, plan);
        channels = int(plan.rows.size());
        warnings = plan.warnings;
    } else {
        const CsvImportResult r = ImportChannelCsv(doc, data);
        if (!r.ok()) {
            prompt.tell(QStringLiteral("Nothing was imported: %1 error(s).").arg(r.errorCount()), Icon::Exclamation,
                        listed(r.errors, r.moreErrors));
            return false;
        }
        channels = r.channels;
        warnings = r.warnings;
    }
    if (refreshWindows) refreshWindows();
    doc.notifyCaption();
    prompt.tell(QStringLiteral("%1 channel(s) imported.").arg(channels), Icon::Information,
                warnings.isEmpty() ? QString() : listed(warnings));
    return true;
}

} // namespace vl
