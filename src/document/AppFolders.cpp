#include "document/AppFolders.h"

#include "document/FileAccess.h"
#include "document/ModFun.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLibrary>
#include <QStandardPaths>

namespace vl {

namespace {

const QString kShared = QStringLiteral("share/vl6200");
// What a settings file may be: the one the programs write is a few hundred bytes.
constexpr qint64 kMaxSettingsBytes = 1024 * 1024;

// The settings can stay beside the program when the file may be written; it
// is replaced whole, so its folder (or the base folder that would get it) too.
bool settingsWritable(const QString &base)
{
    const QFileInfo file(QDir(base).filePath(QStringLiteral("language/mysetup.ini")));
    const QFileInfo language(file.absolutePath());
    const QFileInfo folder = language.exists() ? language : QFileInfo(base);
    if (!folder.isDir() || !folder.isWritable()) return false;
    return !file.exists() || (file.isFile() && file.isWritable());
}

} // namespace

QString AppFolders::settingsFile() const
{
    return user.isEmpty() ? defaultSettings() : QDir(user).filePath(QStringLiteral("mysetup.ini"));
}

QString AppFolders::defaultSettings() const { return QDir(base).filePath(QStringLiteral("language/mysetup.ini")); }

QString UserConfigFolder()
{
    // The generic location, so the application and the command-line tool share one file.
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/vl6200");
}

AppFolders ResolveAppFolders(const QString &executableFolder, const QString &userConfig)
{
    AppFolders f;
    const QString parent = ParentFolder(executableFolder);
    const QString shared = QDir(parent).filePath(kShared);
    // A folder with its own Version.ini is a staged build or an unpacked copy,
    // even when it also holds a share/ folder.
    f.installed = !QFileInfo::exists(QDir(parent).filePath(QStringLiteral("Version.ini"))) && QFileInfo(shared).isDir();
    f.base = f.installed ? shared : parent;
    f.resources = f.installed ? shared : executableFolder;
    if (f.installed || !settingsWritable(f.base)) f.user = userConfig;
    return f;
}

bool PrepareUserSettings(const AppFolders &folders, QString *reason)
{
    auto fail = [&](const QString &why) {
        if (reason) *reason = why;
        return false;
    };
    if (folders.user.isEmpty()) return true;
    if (!QDir().mkpath(folders.user))
        return fail(QStringLiteral("Cannot create the folder %1.").arg(QDir::toNativeSeparators(folders.user)));
    const QString file = folders.settingsFile();
    if (QFileInfo::exists(file)) return true;
    // Without a default the settings start from the built-in values and are written on first use.
    if (!QFileInfo::exists(folders.defaultSettings())) return true;
    // Read through the bounded reader: a pipe or a device in its place would
    // hold the start for ever.
    QByteArray content;
    QString why;
    if (!ReadFileContents(folders.defaultSettings(), kMaxSettingsBytes, content, &why))
        return fail(QStringLiteral("The settings file %1 cannot be used (%2); the settings start from the built-in values.")
                        .arg(QDir::toNativeSeparators(folders.defaultSettings()), why));
    if (!WriteFileContents(file, content, Privacy::Shared, &why))
        return fail(QStringLiteral("Cannot create the settings file %1 (%2).").arg(QDir::toNativeSeparators(file), why));
    return true;
}

QFunctionPointer ResolveSideLibrary(const QString &executableFolder, const QString &fileName, const char *symbol)
{
    for (const QString &folder : {executableFolder, executableFolder + QStringLiteral("/../" VL_PRIVATE_LIBDIR)}) {
        const QString path = QDir(folder).filePath(fileName);
        if (!QFileInfo::exists(path)) continue;
        QLibrary lib(path);
        return lib.resolve(symbol);
    }
    return nullptr;
}

} // namespace vl
