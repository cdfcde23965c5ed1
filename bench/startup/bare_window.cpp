// The yardstick of the start-up benchmark: an empty main window, nothing else,
// built with the same Qt and flags as the application and marked the same way.
//   bench_startup_bare [--size WxH]   (Qt's own size for an empty window without it)
#include "ShowMarked.h"

#include <QApplication>
#include <QMainWindow>

int main(int argc, char **argv)
{
    vl::StartupTrace("main");
    QApplication app(argc, argv);
    vl::StartupTrace("QApplication");
    QMainWindow w;
    ShowMarked(w);
    return app.exec();
}
