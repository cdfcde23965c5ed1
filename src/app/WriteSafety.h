#pragma once
// Backups of every read and write, and the differences shown with the write
// confirmation, wired onto the link's hooks of the main window.

#include "link/Backups.h"
#include "link/ModComm.h"
#include "link/WriteVerify.h"
#include "state/AppState.h"

#include <QStringList>
#include <functional>

namespace vl {

QString BackupRootOf(const AppState &state);

// Stores the backup of a transfer of `link` (the port from the settings).
BackupResult StoreLinkBackup(const AppState &state, const MemoryImage &image, const RadioDocument &doc,
                             const LinkEngine &link, BackupKind kind);

// The confirmation's detail and rows for writing state.doc over the reference (if any).
void DescribeWrite(const AppState &state, PromptRequest &req);
// Adds the channel plan check of the chosen plans: its count to the detail's
// first paragraph, its findings as a list at the end.
void DescribePlanFindings(const AppState &state, PromptRequest &req);

// Where the bytes no field covers come from, asked before a write when no
// image of this radio is known (no read in this run, no backup chosen).
enum class WriteBase { Known, ReadFirst, NewestBackup, Anyway, Cancel };
// `newest` is the newest backup of this model (empty folder: none, and it is
// not offered).
WriteBase AskWriteBase(const AppState &state, Prompt &prompt, const BackupEntry &newest);

// Makes a backup's image the base of the next write and its reference; false
// with the reason when the backup cannot serve (damaged, another model).
bool UseBackupAsBase(AppState &state, const BackupEntry &backup, QString *error);
// The image just read from the radio becomes the base of the next write and its reference.
void UseReadAsBase(AppState &state, const MemoryImage &image);

// The verification's message: headline as the text, the advice and the places as the detail.
PromptRequest VerifyMessage(const VerifyOutcome &outcome);
// The one final message of a verified write: "Write Data Completed." once the
// radio holds what was sent; otherwise the verification's message, naming the
// backup that holds the radio's memory from before the write when there is one.
PromptRequest WriteResultMessage(const VerifyOutcome &outcome, const AppState &state);

// Adds the safety steps to the hooks already set; `status` shows a one-line
// report (a backup that could not be stored).
void WireWriteSafety(LinkEngine &link, AppState &state, std::function<void(const QString &)> status);

} // namespace vl
