#pragma once
// Sub-commands of vl6200-cli. Each takes the arguments after its name and
// returns the process exit code; errors go to stderr.

#include "document/AppFolders.h"
#include "document/Settings.h"

#include <QStringList>

namespace vl {
struct DocumentRecord;
class ChannelTable;
} // namespace vl

namespace vlcli {

// The whole help text (--help).
QString ProgramUsage();
// The command's usage line on stdout (its --help); returns 0.
int help(const char *command);
// Wrong arguments: "vl6200-cli: <why>" when given, then the command's usage
// line, on stderr; returns 2.
int usage(const char *command, const QString &why = {});
// usage() for an argument the command does not take.
int badArgument(const char *command, const QString &argument);
// "vl6200-cli: <text>" on stderr; returns code.
int failure(const QString &text, int code = 1);

int cmdNew(const QStringList &args);
int cmdShow(const QStringList &args);
int cmdExport(const QStringList &args);
int cmdImport(const QStringList &args);
int cmdRead(const QStringList &args);
int cmdWrite(const QStringList &args);
int cmdApply(const QStringList &args);
int cmdSections(const QStringList &args);
int cmdBeep(const QStringList &args);

// Reads a data file pair after the recovery and the checks of an open (force:
// show what a refused pair holds anyway; forceOffered: the command has
// --force to name); false with a message for the user in error.
bool readPair(const QString &path, bool force, vl::DocumentRecord &rec, vl::ChannelTable &channels, QString &error,
              bool forceOffered = true);
int cmdPorts(const QStringList &args);
int cmdDoctor(const QStringList &args);
int cmdDiff(const QStringList &args);
int cmdBackups(const QStringList &args);
int cmdCsvExport(const QStringList &args);
int cmdCsvImport(const QStringList &args);
int cmdCheck(const QStringList &args);
int cmdPlans(const QStringList &args);

// The tool's folders; a --base-folder given keeps its settings and bindings
// to itself (empty: the folders the executable's place says).
vl::AppFolders ProgramFolders(const QString &givenBase);
// The settings file of those folders as the application reads it, never
// written; a warning on stderr names the keys it lacks a valid value for.
vl::Settings ProgramSettings(const vl::AppFolders &folders);
// sheet makes its own (GUI) application object: call it before any other is made.
int runSheet(int argc, char **argv);

} // namespace vlcli
