// The shell's dialogs: communication port, language, about boxes and the
// progress window.

#include "AppFixture.h"
#include "app/FrmAbout2.h"
#include "app/FrmComSet.h"
#include "app/FrmProgress.h"
#include "app/FrmSetLanguage.h"
#include "app/GuiPrompt.h"
#include "app/frmAbout.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QMessageBox>
#include <QApplication>
#include <QProgressBar>
#include <QScreen>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

using namespace vl;
using vl::test::readFile;
using vl::test::ScriptedPrompt;
using vl::test::Stage;

class TestDialogs : public QObject {
    Q_OBJECT

    std::unique_ptr<Stage> stage;
    ScriptedPrompt prompt;
    std::unique_ptr<AppState> state;
    QList<PortEntry> ports; // what the system reports right now
    PortLister lister() { return [this] { return ports; }; }
    QStringList entries(const QComboBox *c)
    {
        QStringList out;
        for (int i = 0; i < c->count(); ++i) out << c->itemText(i);
        return out;
    }

private slots:
    void init()
    {
        stage = std::make_unique<Stage>();
        prompt = ScriptedPrompt();
        state = stage->start(prompt);
        ports.clear();
    }

    void portDialogWithoutPorts()
    {
        state->settings.ComPortNumber = 5;
        const QByteArray before = readFile(stage->settingsFile());
        FrmComSet dlg(state->settings, lister());
        QCOMPARE(dlg.windowTitle(), QStringLiteral("Communication Port"));
        QCOMPARE(dlg.Label1->text(), QStringLiteral("COM"));
        QCOMPARE(dlg.CommandOK->text(), QStringLiteral("&OK"));
        QCOMPARE(dlg.CommandCancel->text(), QStringLiteral("&Cancel"));
        QCOMPARE(dlg.Combo1->count(), 0);
        QCOMPARE(dlg.Combo1->currentIndex(), -1);
        QCOMPARE(dlg.PortID, 0);
        QVERIFY(dlg.ReShowComPortTimer->isActive());
        QCOMPARE(dlg.ReShowComPortTimer->interval(), 1000);
        dlg.CommandOK->click();
        QCOMPARE(state->settings.ComPortNumber, 0);
        QCOMPARE(readFile(stage->settingsFile()), before);
        QVERIFY(!dlg.ReShowComPortTimer->isActive());
    }

    void portDialogSelection_data()
    {
        QTest::addColumn<int>("current");
        QTest::addColumn<QString>("selected");
        QTest::addColumn<QString>("device");
        QTest::newRow("current port missing: first entry") << 5 << "COM3" << "/dev/ttyUSB0";
        QTest::newRow("current port listed") << 7 << "COM7" << "/dev/pts/9";
    }
    void portDialogSelection()
    {
        QFETCH(int, current);
        ports = {{3, "/dev/ttyUSB0"}, {7, "/dev/pts/9"}};
        state->settings.ComPortNumber = current;
        FrmComSet dlg(state->settings, lister());
        QCOMPARE(entries(dlg.Combo1), (QStringList{"COM3", "COM7"}));
        QTEST(dlg.Combo1->currentText(), "selected");
        QTEST(dlg.LabelDevice->text(), "device");
        QCOMPARE(dlg.PortID, dlg.Combo1->currentText().mid(3).toInt());
        dlg.CommandOK->click();
        QCOMPARE(state->settings.ComPortNumber, dlg.PortID);
        QCOMPARE(state->settings.readKey("comPort"), QString::number(dlg.PortID));
    }

    void portDialogCancelChangesNothing()
    {
        ports = {{3, "/dev/ttyUSB0"}, {7, "/dev/pts/9"}};
        state->settings.ComPortNumber = 7;
        const QByteArray before = readFile(stage->settingsFile());
        FrmComSet dlg(state->settings, lister());
        dlg.Combo1->setCurrentIndex(0);
        dlg.Combo1_Click();
        QCOMPARE(dlg.PortID, 3);
        dlg.CommandCancel->click();
        QCOMPARE(state->settings.ComPortNumber, 7);
        QCOMPARE(readFile(stage->settingsFile()), before);
    }

    void portDialogTraceCheckBox()
    {
        // Off by default; only OK takes the choice, and it is never written to the settings file.
        const QByteArray before = readFile(stage->settingsFile());
        {
            FrmComSet dlg(state->settings, lister());
            QCOMPARE(dlg.CheckTrace->text(), QStringLiteral("&Record a trace of the next transfer"));
            QVERIFY(!dlg.CheckTrace->isChecked());
            dlg.CheckTrace->click();
            dlg.CommandCancel->click();
        }
        QVERIFY(!state->settings.TraceNextTransfer);
        {
            FrmComSet dlg(state->settings, lister());
            dlg.CheckTrace->click();
            dlg.CommandOK->click();
        }
        QVERIFY(state->settings.TraceNextTransfer);
        {
            FrmComSet dlg(state->settings, lister());
            QVERIFY(dlg.CheckTrace->isChecked());
            dlg.CheckTrace->click();
            dlg.CommandOK->click();
        }
        QVERIFY(!state->settings.TraceNextTransfer);
        QCOMPARE(readFile(stage->settingsFile()), before);
    }

    void portThatDisappearsWhileOpen()
    {
        ports = {{3, "/dev/ttyUSB0"}, {7, "/dev/ttyUSB1"}, {9, "/dev/ttyUSB2"}};
        state->settings.ComPortNumber = 3;
        FrmComSet dlg(state->settings, lister());
        dlg.Combo1->setCurrentIndex(1);
        dlg.Combo1_Click(); // the user picks COM7
        // The same ports again: the list is left alone (an open drop-down keeps its rows).
        QSignalSpy removed(dlg.Combo1->model(), &QAbstractItemModel::rowsRemoved);
        dlg.ReShowComPortTimer_Timer();
        QCOMPARE(removed.count(), 0);
        QCOMPARE(dlg.Combo1->currentText(), QStringLiteral("COM7"));
        // A port whose device changes behind the same number is listed anew.
        ports[2].device = QStringLiteral("/dev/ttyUSB5");
        dlg.ReShowComPortTimer_Timer();
        QVERIFY(removed.count() > 0);
        QCOMPARE(dlg.Combo1->currentText(), QStringLiteral("COM7"));
        // A refresh keeps the user's choice while its port exists...
        ports.append({12, "/dev/ttyACM0"});
        dlg.ReShowComPortTimer_Timer();
        QCOMPARE(entries(dlg.Combo1), (QStringList{"COM3", "COM7", "COM9", "COM12"}));
        QCOMPARE(dlg.Combo1->currentText(), QStringLiteral("COM7"));
        // ...and the adapter is unplugged: the timer selects the first remaining port within a second.
        ports.removeAt(1);
        VL_WAIT_COMPARE(dlg.Combo1->currentText(), QStringLiteral("COM3"), 1500);
        QCOMPARE(dlg.PortID, 3);
        QCOMPARE(dlg.LabelDevice->text(), QStringLiteral("/dev/ttyUSB0"));
        // Every port gone: nothing selected.
        ports.clear();
        dlg.ReShowComPortTimer_Timer();
        QCOMPARE(dlg.Combo1->currentIndex(), -1);
        QCOMPARE(dlg.PortID, 0);
        QCOMPARE(dlg.LabelDevice->text(), QString());
    }

    void portDialogInChinese()
    {
        state->settings.LanguageIndex = 2;
        FrmComSet dlg(state->settings, lister());
        QCOMPARE(dlg.windowTitle(), QStringLiteral("通信端口"));
        QCOMPARE(dlg.Label1->text(), QStringLiteral("通信口"));
        QCOMPARE(dlg.CheckTrace->text(), QStringLiteral("记录下一次传输的跟踪(&R)"));
        QCOMPARE(dlg.CommandOK->text(), QStringLiteral("确定(&O)"));
        QCOMPARE(dlg.CommandCancel->text(), QStringLiteral("取消(&C)"));
    }

    void languageDialog_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("ok");
        QTest::addColumn<QString>("cancel");
        QTest::newRow("English") << 1 << "Language Setup" << "Language Mode" << "English" << "&OK" << "&Cancel";
        QTest::newRow("Chinese") << 2 << "语言设置" << "语言模式" << "英语" << "确定(&O)" << "取消(&C)";
    }
    void languageDialog()
    {
        QFETCH(int, language);
        state->settings.LanguageIndex = language;
        int lastApplied = language;
        FrmSetLanguage dlg(state->settings, lastApplied);
        QTEST(dlg.windowTitle(), "caption");
        QTEST(dlg.Label1->text(), "label");
        QTEST(dlg.Command1->text(), "ok");
        QTEST(dlg.Command2->text(), "cancel");
        QCOMPARE(entries(dlg.Combo1), QStringList{QTest::currentDataTag() == QByteArray("English") ? "English" : "英语"});
        QTEST(dlg.Combo1->currentText(), "entry");
        QVERIFY(!dlg.Combo1->isEditable());
        // Cancel: nothing written.
        FrmSetLanguage(state->settings, lastApplied).Command2->click();
        QVERIFY(state->settings.readKey("CurrentLanguage").isNull());
        // OK with the only entry (English): language 1, written to the settings file.
        dlg.Command1->click();
        QCOMPARE(state->settings.LanguageIndex, 1);
        QCOMPARE(lastApplied, language);
        QCOMPARE(state->settings.readKey("CurrentLanguage"), QStringLiteral("1"));
        // Not read back at the next start.
        QCOMPARE(stage->start(prompt)->settings.LanguageIndex, 1);
    }

    void aboutBoxes()
    {
        QCOMPARE(AboutBox::VersionText("2.0.0"), QStringLiteral("2.0.0"));
        QCOMPARE(AboutBox::VersionText("3.1"), QStringLiteral("3.1.0"));
        FrmAbout2 en;
        QCOMPARE(en.windowTitle(), QStringLiteral("About VL_6200"));
        QCOMPARE(en.lblVersion->text(), QStringLiteral("Version ") + AboutBox::VersionText(VL_VERSION_TEXT));
        QCOMPARE(en.lblDescription->text(), QStringLiteral("VL_6200 RADIO PROGRAMMING SOFTWARE"));
        QCOMPARE(en.Label1->text(), QStringLiteral("FOR VL_6200 RADIO"));
        QCOMPARE(en.cmdOK->text(), QStringLiteral("&OK"));
        QVERIFY(!en.findChild<QPushButton *>("cmdSysInfo"));

        frmAbout zh(prompt, nullptr, [] { return QString(); });
        QCOMPARE(zh.windowTitle(), QStringLiteral("关于 VL_6200"));
        QCOMPARE(zh.lblVersion->text(), QStringLiteral("版本 ") + AboutBox::VersionText(VL_VERSION_TEXT));
        QCOMPARE(zh.lblDescription->text(), QStringLiteral("VL_6200 对讲机编程软件 "));
        QCOMPARE(zh.Label1->text(), QStringLiteral("用于 VL_6200 机型"));
        QCOMPARE(zh.cmdOK->text(), QStringLiteral("确定(&O)"));
        QCOMPARE(zh.cmdSysInfo->text(), QStringLiteral("系统信息(&S)..."));
        zh.cmdSysInfo->click();
        QCOMPARE(prompt.texts(), QStringList{"此时系统信息不可用"});
        QCOMPARE(prompt.asked[0].buttons, Buttons::OK);
    }

    void fileDialogFilter()
    {
        QCOMPARE(GuiPrompt::QtFilter("Data File (*.dat)|*.dat"), QStringLiteral("Data File (*.dat)"));
        QCOMPARE(GuiPrompt::QtFilter("数据文件 (*.dat)|*.dat"), QStringLiteral("数据文件 (*.dat)"));
        QCOMPARE(GuiPrompt::QtFilter("Data|*.dat|All|*"), QStringLiteral("Data (*.dat);;All (*)"));
    }

    // A question with answers of its own: the button pressed gives its index, Escape -1.
    void choiceQuestion_data()
    {
        QTest::addColumn<QString>("press"); // a button's text, or "Escape"
        QTest::addColumn<int>("answer");
        QTest::newRow("first") << "Read first" << 0;
        QTest::newRow("last") << "Write anyway" << 2;
        QTest::newRow("Cancel button") << "Cancel" << -1;
        QTest::newRow("Escape") << "Escape" << -1;
    }
    void choiceQuestion()
    {
        QFETCH(QString, press);
        GuiPrompt gui;
        QStringList shown;
        QTimer::singleShot(0, this, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            QVERIFY(box);
            for (QAbstractButton *b : box->buttons())
                if (box->standardButton(b) == QMessageBox::NoButton) shown << b->text();
            QVERIFY(box->button(QMessageBox::Cancel));
            QCOMPARE(box->defaultButton()->text(), QStringLiteral("Read first"));
            if (press == "Escape") QTest::keyClick(box, Qt::Key_Escape);
            else if (press == "Cancel") box->button(QMessageBox::Cancel)->click();
            else
                for (QAbstractButton *b : box->buttons())
                    if (b->text() == press) b->click();
        });
        const int got = gui.choose({"Where from?", Buttons::OKCancel, Icon::Warning, {}, {}},
                                   {"Read first", "Use a backup", "Write anyway"});
        QTEST(got, "answer");
        QCOMPARE(shown, (QStringList{"Read first", "Use a backup", "Write anyway"}));
    }

    // Long answers (a backup's date and model) are shown whole, also on a
    // small screen at twice the scale.
    void choiceButtonsFit()
    {
        GuiPrompt gui;
        const QStringList choices{"Read the radio first, then write (recommended)",
                                  "Use the newest backup (2026-12-12 20:41:07 ZM6200 read)", "Write anyway"};
        QStringList cut;
        QTimer::singleShot(0, this, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            QVERIFY(box);
            const QRect inside = box->rect();
            for (QAbstractButton *b : box->buttons()) {
                const QRect at(b->mapTo(box, QPoint(0, 0)), b->size());
                if (!inside.contains(at) || b->width() < b->sizeHint().width()) cut << b->text();
            }
            QVERIFY(box->screen()->availableGeometry().width() >= box->width());
            box->button(QMessageBox::Cancel)->click();
        });
        QCOMPARE(gui.choose({"This radio has not been read since the program started, and no backup was chosen as the "
                             "base of the write.", Buttons::OKCancel, Icon::Warning, {}, {}}, choices),
                 -1);
        QCOMPARE(cut, QStringList{});
    }

    void progressWindow_data()
    {
        QTest::addColumn<int>("operation");
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("label");
        QTest::newRow("read en") << 1 << 1 << "Read data from radio" << "Completion percentage:";
        QTest::newRow("write en") << 2 << 1 << "Write data to radio" << "Completion percentage:";
        QTest::newRow("read zh") << 1 << 2 << "从对讲机读取数据" << "完成进度:";
        QTest::newRow("write zh") << 2 << 2 << "向对讲机写入数据" << "完成进度:";
    }
    void progressWindow()
    {
        QFETCH(int, operation);
        QFETCH(int, language);
        FrmProgress p(operation, language);
        QTEST(p.windowTitle(), "caption");
        QTEST(p.Label1->text(), "label");
        QCOMPARE(p.Label2->text(), QStringLiteral("0%"));
        QCOMPARE(p.ProgressBar1->value(), 0);
        QCOMPARE(p.ProgressBar1->maximum(), 100);
        p.ShowPercent(13);
        QCOMPARE(p.Label2->text(), QStringLiteral("13%"));
        QCOMPARE(p.ProgressBar1->value(), 13);
    }

    void progressWindowStartsOnceAndReportsAHandClose()
    {
        int started = 0, cancelled = 0;
        auto *p = new FrmProgress(1, 1);
        p->onLoaded = [&] { ++started; };
        p->onUserCancel = [&] { ++cancelled; };
        p->show();
        VL_WAIT_COMPARE(started, 1, 5000);
        p->hide();
        p->show();
        QCoreApplication::processEvents();
        QCOMPARE(started, 1);
        p->close(); // by hand: the operation is told, the window stays until the operation ends
        QCOMPARE(cancelled, 1);
        QVERIFY(p->isVisible());
        QTest::keyClick(p, Qt::Key_Escape); // Escape is the same request
        QCOMPARE(cancelled, 2);
        QVERIFY(p->isVisible());
        QPointer<FrmProgress> guard(p);
        p->Unload();
        QVERIFY(!p->isVisible());
        VL_WAIT_VERIFY(guard.isNull(), 5000);
        QCOMPARE(cancelled, 2);
    }
};

QTEST_MAIN(TestDialogs)
#include "test_dialogs.moc"
