// What a screen reader finds in each window: the accessibility tree walked
// through QAccessible, as the desktop's bridge walks it.

#include "AppFixture.h"
#include "app/AboutBox.h"
#include "app/FrmAbout2.h"
#include "app/FrmBackups.h"
#include "app/FrmComSet.h"
#include "app/FrmNewFromPlan.h"
#include "app/FrmPlanCheck.h"
#include "app/FrmProgress.h"
#include "app/FrmSetLanguage.h"
#include "app/WriteReview.h"
#include "app/frmAbout.h"
#include "document/ChannelPlan.h"
#include "editors/common/FlexGrid.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QGroupBox>
#include <QKeySequence>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QDialog>
#include <QTest>

using namespace vl;
using vl::test::ScriptedPrompt;
using vl::test::Stage;

namespace {

QString stripAmp(QString s)
{
    s.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    s.remove(QLatin1Char('&'));
    s.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    return s.trimmed();
}

// Controls that show a value: their own text is what they hold, not what they are.
bool showsValue(QAccessible::Role role)
{
    switch (role) {
    case QAccessible::ComboBox:
    case QAccessible::EditableText:
    case QAccessible::SpinBox:
    case QAccessible::Table:
    case QAccessible::Tree:
    case QAccessible::List:
    case QAccessible::Slider:
        return true;
    default:
        return false;
    }
}

// The name a screen reader announces: the accessible name set on the control,
// else, for buttons and boxes, their own caption, else the first control that
// labels it (a buddy label comes before the frame the control sits in).
QString announcedName(QAccessibleInterface *iface)
{
    auto *w = qobject_cast<QWidget *>(iface->object());
    if (w && !w->accessibleName().isEmpty()) return w->accessibleName();
    if (!showsValue(iface->role()))
        if (const QString own = stripAmp(iface->text(QAccessible::Name)); !own.isEmpty()) return own;
    const auto labels = iface->relations(QAccessible::Label);
    for (const auto &rel : labels)
        if (rel.first) {
            if (auto *box = qobject_cast<QGroupBox *>(rel.first->object())) return stripAmp(box->title());
            const QString t = stripAmp(rel.first->text(QAccessible::Name));
            if (!t.isEmpty()) return t;
        }
    return {};
}

struct A11yFinding {
    QString control;
    QString problem;
};

void walk(QAccessibleInterface *iface, const QStringList &frameCaptions, QList<A11yFinding> &out, int depth = 0)
{
    if (!iface || depth > 40) return;
    auto *w = qobject_cast<QWidget *>(iface->object());
    const QAccessible::State st = iface->state();
    if (w && st.focusable && !st.invisible && !st.disabled && !qobject_cast<QGroupBox *>(w)
        && !qobject_cast<QMdiSubWindow *>(w) && !qobject_cast<QMdiArea *>(w)) {
        const QString name = announcedName(iface);
        const QString who = w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className())
                                                      : w->objectName();
        if (name.isEmpty()) out.append({who, QStringLiteral("no name")});
        else if (frameCaptions.contains(name)) out.append({who, QStringLiteral("named by its frame: ") + name});
    }
    for (int i = 0; i < iface->childCount(); ++i) walk(iface->child(i), frameCaptions, out, depth + 1);
}

// The access key of a caption ("&Open" -> "o"), empty when it has none.
QString accessKey(const QString &caption)
{
    const QKeySequence k = QKeySequence::mnemonic(caption);
    return k.isEmpty() ? QString() : k.toString().toLower();
}

// Access keys used twice among the window's shown captions (menus of its bar included).
QStringList duplicateAccessKeys(QWidget *window)
{
    QMap<QString, QStringList> byKey;
    auto note = [&](const QString &caption, const QString &who) {
        const QString k = accessKey(caption);
        if (!k.isEmpty()) byKey[k] << who;
    };
    QList<QWidget *> all = window->findChildren<QWidget *>();
    all.prepend(window);
    for (QWidget *w : all) {
        if (!w->isVisibleTo(window) || w->window() != window->window()) continue;
        if (auto *b = qobject_cast<QAbstractButton *>(w)) note(b->text(), b->objectName() + " " + b->text());
        else if (auto *l = qobject_cast<QLabel *>(w); l && l->buddy()) note(l->text(), l->objectName() + " " + l->text());
        else if (auto *g = qobject_cast<QGroupBox *>(w); g && g->isCheckable()) note(g->title(), g->title());
        else if (auto *bar = qobject_cast<QMenuBar *>(w))
            for (QAction *a : bar->actions()) note(a->text(), a->text());
    }
    // An editor lives inside the main window: Alt with a key of the main menu bar opens that menu.
    if (QWidget *top = window->window(); top != window)
        if (auto *bar = top->findChild<QMenuBar *>(QString(), Qt::FindDirectChildrenOnly))
            for (QAction *a : bar->actions()) note(a->text(), QStringLiteral("main menu ") + a->text());
    QStringList out;
    // Each menu of the bar is a window of its own: its entries' keys are checked among themselves.
    for (QMenuBar *bar : window->findChildren<QMenuBar *>())
        for (QAction *m : bar->actions())
            if (QMenu *menu = m->menu()) {
                QMap<QString, QStringList> inMenu;
                for (QAction *a : menu->actions())
                    if (a->isVisible() && !a->isSeparator())
                        if (const QString k = accessKey(a->text()); !k.isEmpty()) inMenu[k] << a->text();
                for (auto it = inMenu.cbegin(); it != inMenu.cend(); ++it)
                    if (it->size() > 1) out << m->text() + " " + it.key() + ": " + it->join(QStringLiteral(" | "));
            }
    for (auto it = byKey.cbegin(); it != byKey.cend(); ++it)
        if (it->size() > 1) out << it.key() + ": " + it->join(QStringLiteral(" | "));
    return out;
}

} // namespace

class TestAccessibility : public QObject {
    Q_OBJECT

    std::unique_ptr<Stage> stage;
    ScriptedPrompt prompt;
    std::unique_ptr<AppState> state;
    std::unique_ptr<frmMain> w;
    std::unique_ptr<QWidget> dialog;
    int lastApplied = 1;

    // The window of a row, shown; editors open in the main window as the menus open them.
    QWidget *openWindow(const QString &which)
    {
        auto editor = [this](void (frmMain::*open)()) -> QWidget * {
            (w.get()->*open)();
            QMdiSubWindow *sub = w->MdiArea->activeSubWindow();
            return sub ? sub->widget() : nullptr;
        };
        if (which == "main window") return w.get();
        if (which == "channels") return editor(&frmMain::mnuChannelInfo_Click);
        if (which == "options") return editor(&frmMain::mnuOptFeature_Click);
        if (which == "weather") return editor(&frmMain::mnuTVChannel_Click);
        if (which == "roger beep") return editor(&frmMain::mnuToneTips_Click);
        if (which == "plan check") return editor(&frmMain::mnuToolsCheckPlan_Click);
        if (which == "port") {
            PortEntry port;
            port.number = 3;
            port.device = QStringLiteral("/dev/ttyUSB0");
            dialog = std::make_unique<FrmComSet>(state->settings, [port] { return QList<PortEntry>{port}; });
        }
        else if (which == "backups") dialog = std::make_unique<FrmBackups>(*state, prompt, nullptr);
        else if (which == "progress") dialog = std::make_unique<FrmProgress>(1, 1);
        else if (which == "language") dialog = std::make_unique<FrmSetLanguage>(state->settings, lastApplied);
        else if (which == "about") dialog = std::make_unique<frmAbout>(prompt);
        else if (which == "about 2") dialog = std::make_unique<FrmAbout2>();
        else if (which == "new from plan") dialog = std::make_unique<FrmNewFromPlan>();
        else if (which == "plan choice") dialog = std::make_unique<FrmPlanChoice>(ProgramPlans(stage->base()), QStringList{});
        else if (which == "write review") {
            CheckItem radioSide;
            radioSide.unit = 0;
            radioSide.radioChanged = true;
            radioSide.radioRows = {DiffRow{DiffRow::Kind::Changed, QString(), QStringLiteral("Mic"), "1", "5", {}, false}};
            CheckItem mine;
            mine.unit = 1;
            mine.mineChanged = true;
            mine.mineRows = {DiffRow{DiffRow::Kind::Changed, QString(), QStringLiteral("Beep"), "On", "Off", {}, false}};
            dialog = std::make_unique<WriteReview>(QList<CheckItem>{radioSide, mine});
        }
        if (!dialog) return nullptr;
        dialog->show();
        return dialog.get();
    }

    static QStringList windowNames()
    {
        return {"main window", "channels", "options", "weather", "roger beep", "plan check", "port", "backups",
                "progress", "language", "about", "about 2", "new from plan", "plan choice", "write review"};
    }

private slots:
    void initTestCase() { QAccessible::setActive(true); }

    void init()
    {
        stage = std::make_unique<Stage>();
        prompt = ScriptedPrompt();
        state = stage->start(prompt);
        w = vl::test::OpenMainWindow(*state, prompt);
    }
    void cleanup()
    {
        dialog.reset();
        if (state) CopyToSavedImage(state->doc);
        w.reset();
        state.reset();
    }

    void everyControlIsNamed_data()
    {
        QTest::addColumn<QString>("window");
        for (const QString &n : windowNames()) QTest::newRow(qPrintable(n)) << n;
    }
    // A focusable control without a name, or one announced by the caption of
    // the frame it sits in, leaves the listener guessing what it is.
    void everyControlIsNamed()
    {
        QFETCH(QString, window);
        QWidget *win = openWindow(window);
        QVERIFY(win);
        QVERIFY(QTest::qWaitForWindowExposed(win->window()));
        QStringList frames;
        for (QGroupBox *g : win->findChildren<QGroupBox *>())
            if (!g->title().isEmpty()) frames << stripAmp(g->title());
        QList<A11yFinding> findings;
        walk(QAccessible::queryAccessibleInterface(win), frames, findings);
        QStringList lines;
        for (const A11yFinding &f : findings) lines << f.control + ": " + f.problem;
        QVERIFY2(lines.isEmpty(), qPrintable(lines.join(QStringLiteral("\n"))));
    }

    void gridCellsSayWhereTheyAre_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<int>("row"); // in the grid's own count: row 0 is the header
        QTest::addColumn<int>("col");
        QTest::addColumn<QString>("name");
        QTest::newRow("channel frequency") << "channels" << 1 << 1 << "CH No. 1, Frequency 28.0150";
        QTest::newRow("empty channel") << "channels" << 3 << 1 << "CH No. 3, Frequency";
        QTest::newRow("weather VFO row") << "weather" << 41 << 1 << "VFO, Frequency";
    }
    // A cell names its row and column, as the fixed row and column show them.
    void gridCellsSayWhereTheyAre()
    {
        QFETCH(QString, window);
        QFETCH(int, row);
        QFETCH(int, col);
        QFETCH(QString, name);
        QWidget *win = openWindow(window);
        QVERIFY(win);
        auto *grid = win->findChild<FlexGrid *>(QStringLiteral("MSFlexGrid1"));
        QVERIFY(grid);
        QAccessibleInterface *table = QAccessible::queryAccessibleInterface(grid);
        QVERIFY(table && table->tableInterface());
        QAccessibleInterface *cell = table->tableInterface()->cellAt(row - 1, col);
        QVERIFY(cell);
        QCOMPARE(cell->text(QAccessible::Name), name);
        QCOMPARE(table->text(QAccessible::Name), win->windowTitle());
    }

    void escapeLeavesEveryDialog_data()
    {
        QTest::addColumn<QString>("window");
        for (const char *n : {"port", "backups", "language", "about", "about 2", "new from plan", "plan choice", "write review"})
            QTest::newRow(n) << QString::fromLatin1(n);
    }
    // Escape leaves a dialog without doing anything, wherever the focus is in it.
    void escapeLeavesEveryDialog()
    {
        QFETCH(QString, window);
        auto *dlg = qobject_cast<QDialog *>(openWindow(window));
        QVERIFY(dlg);
        QVERIFY(QTest::qWaitForWindowActive(dlg));
        QWidget *focus = dlg->focusWidget() ? dlg->focusWidget() : dlg;
        QTest::keyClick(focus, Qt::Key_Escape);
        QVERIFY2(!dlg->isVisible(), qPrintable(QStringLiteral("still open, focus on ") + focus->objectName()));
        QCOMPARE(dlg->result(), int(QDialog::Rejected));
    }

    void accessKeysAreUnique_data() { everyControlIsNamed_data(); }
    void accessKeysAreUnique()
    {
        QFETCH(QString, window);
        QWidget *win = openWindow(window);
        QVERIFY(win);
        const QStringList dups = duplicateAccessKeys(win);
        QVERIFY2(dups.isEmpty(), qPrintable(dups.join(QStringLiteral("\n"))));
    }
};

QTEST_MAIN(TestAccessibility)
#include "test_accessibility.moc"
