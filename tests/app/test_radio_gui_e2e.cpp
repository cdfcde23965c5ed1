// Reading and writing through the main window's menu commands against the
// radio simulator on a pseudo-terminal, bound as COM7 through ports/.

#include "AppFixture.h"
#include "link/Backups.h"
#include "link/TraceFormat.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>

using namespace vl;
using vl::test::readFile;
using vl::test::RadioSession;
using vl::test::ScriptedPrompt;

class TestRadioGuiE2E : public QObject {
    Q_OBJECT

private slots:
    void readThenWriteThroughTheMenus()
    {
        RadioSession r;
        // The radio holds a document unlike the defaults, plus bytes no packer owns.
        RadioDocument radioDoc = r.templateDocument();
        radioDoc.rec.ActiveBank = 0;
        radioDoc.rec.Setup.MicGain = 7;
        MemoryImage radio = RadioSession::packed(radioDoc);
        for (int a = 0x6400; a < kTransferEnd; ++a) radio.bytes[a] = std::uint8_t(a ^ 0x5A);
        QVERIFY(r.startRadio(radio));

        frmMain &w = r.open();
        AppState &state = *r.state;
        ScriptedPrompt &prompt = r.prompt;
        QCOMPARE(state.settings.ComPortNumber, 7);
        // The document had a file before the read; the read one has none.
        state.doc.DocumentPath = r.stage.file("before.dat");
        QVERIFY(SaveDataFile(state.doc, prompt, 1));
        w.RebuildCaption();
        prompt.asked.clear();

        // Read.
        w.mnuReadFromRadio_Click();
        QVERIFY(w.progressWindow());
        QVERIFY(w.progressWindow()->isModal());
        VL_WAIT_VERIFY(r.idle(), 60000);
        QCOMPARE(prompt.texts(), (QStringList{"Read data from radio.\r\nDo you wish continue?", "Read Data Completed."}));
        QCOMPARE(prompt.asked[0].buttons, Buttons::OKCancel);
        QCOMPARE(prompt.asked[0].icon, Icon::Question);
        QCOMPARE(state.doc.DocumentPath, QStringLiteral("new.dat"));
        QCOMPARE(state.doc.DocumentState, -1);
        QCOMPARE(w.windowTitle(), QStringLiteral("VL_6200[24.7150 - 30.1050 MHz][File Name:new.dat][*]"));
        QCOMPARE(w.statusBar()->currentMessage(), QStringLiteral("Read completed"));
        QCOMPARE(w.MdiArea->subWindowList().size(), 1);
        QCOMPARE(w.MdiArea->subWindowList()[0]->widget()->objectName(), QStringLiteral("frmCommChInfo"));
        QCOMPARE(state.image.transferBytes(), radio.transferBytes());
        const QList<BackupEntry> backups = ListBackups(r.stage.file("backups"));
        QCOMPARE(backups.size(), 1);
        QCOMPARE(backups[0].info.Kind, QStringLiteral("read"));
        MemoryImage backedUp;
        QVERIFY(LoadBackupImage(backups[0].folder, backedUp, nullptr));
        QCOMPARE(backedUp.transferBytes(), radio.transferBytes());

        // The document equals the simulator's image unpacked: same file pair when saved.
        RadioDocument expected = r.templateDocument();
        ImageToDocument(radio, expected);
        expected.DocumentPath = r.stage.file("expected.dat");
        state.doc.DocumentPath = r.stage.file("read.dat");
        QVERIFY(SaveDataFile(expected, prompt, 1));
        QVERIFY(SaveDataFile(state.doc, prompt, 1));
        QCOMPARE(readFile(r.stage.file("read.dat")), readFile(r.stage.file("expected.dat")));
        QCOMPARE(readFile(r.stage.file("read.fre")), readFile(r.stage.file("expected.fre")));

        // Change the document and write it back.
        state.doc.rec.Setup.MicGain = 11;
        const MemoryImage wanted = RadioSession::packed(state.doc, state.image); // bytes no packer writes come from the read
        QVERIFY(wanted.transferBytes() != radio.transferBytes());

        prompt.asked.clear();
        w.mnuWriteToRadio_Click();
        QVERIFY(prompt.asked.isEmpty()); // the question comes from TimerWrite
        QVERIFY(w.TimerWrite->isActive());
        VL_WAIT_VERIFY(r.idle(), 60000);
        QCOMPARE(prompt.texts(), (QStringList{"Write data to radio.\r\nDo you wish continue?", "Write Data Completed."}));
        // The confirmation said what changes against the read (gain 7 reads back as the radio's 80,
        // outside the Mic list: shown as the list's first entry).
        const QString detail = prompt.asked[0].detail;
        QVERIFY2(detail.startsWith("1 change(s) compared with the last read:\n"), qPrintable(detail));
        QVERIFY2(detail.contains("\n\nMic: 1 → 11"), qPrintable(detail));
        QCOMPARE(ListBackups(r.stage.file("backups")).size(), 2);
        QCOMPARE(ListBackups(r.stage.file("backups"))[0].info.Kind, QStringLiteral("written"));
        QCOMPARE(w.statusBar()->currentMessage(), QStringLiteral("Write completed"));
        // A write changes neither the file name nor the windows.
        QCOMPARE(state.doc.DocumentPath, r.stage.file("read.dat"));
        QCOMPARE(w.MdiArea->subWindowList().size(), 1);
        QCOMPARE(r.radioHolds(), wanted.transferBytes());
    }

    void silentRadioAsksRetryOrCancel()
    {
        // Two silent handshakes: the handshake is sent twice, then Retry/Cancel.
        RadioSession r;
        QVERIFY(r.startRadio(RadioSession::packed(r.templateDocument()), {"--silent-handshakes", "2"}));
        frmMain &w = r.open();
        const QString before = w.windowTitle();
        CopyToSavedImage(r.state->doc);
        r.prompt.answers = {Answer::OK, Answer::Cancel};
        QVERIFY(r.read(10000));
        QCOMPARE(r.prompt.texts(), (QStringList{"Read data from radio.\r\nDo you wish continue?",
                                                "Check Connection. Retry or Cancel?"}));
        QCOMPARE(r.prompt.asked[1].buttons, Buttons::RetryCancel);
        QVERIFY(!w.MSComm1.isOpen());
        QCOMPARE(w.windowTitle(), before);
        QVERIFY(!IsDocumentChanged(r.state->doc));
    }

    void tracedTransfersNameTheirFile()
    {
        QTemporaryDir dataHome;
        qputenv("XDG_DATA_HOME", QFile::encodeName(dataHome.path()));
        const QString folder = dataHome.path() + "/test_radio_gui_e2e/traces/";
        const QString readQuestion = "Read data from radio.\r\nDo you wish continue?";
        RadioSession r;
        QVERIFY(r.startRadio(RadioSession::packed(r.templateDocument())));
        frmMain &w = r.open();
        AppState &state = *r.state;
        ScriptedPrompt &prompt = r.prompt;

        // What the port dialog's check box sets.
        state.settings.TraceNextTransfer = true;
        QVERIFY(r.read());
        QStringList files = QDir(folder).entryList(QDir::Files, QDir::Name);
        QCOMPARE(files.size(), 1);
        QVERIFY2(files[0].endsWith("-read.jsonl"), qPrintable(files[0]));
        QCOMPARE(prompt.texts(), (QStringList{readQuestion, "Read Data Completed."}));
        QCOMPARE(prompt.asked[1].detail, "A trace of this transfer was saved to " + folder + files[0]);
        QVERIFY(!state.settings.TraceNextTransfer); // the next transfer only
        QList<TraceLine> lines;
        QString why;
        QVERIFY2(ReadTraceFile(folder + files[0], lines, &why), qPrintable(why));
        QCOMPARE(std::get<TraceHeader>(lines.first()).program, QStringLiteral("test_radio_gui_e2e"));
        QCOMPARE(std::get<TraceEnd>(lines.last()).ok, true);

        // A confirmation answered Cancel transfers nothing: no file, and the choice stays.
        state.settings.TraceNextTransfer = true;
        prompt.asked.clear();
        prompt.answers = {Answer::Cancel};
        w.mnuReadFromRadio_Click();
        QCOMPARE(QDir(folder).entryList(QDir::Files).size(), 1);
        QVERIFY(state.settings.TraceNextTransfer);

        // A failed transfer has no final message: the file is named after its last question.
        CopyToSavedImage(state.doc); // the read document counts as kept: no modified question first
        QVERIFY(r.startRadio(RadioSession::packed(r.templateDocument()), {"--silent-handshakes", "2"}));
        prompt.asked.clear();
        prompt.answers = {Answer::OK, Answer::Cancel};
        QVERIFY(r.read(10000));
        files = QDir(folder).entryList(QDir::Files, QDir::Time | QDir::Reversed);
        QCOMPARE(files.size(), 2);
        QCOMPARE(prompt.texts(), (QStringList{readQuestion, "Check Connection. Retry or Cancel?",
                                              "A trace of this transfer was saved to " + folder + files[1]}));
        QVERIFY(!state.settings.TraceNextTransfer);
        QVERIFY2(ReadTraceFile(folder + files[1], lines, &why), qPrintable(why));
        QCOMPARE(std::get<TraceEnd>(lines.last()).ok, false);
        qunsetenv("XDG_DATA_HOME");
    }

    // Cancel at the confirmation, with a radio there to read: nothing is read or changed.
    void cancelledConfirmationLeavesEverything()
    {
        RadioSession r;
        QVERIFY(r.startRadio(RadioSession::packed(r.templateDocument())));
        r.prompt.answers = {Answer::Cancel};
        frmMain &w = r.open();
        const QByteArray before = r.state->image.transferBytes();
        w.mnuReadFromRadio_Click();
        QCOMPARE(r.prompt.texts(), QStringList{"Read data from radio.\r\nDo you wish continue?"});
        QVERIFY(!w.link().running());
        QVERIFY(!w.progressWindow());
        QVERIFY(!w.MSComm1.isOpen());
        QCOMPARE(r.state->image.transferBytes(), before);
    }

    // A write stopped by the user has left part of the image in the radio: it
    // says so. Escape and closing the window, easily hit by mistake, ask first.
    void cancelledWriteSaysTheRadioMustBeWrittenAgain_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("asks");
        QTest::newRow("Cancel button") << "button" << false;
        QTest::newRow("Escape") << "escape" << true;
        QTest::newRow("closing the window") << "close" << true;
    }
    void cancelledWriteSaysTheRadioMustBeWrittenAgain()
    {
        QFETCH(QString, how);
        QFETCH(bool, asks);
        RadioSession r;
        QVERIFY(r.startRadio(RadioSession::packed(r.templateDocument()), {"--silent-handshakes", "1000"}));
        frmMain &w = r.open();
        r.prompt.choices = {1}; // no image of this radio: write anyway
        r.prompt.checks = {false}; // without the check of the radio
        r.prompt.answers = {Answer::OK, Answer::Yes}; // the confirmation; stop the write
        w.mnuWriteToRadio_Click();
        VL_WAIT_VERIFY(w.progressWindow() && w.link().running(), 5000);
        FrmProgress *progress = w.progressWindow();
        QVERIFY(progress->CommandCancel->isVisible());
        QCOMPARE(progress->CommandCancel->text(), QStringLiteral("Cancel"));
        if (how == "button") QTest::mouseClick(progress->CommandCancel, Qt::LeftButton);
        else if (how == "escape") QTest::keyClick(progress, Qt::Key_Escape);
        else progress->close();
        VL_WAIT_VERIFY(r.idle(), 5000);
        QStringList texts{"This radio has not been read since the program started, and no backup was chosen as the "
                          "base of the write.",
                          "Write data to radio.\r\nDo you wish continue?"};
        if (asks) texts << "Stop the write? The radio keeps a partial write until it is written again.";
        texts << "The write was cancelled. The radio now holds an incomplete write: write it again before using it.";
        QCOMPARE(r.prompt.texts(), texts);
        QCOMPARE(r.prompt.offered, (QList<QStringList>{{"Read the radio first, then write (recommended)", "Write anyway"}}));
        QCOMPARE(r.prompt.asked.last().icon, Icon::Warning);
        QCOMPARE(w.statusBar()->currentMessage(), QStringLiteral("Write cancelled"));
        QVERIFY(!w.MSComm1.isOpen());
    }

    void missingPortIsReported()
    {
        RadioSession r;
        frmMain &w = r.open();
        r.state->settings.ComPortNumber = 96; // /dev/ttyACM31: not on this machine
        w.mnuReadFromRadio_Click();
        QCOMPARE(r.prompt.texts(), QStringList{"Cannot Open Communication Port."});
        QVERIFY(!w.link().running());
        QVERIFY(!w.progressWindow());
        w.mnuReadFromRadio_Click(); // usable again
        QCOMPARE(r.prompt.texts().size(), 2);
    }
};

QTEST_MAIN(TestRadioGuiE2E)
#include "test_radio_gui_e2e.moc"
