// The steps around a write from the main window against the radio simulator
// (bound as COM7): the question of the base when no image of the radio is
// known, the check of the radio and its review, reading back after the write,
// a write that stops half-way, and the Backups… window. Every stage keeps its
// backups in its own folder.

#include "AppFixture.h"
#include "app/DocumentUndo.h"
#include "app/FrmBackups.h"
#include "app/WriteReview.h"
#include "app/WriteSafety.h"
#include "link/Backups.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

using namespace vl;
using vl::test::readFile;
using vl::test::ScriptedPrompt;
using vl::test::waitFor;

namespace {

const QString kQuestion = "This radio has not been read since the program started, and no backup was chosen as the "
                          "base of the write.";
const QString kReadFirst = "Read the radio first, then write (recommended)";
const QString kAnyway = "Write anyway";
const QString kWriteQuestion = "Write data to radio.\r\nDo you wish continue?";
const QString kWriteDone = "Write Data Completed.";
const QString kCheck = "Check the radio before writing";
const QString kNoChanges = "No changes: the radio already holds this document.";
const QString kStopQuestion = "Stop the write? The radio keeps a partial write until it is written again.";
const QDateTime kWhen(QDate(2026, 12, 12), QTime(20, 41, 7));

// Two stretches of memory no packer writes.
QByteArray looseBytes(const QByteArray &image)
{
    return image.mid(0x6386, 0x6400 - 0x6386) + image.mid(0x658A, kTransferEnd - 0x658A);
}

MemoryImage imageOf(const QByteArray &transfer)
{
    MemoryImage img;
    std::copy(transfer.begin(), transfer.end(), img.bytes.begin());
    return img;
}

void fillLoose(MemoryImage &img, int pattern)
{
    for (int a = 0x6386; a < 0x6400; ++a) img.bytes[a] = std::uint8_t(a ^ pattern);
    for (int a = 0x658A; a < kTransferEnd; ++a) img.bytes[a] = std::uint8_t(a ^ pattern);
}

// The title of every progress window when it shows.
struct ShownTitles : QObject {
    QStringList titles;
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() == QEvent::Show)
            if (auto *p = qobject_cast<FrmProgress *>(o)) titles << p->windowTitle();
        return false;
    }
};

// The rows of a review list still shown.
QStringList shownRows(const QTreeWidget *list)
{
    QStringList out;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        if (!list->topLevelItem(i)->isHidden()) out << list->topLevelItem(i)->text(0);
    return out;
}

QStringList backupLabels(const QString &root)
{
    QStringList out;
    for (const BackupEntry &e : ListBackups(root)) out << e.label().section("  ", 1);
    return out;
}

BackupResult storeBackup(const QString &root, const MemoryImage &img, const RadioDocument &doc, const QDateTime &when,
                         const QString &model = kAppModelCode, BackupKind kind = BackupKind::Read)
{
    return StoreBackup(root, {img, doc, model, "V200", "port 8", kind, when});
}

} // namespace

class TestSafeWriteGui : public QObject {
    Q_OBJECT

    // The session, its simulated radio holding radioDoc with loose bytes of
    // pattern 0x5A (radio) and every backup in the stage's own folder.
    struct Session : vl::test::RadioSession {
        RadioDocument radioDoc;
        MemoryImage radio;
        Session()
        {
            radioDoc = templateDocument();
            radioDoc.rec.Setup.MicGain = 7;
            radio = packed(radioDoc);
            fillLoose(radio, 0x5A);
        }
        QString backups() const { return stage.file("backups"); }
        bool startSim(const QStringList &extra = {}) { return startRadio(radio, extra); }
    };

    // A radio holding one channel, HF A 1 with receive tone 3, key beep off and
    // mic gain 7: a channel and two options to change on either side.
    struct CheckSession : Session {
        CheckSession()
        {
            for (int bank = 0; bank <= 1; ++bank)
                for (int g = 1; g <= GroupsInBank(bank); ++g) radioDoc.rec.ChannelCount(bank, g) = 0;
            radioDoc.rec.ChannelCount(0, 1) = 1;
            ChannelRecord &c = radioDoc.Channel(0, 1, 1);
            c.ChannelNo = 1;
            c.ChannelUsed = 1;
            c.RxFreq = "27185000";
            c.RxFreqCopy = "27185000";
            c.TxFreq = "27185000";
            c.RxTone = 3;
            radioDoc.rec.Setup.KeyBeep = 0;
            radioDoc.rec.Setup.MicGain = 7;
            radio = packed(radioDoc);
            fillLoose(radio, 0x5A);
        }
        // The simulator again, now holding `doc` (its front panel changed).
        bool restartWith(RadioDocument doc)
        {
            sim.stop();
            MemoryImage changed = radio;
            DocumentToImage(doc, changed);
            return startRadio(changed);
        }
        // Starts a write and waits for its review.
        WriteReview *reviewOfWrite()
        {
            w->mnuWriteToRadio_Click();
            return vl::test::waitFor([this] { return w->writeSteps().review() && w->writeSteps().review()->isVisible(); }, 60000)
                       ? w->writeSteps().review()
                       : nullptr;
        }
    };

private slots:
    // With no read and no chosen base, the write first asks where the bytes
    // no field covers come from; each answer, against the same radio.
    void writeWithoutBaseAsksFirst_data()
    {
        QTest::addColumn<bool>("withBackup"); // a backup of this model exists
        QTest::addColumn<int>("choice");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QString>("reference"); // the confirmation's first detail line
        QTest::addColumn<QString>("loose");     // what the loose bytes hold afterwards: radio, backup, zeros, untouched
        QTest::newRow("read first")
            << false << 0 << QStringList{kQuestion, kWriteQuestion, kWriteDone}
            << "1 change(s) compared with the radio's memory just read:" << "radio";
        QTest::newRow("newest backup")
            << true << 1 << QStringList{kQuestion, kWriteQuestion, kWriteDone}
            << "1 change(s) compared with the backup of 2026-12-12 20:41:07 ZM6200 read:" << "backup";
        QTest::newRow("write anyway")
            << false << 1 << QStringList{kQuestion, kWriteQuestion, kWriteDone}
            << "No earlier image of this radio is known: the whole memory will be overwritten." << "zeros";
        QTest::newRow("cancel") << true << -1 << QStringList{kQuestion} << "" << "untouched";
    }
    void writeWithoutBaseAsksFirst()
    {
        QFETCH(bool, withBackup);
        QFETCH(int, choice);
        QFETCH(QStringList, texts);
        QFETCH(QString, reference);
        QFETCH(QString, loose);
        Session r;
        // The backup holds another gain and its own loose bytes.
        MemoryImage backup = r.radio;
        fillLoose(backup, 0x33);
        RadioDocument backupDoc = r.radioDoc;
        backupDoc.rec.Setup.MicGain = 3;
        DocumentToImage(backupDoc, backup);
        if (withBackup) QVERIFY(storeBackup(r.backups(), backup, backupDoc, kWhen).ok);

        QVERIFY(r.startSim());
        r.open();
        AppState &state = *r.state;
        ScriptedPrompt &prompt = r.prompt;
        state.doc.rec.Setup.MicGain = 11;
        prompt.asked.clear();
        prompt.choices = {choice};
        prompt.checks = {false}; // the write without the check of the radio
        QVERIFY(r.write());
        QCOMPARE(prompt.texts(), texts);
        QCOMPARE(prompt.asked[0].icon, Icon::Warning);
        QCOMPARE(prompt.offered[0], withBackup ? (QStringList{kReadFirst, "Use the newest backup (2026-12-12 20:41:07 "
                                                                          "ZM6200 read)", kAnyway})
                                               : (QStringList{kReadFirst, kAnyway}));
        if (!reference.isEmpty()) QCOMPARE(prompt.asked[1].detail.section('\n', 0, 0), reference);
        const QByteArray saved = r.radioHolds();
        if (loose == "untouched") {
            QVERIFY(saved.isEmpty() || saved == r.radio.transferBytes());
            QVERIFY(!QDir(r.backups()).exists() || ListBackups(r.backups()).size() == 1);
            return;
        }
        QCOMPARE(int(std::uint8_t(saved[0x650A])), 11); // the gain written
        const QByteArray expected = loose == "radio" ? looseBytes(r.radio.transferBytes())
                                    : loose == "backup" ? looseBytes(backup.transferBytes())
                                                        : QByteArray(0x7A + 0x76, '\0');
        QCOMPARE(looseBytes(saved), expected);
        // A read made for the write is a backup like any read.
        QStringList kinds;
        for (const BackupEntry &e : ListBackups(r.backups())) kinds << e.info.Kind;
        QCOMPARE(kinds, loose == "radio" ? (QStringList{"written", "read"})
                        : loose == "backup" ? (QStringList{"written", "read"})
                                            : QStringList{"written"});
        // A read made for the write counts as a read of this radio: the next write asks nothing.
        if (loose == "radio") QCOMPARE(AskWriteBase(state, prompt, BackupEntry()), WriteBase::Known);
    }

    // A radio that cannot be read first gets nothing written.
    void readFirstThatFailsWritesNothing()
    {
        Session r;
        QVERIFY(r.startSim({"--silent-handshakes", "1000"}));
        frmMain &w = r.open();
        ScriptedPrompt &prompt = r.prompt;
        prompt.asked.clear();
        prompt.choices = {0};
        prompt.answers = {Answer::Cancel}; // "Check Connection": cancel
        QVERIFY(r.write());
        QCOMPARE(prompt.texts(), (QStringList{kQuestion, "Check Connection. Retry or Cancel?",
                                              "The radio could not be read first; nothing was written."}));
        QVERIFY(r.state->referenceName.isEmpty());
        QVERIFY(!QDir(r.backups()).exists());
        QVERIFY(!w.MSComm1.isOpen());
        // The main link has its port back: a read works as before.
        QVERIFY(r.startSim());
        prompt.asked.clear();
        QVERIFY(r.read());
        QCOMPARE(prompt.texts().last(), QStringLiteral("Read Data Completed."));
    }

    // Which answers the question offers: a backup only when one of this model can serve.
    void questionOffersOnlyUsableBackups_data()
    {
        QTest::addColumn<QString>("backups"); // newest last: m = this model, o = another model, d = damaged
        QTest::addColumn<bool>("offered");
        QTest::newRow("none") << "" << false;
        QTest::newRow("this model") << "m" << true;
        QTest::newRow("another model only") << "o" << false;
        QTest::newRow("damaged only") << "d" << false;
        QTest::newRow("this model behind newer unusable ones") << "mod" << true;
    }
    void questionOffersOnlyUsableBackups()
    {
        QFETCH(QString, backups);
        QFETCH(bool, offered);
        Session r;
        const RadioDocument doc;
        for (int i = 0; i < backups.size(); ++i) {
            const BackupResult b = storeBackup(r.backups(), r.radio, doc, kWhen.addSecs(60 * i),
                                               backups[i] == 'o' ? "XY9000" : kAppModelCode);
            QVERIFY(b.ok);
            if (backups[i] == 'd') QVERIFY(QFile(b.folder + "/radio.raw").resize(100));
        }
        ScriptedPrompt &prompt = r.prompt;
        r.state = r.stage.start(prompt);
        AppState &state = *r.state;
        prompt.choices = {1};
        const WriteBase answer = AskWriteBase(state, prompt, NewestBackupOf(r.backups(), kAppModelCode));
        QCOMPARE(prompt.offered.size(), 1);
        QCOMPARE(prompt.offered[0].size(), offered ? 3 : 2);
        QCOMPARE(answer, offered ? WriteBase::NewestBackup : WriteBase::Anyway);
        // A known base asks nothing.
        state.referenceName = "the last read";
        QCOMPARE(AskWriteBase(state, prompt, NewestBackupOf(r.backups(), kAppModelCode)), WriteBase::Known);
        QCOMPARE(prompt.offered.size(), 1);
    }

    // Checking the radio before a write, after a read of this run: the radio's
    // key beep was turned on at its front panel since; the document changed the
    // mic gain and the channel's tone. The review's choices and sections decide
    // what the radio holds afterwards.
    void checkRadioBeforeWriting_data()
    {
        QTest::addColumn<bool>("overwrite"); // the beep's row set to "Overwrite with the document's"
        QTest::addColumn<bool>("channels");  // "Channels HF" ticked
        QTest::addColumn<bool>("options");   // "Options" ticked
        QTest::addColumn<bool>("accept");    // OK; false: Cancel
        QTest::addColumn<int>("tone");       // what the radio holds afterwards: HF A 1 entry byte 5
        QTest::addColumn<int>("beep");       // 0x6509
        QTest::addColumn<int>("gain");       // 0x650A
        QTest::addColumn<bool>("kept");      // the radio's beep went into the document
        QTest::newRow("defaults: the radio's beep kept") << false << true << true << true << 5 << 1 << 11 << true;
        QTest::newRow("overwrite: the document's beep sent") << true << true << true << true << 5 << 0 << 11 << false;
        QTest::newRow("options unticked: options as the radio holds them") << true << true << false << true << 5 << 1 << 7 << false;
        QTest::newRow("channels unticked") << false << false << true << true << 3 << 1 << 11 << true;
        QTest::newRow("cancel writes nothing") << true << true << true << false << 3 << 1 << 7 << false;
    }
    void checkRadioBeforeWriting()
    {
        QFETCH(bool, overwrite);
        QFETCH(bool, channels);
        QFETCH(bool, options);
        QFETCH(bool, accept);
        QFETCH(int, tone);
        QFETCH(int, beep);
        QFETCH(int, gain);
        QFETCH(bool, kept);
        CheckSession r;
        QVERIFY(r.startSim());
        r.open();
        ScriptedPrompt &prompt = r.prompt;
        QVERIFY(r.read());
        RadioDocument panel = r.radioDoc;
        panel.rec.Setup.KeyBeep = 1;
        QVERIFY(r.restartWith(panel));
        AppState &state = *r.state;
        state.doc.rec.Setup.MicGain = 11;
        state.doc.Channel(0, 1, 1).RxTone = 5;

        prompt.asked.clear();
        prompt.checks = {true};
        WriteReview *review = r.reviewOfWrite();
        QVERIFY(review);
        // Read in this run: the check is offered unticked.
        QCOMPARE(prompt.checkShown, (QList<QPair<QString, bool>>{{kCheck, false}}));
        QCOMPARE(prompt.texts(), QStringList{kWriteQuestion});
        QCOMPARE(shownRows(review->radioList), QStringList{"Beep: Off → On"});
        QCOMPARE(shownRows(review->mineList),
                 (QStringList{"HF A channel 1, RXCDT: C_003(74.4Hz) → C_005(79.7Hz)", "Mic: 7 → 11"}));
        QVERIFY(review->noBaseNote->isHidden());
        auto *choice = review->radioList->itemWidget(review->radioList->topLevelItem(0), 1);
        QVERIFY(qobject_cast<QComboBox *>(choice));
        QCOMPARE(qobject_cast<QComboBox *>(choice)->currentText(), QStringLiteral("Keep the radio's value"));
        if (overwrite) qobject_cast<QComboBox *>(choice)->setCurrentIndex(1);
        review->sectionBoxes[ImageSection::ChannelsHF]->setChecked(channels);
        review->sectionBoxes[ImageSection::Options]->setChecked(options);
        if (accept) review->buttons->button(QDialogButtonBox::Ok)->click();
        else review->buttons->button(QDialogButtonBox::Cancel)->click();
        QVERIFY(waitFor([&] { return r.idle(); }, 60000));

        // The review was the confirmation: nothing more is asked.
        QCOMPARE(prompt.texts(), accept ? (QStringList{kWriteQuestion, kWriteDone}) : QStringList{kWriteQuestion});
        const QByteArray held = r.radioHolds();
        QCOMPARE(int(std::uint8_t(held[0x0005])), tone);
        QCOMPARE(int(std::uint8_t(held[0x6509])), beep);
        QCOMPARE(int(std::uint8_t(held[0x650A])), gain);
        QCOMPARE(looseBytes(held), looseBytes(r.radio.transferBytes()));
        // The check is a read like any: a backup; the write has one of its own.
        QCOMPARE(backupLabels(r.backups()), accept ? (QStringList{"ZM6200  written", "ZM6200  read", "ZM6200  read"})
                                                   : (QStringList{"ZM6200  read", "ZM6200  read"}));
        // The next write sends the document again, not the reviewed image.
        QVERIFY(!r.w->link().imageToSend);

        // The next review starts from what was written.
        AppState &now = *r.state;
        if (accept) QCOMPARE(now.referenceImage.transferBytes(), held);
        // The value kept from the radio is the document's now, as one step of its own.
        QCOMPARE(int(now.doc.rec.Setup.KeyBeep), kept ? 1 : 0);
        QCOMPARE(r.w->Undo->history().undoText() == QStringLiteral("Keep the radio's value"), kept);
        if (kept) {
            // The next plain write (the check unticked after the read) keeps it too.
            QVERIFY(r.startRadio(imageOf(held)));
            prompt.asked.clear();
            prompt.checks = {false};
            QVERIFY(r.write());
            QCOMPARE(int(std::uint8_t(r.radioHolds()[0x6509])), 1);
            // Undo takes the radio's value back out of the document.
            r.w->Undo->Undo();
            QCOMPARE(int(now.doc.rec.Setup.KeyBeep), 0);
        }
    }

    // A radio never read in this run and without a chosen base: the check is
    // offered ticked, and every difference reads radio → document. What no
    // field covers stays as the radio holds it.
    void checkOfARadioNeverRead_data()
    {
        QTest::addColumn<int>("gain");        // the document's
        QTest::addColumn<QStringList>("rows"); // the review's "your changes"; empty: no review
        QTest::addColumn<QStringList>("texts");
        QTest::newRow("one option differs") << 11 << QStringList{"Mic: 7 → 11"} << QStringList{kQuestion, kWriteQuestion, kWriteDone};
        QTest::newRow("nothing differs") << 7 << QStringList{} << QStringList{kQuestion, kWriteQuestion, kNoChanges};
    }
    void checkOfARadioNeverRead()
    {
        QFETCH(int, gain);
        QFETCH(QStringList, rows);
        QFETCH(QStringList, texts);
        CheckSession r;
        QVERIFY(r.startSim());
        r.open();
        ScriptedPrompt &prompt = r.prompt;
        r.state->doc = r.radioDoc;
        r.state->doc.rec.Setup.MicGain = I16(gain);
        prompt.asked.clear();
        prompt.choices = {1}; // write anyway
        if (rows.isEmpty()) {
            QVERIFY(r.write());
        } else {
            WriteReview *review = r.reviewOfWrite();
            QVERIFY(review);
            QVERIFY(!review->noBaseNote->isHidden());
            QCOMPARE(review->noBaseNote->text(), QStringLiteral("This radio was not read before: every difference is shown as radio → document."));
            QVERIFY(review->radioList->isHidden()); // nothing can have changed on the radio since a read never made
            QCOMPARE(shownRows(review->mineList), rows);
            review->buttons->button(QDialogButtonBox::Ok)->click();
            QVERIFY(waitFor([&] { return r.idle(); }, 60000));
        }
        QCOMPARE(prompt.checkShown, (QList<QPair<QString, bool>>{{kCheck, true}}));
        QCOMPARE(prompt.texts(), texts);
        const QByteArray held = r.radioHolds();
        QCOMPARE(int(std::uint8_t(held[0x650A])), gain);
        QCOMPARE(looseBytes(held), looseBytes(r.radio.transferBytes()));
        QCOMPARE(backupLabels(r.backups()), rows.isEmpty() ? QStringList{"ZM6200  read"}
                                                           : (QStringList{"ZM6200  written", "ZM6200  read"}));
    }

    // Escape (or closing the progress window) during a write asks first: No
    // lets the write finish, Yes stops it and marks its backup.
    void escapeDuringAWriteAsks_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("last");   // the last message
        QTest::addColumn<QString>("backup"); // the write's backup in the list
        QTest::addColumn<bool>("byClose");   // the window's close button instead of Escape
        QTest::newRow("no: the write goes on") << int(Answer::No) << kWriteDone << "ZM6200  written" << false;
        QTest::newRow("yes: stopped, its backup marked")
            << int(Answer::Yes)
            << "The write was cancelled. The radio now holds an incomplete write: write it again before using it."
            << "ZM6200  written  (cancelled)" << false;
        QTest::newRow("closing asks as well") << int(Answer::No) << kWriteDone << "ZM6200  written" << true;
    }
    void escapeDuringAWriteAsks()
    {
        QFETCH(int, answer);
        QFETCH(QString, last);
        QFETCH(QString, backup);
        QFETCH(bool, byClose);
        Session r;
        QVERIFY(r.startSim());
        frmMain &w = r.open();
        ScriptedPrompt &prompt = r.prompt;
        r.state->doc.rec.Setup.MicGain = 11;
        prompt.asked.clear();
        prompt.choices = {1};   // write anyway
        prompt.checks = {false}; // no check of the radio
        prompt.answers = {Answer::OK, Answer(answer)};
        w.mnuWriteToRadio_Click();
        VL_WAIT_VERIFY(w.link().WriteState() == 4 && w.progressWindow(), 60000);
        // Same thread: the write is still sending when the key arrives.
        if (byClose) w.progressWindow()->close();
        else QTest::keyClick(w.progressWindow(), Qt::Key_Escape);
        QVERIFY(waitFor([&] { return r.idle(); }, 60000));
        QCOMPARE(prompt.texts().mid(0, 3), (QStringList{kQuestion, kWriteQuestion, kStopQuestion}));
        QCOMPARE(prompt.asked[2].buttons, Buttons::YesNo);
        QCOMPARE(prompt.texts().last(), last);
        QCOMPARE(backupLabels(r.backups()), QStringList{backup});
    }

    // With "Verify after write" on, the radio is read back after the write and
    // one final message says the outcome: "Write Data Completed." only once the
    // read-back agrees.
    void verifyAfterWrite_data()
    {
        QTest::addColumn<QStringList>("simArgs");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("detail");
        QTest::newRow("clean") << QStringList{} << kWriteDone << "Verified: the radio holds what was written.";
        QTest::newRow("stuck gain cell")
            << QStringList{"--stuck-at", "0x650A"} << "The radio does not hold what was written in these places:"
            << "Write the radio again.\n\nMic: 11 → 7";
        QTest::newRow("radio gone after the write")
            << QStringList{"--exit-after-end"}
            << "Not verified: the radio did not answer the verification read; the write itself finished." << "";
    }
    void verifyAfterWrite()
    {
        QFETCH(QStringList, simArgs);
        QFETCH(QString, message);
        QFETCH(QString, detail);
        Session r;
        QVERIFY(r.startSim(simArgs));
        ScriptedPrompt &prompt = r.prompt;
        frmMain &w = r.open();
        r.state->settings.VerifyAfterWrite = true;
        r.state->doc.rec.Setup.MicGain = 11;
        prompt.asked.clear();
        prompt.choices = {1}; // write anyway
        prompt.checks = {false}; // the write without the check of the radio
        // The progress windows shown, by title: the read-back's says what it does.
        ShownTitles progress;
        qApp->installEventFilter(&progress);
        prompt.answers = {Answer::OK, Answer::Cancel, Answer::OK}; // confirmation, a retry question: cancel
        QVERIFY(r.write());
        VL_WAIT_COMPARE(prompt.texts().last(), message, 30000);
        VL_WAIT_VERIFY(!w.writeSteps().running(), 30000);
        QCOMPARE(prompt.texts().mid(0, 2), (QStringList{kQuestion, kWriteQuestion}));
        // The final message is the last word, and "Completed" is said only when it is true.
        QCOMPARE(prompt.texts().count(kWriteDone), message == kWriteDone ? 1 : 0);
        QCOMPARE(prompt.asked.last().detail, detail);
        QCOMPARE(prompt.asked.last().icon, message == kWriteDone ? Icon::Information : Icon::Warning);
        if (simArgs.isEmpty()) QVERIFY2(progress.titles.contains("Verifying"), qPrintable(progress.titles.join(", ")));
        // The read-back is no backup of its own.
        QCOMPARE(ListBackups(r.backups()).size(), 1);
    }

    // After a verified write the next review compares with what was written.
    void nextReviewStartsFromTheVerifiedWrite()
    {
        Session r;
        QVERIFY(r.startSim({}));
        ScriptedPrompt &prompt = r.prompt;
        r.open();
        r.state->settings.VerifyAfterWrite = true;
        r.state->doc.rec.Setup.MicGain = 11;
        prompt.choices = {1}; // write anyway
        prompt.checks = {false}; // the write without the check of the radio
        prompt.answers = {Answer::OK, Answer::OK};
        QVERIFY(r.write());
        VL_WAIT_COMPARE(prompt.texts().last(), kWriteDone, 30000);
        prompt.asked.clear();
        prompt.answers = {Answer::Cancel}; // the next confirmation
        QVERIFY(r.write());
        VL_WAIT_VERIFY(!prompt.asked.isEmpty(), 30000);
        QCOMPARE(prompt.texts().first(), kWriteQuestion);
        QVERIFY2(prompt.asked.first().detail.startsWith("Nothing changes compared with the image just written and verified."),
                 qPrintable(prompt.asked.first().detail));
    }

    // A write that stops once data has gone out says that the radio must be written again.
    void failedWriteSaysTheRadioMayHoldAPartialWrite()
    {
        Session r;
        QVERIFY(r.startSim({"--silent-at", "0x2000", "--fault-repeat", "1000"}));
        r.open();
        ScriptedPrompt &prompt = r.prompt;
        prompt.asked.clear();
        prompt.choices = {1};
        prompt.checks = {false}; // the write without the check of the radio
        prompt.answers = {Answer::OK, Answer::Cancel}; // confirmation; "Check Connection": cancel
        QVERIFY(r.write());
        QCOMPARE(prompt.texts(), (QStringList{kQuestion, kWriteQuestion, "Check Connection. Retry or Cancel?",
                                              "The write did not finish. The radio may hold a partial write: write it "
                                              "again before using it."}));
        QCOMPARE(prompt.asked.last().icon, Icon::Warning);
        // Its backup says so in the Backups list.
        QCOMPARE(backupLabels(r.backups()), QStringList{"ZM6200  written  (failed)"});
    }

    // The Backups… window: the list, opening one as the document, choosing one as
    // the base of the next write, and what it refuses.
    void backupsWindowListsOpensAndChoosesABase()
    {
        Session r;
        RadioDocument older = r.radioDoc;
        older.rec.Setup.MicGain = 3;
        MemoryImage olderImage = r.radio;
        DocumentToImage(older, olderImage);
        QVERIFY(storeBackup(r.backups(), olderImage, older, kWhen).ok);
        QVERIFY(storeBackup(r.backups(), r.radio, r.radioDoc, kWhen.addSecs(60), kAppModelCode, BackupKind::Written).ok);
        QVERIFY(storeBackup(r.backups(), r.radio, r.radioDoc, kWhen.addSecs(120), "XY9000").ok);
        const BackupResult broken = storeBackup(r.backups(), r.radio, r.radioDoc, kWhen.addSecs(180));
        QVERIFY(QFile(broken.folder + "/radio.raw").resize(100));

        QVERIFY(r.startSim());
        frmMain &w = r.open();
        AppState &state = *r.state;
        ScriptedPrompt &prompt = r.prompt;
        prompt.asked.clear();

        // Drives the window that File > Backups… shows modally.
        auto inBackups = [&](std::function<void(FrmBackups &)> act) {
            QTimer::singleShot(0, this, [&] {
                auto *dlg = qobject_cast<FrmBackups *>(QApplication::activeModalWidget());
                QVERIFY(dlg);
                act(*dlg);
                if (dlg->isVisible()) dlg->reject();
            });
            w.mnuFileBackups_Click();
        };
        QStringList rows;
        QStringList keys;
        inBackups([&](FrmBackups &dlg) {
            for (QPushButton *b : {dlg.Command1, dlg.Command2, dlg.Command3}) keys << QKeySequence::mnemonic(b->text()).toString();
            for (int i = 0; i < dlg.List1->count(); ++i) rows << dlg.List1->item(i)->text();
            // Another model: never a base; damaged: neither a document nor a base.
            dlg.List1->setCurrentRow(0);
            dlg.Command1_Click();
            dlg.Command2_Click();
            dlg.List1->setCurrentRow(1);
            dlg.Command2_Click();
        });
        QCOMPARE(keys, (QStringList{"Alt+O", "Alt+U", "Alt+C"})); // every button has its access key
        QCOMPARE(rows, (QStringList{"2026-12-12 20:44:07  ZM6200  read  (damaged: radio.raw is missing or has the wrong size)",
                                    "2026-12-12 20:43:07  XY9000  read", "2026-12-12 20:42:07  ZM6200  written",
                                    "2026-12-12 20:41:07  ZM6200  read"}));
        QCOMPARE(prompt.texts(), (QStringList{
            "This backup is damaged (radio.raw is missing or has the wrong size).",
            "This backup is damaged (radio.raw is missing or has the wrong size).",
            "This backup is of another model (XY9000); it can be opened, but never serve as the base of a write."}));
        QVERIFY(state.referenceName.isEmpty());

        // Open the oldest as the document: unsaved, belonging to no file.
        prompt.asked.clear();
        inBackups([](FrmBackups &dlg) {
            dlg.List1->setCurrentRow(3);
            dlg.Command1_Click();
        });
        QCOMPARE(state.doc.rec.Setup.MicGain, I16(3));
        // Belonging to no file, named after the backup in the title.
        QCOMPARE(state.doc.DocumentState, -1);
        QCOMPARE(state.doc.DocumentPath, QStringLiteral("backup 2026-12-12_20-41-07_ZM6200.dat"));
        QVERIFY2(w.windowTitle().contains(":backup 2026-12-12_20-41-07_ZM6200.dat]"), qPrintable(w.windowTitle()));
        QVERIFY(state.referenceName.isEmpty()); // opening is not choosing a base

        // The newest usable one as the base: the write asks nothing about zeros
        // and its confirmation compares with that backup.
        inBackups([](FrmBackups &dlg) {
            dlg.List1->setCurrentRow(2);
            dlg.Command2_Click();
        });
        QCOMPARE(prompt.texts().last(), QStringLiteral("The next write starts from the backup of 2026-12-12 20:42:07 "
                                                       "ZM6200 written."));
        state.doc.rec.Setup.MicGain = 12;
        prompt.asked.clear();
        prompt.checks = {false}; // the write without the check of the radio
        QVERIFY(r.write());
        QCOMPARE(prompt.texts(), (QStringList{kWriteQuestion, kWriteDone}));
        QVERIFY(prompt.offered.isEmpty());
        // The channel plan check's count joins the first paragraph; it counts
        // only the channels the write changes: none here, so no list follows.
        const QString detail = prompt.asked[0].detail;
        QVERIFY2(detail.startsWith("1 change(s) compared with the backup of 2026-12-12 20:42:07 ZM6200 written:\n"
                                   "Channel plan check ("),
                 qPrintable(detail));
        QVERIFY2(detail.contains("0 warning(s), 0 information in the channels this write changes."), qPrintable(detail));
        QVERIFY2(detail.endsWith("\n\nMic: 7 → 12"), qPrintable(detail));
        QCOMPARE(looseBytes(r.radioHolds()), looseBytes(r.radio.transferBytes()));
    }
};

QTEST_MAIN(TestSafeWriteGui)
#include "test_safe_write_gui.moc"
