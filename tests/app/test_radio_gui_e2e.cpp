// Reading and writing through the main window's menu commands against the
// radio simulator on a pseudo-terminal, bound as COM7 through ports/.

#include "AppFixture.h"
#include "app/frmMain.h"
#include "document/ModFreFile.h"
#include "document/ModInitV.h"
#include "link/Backups.h"
#include "link/ModCommFun.h"
#include "link/TraceFormat.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QStatusBar>
#include <QProcess>
#include <QTest>
#include <QTimer>

using namespace vl;
using vl::test::readFile;
using vl::test::ScriptedPrompt;
using vl::BackupEntry;
using vl::ListBackups;
using vl::LoadBackupImage;
using vl::test::Stage;

namespace {

QByteArray transferBytes(const MemoryImage &img) { return img.transferBytes(); }

} // namespace

class TestRadioGuiE2E : public QObject {
    Q_OBJECT

    Stage stage{vl::test::kSimulatorPortSettings};
    vl::test::SimulatedRadio sim;

    bool startSim(const QStringList &args) { return sim.start(stage, 7, args); }

private slots:
    void cleanupTestCase() { sim.stop(); }

    void readThenWriteThroughTheMenus()
    {
        // The radio holds a document unlike the defaults, plus bytes no packer owns.
        RadioDocument radioDoc;
        BuildNewDocument(radioDoc, TemplatePath(stage.bin()));
        radioDoc.rec.ActiveBank = 0;
        radioDoc.rec.Setup.MicGain = 7;
        MemoryImage radio;
        PrefillImage(radio);
        DocumentToImage(radioDoc, radio);
        for (int a = 0x6400; a < kTransferEnd; ++a) radio.bytes[a] = std::uint8_t(a ^ 0x5A);
        QVERIFY(vl::test::writeFile(stage.file("radio.raw"), transferBytes(radio)));

        QVERIFY(startSim({"--image", stage.file("radio.raw"), "--save", stage.file("saved.raw")}));

        ScriptedPrompt prompt; // every question answered OK
        auto state = stage.start(prompt);
        QCOMPARE(state->settings.ComPortNumber, 7);
        frmMain w(*state, prompt);
        w.Form_Load();
        w.show();
        // The document had a file before the read; the read one has none.
        state->doc.DocumentPath = stage.file("before.dat");
        QVERIFY(SaveDataFile(state->doc, prompt, 1));
        w.RebuildCaption();
        prompt.asked.clear();

        // Read.
        w.mnuReadFromRadio_Click();
        QVERIFY(w.progressWindow());
        QVERIFY(w.progressWindow()->isModal());
        QTRY_VERIFY_WITH_TIMEOUT(!w.link().running() && !w.progressWindow(), 60000);
        QCOMPARE(prompt.texts(), (QStringList{"Read data from radio.\r\nDo you wish continue?", "Read Data Completed."}));
        QCOMPARE(prompt.asked[0].buttons, Buttons::OKCancel);
        QCOMPARE(prompt.asked[0].icon, Icon::Question);
        QCOMPARE(state->doc.DocumentPath, QStringLiteral("new.dat"));
        QCOMPARE(state->doc.DocumentState, -1);
        QCOMPARE(w.windowTitle(), QStringLiteral("VL_6200[24.7150 - 30.1050 MHz][File Name:new.dat][*]"));
        QCOMPARE(w.statusBar()->currentMessage(), QStringLiteral("Read completed"));
        QCOMPARE(w.MdiArea->subWindowList().size(), 1);
        QCOMPARE(w.MdiArea->subWindowList()[0]->widget()->objectName(), QStringLiteral("frmCommChInfo"));
        QCOMPARE(transferBytes(state->image), transferBytes(radio));
        const QList<BackupEntry> backups = ListBackups(stage.file("backups"));
        QCOMPARE(backups.size(), 1);
        QCOMPARE(backups[0].info.Kind, QStringLiteral("read"));
        MemoryImage backedUp;
        QVERIFY(LoadBackupImage(backups[0].folder, backedUp, nullptr));
        QCOMPARE(transferBytes(backedUp), transferBytes(radio));

        // The document equals the simulator's image unpacked: same file pair when saved.
        RadioDocument expected;
        BuildNewDocument(expected, TemplatePath(stage.bin()));
        ImageToDocument(radio, expected);
        expected.DocumentPath = stage.file("expected.dat");
        state->doc.DocumentPath = stage.file("read.dat");
        QVERIFY(SaveDataFile(expected, prompt, 1));
        QVERIFY(SaveDataFile(state->doc, prompt, 1));
        QCOMPARE(readFile(stage.file("read.dat")), readFile(stage.file("expected.dat")));
        QCOMPARE(readFile(stage.file("read.fre")), readFile(stage.file("expected.fre")));

        // Change the document and write it back.
        state->doc.rec.Setup.MicGain = 11;
        MemoryImage wanted = state->image; // bytes no packer writes come from the read
        RadioDocument packedDoc = state->doc;
        PrefillImage(wanted);
        DocumentToImage(packedDoc, wanted);
        QVERIFY(transferBytes(wanted) != transferBytes(radio));

        prompt.asked.clear();
        w.mnuWriteToRadio_Click();
        QVERIFY(prompt.asked.isEmpty()); // the question comes from TimerWrite
        QVERIFY(w.TimerWrite->isActive());
        QTRY_VERIFY_WITH_TIMEOUT(prompt.texts().contains("Write Data Completed."), 60000);
        QTRY_VERIFY(!w.link().running() && !w.progressWindow());
        QCOMPARE(prompt.texts(), (QStringList{"Write data to radio.\r\nDo you wish continue?", "Write Data Completed."}));
        // The confirmation said what changes against the read (gain 7 reads back as the radio's 80).
        QCOMPARE(prompt.asked[0].detail,
                 QStringLiteral("1 change(s) compared with the last read:\n\nSetup.MicGain: 80 -> 11"));
        QCOMPARE(ListBackups(stage.file("backups")).size(), 2);
        QCOMPARE(ListBackups(stage.file("backups"))[0].info.Kind, QStringLiteral("written"));
        QTRY_COMPARE_WITH_TIMEOUT(readFile(stage.file("saved.raw")).left(kTransferEnd), transferBytes(wanted), 5000);
        QCOMPARE(w.statusBar()->currentMessage(), QStringLiteral("Write completed"));
        // A write changes neither the file name nor the windows.
        QCOMPARE(state->doc.DocumentPath, stage.file("read.dat"));
        QCOMPARE(w.MdiArea->subWindowList().size(), 1);

        CopyToSavedImage(state->doc); // close without the modified question
    }

    void silentRadioAsksRetryOrCancel()
    {
        // Two silent handshakes: the handshake is sent twice, then Retry/Cancel.
        QVERIFY(startSim({"--silent-handshakes", "2"}));
        ScriptedPrompt prompt;
        auto state = stage.start(prompt);
        frmMain w(*state, prompt);
        w.Form_Load();
        w.show();
        const QString before = w.windowTitle();
        CopyToSavedImage(state->doc);
        prompt.answers = {Answer::OK, Answer::Cancel};
        w.mnuReadFromRadio_Click();
        QTRY_VERIFY_WITH_TIMEOUT(!w.link().running() && !w.progressWindow(), 10000);
        QCOMPARE(prompt.texts(), (QStringList{"Read data from radio.\r\nDo you wish continue?",
                                              "Check Connection. Retry or Cancel?"}));
        QCOMPARE(prompt.asked[1].buttons, Buttons::RetryCancel);
        QVERIFY(!w.MSComm1.isOpen());
        QCOMPARE(w.windowTitle(), before);
        QVERIFY(!IsDocumentChanged(state->doc));
    }

    void tracedTransfersNameTheirFile()
    {
        QTemporaryDir dataHome;
        qputenv("XDG_DATA_HOME", QFile::encodeName(dataHome.path()));
        const QString folder = dataHome.path() + "/test_radio_gui_e2e/traces/";
        const QString readQuestion = "Read data from radio.\r\nDo you wish continue?";
        QVERIFY(startSim({}));
        ScriptedPrompt prompt;
        auto state = stage.start(prompt);
        frmMain w(*state, prompt);
        w.Form_Load();
        w.show();

        // What the port dialog's check box sets.
        state->settings.TraceNextTransfer = true;
        w.mnuReadFromRadio_Click();
        QTRY_VERIFY_WITH_TIMEOUT(!w.link().running() && !w.progressWindow(), 60000);
        QStringList files = QDir(folder).entryList(QDir::Files, QDir::Name);
        QCOMPARE(files.size(), 1);
        QVERIFY2(files[0].endsWith("-read.jsonl"), qPrintable(files[0]));
        QCOMPARE(prompt.texts(), (QStringList{readQuestion, "Read Data Completed."}));
        QCOMPARE(prompt.asked[1].detail, "A trace of this transfer was saved to " + folder + files[0]);
        QVERIFY(!state->settings.TraceNextTransfer); // the next transfer only
        QList<TraceLine> lines;
        QString why;
        QVERIFY2(ReadTraceFile(folder + files[0], lines, &why), qPrintable(why));
        QCOMPARE(std::get<TraceHeader>(lines.first()).program, QStringLiteral("test_radio_gui_e2e"));
        QCOMPARE(std::get<TraceEnd>(lines.last()).ok, true);

        // A confirmation answered Cancel transfers nothing: no file, and the choice stays.
        state->settings.TraceNextTransfer = true;
        prompt.asked.clear();
        prompt.answers = {Answer::Cancel};
        w.mnuReadFromRadio_Click();
        QCOMPARE(QDir(folder).entryList(QDir::Files).size(), 1);
        QVERIFY(state->settings.TraceNextTransfer);

        // A failed transfer has no final message: the file is named after its last question.
        CopyToSavedImage(state->doc); // the read document counts as kept: no modified question first
        QVERIFY(startSim({"--silent-handshakes", "2"}));
        prompt.asked.clear();
        prompt.answers = {Answer::OK, Answer::Cancel};
        w.mnuReadFromRadio_Click();
        QTRY_VERIFY_WITH_TIMEOUT(!w.link().running() && !w.progressWindow(), 10000);
        files = QDir(folder).entryList(QDir::Files, QDir::Time | QDir::Reversed);
        QCOMPARE(files.size(), 2);
        QCOMPARE(prompt.texts(), (QStringList{readQuestion, "Check Connection. Retry or Cancel?",
                                              "A trace of this transfer was saved to " + folder + files[1]}));
        QVERIFY(!state->settings.TraceNextTransfer);
        QVERIFY2(ReadTraceFile(folder + files[1], lines, &why), qPrintable(why));
        QCOMPARE(std::get<TraceEnd>(lines.last()).ok, false);
        CopyToSavedImage(state->doc); // close without the modified question
        qunsetenv("XDG_DATA_HOME");
    }

    void cancelledConfirmationLeavesEverything()
    {
        ScriptedPrompt prompt;
        prompt.answers = {Answer::Cancel};
        auto state = stage.start(prompt);
        frmMain w(*state, prompt);
        w.Form_Load();
        const QByteArray before = transferBytes(state->image);
        w.mnuReadFromRadio_Click();
        QCOMPARE(prompt.texts(), QStringList{"Read data from radio.\r\nDo you wish continue?"});
        QVERIFY(!w.link().running());
        QVERIFY(!w.progressWindow());
        QVERIFY(!w.MSComm1.isOpen());
        QCOMPARE(transferBytes(state->image), before);
    }

    // A write stopped by the user has left part of the image in the radio: it says so.
    void cancelledWriteSaysTheRadioMustBeWrittenAgain_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("Cancel button") << "button";
        QTest::newRow("Escape") << "escape";
        QTest::newRow("closing the window") << "close";
    }
    void cancelledWriteSaysTheRadioMustBeWrittenAgain()
    {
        QFETCH(QString, how);
        QVERIFY(startSim({"--silent-handshakes", "1000"}));
        ScriptedPrompt prompt;
        auto state = stage.start(prompt);
        QTemporaryDir noBackups;
        state->backupRoot = noBackups.path();
        frmMain w(*state, prompt);
        w.Form_Load();
        w.show();
        prompt.choices = {1}; // no image of this radio: write anyway
        w.mnuWriteToRadio_Click();
        QTRY_VERIFY(w.progressWindow() && w.link().running());
        FrmProgress *progress = w.progressWindow();
        QVERIFY(progress->CommandCancel->isVisible());
        QCOMPARE(progress->CommandCancel->text(), QStringLiteral("Cancel"));
        if (how == "button") QTest::mouseClick(progress->CommandCancel, Qt::LeftButton);
        else if (how == "escape") QTest::keyClick(progress, Qt::Key_Escape);
        else progress->close();
        QTRY_VERIFY(!w.link().running() && !w.progressWindow());
        QCOMPARE(prompt.texts(), (QStringList{"This radio has not been read since the program started, and no "
                                              "backup was chosen as the base of the write.",
                                              "Write data to radio.\r\nDo you wish continue?",
                                              "The write was cancelled. The radio now holds an incomplete write: "
                                              "write it again before using it."}));
        QCOMPARE(prompt.offered, (QList<QStringList>{{"Read the radio first, then write (recommended)", "Write anyway"}}));
        QCOMPARE(prompt.asked[2].icon, Icon::Warning);
        QCOMPARE(w.statusBar()->currentMessage(), QStringLiteral("Write cancelled"));
        QVERIFY(!w.MSComm1.isOpen());
    }

    void missingPortIsReported()
    {
        ScriptedPrompt prompt;
        auto state = stage.start(prompt);
        state->settings.ComPortNumber = 96; // /dev/ttyACM31: not on this machine
        frmMain w(*state, prompt);
        w.Form_Load();
        w.mnuReadFromRadio_Click();
        QCOMPARE(prompt.texts(), QStringList{"Cannot Open Communication Port."});
        QVERIFY(!w.link().running());
        QVERIFY(!w.progressWindow());
        w.mnuReadFromRadio_Click(); // usable again
        QCOMPARE(prompt.texts().size(), 2);
    }
};

QTEST_MAIN(TestRadioGuiE2E)
#include "test_radio_gui_e2e.moc"
