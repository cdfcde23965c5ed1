// The program driven with the keyboard alone: key events only, no clicks,
// from the port dialog through a read, edits in every editor window, to the
// write that the radio simulator then holds; and what a screen reader is told.

#include "AppFixture.h"
#include "app/FrmComSet.h"
#include "document/DocumentDiff.h"
#include "editors/channels/frmCommChInfo.h"
#include "editors/common/EditorKit.h"
#include "editors/common/FlexGrid.h"
#include "editors/options/FrmOptFeatures.h"
#include "editors/rogerbeep/FrmToneTips.h"
#include "editors/weather/FrmTVCH.h"

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>

using namespace vl;
using vl::test::RadioSession;
using vl::test::waitFor;

namespace {

QWidget *focused() { return QApplication::focusWidget(); }

// Presses a key where the keyboard's events go now: the open menu, else the focused control.
void press(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QWidget *to = QApplication::activePopupWidget();
    if (!to) to = focused();
    if (!to) to = QApplication::activeWindow();
    QVERIFY2(to, "no window takes keys");
    QTest::keyClick(to, key, mods);
}

// Each character to whatever has the focus then: the first one may open a cell's editor.
void type(const QString &text)
{
    for (QChar c : text) {
        QVERIFY2(focused(), "nothing has the focus");
        QTest::keyClicks(focused(), QString(c));
    }
}

// Tab until `target` has the focus; false when the Tab chain never reaches it.
bool tabTo(QWidget *target, int most = 120)
{
    for (int i = 0; i < most && focused() != target; ++i) {
        if (!focused()) return false;
        QTest::keyClick(focused(), Qt::Key_Tab);
    }
    return focused() == target;
}

// Alt+menu, then the entry's access key.
bool menuCommand(QWidget *main, Qt::Key menu, Qt::Key entry)
{
    QTest::keyClick(main, menu, Qt::AltModifier);
    if (!waitFor([] { return QApplication::activePopupWidget() != nullptr; }, 3000)) {
        qWarning("no menu opened; active window %s, focus %s",
                 QApplication::activeWindow() ? qPrintable(QApplication::activeWindow()->objectName()) : "none",
                 focused() ? qPrintable(focused()->objectName()) : "none");
        return false;
    }
    QTest::keyClick(QApplication::activePopupWidget(), entry);
    return true;
}

template <class T>
T *activeEditor(frmMain &w)
{
    QMdiSubWindow *sub = w.MdiArea->activeSubWindow();
    return sub ? qobject_cast<T *>(sub->widget()) : nullptr;
}

// What a screen reader is told: each event's object and type, with the object's name then.
struct HeardEvents {
    struct Heard {
        QObject *object;
        QAccessible::Event type;
        QString name;
    };
    static inline QList<Heard> heard;
    AccessibleEventSink before;
    // Qt hands events to its update handler only while a screen reader
    // listens, which none does off screen: the windows' sink is recorded.
    HeardEvents()
    {
        heard.clear();
        before = SetAccessibleEventSink([](QAccessibleEvent *e) {
            QString name;
            if (auto *w = qobject_cast<QWidget *>(e->object())) name = w->accessibleName();
            heard.append({e->object(), e->type(), name});
        });
    }
    ~HeardEvents() { SetAccessibleEventSink(before); }
    static bool told(QObject *o, QAccessible::Event type, const QString &name)
    {
        for (const Heard &h : heard)
            if (h.object == o && h.type == type && h.name == name) return true;
        return false;
    }
};

} // namespace

class TestKeyboard : public QObject {
    Q_OBJECT

private slots:
    void portDialogTabOrder()
    {
        Settings settings;
        PortEntry port;
        port.number = 3;
        port.device = QStringLiteral("/dev/ttyUSB0");
        FrmComSet dlg(settings, [port] { return QList<PortEntry>{port}; });
        dlg.show();
        QVERIFY(QTest::qWaitForWindowActive(&dlg));
        // Shown as the layout reads: the list, the buttons under it, the
        // diagnosis, the check boxes, OK and Cancel.
        dlg.TextDiagnosis->show();
        QList<QWidget *> expected = QList<QWidget *>()
            << dlg.Combo1 << dlg.CommandTest << dlg.CommandBind << dlg.TextDiagnosis << dlg.CheckTrace
            << dlg.CheckVerify << dlg.CommandOK << dlg.CommandCancel;
        expected.removeIf([](QWidget *w) { return !w->isEnabled(); }); // Bind waits for a port it can bind
        dlg.Combo1->setFocus(Qt::TabFocusReason);
        QList<QWidget *> seen{focused()};
        for (int i = 1; i < expected.size(); ++i) {
            QTest::keyClick(focused(), Qt::Key_Tab);
            seen << focused();
        }
        QStringList seenNames;
        for (QWidget *w : seen) seenNames << (w ? w->objectName() : QStringLiteral("(none)"));
        QStringList expectedNames;
        for (QWidget *w : expected) expectedNames << w->objectName();
        QCOMPARE(seenNames, expectedNames);
    }

    void startTextTypedAfterAClick_data()
    {
        QTest::addColumn<int>("box");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::newRow("first box") << 0 << "k" << "K";
        QTest::newRow("last box") << 4 << "7" << "7";
    }
    // A click gives the box the focus; what is typed then replaces its character.
    void startTextTypedAfterAClick()
    {
        QFETCH(int, box);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        vl::test::Stage stage;
        vl::test::ScriptedPrompt prompt;
        auto state = stage.start(prompt);
        auto w = vl::test::OpenMainWindow(*state, prompt);
        w->mnuOptFeature_Click();
        auto *opt = activeEditor<FrmOptFeatures>(*w);
        QVERIFY(opt);
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        QLineEdit *e = opt->Text1[box];
        QTest::mouseClick(e, Qt::LeftButton, {}, e->rect().center());
        QVERIFY(waitFor([e] { return e->hasFocus(); }));
        QTest::keyClicks(e, typed);
        QCOMPARE(e->text(), shown);
        CopyToSavedImage(state->doc);
    }

    void statusTextIsAnnounced()
    {
        QStatusBar bar;
        HeardEvents events;
        ShowStatus(&bar, QStringLiteral("Write completed"), 4000);
        QCOMPARE(bar.currentMessage(), QStringLiteral("Write completed"));
        QCOMPARE(bar.accessibleName(), QStringLiteral("Write completed"));
        QVERIFY(HeardEvents::told(&bar, QAccessible::Alert, QStringLiteral("Write completed")));
    }

    void readEditWriteByKeysAlone()
    {
        RadioSession r;
        QVERIFY(r.startRadio(RadioSession::packed(r.templateDocument())));
        r.state = r.stage.start(r.prompt);
        r.state->settings.ComPortNumber = 0; // the port is chosen in the dialog
        r.w = std::make_unique<frmMain>(*r.state, r.prompt);
        frmMain &w = *r.w;
        bool portChosen = false;
        w.execDialog = [&](QDialog &d) {
            auto *port = qobject_cast<FrmComSet *>(&d);
            if (!port) return int(QDialog::Rejected);
            d.show();
            if (!waitFor([&] { return focused() && d.isAncestorOf(focused()); })) return int(QDialog::Rejected);
            // The list has the focus first; Down walks it to the simulator's port.
            for (int i = 0; i < 20 && port->Combo1->currentText() != QStringLiteral("COM7"); ++i)
                QTest::keyClick(focused(), Qt::Key_Down);
            portChosen = port->Combo1->currentText() == QStringLiteral("COM7");
            QTest::keyClick(focused(), Qt::Key_Return);
            return d.result();
        };
        w.Form_Load();
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        HeardEvents events;

        // Setup > Communication Port, then a read.
        QVERIFY(menuCommand(&w, Qt::Key_S, Qt::Key_C));
        QVERIFY(waitFor([&] { return portChosen; }));
        QCOMPARE(r.state->settings.ComPortNumber, 7);
        w.activateWindow(); // what the window manager does when the dialog closes
        QVERIFY(QTest::qWaitForWindowActive(&w));
        press(Qt::Key_R, Qt::ControlModifier | Qt::ShiftModifier);
        QVERIFY(waitFor([&] { return r.idle() && r.prompt.asked.size() >= 2; }, 60000));
        QCOMPARE(r.prompt.texts().value(1), QStringLiteral("Read Data Completed."));
        QVERIFY(HeardEvents::told(w.statusBar(), QAccessible::Alert, QStringLiteral("Read completed")));
        const RadioDocument read = r.state->doc;

        // Channels: the first channel's frequency typed over, its receive tone chosen from the lists.
        auto *ch = activeEditor<frmCommChInfo>(w);
        QVERIFY(ch);
        ch->activateWindow();
        QVERIFY(waitFor([&] { return focused() && ch->isAncestorOf(focused()); }));
        QVERIFY(tabTo(ch->MSFlexGrid1));
        QCOMPARE(ch->MSFlexGrid1->Row(), 1);
        type(QStringLiteral("28.125"));
        press(Qt::Key_Return);
        QCOMPARE(ch->MSFlexGrid1->TextMatrix(1, 1), QStringLiteral("28.1250"));
        QVERIFY(tabTo(ch->Combo8[frmCommChInfo::Panel::RxKind]));
        press(Qt::Key_Down); // off -> CTC
        QVERIFY(tabTo(ch->Combo8[frmCommChInfo::Panel::RxQt]));
        press(Qt::Key_Down);
        press(Qt::Key_Down);

        // An option: the first list of the option window, one step down.
        QVERIFY(menuCommand(&w, Qt::Key_E, Qt::Key_O));
        auto *opt = activeEditor<FrmOptFeatures>(w);
        QVERIFY(opt);
        QVERIFY(waitFor([&] { return focused() && opt->isAncestorOf(focused()); }));
        QComboBox *option = opt->Combo1[3];
        QVERIFY(tabTo(option));
        press(Qt::Key_Down);

        // A weather channel: the first row's frequency.
        QVERIFY(menuCommand(&w, Qt::Key_E, Qt::Key_W));
        auto *wx = activeEditor<FrmTVCH>(w);
        QVERIFY(wx);
        QVERIFY(waitFor([&] { return focused() && wx->isAncestorOf(focused()); }));
        QVERIFY(tabTo(wx->MSFlexGrid1));
        type(QStringLiteral("162.5"));
        press(Qt::Key_Return);

        // A roger-beep tone: the first tone list, one step down.
        QVERIFY(menuCommand(&w, Qt::Key_E, Qt::Key_R));
        auto *rb = activeEditor<FrmToneTips>(w);
        QVERIFY(rb);
        QVERIFY(waitFor([&] { return focused() && rb->isAncestorOf(focused()); }));
        QVERIFY(tabTo(rb->Combo3[0]));
        press(Qt::Key_Down);

        // Write, and the radio holds every change.
        r.prompt.asked.clear();
        QTest::keyClick(&w, Qt::Key_W, Qt::ControlModifier | Qt::ShiftModifier);
        QVERIFY(waitFor([&] { return r.idle() && !r.prompt.asked.isEmpty(); }, 60000));
        QCOMPARE(r.prompt.texts().value(1), QStringLiteral("Write Data Completed."));
        const QByteArray bytes = r.radioHolds();
        MemoryImage held;
        std::copy(bytes.begin(), bytes.end(), held.bytes.begin());
        RadioDocument onRadio = r.templateDocument();
        ImageToDocument(held, onRadio);
        QStringList changes;
        for (const DiffRow &d : DiffDocuments(read, onRadio)) changes << d.text();
        QCOMPARE(changes, (QStringList{
                              "HAM A channel 1, Frequency: 28.0150 → 28.1250 MHz",
                              "HAM A channel 1, RXCDT: Off → C_002(71.9Hz)",
                              "HAM A channel 1, ToneOn: 0 → 1",
                              "HAM A channel 1, RxToneKind: 0 → 1",
                              "AGC: SLOW → FAST",
                              "Weather channel 1, In use: Off → On",
                              "Weather channel 1, Frequency: (none) → 162.50000 MHz",
                              "Weather channel 1, W/N: Narrow → Wide", // a new entry's default
                              "Roger beep 1, tone 1: 2100 → 2110 Hz",
                          }));
    }
};

QTEST_MAIN(TestKeyboard)
#include "test_keyboard.moc"
