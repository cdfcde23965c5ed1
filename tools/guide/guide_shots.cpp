// Pictures of the windows for the user guide, drawn off screen so that they
// come out the same on every machine: the main window with each editor in
// front, and the port dialog. Run by tools/screenshot.sh --guide.
//
// Usage: vl6200-guide-shots BIN_DIR DATA.dat OUT_DIR
//   BIN_DIR  the staged bin/ folder (language files and pictures beside it)

#include "app/ModMain.h"
#include "app/frmMain.h"
#include "document/Prompt.h"
#include "state/AppState.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QEventLoop>
#include <QImage>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPixmap>

#include <cstdio>

namespace {

// Nothing is asked while the pictures are made: every question takes its default.
class DefaultAnswers final : public vl::Prompt {
public:
    vl::Answer ask(const vl::PromptRequest &req) override
    {
        std::fprintf(stderr, "vl6200-guide-shots: answered a question with its default: %s\n",
                     req.text.toLocal8Bit().constData());
        switch (req.buttons) {
        case vl::Buttons::YesNo:
        case vl::Buttons::YesNoCancel: return vl::Answer::No;
        case vl::Buttons::RetryCancel:
        case vl::Buttons::OKCancel: return vl::Answer::Cancel;
        case vl::Buttons::OK: break;
        }
        return vl::Answer::OK;
    }
    QString openFileName(const QString &, const QString &, const QString &) override { return {}; }
    QString saveFileName(const QString &, const QString &, const QString &) override { return {}; }
};

void settle()
{
    for (int i = 0; i < 20; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

bool save(QWidget &w, const QString &file)
{
    settle();
    const QImage image = w.grab().toImage();
    if (image.isNull() || !image.save(file, "PNG", 9)) {
        std::fprintf(stderr, "vl6200-guide-shots: could not write %s\n", file.toLocal8Bit().constData());
        return false;
    }
    std::printf("%s\n", file.toLocal8Bit().constData());
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 4) {
        std::fputs("Usage: vl6200-guide-shots BIN_DIR DATA.dat OUT_DIR\n", stderr);
        return 2;
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("vl6200"));
    const QString bin = QString::fromLocal8Bit(argv[1]);
    const QString data = QString::fromLocal8Bit(argv[2]);
    const QString out = QString::fromLocal8Bit(argv[3]);
    if (!QDir().mkpath(out)) return 1;

    vl::AppState state;
    DefaultAnswers prompt;
    vl::Startup(state, prompt, bin, QStringLiteral("vl6200"));
    vl::frmMain w(state, prompt);
    bool ok = true;
    w.execDialog = [&](QDialog &dlg) {
        dlg.show();
        ok = save(dlg, out + QStringLiteral("/shot-ports.png")) && ok;
        return int(QDialog::Rejected);
    };
    w.Form_Load();
    w.show();
    settle();
    // A 1366x768 screen less its panel: the size most users see.
    w.setWindowState(Qt::WindowNoState);
    w.resize(1366, 730);
    settle();
    w.OpenFileAtStart(data);
    settle();

    struct Shot {
        const char *file;
        void (vl::frmMain::*open)();
    };
    const Shot shots[] = {
        {"shot-channels.png", &vl::frmMain::mnuChannelInfo_Click},
        {"shot-options.png", &vl::frmMain::mnuOptFeature_Click},
        {"shot-weather.png", &vl::frmMain::mnuTVChannel_Click},
        {"shot-rogerbeep.png", &vl::frmMain::mnuToneTips_Click},
    };
    for (const Shot &s : shots) {
        w.CloseAllChildren();
        (w.*s.open)();
        settle();
        if (auto *area = w.findChild<QMdiArea *>())
            if (QMdiSubWindow *sub = area->activeSubWindow()) sub->move(0, 0);
        ok = save(w, out + QLatin1Char('/') + QLatin1String(s.file)) && ok;
    }
    w.CloseAllChildren();
    w.mnuComm_Click();
    return ok ? 0 : 1;
}
