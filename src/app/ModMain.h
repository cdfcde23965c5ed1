#pragma once
// Start-up of the application: everything main() does before the main window;
// and small pieces the shell's windows share.

#include "state/AppState.h"

class QDialog;
class QDialogButtonBox;
class QPushButton;

namespace vl {

// Version list, number format, settings file and the default document, in that order.
void Startup(AppState &state, Prompt &prompt, const QString &executableFolder, const QString &executableName);

// Makes the Chinese captions render with a CJK font where one is installed.
void InstallCjkFont();

// The application's icon on every window (and in the desktop's task list).
void InstallAppIcon();

// The OK (default) and Cancel buttons of a small dialog, named as its form
// names them and placed in a button box with the accept and reject roles.
// Captions come from CaptionDialogButtons.
QDialogButtonBox *OkCancelButtons(QDialog &dialog, const char *okName, QPushButton *&ok, const char *cancelName,
                                  QPushButton *&cancel);

} // namespace vl
