#include "app/GuiPrompt.h"
#include "app/ModMain.h"
#include "app/StartOptions.h"
#include "app/StartupMark.h"
#include "app/frmMain.h"
#include "document/Utf8Locale.h"

#include <QApplication>
#include <QFileInfo>

#include <cstdio>

int main(int argc, char **argv)
{
    vl::StartupTrace("main");
    vl::ChooseUtf8LocaleWhenUnset();
    {
        QStringList args;
        for (int i = 1; i < argc; ++i) args << QString::fromLocal8Bit(argv[i]);
        const vl::StartDecision start = vl::DecideStart(args, vl::DisplayEnv::FromProcess());
        if (start.action != vl::StartDecision::Run) {
            std::fputs(start.text.toLocal8Bit().constData(), start.action == vl::StartDecision::Print ? stdout : stderr);
            return start.action == vl::StartDecision::Print ? 0 : 1;
        }
    }
    QApplication app(argc, argv);
    vl::StartupTrace("QApplication");
    QApplication::setApplicationName(QStringLiteral("vl6200"));
    QApplication::setApplicationVersion(QStringLiteral(VL_VERSION_TEXT));
    QApplication::setDesktopFileName(QStringLiteral("vl6200"));

    vl::AppState state;
    vl::GuiPrompt prompt;
    const QFileInfo exe(QApplication::applicationFilePath());
    vl::Startup(state, prompt, exe.absolutePath(), exe.fileName());
    vl::StartupTrace("Startup");
    // The CJK font is looked for when Chinese is chosen (the start is always in English).

    vl::frmMain w(state, prompt);
    prompt.setParent(&w);
    vl::StartupTrace("frmMain built");
    w.Form_Load();
    vl::StartupTrace("Form_Load");
    // The icon needs the image plugins: the frame comes first.
    vl::RunAfterFirstFrame(w, [] { vl::InstallAppIcon(); });
    QStringList ignored;
    const QString file = vl::DataFileFromArguments(QCoreApplication::arguments().mid(1), &ignored);
    if (!ignored.isEmpty())
        std::fprintf(stderr, "vl6200: opens one file per window; not opened: %s\n",
                     ignored.join(QStringLiteral(", ")).toLocal8Bit().constData());
    // After the frame, so that a question about the file has a window to sit on.
    if (!file.isEmpty()) vl::RunAfterFirstFrame(w, [&w, file] { w.OpenFileAtStart(file); });
    vl::InstallStartupMark(w);
    w.show();
    vl::StartupTrace("shown");
    return app.exec();
}
