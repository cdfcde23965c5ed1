#pragma once
// Start-up: work put off until the first frame, and measurement hooks that
// are inert unless their environment variables are set.
//
// VL_STARTUP_MARK=<launch time, CLOCK_MONOTONIC nanoseconds>: when the main
// window's first frame has been drawn and flushed, print
//   startup-mark ms=<since launch> rss_kb=<VmRSS> size=<width>x<height>
// on stdout and end the process at once (nothing is stored on the way out);
// with VL_STARTUP_SMAPS=<file> as well, /proc/self/smaps is copied there first.
// VL_STARTUP_TRACE=1: StartupTrace() prints each step's time on stderr, in ms
// since launch when VL_STARTUP_MARK carries it, else on the monotonic clock.

#include <functional>

class QWidget;

namespace vl {

// Runs work once, right after the window's first frame is on the screen:
// for what start-up need not do before the window shows.
void RunAfterFirstFrame(QWidget &window, std::function<void()> work);

void InstallStartupMark(QWidget &mainWindow);
void StartupTrace(const char *step);

// VmRSS of this process in kB from /proc/self/status; -1 when unreadable.
long ResidentKb();

} // namespace vl
