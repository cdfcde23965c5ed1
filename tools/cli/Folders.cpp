#include "Commands.h"

#include <QCoreApplication>
#include <cstdio>

namespace vlcli {

vl::AppFolders ProgramFolders(const QString &givenBase)
{
    const QString exeFolder = QCoreApplication::applicationDirPath();
    vl::AppFolders folders = vl::ResolveAppFolders(exeFolder, vl::UserConfigFolder());
    if (!givenBase.isEmpty()) {
        folders.base = givenBase;
        folders.user.clear();
    }
    return folders;
}

vl::Settings ProgramSettings(const vl::AppFolders &folders)
{
    vl::Settings settings(folders.base);
    settings.userFolder = folders.user;
    const vl::Settings::Check check = settings.read();
    // A tool may run where no settings file was ever made: only a file that is there is worth a word.
    if (check.found && !check.invalid.isEmpty()) std::fprintf(stderr, "warning: %s\n", qPrintable(check.message()));
    return settings;
}

} // namespace vlcli
