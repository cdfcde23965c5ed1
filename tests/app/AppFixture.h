#pragma once
// A staged install in a temporary folder (bin/, language/mysetup.ini,
// Version.ini, bin/PIC) and an AppState started against it.

#include "state/AppState.h"
#include "app/ModMain.h"
#include "common/ScriptedPrompt.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <memory>

namespace vl::test {

inline bool WriteText(const QString &path, const QByteArray &text)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(text) == text.size();
}

inline QByteArray ReadAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

struct Stage {
    QTemporaryDir dir;
    QString base() const { return dir.path(); }
    QString bin() const { return dir.path() + QStringLiteral("/bin"); }
    QString settingsFile() const { return dir.path() + QStringLiteral("/language/mysetup.ini"); }

    explicit Stage(const QByteArray &settings = "[language]\nIsFirstRun=0\ncomPort=4\nHandshaking=0\nStopBit=1\n",
                   bool withPictures = true)
    {
        QDir().mkpath(bin());
        WriteText(settingsFile(), settings);
        WriteText(base() + QStringLiteral("/Version.ini"),
                  "[Version]\nCurrentVersion=V200\nSoftVersionCount=1\nFirmVersionCount=1\n"
                  "[Soft]\nVersion0=V200\n[Firm]\nFirm0=V200V200\n");
        if (withPictures) {
            const QString src = qEnvironmentVariable("VL_SOURCE_DIR") + QStringLiteral("/resources/PIC/");
            QDir().mkpath(bin() + QStringLiteral("/PIC"));
            for (const char *f : {"BK_1.jpg", "BK_2.jpg"})
                QFile::copy(src + QLatin1String(f), bin() + QStringLiteral("/PIC/") + QLatin1String(f));
        }
    }

    std::unique_ptr<AppState> start(ScriptedPrompt &prompt) const
    {
        auto state = std::make_unique<AppState>();
        Startup(*state, prompt, bin(), QStringLiteral("vl6200"));
        state->backupRoot = base() + QStringLiteral("/backups"); // never the user's own folder
        return state;
    }
};

} // namespace vl::test
