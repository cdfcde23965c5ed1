#pragma once
// File menu: the channels as CSV, ours or the CHIRP dialect, and back. The
// checks and the import itself are core code (document/ChannelCsv,
// document/ChirpCsv); this asks for the file and reports.

#include "document/Prompt.h"
#include "state/AppState.h"

#include <functional>

namespace vl {

class ChildHost;

// "Channel CSV" first, "CHIRP CSV" second: the file type chosen picks the dialect.
QString CsvFileFilter();

// True when a file was written.
bool ExportChannelsCsv(AppState &state, Prompt &prompt);
// True when the document changed; `refreshWindows` then lets the open windows show it.
// A CHIRP list goes into the group the channel window shows (`host` says
// whether it is open), or, with the window closed, the document's current
// group after a question.
bool ImportChannelsCsv(AppState &state, Prompt &prompt, ChildHost *host, const std::function<void()> &refreshWindows);

} // namespace vl
