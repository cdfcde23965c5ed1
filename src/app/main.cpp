#include "app/GuiPrompt.h"
#include "app/ModMain.h"
#include "app/frmMain.h"

#include <QApplication>
#include <QFileInfo>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("vl6200"));
    QApplication::setApplicationVersion(QStringLiteral(VL_VERSION_TEXT));
    vl::InstallAppIcon();
    QApplication::setDesktopFileName(QStringLiteral("vl6200"));

    vl::AppState state;
    vl::GuiPrompt prompt;
    const QFileInfo exe(QApplication::applicationFilePath());
    vl::Startup(state, prompt, exe.absolutePath(), exe.fileName());
    vl::InstallCjkFont();

    vl::frmMain w(state, prompt);
    prompt.setParent(&w);
    w.Form_Load();
    w.show();
    return app.exec();
}
