// The review of a write that checked the radio: the two lists, the choice
// per item the radio changed, and the section check boxes.

#include "app/FrmBackups.h"
#include "app/WriteReview.h"
#include "common/ScriptedPrompt.h"
#include "link/Backups.h"
#include "link/ImageDiff.h"

#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>

using namespace vl;

namespace {

// Base: HF A channel 1 with receive tone 3, key beep 0.
RadioDocument document(int rxTone, int keyBeep)
{
    RadioDocument doc;
    for (int bank = 0; bank <= 1; ++bank)
        for (int g = 1; g <= GroupsInBank(bank); ++g) doc.rec.ChannelCount(bank, g) = 0;
    doc.rec.ChannelCount(0, 1) = 1;
    ChannelRecord &c = doc.Channel(0, 1, 1);
    c.ChannelNo = 1;
    c.ChannelUsed = 1;
    c.RxFreq = "27185000";
    c.TxFreq = "27185000";
    c.RxTone = I16(rxTone);
    doc.rec.Setup.KeyBeep = I16(keyBeep);
    return doc;
}

QStringList texts(const QTreeWidget *list)
{
    QStringList out;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        if (!list->topLevelItem(i)->isHidden()) out << list->topLevelItem(i)->text(0);
    return out;
}

} // namespace

class TestWriteReview : public QObject {
    Q_OBJECT
private slots:
    void choicesAndSections_data();
    void choicesAndSections();
    void windowsFitTheScreen();
};

// The radio's key beep went 0 -> 1 on its front panel; the document changed
// the channel's tone 3 -> 5.
void TestWriteReview::choicesAndSections_data()
{
    QTest::addColumn<bool>("overwrite");    // the radio's item set to "Overwrite with the document's"
    QTest::addColumn<bool>("channels");     // "Channels HF" ticked
    QTest::addColumn<bool>("options");      // "Options" ticked
    QTest::addColumn<QStringList>("mineShown");
    QTest::addColumn<int>("sentTone");      // entry byte 5 of HF A 1
    QTest::addColumn<int>("sentBeep");      // 0x6509
    const QStringList tone = {"HF A channel 1, RXCDT: C_003(74.4Hz) → C_005(79.7Hz)"};
    QTest::newRow("defaults: radio kept, channel written") << false << true << true << tone << 5 << 1;
    QTest::newRow("overwrite the radio's change") << true << true << true << tone << 5 << 0;
    QTest::newRow("channels not written") << true << false << true << QStringList{} << 3 << 0;
    QTest::newRow("options not written: the choice does not count") << true << true << false << tone << 5 << 1;
}

void TestWriteReview::choicesAndSections()
{
    QFETCH(bool, overwrite);
    QFETCH(bool, channels);
    QFETCH(bool, options);
    QFETCH(QStringList, mineShown);
    QFETCH(int, sentTone);
    QFETCH(int, sentBeep);
    const MemoryImage base = ImageToWrite(document(3, 0), MemoryImage());
    const MemoryImage radio = ImageToWrite(document(3, 1), MemoryImage());
    const RadioDocument doc = document(5, 0);
    const MemoryImage mine = ImageToWrite(doc, radio);

    WriteReview review(CompareThreeWay(base, radio, mine, doc, AllSections()));
    review.show();
    QCOMPARE(texts(review.radioList), QStringList{"Beep: Off → On"});
    QCOMPARE(texts(review.mineList), QStringList{"HF A channel 1, RXCDT: C_003(74.4Hz) → C_005(79.7Hz)"});
    QComboBox *choice = nullptr;
    for (int i = 0; i < 4 && !choice; ++i) choice = review.choiceOf(i);
    QVERIFY(choice);
    QCOMPARE(choice->currentText(), QStringLiteral("Keep the radio's value"));
    if (overwrite) choice->setCurrentIndex(1);
    review.sectionBoxes[ImageSection::ChannelsHF]->setChecked(channels);
    review.sectionBoxes[ImageSection::Options]->setChecked(options);
    QCOMPARE(texts(review.mineList), mineShown);
    QCOMPARE(texts(review.radioList).isEmpty(), !options);

    const MemoryImage sent = ImageToSend(radio, mine, review.chosenItems());
    QCOMPARE(int(sent.bytes[0x0005]), sentTone);
    QCOMPARE(int(sent.bytes[0x6509]), sentBeep);
}

// The review and the Backups window on the screen they show on, however
// small and scaled: within it, and every check box and button whole.
void TestWriteReview::windowsFitTheScreen()
{
    const MemoryImage radio = ImageToWrite(document(3, 1), MemoryImage());
    const RadioDocument doc = document(5, 0);
    WriteReview review(CompareThreeWay(ImageToWrite(document(3, 0), MemoryImage()), radio, ImageToWrite(doc, radio), doc,
                                       AllSections()));
    QTemporaryDir backups;
    AppState state;
    state.backupRoot = backups.path();
    QVERIFY(StoreBackup(backups.path(), {radio, doc, kAppModelCode, "V200", "port 1", BackupKind::Written,
                                         QDateTime(QDate(2026, 12, 12), QTime(20, 41, 7))})
                .ok);
    test::ScriptedPrompt prompt;
    FrmBackups list(state, prompt, nullptr);
    for (QWidget *w : std::initializer_list<QWidget *>{&review, &list}) {
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        const QSize room = w->screen()->availableGeometry().size();
        QVERIFY2(w->width() <= room.width() && w->height() <= room.height(),
                 qPrintable(QStringLiteral("%1: %2x%3 on %4x%5").arg(w->metaObject()->className()).arg(w->width())
                                .arg(w->height()).arg(room.width()).arg(room.height())));
        QStringList cut;
        for (QAbstractButton *b : w->findChildren<QAbstractButton *>()) {
            if (!b->isVisible()) continue;
            const QRect at(b->mapTo(w, QPoint(0, 0)), b->size());
            if (!w->rect().contains(at) || b->width() < b->sizeHint().width()) cut << b->text();
        }
        QCOMPARE(cut, QStringList{});
    }
}

QTEST_MAIN(TestWriteReview)
#include "test_write_review.moc"
