#pragma once
// What the command line asks before any window exists. --help and --version
// need no display, and a start without a display says what it needs instead
// of letting the platform plugin abort the program.

#include <QString>
#include <QStringList>

namespace vl {

struct StartDecision {
    enum Action { Run, Print, Fail } action = Run;
    QString text; // printed on stdout (Print) or stderr (Fail), one line or the usage
};

// args: argv without the program name. displayEnv: the variables that pick
// and reach a display (QT_QPA_PLATFORM, DISPLAY, WAYLAND_DISPLAY), read by
// the caller so that tests can hand in their own.
struct DisplayEnv {
    QString platform, display, waylandDisplay;
    static DisplayEnv FromProcess();
};

StartDecision DecideStart(const QStringList &args, const DisplayEnv &env);

// The data file named on the command line (args after Qt took its own
// options): the first name, a channel file (.fre) standing for its data file.
// Every start is a window of its own; further names are listed in *ignored.
QString DataFileFromArguments(const QStringList &args, QStringList *ignored = nullptr);

} // namespace vl
