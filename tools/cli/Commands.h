#pragma once
// Sub-commands of vl6200-cli. Each takes the arguments after its name and
// returns the process exit code; errors go to stderr.

#include <QStringList>

namespace vlcli {

int cmdNew(const QStringList &args);
int cmdShow(const QStringList &args);
int cmdExport(const QStringList &args);
int cmdImport(const QStringList &args);
int cmdRead(const QStringList &args);
int cmdWrite(const QStringList &args);
int cmdDiff(const QStringList &args);
int cmdBackups(const QStringList &args);

} // namespace vlcli
