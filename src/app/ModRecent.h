#pragma once
// The recent-files list of the File menu, kept in the per-user settings store.

#include <QStringList>

namespace vl {

constexpr int kRecentFilesMax = 8;

// Most recent first; files that no longer exist are left out.
QStringList RecentFiles();
// Puts path at the top (once, compared as absolute paths) and keeps the last kRecentFilesMax.
void RememberRecentFile(const QString &path);

} // namespace vl
