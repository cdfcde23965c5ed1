// What the application's first frame costs in Qt alone: the same window made
// of plain widgets with placeholder texts and no application behind it — menu
// bar with seven menus, toolbar, navigation tree, MDI area and status bar, and
// one child window holding the channel window's controls (three group boxes,
// 26 combo boxes with short lists, the labels, a 3-column grid of 16 rows, a
// close button) in the forms' font. Marked like the other two programs.
//   bench_startup_floor [--size WxH] [--no-child]
// --no-child leaves the child window out: the main window alone.
#include "ShowMarked.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTableWidget>
#include <QToolBar>
#include <QTreeWidget>

int main(int argc, char **argv)
{
    vl::StartupTrace("main");
    QApplication app(argc, argv);
    vl::StartupTrace("QApplication");
    QMainWindow w;
    for (const char *title : {"&File", "&Edit", "&Program", "&Setup", "&View", "&Window", "&Help"}) {
        QMenu *m = w.menuBar()->addMenu(QString::fromLatin1(title));
        for (int i = 0; i < 5; ++i) m->addAction(QStringLiteral("Entry %1").arg(i));
    }
    QToolBar *tb = w.addToolBar(QStringLiteral("tools"));
    for (int i = 0; i < 8; ++i) tb->addAction(QStringLiteral("B%1").arg(i));

    auto *central = new QWidget;
    auto *row = new QHBoxLayout(central);
    row->setContentsMargins(0, 0, 0, 0);
    auto *tree = new QTreeWidget;
    tree->setHeaderHidden(true);
    tree->setFixedWidth(200);
    auto *root = new QTreeWidgetItem(tree, QStringList(QStringLiteral("Radio")));
    for (int i = 0; i < 4; ++i) new QTreeWidgetItem(root, QStringList(QStringLiteral("Node %1").arg(i)));
    root->setExpanded(true);
    row->addWidget(tree);
    auto *mdi = new QMdiArea;
    row->addWidget(mdi, 1);
    w.setCentralWidget(central);
    w.statusBar()->addWidget(new QLabel(QStringLiteral("Ready")), 1);
    w.statusBar()->addPermanentWidget(new QLabel(QStringLiteral("HAM")));
    w.statusBar()->addPermanentWidget(new QLabel(QStringLiteral("12:00")));

    if (QApplication::arguments().contains(QStringLiteral("--no-child"))) {
        ShowMarked(w);
        return app.exec();
    }
    auto *child = new QWidget;
    child->setFont(QFont(QStringLiteral("Arial"), 9));
    child->resize(783, 617);
    const auto combo = [](QWidget *parent, int x, int y, int width) {
        auto *c = new QComboBox(parent);
        c->addItems({QStringLiteral("Off"), QStringLiteral("On"), QStringLiteral("Low"), QStringLiteral("High")});
        c->setGeometry(x, y, width, 21);
        return c;
    };
    combo(child, 8, 32, 217);
    auto *outer = new QGroupBox(QStringLiteral("Group"), child);
    outer->setGeometry(8, 64, 769, 497);
    combo(outer, 64, 27, 57);
    combo(outer, 224, 27, 81);
    auto *inner = new QGroupBox(QStringLiteral("Channels"), outer);
    inner->setGeometry(8, 64, 761, 429);
    for (int i = 0; i < 7; ++i) {
        combo(inner, 136, 24 + i * 24, 105);
        (new QLabel(QStringLiteral("Setting %1").arg(i), inner))->move(8, 27 + i * 24);
    }
    auto *grid = new QTableWidget(16, 3, inner);
    grid->verticalHeader()->hide();
    grid->setGeometry(256, 16, 248, 380);
    for (int r = 0; r < 16; ++r)
        for (int c = 0; c < 3; ++c)
            grid->setItem(r, c, new QTableWidgetItem(c == 0 ? QString::number(r + 1) : QString()));
    auto *panel = new QGroupBox(QStringLiteral("Channel"), inner);
    panel->setGeometry(512, 16, 241, 400);
    for (int i = 0; i < 16; ++i) {
        combo(panel, 80, 24 + i * 24, 137)->setVisible(i < 14);
        (new QLabel(QStringLiteral("Item %1").arg(i), panel))->move(8, 27 + i * 24);
    }
    (new QPushButton(QStringLiteral("Close"), child))->setGeometry(680, 575, 90, 28);
    mdi->addSubWindow(child)->show();
    vl::StartupTrace("built");
    ShowMarked(w);
    return app.exec();
}
