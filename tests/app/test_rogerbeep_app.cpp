// The roger-beep window inside the main window: opened from the menu and the
// tree, a preview cut short by closing it, by New and by the main window
// closing, and pattern edits between a read from the radio simulator and a write.

#include "AppFixture.h"
#include "editors/rogerbeep/FrmToneTips.h"
#include "editors/rogerbeep/ModBeep.h"

#include "common/RecordingToneOutput.h"
#include "common/UserActions.h"
#include <QComboBox>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QStandardPaths>
#include <QTabBar>
#include <QTest>

using namespace vl;
using vl::test::choose;
using vl::test::RadioSession;
using vl::test::RecordingToneOutput;

class TestRogerBeepApp : public QObject {
    Q_OBJECT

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

    void opensFromMenuAndTreeOnce()
    {
        RadioSession r;
        frmMain &w = r.open();
        w.mnuToneTips_Click();
        QWidget *rb = w.FindChild(QStringLiteral("FrmToneTips"));
        QVERIFY(qobject_cast<FrmToneTips *>(rb));
        w.TreeView1_NodeClick(QStringLiteral("N12"));
        QCOMPARE(w.FindChild(QStringLiteral("FrmToneTips")), rb);
        QCOMPARE(w.MdiArea->subWindowList().size(), 2);
        QVERIFY(r.prompt.asked.isEmpty());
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
        RadioSession r;
        r.open();
        std::unique_ptr<frmMain> &w = r.w;
        RecordingToneOutput *recorder = nullptr;
        QPointer<FrmToneTips> rb = startPreview(*w, recorder);
        QVERIFY(rb);
        QCOMPARE(recorder->steps.size(), 1);

        if (how == "close") rb->CommandClose->click();
        else if (how == "subwindow") qobject_cast<QMdiSubWindow *>(rb->parentWidget())->close();
        else if (how == "new") w->mnuFileNew_Click();
        else if (how == "closeall") w->mnuCloseAll_Click();
        else if (how == "main") {
            CopyToSavedImage(r.state->doc);
            w.reset();
        }
        VL_WAIT_VERIFY(rb.isNull(), 5000);
        QCoreApplication::processEvents(); // a step still queued would reach the freed window here
        if (w) QVERIFY(!w->FindChild(QStringLiteral("FrmToneTips")));
    }

    void readEditPatternsWrite()
    {
        RadioSession r;
        RadioDocument radioDoc = r.templateDocument();
        // Channels in HF L and VFO use pattern 1; the public pattern is 1.
        for (int g : {12, 14}) {
            if (radioDoc.ChannelCount(0, g) == 0) QVERIFY(AppendChannel(radioDoc, 1, 0, g, "28.1") > 0);
            radioDoc.Channel(0, 1, g).RogerOn = 1;
            radioDoc.Channel(0, 1, g).RogerPattern = 1;
        }
        radioDoc.rec.Setup.PublicRogerPattern = 1;
        const MemoryImage radio = RadioSession::packed(radioDoc);
        QVERIFY(r.startRadio(radio));

        frmMain &w = r.open();
        AppState &state = *r.state;
        QVERIFY(r.read());
        QVERIFY(r.prompt.texts().contains("Read Data Completed."));
        QCOMPARE(state.doc.Channel(0, 1, 14).RogerPattern, I16(1));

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
        QCOMPARE(state.doc.rec.RogerBeep(6), six);
        QCOMPARE(state.doc.rec.RogerBeep(1).PatternValueA, I16(0));
        QCOMPARE(state.doc.Channel(0, 1, 12).RogerPattern, I16(2));
        QCOMPARE(state.doc.Channel(0, 1, 14).RogerPattern, I16(2));
        QCOMPARE(state.doc.rec.Setup.PublicRogerPattern, I16(2));

        const MemoryImage wanted = RadioSession::packed(state.doc, state.image);
        QVERIFY(wanted.transferBytes() != radio.transferBytes());

        r.prompt.asked.clear();
        QVERIFY(r.write());
        QVERIFY(r.prompt.texts().contains("Write Data Completed."));
        const QByteArray bytes = r.radioHolds();
        QCOMPARE(bytes, wanted.transferBytes());

        // What the radio holds now reads back as the edited document.
        RadioDocument back = r.templateDocument();
        MemoryImage saved;
        PrefillImage(saved);
        std::copy(bytes.begin(), bytes.begin() + kTransferEnd, saved.bytes.begin());
        ImageToDocument(saved, back);
        QCOMPARE(back.rec.RogerBeep(6), six);
        QCOMPARE(back.Channel(0, 1, 14).RogerPattern, I16(2));
    }
};

QTEST_MAIN(TestRogerBeepApp)
#include "test_rogerbeep_app.moc"
