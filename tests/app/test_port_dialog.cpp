// The port dialog's adapter identity, Test and Bind, its texts at any font
// scale, and the diagnosis shown when the main window cannot open the port.

#include "AppFixture.h"
#include "app/FrmComSet.h"
#include "app/frmMain.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

using namespace vl;
using vl::test::ScriptedPrompt;
using vl::test::Stage;

namespace {

SerialAdapter ftdi()
{
    return {"/dev/ttyUSB0", "FT232R USB UART", "FTDI", "A50285BI", true, 0x0403, 0x6001,
            "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0"};
}

} // namespace

class TestPortDialog : public QObject {
    Q_OBJECT

    std::unique_ptr<Stage> stage;
    ScriptedPrompt prompt;
    std::unique_ptr<AppState> state;
    QList<PortEntry> ports;
    PortLister lister() { return [this] { return ports; }; }

private slots:
    void init()
    {
        stage = std::make_unique<Stage>();
        prompt = ScriptedPrompt();
        state = stage->start(prompt);
        ports = {{1, "/dev/ttyS0"},
                 {5, ftdi().byId, true, true, ftdi()},
                 {33, "/dev/ttyUSB0", false, true, ftdi()}};
    }

    void identityBesideEachPort_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("identity");
        QTest::addColumn<bool>("bindable");
        const QString what = "FT232R USB UART, FTDI, serial A50285BI, VID:PID 0403:6001";
        QTest::newRow("serial port without identity") << 1 << 1 << "" << false;
        QTest::newRow("adapter with a stable name")
            << 1 << 33 << what + "\nStable name: " + ftdi().byId << true;
        QTest::newRow("number bound to it") << 1 << 5 << what + "\nBound in ports/COM5 \u2192 /dev/ttyUSB0" << false;
        QTest::newRow("Chinese") << 2 << 33 << what + "\n固定名称：" + ftdi().byId << true;
    }
    void identityBesideEachPort()
    {
        QFETCH(int, language);
        QFETCH(int, number);
        state->settings.LanguageIndex = language;
        state->settings.ComPortNumber = number;
        FrmComSet dlg(state->settings, lister());
        QCOMPARE(dlg.PortID, number);
        QTEST(dlg.LabelIdentity->text(), "identity");
        QTEST(dlg.CommandBind->isEnabled(), "bindable");
        QVERIFY(dlg.CommandTest->isEnabled());
        QCOMPARE(dlg.CommandTest->text(), language == 1 ? QStringLiteral("&Test") : QStringLiteral("测试(&T)"));
        QVERIFY(!dlg.TextDiagnosis->isVisible());
        const int row = dlg.Combo1->currentIndex();
        QVERIFY(dlg.Combo1->itemData(row, Qt::ToolTipRole).toString().startsWith(dlg.LabelDevice->text()));
    }

    void bindLinksTheNumberToTheStableName()
    {
        state->settings.ComPortNumber = 33;
        FrmComSet dlg(state->settings, lister());
        // What the system lists once the link is there.
        ports[2].device = ftdi().byId;
        ports[2].bound = true;
        dlg.CommandBind->click();
        const QString link = stage->base() + "/ports/COM33";
        QCOMPARE(QFileInfo(link).symLinkTarget(), ftdi().byId);
        QCOMPARE(dlg.TextDiagnosis->toPlainText(), "COM33 now follows the adapter " + ftdi().byId + ".");
        QCOMPARE(dlg.Combo1->currentText(), QStringLiteral("COM33"));
        QVERIFY(!dlg.CommandBind->isEnabled());
        QVERIFY(dlg.LabelIdentity->text().endsWith("Bound in ports/COM33 \u2192 /dev/ttyUSB0"));
        // OK keeps the number: the settings file is unchanged in form.
        dlg.CommandOK->click();
        QCOMPARE(state->settings.readKey("comPort"), QStringLiteral("33"));
    }

    void bindThatCannotWriteSaysWhy()
    {
        state->settings.ComPortNumber = 33;
        QVERIFY(vl::test::writeFile(stage->base() + "/ports", "a file where the folder should be"));
        FrmComSet dlg(state->settings, lister());
        dlg.CommandBind->click();
        QVERIFY2(dlg.TextDiagnosis->toPlainText().startsWith("Cannot create the folder"), qPrintable(dlg.TextDiagnosis->toPlainText()));
    }

    // Test diagnoses the selected number, not the saved one, and asks the
    // radio: the simulator bound as COM7 answers.
    void testAsksTheRadioOnTheSelectedPort()
    {
        vl::test::SimulatedRadio sim;
        QVERIFY(sim.start(*stage, 7, {}));
        ports.append({7, sim.device, true});
        state->settings.ComPortNumber = 1;
        FrmComSet dlg(state->settings, lister());
        dlg.show();
        dlg.Combo1->setCurrentIndex(3);
        dlg.Combo1_Click();
        QCOMPARE(dlg.PortID, 7);
        dlg.CommandTest->click();
        const QString said = dlg.TextDiagnosis->toPlainText();
        sim.stop();
        QVERIFY(dlg.TextDiagnosis->isVisible());
        QVERIFY2(said.endsWith("COM7 opens (9600,N,8,1, no handshaking).\nThe radio answered: model ZM6200, firmware V200."),
                 qPrintable(said));
        QVERIFY(dlg.isEnabled());
        QCOMPARE(state->settings.ComPortNumber, 1);
    }

    // Run once at the default scale and once with QT_SCALE_FACTOR=2.
    void textsFit()
    {
        for (int language : {1, 2}) {
            state->settings.LanguageIndex = language;
            state->settings.ComPortNumber = 5;
            FrmComSet dlg(state->settings, lister());
            dlg.setPortTester([](int) {
                return QStringLiteral("A long diagnosis line that has to wrap inside the box rather than widen the dialog "
                                      "beyond the screen.\n    And its remedy.");
            });
            dlg.show();
            QVERIFY(QTest::qWaitForWindowExposed(&dlg));
            auto check = [&](const char *when) {
                const QFontMetrics fm(dlg.font());
                QVERIFY2(dlg.width() >= fm.horizontalAdvance(dlg.windowTitle()) + 100, when);
                for (QWidget *w : dlg.findChildren<QWidget *>()) {
                    if (!w->isVisible() || !(qobject_cast<QLabel *>(w) || qobject_cast<QPushButton *>(w))) continue;
                    const QSize hint = w->sizeHint();
                    QVERIFY2(w->width() >= hint.width() && w->height() >= hint.height(),
                             qPrintable(QStringLiteral("%1 %2: %3x%4 < %5x%6").arg(when, w->objectName()).arg(w->width())
                                            .arg(w->height()).arg(hint.width()).arg(hint.height())));
                    QVERIFY2(dlg.rect().contains(QRect(w->mapTo(&dlg, QPoint(0, 0)), w->size())), qPrintable(w->objectName()));
                }
            };
            check("at its default size");
            dlg.CommandTest->click();
            QVERIFY(dlg.TextDiagnosis->isVisible());
            check("with the diagnosis shown");
            // The dialog stays within a 1280 x 720 screen (a common screen at scale 2).
            QVERIFY2(dlg.frameGeometry().width() <= 1280 && dlg.frameGeometry().height() <= 720,
                     qPrintable(QStringLiteral("%1x%2").arg(dlg.frameGeometry().width()).arg(dlg.frameGeometry().height())));
        }
    }

    // "Verify after write" is kept in the settings file; Cancel keeps what was there.
    void verifyAfterWriteIsKept_data()
    {
        QTest::addColumn<bool>("before");
        QTest::addColumn<bool>("confirm");
        QTest::addColumn<bool>("after");
        QTest::addColumn<QByteArray>("key"); // the line in mysetup.ini afterwards; empty: none
        QTest::newRow("switched on") << false << true << true << QByteArray("VerifyAfterWrite=1");
        QTest::newRow("switched off") << true << true << false << QByteArray("VerifyAfterWrite=0");
        QTest::newRow("cancelled") << false << false << false << QByteArray();
    }
    void verifyAfterWriteIsKept()
    {
        QFETCH(bool, before);
        QFETCH(bool, confirm);
        QFETCH(bool, after);
        QFETCH(QByteArray, key);
        state->settings.VerifyAfterWrite = before;
        {
            FrmComSet dlg(state->settings, lister());
            QCOMPARE(dlg.CheckVerify->text(), QStringLiteral("&Verify after write"));
            QCOMPARE(dlg.CheckVerify->isChecked(), before);
            dlg.CheckVerify->click();
            (confirm ? dlg.CommandOK : dlg.CommandCancel)->click();
        }
        QCOMPARE(state->settings.VerifyAfterWrite, after);
        const QByteArray ini = vl::test::readFile(stage->settingsFile());
        if (key.isEmpty()) QVERIFY(!ini.contains("VerifyAfterWrite"));
        else QVERIFY2(ini.contains(key), ini.constData());
        // A new start reads it back.
        ScriptedPrompt again;
        QCOMPARE(stage->start(again)->settings.VerifyAfterWrite, !key.isEmpty() && after);
    }

    // A failed open shows the usual message with the diagnosis as its detail.
    void failedOpenShowsTheDiagnosis_data()
    {
        QTest::addColumn<QString>("binding"); // what ports/COM9 points at; empty: no binding (COM96)
        QTest::addColumn<QString>("detail");
        QTest::newRow("missing device") << "" << "COM96 is /dev/ttyACM31.\nThe device /dev/ttyACM31 does not exist.\n    Plug the adapter in";
        QTest::newRow("no serial port") << "plain.txt" << " is not a serial port.\n    Choose a serial port";
    }
    void failedOpenShowsTheDiagnosis()
    {
        QFETCH(QString, binding);
        if (binding.isEmpty()) {
            state->settings.ComPortNumber = 96;
        } else {
            QVERIFY(vl::test::writeFile(stage->base() + "/" + binding, "text"));
            QDir().mkpath(stage->base() + "/ports");
            QVERIFY(QFile::link(stage->base() + "/" + binding, stage->base() + "/ports/COM9"));
            state->settings.ComPortNumber = 9;
        }
        frmMain w(*state, prompt);
        w.Form_Load();
        prompt.asked.clear();
        w.mnuReadFromRadio_Click();
        QCOMPARE(prompt.texts(), QStringList{"Cannot Open Communication Port."});
        QFETCH(QString, detail);
        QVERIFY2(prompt.asked[0].detail.contains(detail), qPrintable(prompt.asked[0].detail));
        QVERIFY(!w.link().running());
    }
};

QTEST_MAIN(TestPortDialog)
#include "test_port_dialog.moc"
