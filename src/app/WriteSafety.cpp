#include "app/WriteSafety.h"

#include "document/ModInitV.h"
#include "document/ModMsg.h"
#include "document/PlanCheck.h"
#include "link/ImageDiff.h"
#include "link/MemoryImage.h"

#include <memory>
#include <utility>

namespace vl {

QString BackupRootOf(const AppState &state)
{
    return state.backupRoot.isEmpty() ? DefaultBackupRoot() : state.backupRoot;
}

BackupResult StoreLinkBackup(const AppState &state, const MemoryImage &image, const RadioDocument &doc,
                             const LinkEngine &link, BackupKind kind)
{
    return StoreBackup(BackupRootOf(state),
                       {image, doc, link.RadioModel(), link.DataVersionText(),
                        QStringLiteral("port %1").arg(state.settings.ComPortNumber), kind},
                       state.settings.BackupsKept);
}

void DescribeWrite(const AppState &state, PromptRequest &req)
{
    if (state.referenceName.isEmpty()) {
        req.detail = QStringLiteral("No earlier image of this radio is known: the whole memory will be overwritten.");
        return;
    }
    const QList<DiffRow> rows =
        DiffImages(state.referenceImage, ImageToWrite(state.doc, state.referenceImage), state.doc);
    req.detail = rows.isEmpty() ? QStringLiteral("Nothing changes compared with %1.").arg(state.referenceName)
                                : QStringLiteral("%1 change(s) compared with %2:")
                                      .arg(rows.size())
                                      .arg(state.referenceName);
    QStringList lines;
    for (const DiffRow &r : rows) lines << r.text();
    if (!lines.isEmpty()) req.detail += QStringLiteral("\n\n") + lines.join(QLatin1Char('\n'));
}

void DescribePlanFindings(const AppState &state, PromptRequest &req)
{
    const PlanLibrary lib = ProgramPlans(state.settings.baseFolder);
    QStringList missing;
    QList<PlanFinding> findings = CheckChannelPlans(state.doc, ChoosePlans(lib, state.settings.CheckPlans, &missing));
    // Only what the write changes counts: the channels that differ from the
    // radio's memory as last known, or without one, from a new document.
    QString scope;
    if (state.referenceName.isEmpty()) {
        RadioDocument defaults;
        BuildNewDocument(defaults, TemplatePath(state.executableFolder));
        MarkUnchangedFindings(findings, state.doc, defaults);
        scope = QStringLiteral("outside the factory channels");
    } else {
        // Both sides through the image, so that only what the radio holds is compared.
        RadioDocument radio, written;
        ImageToDocument(state.referenceImage, radio);
        ImageToDocument(ImageToWrite(state.doc, state.referenceImage), written);
        MarkUnchangedFindings(findings, written, radio);
        scope = QStringLiteral("in the channels this write changes");
    }
    QList<PlanFinding> counted;
    for (const PlanFinding &f : findings)
        if (!f.factory) counted << f;
    const int warnings = CountWarnings(counted);
    // The count joins the detail's first paragraph, which stays in view; the list goes below.
    QString count = QStringLiteral("Channel plan check (%1): %2 warning(s), %3 information %4.")
                        .arg(state.settings.CheckPlans.join(QStringLiteral(", ")))
                        .arg(warnings)
                        .arg(counted.size() - warnings)
                        .arg(scope);
    if (!missing.isEmpty()) count += QStringLiteral(" Plans not found: %1.").arg(missing.join(QStringLiteral(", ")));
    const int firstBreak = req.detail.indexOf(QStringLiteral("\n\n"));
    if (firstBreak < 0) req.detail += (req.detail.isEmpty() ? QString() : QStringLiteral("\n")) + count;
    else req.detail.insert(firstBreak, QLatin1Char('\n') + count);
    if (counted.isEmpty()) return;
    const PlanSummary summary = SummarisePlanFindings(counted);
    QStringList lines;
    for (const FindingGroup &g : summary.groups)
        lines << QStringLiteral("%1: %2").arg(counted[g.members.first()].severityText(), g.text(counted));
    req.detail += QStringLiteral("\n\nChannel plan findings:\n") + lines.join(QLatin1Char('\n'));
}

WriteBase AskWriteBase(const AppState &state, Prompt &prompt, const BackupEntry &newest)
{
    if (!state.referenceName.isEmpty()) return WriteBase::Known;
    QStringList choices{QStringLiteral("Read the radio first, then write (recommended)")};
    const bool offerBackup = !newest.folder.isEmpty() && newest.offerAsBase();
    if (offerBackup) choices << QStringLiteral("Use the newest backup (%1)").arg(newest.label().simplified());
    choices << QStringLiteral("Write anyway");
    const PromptRequest req{
        QStringLiteral("This radio has not been read since the program started, and no backup was chosen as the "
                       "base of the write."),
        Buttons::OKCancel, Icon::Warning, {},
        QStringLiteral("Part of the radio's memory is not in the document: a write sends it as an earlier image of "
                       "the radio holds it, and without one it sends zeros there. Reading the radio first keeps "
                       "what it holds.")};
    const int i = prompt.choose(req, choices);
    if (i == 0) return WriteBase::ReadFirst;
    if (offerBackup && i == 1) return WriteBase::NewestBackup;
    if (i == choices.size() - 1) return WriteBase::Anyway;
    return WriteBase::Cancel;
}

bool UseBackupAsBase(AppState &state, const BackupEntry &backup, QString *error)
{
    if (!backup.offerAsBase()) {
        if (error)
            *error = backup.usable() ? QStringLiteral("This backup is of another model (%1); it can be opened, "
                                                      "but never serve as the base of a write.")
                                           .arg(backup.info.Model)
                                     : QStringLiteral("This backup is damaged (%1).").arg(backup.problem);
        return false;
    }
    MemoryImage img;
    if (!LoadBackupImage(backup.folder, img, error)) return false;
    state.image = img;
    state.referenceImage = img;
    state.referenceName = QStringLiteral("the backup of %1").arg(backup.label().simplified());
    return true;
}

void UseReadAsBase(AppState &state, const MemoryImage &image)
{
    state.image = image;
    state.referenceImage = image;
    state.referenceName = QStringLiteral("the radio's memory just read");
    state.radioReadThisRun = true;
}

PromptRequest VerifyMessage(const VerifyOutcome &outcome)
{
    PromptRequest req{outcome.headline(), Buttons::OK, outcome.verified() ? Icon::Information : Icon::Warning, {}, {}};
    if (!outcome.rows.isEmpty())
        req.detail = outcome.advice() + QStringLiteral("\n\n") + outcome.places().join(QLatin1Char('\n'));
    return req;
}

PromptRequest WriteResultMessage(const VerifyOutcome &outcome, const AppState &state)
{
    if (outcome.verified())
        return {Msg::WriteFinished(state.settings.LanguageIndex), Buttons::OK, Icon::Information, {}, outcome.headline()};
    PromptRequest req = VerifyMessage(outcome);
    if (outcome.answered && !state.referenceName.isEmpty())
        req.detail += QStringLiteral("\n\nThe radio's memory before this write is kept as %1: File > Backups... opens it.")
                          .arg(state.referenceName);
    return req;
}

void WireWriteSafety(LinkEngine &link, AppState &state, std::function<void(const QString &)> status)
{
    // The backup of the write under way, marked when the write does not finish.
    auto writing = std::make_shared<QString>();
    auto store = [&link, &state, status](BackupKind kind) {
        const BackupResult r = StoreLinkBackup(state, state.image, state.doc, link, kind);
        if (!r.ok && status) status(r.error);
        return r.folder;
    };
    link.hooks.decorateWriteConfirmation = [&state](PromptRequest &req) {
        DescribeWrite(state, req);
        DescribePlanFindings(state, req);
    };
    link.hooks.imageAboutToBeWritten = [store, writing] { *writing = store(BackupKind::Written); };
    // The backup of the last read of this run: the radio before the write.
    auto lastRead = std::make_shared<QString>();
    link.hooks.partialWriteRemedy = [writing, lastRead] { return PartialWriteRemedy(*lastRead, *writing); };
    auto finished = link.hooks.finished;
    link.hooks.finished = [&link, writing, status, finished](bool success) {
        const QString folder = std::exchange(*writing, QString());
        QString error;
        if (!success && !folder.isEmpty()
            && !MarkBackupOutcome(folder, link.lastCancelled() ? QStringLiteral("cancelled") : QStringLiteral("failed"),
                                  &error)
            && status)
            status(error);
        if (finished) finished(success);
    };
    link.hooks.imageRead = [&state, store, lastRead] {
        *lastRead = store(BackupKind::Read);
        state.radioReadThisRun = true;
        state.referenceImage = state.image;
        state.referenceName = QStringLiteral("the last read");
    };
}

} // namespace vl
