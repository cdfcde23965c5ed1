#include "Commands.h"

#include <QCoreApplication>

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

} // namespace vlcli
