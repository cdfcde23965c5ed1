#pragma once
// A staged install in a temporary folder (bin/, language/mysetup.ini,
// Version.ini, bin/PIC) and an AppState started against it; the main window
// on it, and the read -> edit -> write session against the radio simulator.

#include "state/AppState.h"
#include "app/ModMain.h"
#include "app/frmMain.h"
#include "common/RadioSimulator.h"
#include "common/ScriptedPrompt.h"
#include "common/TestIo.h"
#include "common/WaitFor.h"
#include "document/ModFreFile.h"
#include "document/ModInitV.h"
#include "link/ModCommFun.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QTimer>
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

// The radio simulator bound as ports/COM<port> of a stage.
struct SimulatedRadio : RadioSimulator {
    bool start(const Stage &stage, int port, const QStringList &args)
    {
        QDir().mkpath(stage.base() + QStringLiteral("/ports"));
        return RadioSimulator::start(args, stage.base() + QStringLiteral("/ports/COM%1").arg(port));
    }
};

// Read -> edit in a window -> write through the main window's menus, against
// the simulator as COM7 of a stage of its own. Each test makes its own: no
// radio, file or window is left over from another.
struct RadioSession {
    Stage stage{kSimulatorPortSettings};
    SimulatedRadio sim;
    ScriptedPrompt prompt; // every question answered OK unless scripted
    std::unique_ptr<AppState> state;
    std::unique_ptr<frmMain> w;

    ~RadioSession()
    {
        if (state) CopyToSavedImage(state->doc); // the window closes without the modified question
        w.reset();
    }

    // The template document, which the tests change into what the radio holds.
    RadioDocument templateDocument() const
    {
        RadioDocument doc;
        BuildNewDocument(doc, TemplatePath(stage.bin()));
        return doc;
    }
    // The radio's memory holding `doc`; bytes no packer writes come from `base`.
    static MemoryImage packed(RadioDocument doc, MemoryImage base = {})
    {
        PrefillImage(base);
        DocumentToImage(doc, base);
        return base;
    }
    // The simulator holding `radio` (radio.raw), saving what it holds to saved.raw.
    bool startRadio(const MemoryImage &radio, const QStringList &extra = {})
    {
        return writeFile(stage.file("radio.raw"), radio.transferBytes())
            && sim.start(stage, 7, QStringList{"--image", stage.file("radio.raw"), "--save", stage.file("saved.raw")} + extra);
    }
    // The main window as the user first sees it, on a fresh start.
    frmMain &open()
    {
        w.reset();
        state = stage.start(prompt);
        w = std::make_unique<frmMain>(*state, prompt);
        w->Form_Load();
        w->show();
        return *w;
    }
    // Nothing of a transfer runs or shows any more.
    bool idle() const
    {
        return !w->TimerWrite->isActive() && !w->link().running() && !w->progressWindow() && !w->writeSteps().running();
    }
    // The menu commands, returning once they are over (false: still running after ms).
    bool read(int ms = 60000)
    {
        w->mnuReadFromRadio_Click();
        return waitFor([this] { return idle(); }, ms);
    }
    bool write(int ms = 60000)
    {
        w->mnuWriteToRadio_Click();
        return waitFor([this] { return idle(); }, ms);
    }
    // What the radio holds now (its transfer bytes); the simulator is stopped for it.
    QByteArray radioHolds()
    {
        sim.stop();
        return readFile(stage.file("saved.raw")).left(kTransferEnd);
    }
};

} // namespace vl::test
