#pragma once
// A staged install in a temporary folder (bin/, language/mysetup.ini,
// Version.ini, bin/PIC) and an AppState started against it.

#include "state/AppState.h"
#include "app/ModMain.h"
#include "app/frmMain.h"
#include "common/ScriptedPrompt.h"
#include "common/TestIo.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <memory>

namespace vl::test {

// Settings whose port 7 is where the tests' simulated radio is linked.
inline constexpr char kSimulatorPortSettings[] = "[language]\nIsFirstRun=0\ncomPort=7\nHandshaking=0\nStopBit=1\n";

struct Stage {
    QTemporaryDir dir;
    QString base() const { return dir.path(); }
    QString bin() const { return dir.path() + QStringLiteral("/bin"); }
    QString settingsFile() const { return dir.path() + QStringLiteral("/language/mysetup.ini"); }
    QString file(const char *name) const { return dir.path() + QLatin1Char('/') + QLatin1String(name); }

    explicit Stage(const QByteArray &settings = "[language]\nIsFirstRun=0\ncomPort=4\nHandshaking=0\nStopBit=1\n",
                   bool withPictures = true)
    {
        QDir().mkpath(bin());
        writeFile(settingsFile(), settings);
        writeFile(base() + QStringLiteral("/Version.ini"),
                  "[Version]\nCurrentVersion=V200\nSoftVersionCount=1\nFirmVersionCount=1\n"
                  "[Soft]\nVersion0=V200\n[Firm]\nFirm0=V200V200\n");
        // The libraries the program loads on first use sit beside it, as in the staged build.
        for (const char *lib : {"libvl6200-print.so"})
            QFile::link(qEnvironmentVariable("VL_STAGE_DIR") + QStringLiteral("/bin/") + QLatin1String(lib),
                        bin() + QLatin1Char('/') + QLatin1String(lib));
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

// The main window as the user first sees it, loaded and shown; the dialogs
// it would run modally are declined.
inline std::unique_ptr<frmMain> OpenMainWindow(AppState &state, Prompt &prompt)
{
    auto w = std::make_unique<frmMain>(state, prompt);
    w->execDialog = [](QDialog &) { return int(QDialog::Rejected); };
    w->Form_Load();
    w->show();
    return w;
}

// The radio simulator on a pseudo-terminal, bound as ports/COM<port> of a stage.
struct SimulatedRadio {
    QProcess process;
    ~SimulatedRadio() { stop(); }
    bool start(const Stage &stage, int port, const QStringList &args)
    {
        stop();
        QDir().mkpath(stage.base() + QStringLiteral("/ports"));
        process.start(qEnvironmentVariable("VL_STAGE_DIR") + QStringLiteral("/bin/vl6200-radio-sim"),
                      args + QStringList{QStringLiteral("--link"), stage.base() + QStringLiteral("/ports/COM%1").arg(port)});
        return process.waitForStarted(5000) && process.waitForReadyRead(5000) && process.readLine().startsWith("/dev/");
    }
    void stop()
    {
        if (process.state() == QProcess::NotRunning) return;
        process.terminate();
        process.waitForFinished(5000);
    }
};

} // namespace vl::test
