#pragma once
// Backups of every read and write, and the differences shown with the write
// confirmation, wired onto the link's hooks of the main window.

#include "link/ModComm.h"
#include "state/AppState.h"

#include <QStringList>
#include <functional>

namespace vl {

QString BackupRootOf(const AppState &state);

// The confirmation's detail and rows for writing state.doc over the reference (if any).
void DescribeWrite(const AppState &state, PromptRequest &req);

// Adds the safety steps to the hooks already set; `status` shows a one-line
// report (a backup that could not be stored).
void WireWriteSafety(LinkEngine &link, AppState &state, std::function<void(const QString &)> status);

} // namespace vl
