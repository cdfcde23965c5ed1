// The option window inside the main window: opened from the menu and the
// tree, closed by a radio read, and a read → edit → write against the radio
// simulator on a pseudo-terminal (bound as COM7 through ports/).

#include "app/AppFixture.h"
#include "editors/options/FrmOptFeatures.h"

#include "common/UserActions.h"
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QTest>

using namespace vl;
using vl::test::choose;
using vl::test::RadioSession;

namespace {

QStringList childForms(const frmMain &w)
{
    QStringList l;
    for (QMdiSubWindow *sub : w.MdiArea->subWindowList()) l << sub->widget()->objectName();
    return l;
}

} // namespace

class TestOptionsE2E : public QObject {
    Q_OBJECT

private slots:
    void readEditWrite()
    {
        RadioSession r;
        RadioDocument radioDoc = r.templateDocument();
        radioDoc.rec.Setup.MicGain = 7;
        radioDoc.rec.Setup.SwrMax = 160;
        radioDoc.rec.Setup.ModePA = 1;
        radioDoc.Channel(0, 1, 11).ChannelMode = 4; // a PA channel in HF K
        const MemoryImage radio = RadioSession::packed(radioDoc);
        QVERIFY(r.startRadio(radio));

        frmMain &w = r.open();
        AppState &state = *r.state;
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));

        // Menu and tree open the one window; the Window menu lists it.
        w.mnuOptFeature_Click();
        w.TreeView1_NodeClick(QStringLiteral("N2"));
        QCOMPARE(childForms(w), (QStringList{"frmCommChInfo", "FrmOptFeatures"}));
        emit w.mnuWindow->aboutToShow();
        QStringList listed;
        for (QAction *a : w.mnuWindow->actions())
            if (a->objectName() == QLatin1String("mnuWindowChild")) listed << a->text();
        QCOMPARE(listed, (QStringList{"&1 Channel Information", "&2 Optional Features"}));

        // A read closes it with every other window and opens the channel window alone.
        QVERIFY(r.read());
        QCOMPARE(r.prompt.texts().last(), QStringLiteral("Read Data Completed."));
        QCOMPARE(childForms(w), QStringList{"frmCommChInfo"});
        QCOMPARE(state.doc.rec.Setup.MicGain, I16(7));

        w.mnuOptFeature_Click();
        auto *opt = qobject_cast<FrmOptFeatures *>(w.FindChild(QStringLiteral("FrmOptFeatures")));
        QVERIFY(opt);
        QVERIFY(choose(opt->Combo1[8], QStringLiteral("11")));
        opt->Check1[9]->click(); // PA off: the HF K channel becomes FM
        QCOMPARE(state.doc.Channel(0, 1, 11).ChannelMode, I16(0));
        QVERIFY(choose(opt->Combo1[59], QStringLiteral("On")));
        QCOMPARE(childForms(w), (QStringList{"FrmOptFeatures", "frmCommChInfo"})); // the channel window was reopened
        // A typed threshold still in its box reaches the radio through the write's commit.
        w.MdiArea->setActiveSubWindow(qobject_cast<QMdiSubWindow *>(opt->parentWidget()));
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        opt->Text2->setFocus();
        VL_WAIT_VERIFY(opt->Text2->hasFocus(), 5000);
        QCoreApplication::processEvents();
        QTest::keyClicks(opt->Text2, "3.5");
        QCOMPARE(state.doc.rec.Setup.SwrMax, I16(160));

        r.prompt.asked.clear();
        w.mnuWriteToRadio_Click();
        QCOMPARE(state.doc.rec.Setup.SwrMax, I16(35));
        VL_WAIT_VERIFY(r.idle(), 60000);
        QVERIFY(r.prompt.texts().contains("Write Data Completed."));

        const MemoryImage wanted = RadioSession::packed(state.doc, state.image);
        const QByteArray got = r.radioHolds();
        QCOMPARE(got, wanted.transferBytes());
        // The edited settings at their addresses, by hand.
        QCOMPARE(int(std::uint8_t(got[0x650A])), 11);       // mic gain
        QCOMPARE(int(std::uint8_t(got[0x6504])), 35);       // SWR threshold
        QCOMPARE(int(std::uint8_t(got[0x6506])) & 0x10, 0); // PA enable bit
        QCOMPARE(int(std::uint8_t(radio.bytes[0x6506])) & 0x10, 0x10);
    }
};

QTEST_MAIN(TestOptionsE2E)
#include "test_options_e2e.moc"
