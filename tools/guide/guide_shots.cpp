// Pictures of the windows for the user guide, drawn off screen so that they
// come out the same on every machine: the main window with each editor in
// front, and the port dialog. Run by tools/screenshot.sh --guide.
// With --all, every other window and dialog too; --dark and --font-scale
// show them as a desktop with a dark palette or a large font would.
//
// Usage: vl6200-guide-shots [--all] [--dark] [--font-scale=F] BIN_DIR DATA.dat OUT_DIR
//   BIN_DIR  the staged bin/ folder (language files and pictures beside it)

#include "ShotFile.h"

#include "app/FrmBackups.h"
#include "app/FrmProgress.h"
#include "app/ModMain.h"
#include "app/WriteReview.h"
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
#include <QPalette>
#include <QPixmap>
#include <QStyleFactory>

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

void settle() { vl::shots::settle(); }
bool save(QWidget &w, const QString &file) { return vl::shots::save(w, file, "vl6200-guide-shots"); }

// A dark desktop palette, as a dark theme hands it to the program.
QPalette DarkPalette()
{
    QPalette p;
    const QColor window(45, 45, 48), base(30, 30, 30), text(230, 230, 230), disabled(127, 127, 127);
    p.setColor(QPalette::Window, window);
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Base, base);
    p.setColor(QPalette::AlternateBase, window);
    p.setColor(QPalette::ToolTipBase, base);
    p.setColor(QPalette::ToolTipText, text);
    p.setColor(QPalette::PlaceholderText, disabled);
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::Button, window);
    p.setColor(QPalette::ButtonText, text);
    p.setColor(QPalette::BrightText, Qt::red);
    p.setColor(QPalette::Light, QColor(75, 75, 78));
    p.setColor(QPalette::Midlight, QColor(60, 60, 63));
    p.setColor(QPalette::Mid, QColor(35, 35, 37));
    p.setColor(QPalette::Dark, QColor(20, 20, 22));
    p.setColor(QPalette::Shadow, Qt::black);
    p.setColor(QPalette::Highlight, QColor(42, 130, 218));
    p.setColor(QPalette::HighlightedText, Qt::black);
    p.setColor(QPalette::Link, QColor(42, 130, 218));
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, disabled);
    return p;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("vl6200"));
    QStringList args = QCoreApplication::arguments().mid(1);
    bool all = false;
    for (int i = int(args.size()) - 1; i >= 0; --i) {
        const QString a = args[i];
        if (a == QStringLiteral("--all")) {
            all = true;
        } else if (a == QStringLiteral("--dark")) {
            QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
            QApplication::setPalette(DarkPalette());
        } else if (a.startsWith(QStringLiteral("--font-scale="))) {
            QFont f = QApplication::font();
            f.setPointSizeF(f.pointSizeF() * a.mid(13).toDouble());
            QApplication::setFont(f);
        } else {
            continue;
        }
        args.removeAt(i);
    }
    if (args.size() != 3) {
        std::fputs("Usage: vl6200-guide-shots [--all] [--dark] [--font-scale=F] BIN_DIR DATA.dat OUT_DIR\n", stderr);
        return 2;
    }
    const QString bin = args[0];
    const QString data = args[1];
    const QString out = args[2];
    if (!QDir().mkpath(out)) return 1;

    vl::AppState state;
    DefaultAnswers prompt;
    vl::Startup(state, prompt, bin, QStringLiteral("vl6200"));
    vl::frmMain w(state, prompt);
    bool ok = true;
    w.execDialog = [&](QDialog &dlg) {
        dlg.show();
        const QString name = dlg.objectName() == QStringLiteral("FrmComSet") ? QStringLiteral("ports") : dlg.objectName();
        ok = save(dlg, out + QStringLiteral("/shot-") + name + QStringLiteral(".png")) && ok;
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
    if (all) {
        w.mnuToolsCheckPlan_Click();
        settle();
        ok = save(w, out + QStringLiteral("/shot-plancheck.png")) && ok;
        w.CloseAllChildren();
        FrmBackups backups(state, prompt, nullptr, &w);
        backups.show();
        ok = save(backups, out + QStringLiteral("/shot-backups.png")) && ok;
        w.mnuLanguage_Click();
        w.mnuHelpAbout_Click();
        w.mnuFileNewFromPlan_Click();
        vl::FrmProgress progress(1, state.settings.LanguageIndex);
        progress.show();
        ok = save(progress, out + QStringLiteral("/shot-progress.png")) && ok;
        vl::CheckItem radioSide;
        radioSide.unit = 0;
        radioSide.radioChanged = true;
        radioSide.radioRows = {vl::DiffRow{vl::DiffRow::Kind::Changed, QString(), QStringLiteral("Mic"), "1", "5", {}, false}};
        vl::WriteReview review({radioSide});
        review.show();
        ok = save(review, out + QStringLiteral("/shot-writereview.png")) && ok;
    }
    return ok ? 0 : 1;
}
