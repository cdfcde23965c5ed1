// The yardstick of the start-up benchmark: an empty main window, nothing else,
// built with the same Qt and flags as the application and marked the same way.
//   bench_startup_bare [--size WxH]   (Qt's own size for an empty window without it)
#include "app/StartupMark.h"

#include <QApplication>
#include <QMainWindow>

int main(int argc, char **argv)
{
    vl::StartupTrace("main");
    QApplication app(argc, argv);
    vl::StartupTrace("QApplication");
    QMainWindow w;
    const QStringList args = QApplication::arguments();
    if (const qsizetype i = args.indexOf(QStringLiteral("--size")); i > 0 && i + 1 < args.size()) {
        const QStringList wh = args[i + 1].split(QLatin1Char('x'));
        if (wh.size() == 2 && wh[0].toInt() > 0 && wh[1].toInt() > 0) w.resize(wh[0].toInt(), wh[1].toInt());
    }
    vl::InstallStartupMark(w);
    w.show();
    vl::StartupTrace("shown");
    return app.exec();
}
