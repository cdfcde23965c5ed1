// The yardstick of the start-up benchmark: an empty main window, nothing else,
// built with the same Qt and flags as the application and marked the same way.
#include "app/StartupMark.h"

#include <QApplication>
#include <QMainWindow>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QMainWindow w;
    vl::InstallStartupMark(w);
    w.show();
    return app.exec();
}
