#pragma once
// Where a program finds its files, from the folder of its executable.
//
//   staged build or unpacked folder: <dir>/bin/<program>, base folder <dir>
//     (Version.ini, language/mysetup.ini, ports/), Init/ and PIC/ in <dir>/bin
//   installed:  <prefix>/bin/<program>, base folder <prefix>/share/vl6200
//     (Version.ini, Init/, PIC/, the default language/mysetup.ini)
//
// An installed program, or one whose base folder cannot take the settings,
// keeps the settings file and ports/ in the user's folder (~/.config/vl6200)
// and never writes under its own folders.

#include <QString>
#include <QtGlobal>

namespace vl {

struct AppFolders {
    QString base;      // Version.ini, version folders, the settings file beside the program
    QString resources; // Init/ and PIC/
    QString user;      // per-user settings file and ports/ (before the base folder's); empty: none
    bool installed = false;

    QString settingsFile() const;     // <user>/mysetup.ini, or <base>/language/mysetup.ini
    QString defaultSettings() const;  // <base>/language/mysetup.ini
};

// The user's folder for settings, shared by every program of the suite.
QString UserConfigFolder();

// userConfig: UserConfigFolder() in the programs, a scratch folder in tests.
AppFolders ResolveAppFolders(const QString &executableFolder, const QString &userConfig);

// Creates the user's settings file from the default when it does not exist
// yet (nothing to do when the base folder keeps the settings). false with a
// reason when the folder or file cannot be created.
bool PrepareUserSettings(const AppFolders &folders, QString *reason = nullptr);

// A part of the program kept out of start-up in a library of its own (audio,
// printing), loaded on first use: beside the executable in a staged build, in
// <prefix>/lib/<multiarch>/vl6200 when installed. The library stays loaded, so what it
// makes may live as long as the program. nullptr when the library or the
// symbol is missing.
QFunctionPointer ResolveSideLibrary(const QString &executableFolder, const QString &fileName, const char *symbol);

} // namespace vl
