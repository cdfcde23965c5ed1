#pragma once
// Start-up of the application: everything main() does before the main window.

#include "app/AppState.h"
#include "document/ModFun.h" // BaseFolder

namespace vl {

// Version list, number format, settings file and the default document, in that order.
void Startup(AppState &state, Prompt &prompt, const QString &executableFolder, const QString &executableName);

// Makes the Chinese captions render with a CJK font where one is installed.
void InstallCjkFont();

// The application's icon on every window (and in the desktop's task list).
void InstallAppIcon();

} // namespace vl
