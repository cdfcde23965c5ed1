// The roger-beep window inside the main window: opened from the menu and the
// tree, a preview cut short by closing it, by New and by the main window
// closing, and pattern edits between a read from the radio simulator and a write.

#include "AppFixture.h"
#include "app/frmMain.h"
#include "document/ModFreFile.h"
#include "document/ModInitV.h"
#include "editors/rogerbeep/FrmToneTips.h"
#include "editors/rogerbeep/ModBeep.h"
#include "link/ModCommFun.h"

#include "common/UserActions.h"
#include <QComboBox>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTabBar>
#include <QTest>

using namespace vl;
using vl::test::choose;
using vl::test::readFile;
using vl::test::ScriptedPrompt;
using vl::test::Stage;

class TestRogerBeepApp : public QObject {
    Q_OBJECT

    Stage stage{vl::test::kSimulatorPortSettings};
    vl::test::SimulatedRadio sim;



    // Opens the roger-beep window from the menu with a recording tone layer
    // and starts a preview of pattern 5 (1.2 s of tones) that is still running.
    FrmToneTips *startPreview(frmMain &w, RecordingToneOutput *&recorder)
    {
        w.mnuToneTips_Click();
        auto *rb = qobject_cast<FrmToneTips *>(w.FindChild(QStringLiteral("FrmToneTips")));
        if (!rb) return nullptr;
        auto rec = std::make_unique<RecordingToneOutput>();
        recorder = rec.get();
        rb->setToneOutput(std::move(rec));
        rb->TabStrip1->setCurrentIndex(4);
        rb->Command1->click();
        return rb->Playing() ? rb : nullptr;
    }

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void cleanupTestCase() { sim.stop(); }

    void opensFromMenuAndTreeOnce()
    {
        ScriptedPrompt prompt;
        auto state = stage.start(prompt);
        frmMain w(*state, prompt);
        w.Form_Load();
        w.show();
        w.mnuToneTips_Click();
        QWidget *rb = w.FindChild(QStringLiteral("FrmToneTips"));
        QVERIFY(qobject_cast<FrmToneTips *>(rb));
        w.TreeView1_NodeClick(QStringLiteral("N12"));
        QCOMPARE(w.FindChild(QStringLiteral("FrmToneTips")), rb);
        QCOMPARE(w.MdiArea->subWindowList().size(), 2);
        QVERIFY(prompt.asked.isEmpty());
        CopyToSavedImage(state->doc);
    }

    // Each way the window goes away during a preview stops it; nothing plays
    // into a window that no longer exists (run under the sanitizer build too).
    void previewEndsWithTheWindow_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("close button") << "close";
        QTest::newRow("sub-window closed") << "subwindow";
        QTest::newRow("New") << "new";
        QTest::newRow("close all") << "closeall";
        QTest::newRow("main window destroyed") << "main";
    }
    void previewEndsWithTheWindow()
    {
        QFETCH(QString, how);
        ScriptedPrompt prompt; // every question answered OK
        auto state = stage.start(prompt);
        auto w = std::make_unique<frmMain>(*state, prompt);
        w->Form_Load();
        w->show();
        RecordingToneOutput *recorder = nullptr;
        QPointer<FrmToneTips> rb = startPreview(*w, recorder);
        QVERIFY(rb);
        QCOMPARE(recorder->steps.size(), 1);

        if (how == "close") rb->CommandClose->click();
        else if (how == "subwindow") qobject_cast<QMdiSubWindow *>(rb->parentWidget())->close();
        else if (how == "new") w->mnuFileNew_Click();
        else if (how == "closeall") w->mnuCloseAll_Click();
        else if (how == "main") {
            CopyToSavedImage(state->doc);
            w.reset();
        }
        QTRY_VERIFY(rb.isNull());
        QTest::qWait(500); // longer than the step that was sounding
        if (w) {
            QVERIFY(!w->FindChild(QStringLiteral("FrmToneTips")));
            CopyToSavedImage(state->doc);
        }
    }

    void readEditPatternsWrite()
    {
        RadioDocument radioDoc;
        BuildNewDocument(radioDoc, TemplatePath(stage.bin()));
        // Channels in HF L and VFO use pattern 1; the public pattern is 1.
        for (int g : {12, 14}) {
            if (radioDoc.ChannelCount(0, g) == 0) QVERIFY(AppendChannel(radioDoc, 1, 0, g, "28.1") > 0);
            radioDoc.Channel(0, 1, g).RogerOn = 1;
            radioDoc.Channel(0, 1, g).RogerPattern = 1;
        }
        radioDoc.rec.Setup.PublicRogerPattern = 1;
        MemoryImage radio;
        PrefillImage(radio);
        DocumentToImage(radioDoc, radio);
        QVERIFY(vl::test::writeFile(stage.file("radio.raw"), radio.transferBytes()));

        QVERIFY(sim.start(stage, 7, {"--image", stage.file("radio.raw"), "--save", stage.file("saved.raw")}));

        ScriptedPrompt prompt;
        auto state = stage.start(prompt);
        frmMain w(*state, prompt);
        w.Form_Load();
        w.show();
        w.mnuReadFromRadio_Click();
        QTRY_VERIFY_WITH_TIMEOUT(!w.link().running() && !w.progressWindow(), 60000);
        QVERIFY(prompt.texts().contains("Read Data Completed."));
        QCOMPARE(state->doc.Channel(0, 1, 14).RogerPattern, I16(1));

        // Pattern 6 gets two tones and plays twice; pattern 1 is switched off.
        w.mnuToneTips_Click();
        auto *rb = qobject_cast<FrmToneTips *>(w.FindChild(QStringLiteral("FrmToneTips")));
        QVERIFY(rb);
        rb->TabStrip1->setCurrentIndex(5);
        QVERIFY(choose(rb->Combo3[0], "1230"));
        QVERIFY(choose(rb->Combo4[0], "80"));
        QVERIFY(choose(rb->Combo3[1], "None"));
        QVERIFY(choose(rb->Combo4[1], "2550"));
        QVERIFY(choose(rb->Combo2, "300"));
        QVERIFY(choose(rb->Combo1, "2"));
        rb->TabStrip1->setCurrentIndex(0);
        QVERIFY(choose(rb->Combo1, "Off"));

        RogerBeepPattern six;
        six.Tone(1) = ToneStep{123, 8};
        six.Tone(2) = ToneStep{0, 255};
        six.PatternValueA = 2;
        six.PatternValueB = 30;
        QCOMPARE(state->doc.rec.RogerBeep(6), six);
        QCOMPARE(state->doc.rec.RogerBeep(1).PatternValueA, I16(0));
        QCOMPARE(state->doc.Channel(0, 1, 12).RogerPattern, I16(2));
        QCOMPARE(state->doc.Channel(0, 1, 14).RogerPattern, I16(2));
        QCOMPARE(state->doc.rec.Setup.PublicRogerPattern, I16(2));

        MemoryImage wanted = state->image;
        RadioDocument packed = state->doc;
        PrefillImage(wanted);
        DocumentToImage(packed, wanted);
        QVERIFY(wanted.transferBytes() != radio.transferBytes());

        prompt.asked.clear();
        w.mnuWriteToRadio_Click();
        QTRY_VERIFY_WITH_TIMEOUT(prompt.texts().contains("Write Data Completed."), 60000);
        QTRY_VERIFY(!w.link().running() && !w.progressWindow());
        QTRY_COMPARE_WITH_TIMEOUT(readFile(stage.file("saved.raw")).left(kTransferEnd), wanted.transferBytes(), 5000);

        // What the radio holds now reads back as the edited document.
        RadioDocument back;
        BuildNewDocument(back, TemplatePath(stage.bin()));
        MemoryImage saved;
        PrefillImage(saved);
        const QByteArray bytes = readFile(stage.file("saved.raw"));
        std::copy(bytes.begin(), bytes.begin() + kTransferEnd, saved.bytes.begin());
        ImageToDocument(saved, back);
        QCOMPARE(back.rec.RogerBeep(6), six);
        QCOMPARE(back.Channel(0, 1, 14).RogerPattern, I16(2));
        CopyToSavedImage(state->doc);
    }
};

QTEST_MAIN(TestRogerBeepApp)
#include "test_rogerbeep_app.moc"
