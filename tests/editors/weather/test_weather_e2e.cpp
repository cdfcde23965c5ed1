// Read from the radio simulator, edit the weather channels in their window,
// write back: the simulator then holds the packed image of the edited
// document, the weather bytes included.

#include "app/AppFixture.h"
#include "editors/common/FlexGrid.h"
#include "editors/weather/FrmTVCH.h"

#include "common/UserActions.h"
#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>

using namespace vl;
using vl::test::choose;
using vl::test::RadioSession;

class TestWeatherE2E : public QObject {
    Q_OBJECT

    static bool startTyping(FrmTVCH *wx, int row, const QString &text)
    {
        wx->MSFlexGrid1->setCurrentCell(row - 1, 1);
        QTest::keyClick(wx->MSFlexGrid1, Qt::Key_Return);
        if (wx->Text1->isHidden()) return false;
        wx->Text1->selectAll();
        QTest::keyClick(wx->Text1, Qt::Key_Backspace);
        QTest::keyClicks(wx->Text1, text);
        return true;
    }
    static bool typeInto(FrmTVCH *wx, int row, const QString &text)
    {
        if (!startTyping(wx, row, text)) return false;
        QTest::keyClick(wx->Text1, Qt::Key_Return);
        return wx->Text1->isHidden();
    }

private slots:
    void readEditWeatherWrite()
    {
        // The radio: channel 1 Narrow and scanned, channel 2 Wide, the VFO Narrow.
        RadioSession r;
        RadioDocument radioDoc = r.templateDocument();
        auto setEntry = [&radioDoc](int i, double mhz, int bandwidth, int scan) {
            BroadcastChannelEntry &e = radioDoc.rec.BroadcastChannel(i);
            e.InUse = 1;
            e.Frequency = mhz;
            e.Bandwidth = I16(bandwidth);
            e.ScanAdd = I16(scan);
        };
        for (int i = 1; i <= 41; ++i) radioDoc.rec.BroadcastChannel(i).InUse = 0;
        setEntry(1, 162.55, 0, 1);
        setEntry(2, 162.4, 1, 0);
        setEntry(41, 162.5, 0, 0);
        radioDoc.rec.Setup.WxChannel = 1;
        radioDoc.rec.Setup.WxAlert = 1;
        radioDoc.rec.WxSql = 4;
        QVERIFY(r.startRadio(RadioSession::packed(radioDoc)));

        frmMain &w = r.open();
        AppState &state = *r.state;
        QVERIFY(r.read());
        QCOMPARE(r.prompt.texts().last(), QStringLiteral("Read Data Completed."));
        QCOMPARE(state.doc.rec.BroadcastChannel(1).Bandwidth, I16(0));

        // The menu entry opens the window; the tree node finds it open.
        w.mnuTVChannel_Click();
        auto *wx = qobject_cast<FrmTVCH *>(w.FindChild(QStringLiteral("FrmTVCH")));
        QVERIFY(wx);
        QCOMPARE(w.MdiArea->subWindowList().size(), 2);
        w.TreeView1_NodeClick(QStringLiteral("N13"));
        QCOMPARE(w.MdiArea->subWindowList().size(), 2);
        QCOMPARE(w.FindChild(QStringLiteral("FrmTVCH")), wx);

        RadioDocument expected = state.doc;
        QVERIFY(typeInto(wx, 3, QStringLiteral("162.5399")));
        QVERIFY(typeInto(wx, 1, QStringLiteral("162.55"))); // re-committed: stays Narrow
        QVERIFY(choose(wx->Combo1[1], QStringLiteral("OFF")));
        QVERIFY(choose(wx->Combo1[5], QStringLiteral("7")));
        QVERIFY(startTyping(wx, 41, QStringLiteral("136.00625"))); // left open: the write commits it

        BroadcastChannelEntry &e3 = expected.rec.BroadcastChannel(3);
        e3.InUse = 1;
        e3.Frequency = 162.535;
        e3.Bandwidth = 1;
        expected.rec.BroadcastChannel(41).Frequency = 136.00625;
        expected.rec.Setup.WxAlert = 0;
        expected.rec.WxSql = 7;

        // Bytes no packer writes come from the read.
        const MemoryImage wanted = RadioSession::packed(expected, state.image);

        r.prompt.asked.clear();
        QVERIFY(r.write());
        QVERIFY(r.prompt.texts().contains("Write Data Completed."));
        QVERIFY(wx->Text1->isHidden());
        QVERIFY(state.doc.rec == expected.rec);

        const QByteArray saved = r.radioHolds();
        QCOMPARE(saved, wanted.transferBytes());
        auto bytes = [&saved](int address, int n) { return saved.mid(address, n); };
        // Channel 3 at 0x6210: 162.535 MHz in BCD, then Wide.
        QCOMPARE(bytes(0x6210, 5), QByteArray::fromHex("1625350001"));
        // Channel 1 at 0x6200 keeps Narrow.
        QCOMPARE(bytes(0x6200, 5), QByteArray::fromHex("1625500000"));
        // The VFO at 0x6590.
        QCOMPARE(bytes(0x6590, 5), QByteArray::fromHex("1360062500"));
        // Channels 1..3 in use; alert off; squelch 7.
        QCOMPARE(quint8(saved[0x634B]), quint8(0x07));
        QCOMPARE(quint8(saved[0x6341]), quint8(0));
        QCOMPARE(quint8(saved[0x6355]), quint8(7));

        // Closing the window commits an edit left open.
        QVERIFY(startTyping(wx, 4, QStringLiteral("162.425")));
        w.mnuCloseAll_Click();
        QVERIFY(!w.FindChild(QStringLiteral("FrmTVCH")));
        QCOMPARE(state.doc.rec.BroadcastChannel(4).InUse, I16(1));
        QCOMPARE(state.doc.rec.BroadcastChannel(4).Frequency, 162.425);
    }
};

QTEST_MAIN(TestWeatherE2E)
#include "test_weather_e2e.moc"
