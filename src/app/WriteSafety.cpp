#include "app/WriteSafety.h"

#include "link/Backups.h"
#include "link/ImageDiff.h"

namespace vl {

QString BackupRootOf(const AppState &state)
{
    return state.backupRoot.isEmpty() ? DefaultBackupRoot() : state.backupRoot;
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

void WireWriteSafety(LinkEngine &link, AppState &state, std::function<void(const QString &)> status)
{
    auto store = [&link, &state, status](BackupKind kind) {
        const BackupResult r = StoreBackup(BackupRootOf(state),
                                           {state.image, state.doc, link.RadioModel(), link.DataVersionText(),
                                            QStringLiteral("port %1").arg(state.settings.ComPortNumber), kind},
                                           state.settings.BackupsKept);
        if (!r.ok && status) status(r.error);
    };
    link.hooks.decorateWriteConfirmation = [&state](PromptRequest &req) { DescribeWrite(state, req); };
    link.hooks.imageAboutToBeWritten = [store] { store(BackupKind::Written); };
    link.hooks.imageRead = [&state, store] {
        store(BackupKind::Read);
        state.referenceImage = state.image;
        state.referenceName = QStringLiteral("the last read");
    };
}

} // namespace vl
