// The option window inside the main window: opened from the menu and the
// tree, closed by a radio read, and a read → edit → write against the radio
// simulator on a pseudo-terminal (bound as COM7 through ports/).

#include "app/AppFixture.h"
#include "app/frmMain.h"
#include "document/ModFreFile.h"
#include "document/ModInitV.h"
#include "editors/options/FrmOptFeatures.h"
#include "link/MemoryImage.h"

#include "common/UserActions.h"
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QProcess>
#include <QTest>

using namespace vl;
using vl::test::choose;
using vl::test::readFile;
using vl::test::ScriptedPrompt;
using vl::test::Stage;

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

    Stage stage{vl::test::kSimulatorPortSettings};
    vl::test::SimulatedRadio sim;

    bool startSim(const QStringList &args) { return sim.start(stage, 7, args); }

private slots:
    void cleanupTestCase() { sim.stop(); }

    void readEditWrite()
    {
        RadioDocument radioDoc;
        BuildNewDocument(radioDoc, TemplatePath(stage.bin()));
        radioDoc.rec.Setup.MicGain = 7;
        radioDoc.rec.Setup.SwrMax = 160;
        radioDoc.rec.Setup.ModePA = 1;
        radioDoc.Channel(0, 1, 11).ChannelMode = 4; // a PA channel in HF K
        MemoryImage radio;
        PrefillImage(radio);
        DocumentToImage(radioDoc, radio);
        QVERIFY(vl::test::writeFile(stage.file("radio.raw"), radio.transferBytes()));
        QVERIFY(startSim({"--image", stage.file("radio.raw"), "--save", stage.file("saved.raw")}));

        ScriptedPrompt prompt;
        auto state = stage.start(prompt);
        frmMain w(*state, prompt);
        w.Form_Load();
        w.show();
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
        w.mnuReadFromRadio_Click();
        QTRY_VERIFY_WITH_TIMEOUT(!w.link().running() && !w.progressWindow(), 60000);
        QCOMPARE(prompt.texts().last(), QStringLiteral("Read Data Completed."));
        QCOMPARE(childForms(w), QStringList{"frmCommChInfo"});
        QCOMPARE(state->doc.rec.Setup.MicGain, I16(7));

        w.mnuOptFeature_Click();
        auto *opt = qobject_cast<FrmOptFeatures *>(w.FindChild(QStringLiteral("FrmOptFeatures")));
        QVERIFY(opt);
        QVERIFY(choose(opt->Combo1[8], QStringLiteral("11")));
        opt->Check1[9]->click(); // PA off: the HF K channel becomes FM
        QCOMPARE(state->doc.Channel(0, 1, 11).ChannelMode, I16(0));
        QVERIFY(choose(opt->Combo1[59], QStringLiteral("On")));
        QCOMPARE(childForms(w), (QStringList{"FrmOptFeatures", "frmCommChInfo"})); // the channel window was reopened
        // A typed threshold still in its box reaches the radio through the write's commit.
        w.MdiArea->setActiveSubWindow(qobject_cast<QMdiSubWindow *>(opt->parentWidget()));
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        opt->Text2->setFocus();
        QTRY_VERIFY(opt->Text2->hasFocus());
        QCoreApplication::processEvents();
        QTest::keyClicks(opt->Text2, "3.5");
        QCOMPARE(state->doc.rec.Setup.SwrMax, I16(160));

        prompt.asked.clear();
        w.mnuWriteToRadio_Click();
        QCOMPARE(state->doc.rec.Setup.SwrMax, I16(35));
        QTRY_VERIFY_WITH_TIMEOUT(prompt.texts().contains("Write Data Completed."), 60000);
        QTRY_VERIFY(!w.link().running() && !w.progressWindow());

        MemoryImage wanted = state->image;
        RadioDocument packed = state->doc;
        PrefillImage(wanted);
        DocumentToImage(packed, wanted);
        QTRY_COMPARE_WITH_TIMEOUT(readFile(stage.file("saved.raw")).left(kTransferEnd), wanted.transferBytes(), 5000);
        // The edited settings at their addresses, by hand.
        const QByteArray got = readFile(stage.file("saved.raw"));
        QCOMPARE(int(std::uint8_t(got[0x650A])), 11);       // mic gain
        QCOMPARE(int(std::uint8_t(got[0x6504])), 35);       // SWR threshold
        QCOMPARE(int(std::uint8_t(got[0x6506])) & 0x10, 0); // PA enable bit
        QCOMPARE(int(std::uint8_t(radio.bytes[0x6506])) & 0x10, 0x10);

        CopyToSavedImage(state->doc);
    }
};

QTEST_MAIN(TestOptionsE2E)
#include "test_options_e2e.moc"
