// The document's undo history without windows: steps made from the bytes
// that changed, undo and redo back to the exact bytes, the descriptions, the
// window position joined to the step it belongs to, the places named as the
// comparison names them, and the memory limit.

#include "document/DocumentDiff.h"
#include "document/DocumentHistory.h"
#include "document/ModInitV.h"
#include "document/ModShowFreFun.h"

#include <QtTest>
#include <cmath>
#include <functional>
#include <limits>

using namespace vl;

namespace {

constexpr int HF = 0;
constexpr int HAM = 1;

RadioDocument newDoc()
{
    RadioDocument doc;
    BuildNewDocument(doc, QString(), QDate(2024, 3, 7));
    return doc;
}

// Every byte the history is responsible for.
QByteArray bytesOf(const RadioDocument &doc)
{
    QByteArray s = toBytes(doc.rec);
    for (int b = 0; b < kBanks; ++b)
        for (int g = 1; g <= kGroups; ++g)
            for (int k = 1; k <= kSlots; ++k) s += toBytes(doc.channels.at(b, k, g));
    return s;
}

ChannelRecord &numbered(RadioDocument &doc, int bank, int group, int n)
{
    return doc.Channel(bank, doc.FindChannel(bank, group, n), group);
}

using Edit = std::function<void(RadioDocument &)>;

} // namespace

Q_DECLARE_METATYPE(Edit)

class TestHistory : public QObject {
    Q_OBJECT

    static void addEdits()
    {
        QTest::addColumn<Edit>("edit");
        QTest::addColumn<QString>("text");
        // Default document: HAM group A holds 41..46 and 1, all at 28.0150 or so.
        QTest::newRow("frequency") << Edit([](RadioDocument &d) { numbered(d, HAM, 1, 41).RxFreq = "28500000"; })
                                   << "HAM A channel 41: 28.5000";
        QTest::newRow("transmit frequency")
            << Edit([](RadioDocument &d) { numbered(d, HAM, 1, 42).TxFreq = "28600000"; })
            << "HAM A channel 42: Tx 28.6000";
        QTest::newRow("channel flag") << Edit([](RadioDocument &d) { numbered(d, HAM, 1, 43).BusyLock = 1; })
                                      << "HAM A channel 43: Busy Lock 1";
        QTest::newRow("added channel")
            << Edit([](RadioDocument &d) { AppendChannel(d, 5, HAM, 1, QStringLiteral("28.5")); })
            << "HAM A channel 5: 28.5000";
        QTest::newRow("deleted channel, later slots moved up")
            << Edit([](RadioDocument &d) { DeleteChannel(d, HAM, 1, d.FindChannel(HAM, 1, 42)); })
            << "HAM A channel 42: deleted";
        QTest::newRow("option") << Edit([](RadioDocument &d) { d.rec.Setup.MicGain = 20; }) << "Option: Mic Gain 20";
        QTest::newRow("option byte") << Edit([](RadioDocument &d) { d.rec.VoxLevel = 200; }) << "Option: Vox Level 200";
        QTest::newRow("option text") << Edit([](RadioDocument &d) { d.rec.Setup.StartText = "AB"; })
                                     << "Option: Start Text \"AB\"";
        QTest::newRow("group setting") << Edit([](RadioDocument &d) { d.rec.Setup.GroupValid(HF, 2) = 0; })
                                       << "Group HF B: Group Valid 0";
        QTest::newRow("roger-beep step")
            << Edit([](RadioDocument &d) { d.rec.RogerBeep(3).Tone(2).ToneFreq = 120; })
            << "Roger beep 3: Tone 2 Freq 120";
        QTest::newRow("weather frequency")
            << Edit([](RadioDocument &d) { d.rec.BroadcastChannel(3).Frequency = 162.55; })
            << "Weather channel 3: 162.5500";
        QTest::newRow("weather frequency not a number")
            << Edit([](RadioDocument &d) {
                   d.rec.BroadcastChannel(40).Frequency = std::numeric_limits<double>::quiet_NaN();
               })
            << "Weather channel 40: nan";
        QTest::newRow("weather setting") << Edit([](RadioDocument &d) { d.rec.Setup.WxScan = 7; })
                                         << "Weather: Wx Scan 7";
        // The mode comes first: the public mode re-chosen after it is its consequence.
        QTest::newRow("cascade")
            << Edit([](RadioDocument &d) {
                   numbered(d, HAM, 1, 41).ChannelMode = 3;
                   numbered(d, HAM, 1, 44).ChannelMode = 3;
                   d.rec.Setup.ModeFM = 0;
                   d.rec.Setup.PublicMode = 3;
               })
            << "Option: Mode FM 0 (+3 more)";
        QTest::newRow("work channel follows a deletion")
            << Edit([](RadioDocument &d) {
                   DeleteChannel(d, HAM, 1, d.FindChannel(HAM, 1, 46));
                   d.rec.Setup.WorkChannel(HAM, 1) = 41;
               })
            << "HAM A channel 46: deleted (+1 more)";
        QTest::newRow("every channel of a bank") << Edit([](RadioDocument &d) {
            for (int g = 1; g <= kGroups; ++g)
                for (int k = 1; k <= kSlots; ++k) d.channels.at(HF, k, g).PublicChannel ^= 1;
        }) << "";
        QTest::newRow("whole document") << Edit([](RadioDocument &d) {
            QByteArray all = bytesOf(d);
            for (char &c : all) c = char(~c);
            fromBytes(all.left(kDocumentRecordSize), d.rec);
            for (int b = 0; b < kBanks; ++b)
                for (int g = 1; g <= kGroups; ++g)
                    for (int k = 1; k <= kSlots; ++k)
                        fromBytes(all.mid(kDocumentRecordSize + ((b * kGroups + g - 1) * kSlots + k - 1) * 64, 64),
                                  d.channels.at(b, k, g));
        }) << "";
    }

private slots:
    void undoAndRedoGiveBackTheBytes_data() { addEdits(); }
    void undoAndRedoGiveBackTheBytes()
    {
        QFETCH(Edit, edit);
        RadioDocument doc = newDoc();
        DocumentHistory h(doc);
        const QByteArray before = bytesOf(doc);
        edit(doc);
        const QByteArray after = bytesOf(doc);
        QVERIFY(before != after);
        QCOMPARE(h.capture(), DocumentHistory::Capture::Step);
        QCOMPARE(h.count(), 1);
        QVERIFY(h.undo());
        QVERIFY(bytesOf(doc) == before);
        QVERIFY(!h.canUndo());
        QVERIFY(h.redo());
        QVERIFY(bytesOf(doc) == after);
        QVERIFY(!h.canRedo());
        QCOMPARE(h.capture(), DocumentHistory::Capture::None);
    }

    void descriptions_data() { addEdits(); }
    void descriptions()
    {
        QFETCH(Edit, edit);
        QFETCH(QString, text);
        if (text.isEmpty()) return; // rows about the bytes only
        RadioDocument doc = newDoc();
        DocumentHistory h(doc);
        edit(doc);
        h.capture();
        QCOMPARE(h.undoText(), text);
    }

    // The comparison before a write names a channel as its undo step does.
    void diffNamesAChannelAsUndoDoes_data()
    {
        QTest::addColumn<Edit>("edit");
        QTest::addColumn<QString>("place");
        QTest::newRow("changed") << Edit([](RadioDocument &d) { numbered(d, HAM, 1, 41).RxFreq = "28500000"; })
                                 << "HAM A channel 41";
        QTest::newRow("added") << Edit([](RadioDocument &d) { AppendChannel(d, 5, HAM, 1, QStringLiteral("28.5")); })
                               << "HAM A channel 5";
        QTest::newRow("deleted") << Edit([](RadioDocument &d) { DeleteChannel(d, HAM, 1, d.FindChannel(HAM, 1, 42)); })
                                 << "HAM A channel 42";
    }
    void diffNamesAChannelAsUndoDoes()
    {
        QFETCH(Edit, edit);
        QFETCH(QString, place);
        const RadioDocument before = newDoc();
        RadioDocument after = before;
        edit(after);
        const QList<DiffRow> rows = DiffDocuments(before.rec, before.channels, after.rec, after.channels);
        QVERIFY(!rows.isEmpty());
        QCOMPARE(rows.first().where, place);
        const QString undo = DescribeChange(before.rec, before.channels, after.rec, after.channels);
        QVERIFY2(undo.startsWith(place + QLatin1Char(':')), qPrintable(undo));
    }

    void aSequenceUndoneAndRedoneStepByStep()
    {
        RadioDocument doc = newDoc();
        DocumentHistory h(doc);
        QCOMPARE(h.capture(), DocumentHistory::Capture::None);
        std::vector<QByteArray> states{bytesOf(doc)};
        const std::vector<Edit> edits{
            [](RadioDocument &d) { numbered(d, HAM, 1, 41).RxFreq = "28500000"; },
            [](RadioDocument &d) { numbered(d, HAM, 1, 41).RxFreq = "28600000"; }, // the same bytes again
            [](RadioDocument &d) { d.rec.Setup.MicGain = 7; },
            [](RadioDocument &d) { AppendChannel(d, 7, HAM, 1, QStringLiteral("28.7")); },
            [](RadioDocument &d) { DeleteChannel(d, HAM, 1, 1); },
        };
        for (const Edit &e : edits) {
            e(doc);
            QCOMPARE(h.capture(), DocumentHistory::Capture::Step);
            states.push_back(bytesOf(doc));
        }
        QCOMPARE(h.count(), 5);
        QCOMPARE(h.text(1), QStringLiteral("HAM A channel 41: 28.6000"));
        for (int i = 4; i >= 0; --i) {
            QVERIFY(h.undo());
            QVERIFY2(bytesOf(doc) == states[std::size_t(i)], qPrintable(QString::number(i)));
        }
        QVERIFY(!h.undo());
        for (int i = 1; i <= 5; ++i) {
            QVERIFY(h.redo());
            QVERIFY(bytesOf(doc) == states[std::size_t(i)]);
        }
        QVERIFY(!h.redo());

        // A new edit after undoing drops what could have been redone.
        h.undo();
        h.undo();
        doc.rec.Setup.Tot = 9;
        QCOMPARE(h.capture(), DocumentHistory::Capture::Step);
        QCOMPARE(h.count(), 4);
        QVERIFY(!h.canRedo());
        QCOMPARE(h.undoText(), QStringLiteral("Option: Tot 9"));
        h.undo();
        QVERIFY(bytesOf(doc) == states[3]);
    }

    void anEditNotYetCapturedIsUndoneAsAStep()
    {
        RadioDocument doc = newDoc();
        DocumentHistory h(doc);
        const QByteArray start = bytesOf(doc);
        doc.rec.Setup.MicGain = 5;
        QVERIFY(h.canUndo() == false);
        QVERIFY(h.undo());
        QVERIFY(bytesOf(doc) == start);
        QCOMPARE(h.redoText(), QStringLiteral("Option: Mic Gain 5"));
    }

    // Moving to another channel or group is no step; undo and redo bring the
    // window back to where the step was made.
    void windowPositionJoinsTheStepBelow()
    {
        RadioDocument doc = newDoc();
        DocumentHistory h(doc);
        const QByteArray start = bytesOf(doc);
        doc.rec.SelectedChannel(HAM, 1) = 3;
        QCOMPARE(h.capture(), DocumentHistory::Capture::Position);
        QCOMPARE(h.count(), 0); // waits for the first step

        doc.rec.SelectedChannel(HAM, 1) = 4;
        numbered(doc, HAM, 1, 41).RxFreq = "28500000";
        QCOMPARE(h.capture(), DocumentHistory::Capture::Step);
        doc.rec.CurrentGroup(HAM) = 2;
        doc.rec.SelectedChannel(HAM, 2) = 9;
        QCOMPARE(h.capture(), DocumentHistory::Capture::Position);
        doc.rec.SelectedChannel(HAM, 2) = 10;
        QCOMPARE(h.capture(), DocumentHistory::Capture::Position);
        QCOMPARE(h.count(), 1);
        QCOMPARE(h.undoText(), QStringLiteral("HAM A channel 41: 28.5000"));
        const QByteArray end = bytesOf(doc);

        h.undo();
        QVERIFY(bytesOf(doc) == start);
        QCOMPARE(doc.rec.CurrentGroup(HAM), I16(1));
        h.redo();
        QVERIFY(bytesOf(doc) == end);
        QCOMPARE(doc.rec.SelectedChannel(HAM, 2), I16(10));

        // Moving after an undo keeps the redo, which returns to where its step was made.
        h.undo();
        doc.rec.ActiveBank = HF;
        QCOMPARE(h.capture(), DocumentHistory::Capture::Position);
        QVERIFY(h.canRedo());
        h.redo();
        QVERIFY(bytesOf(doc) == end);

        // With a step below, a move after an undo becomes where that step ends.
        doc.rec.Setup.Tot = 5;
        QCOMPARE(h.capture(), DocumentHistory::Capture::Step);
        h.undo();
        doc.rec.SelectedChannel(HF, 3) = 7;
        QCOMPARE(h.capture(), DocumentHistory::Capture::Position);
        QVERIFY(h.canRedo());
        h.undo();
        QVERIFY(bytesOf(doc) == start);
        h.redo();
        QCOMPARE(doc.rec.SelectedChannel(HF, 3), I16(7));
        h.redo();
        QCOMPARE(doc.rec.Setup.Tot, I16(5));
        QCOMPARE(doc.rec.SelectedChannel(HF, 3), I16(1));
    }

    void resetForgetsEverything()
    {
        RadioDocument doc = newDoc();
        DocumentHistory h(doc);
        doc.rec.Setup.MicGain = 5;
        h.capture();
        h.undo();
        doc.rec.Setup.Tot = 3; // a replaced document
        h.reset();
        QVERIFY(!h.canUndo());
        QVERIFY(!h.canRedo());
        QCOMPARE(h.capture(), DocumentHistory::Capture::None);
        QVERIFY(!h.undo());
        QCOMPARE(doc.rec.Setup.Tot, I16(3));
    }

    void oldestStepsGoWhenTheLimitIsReached()
    {
        RadioDocument doc = newDoc();
        DocumentHistory h(doc);
        for (int i = 1; i <= 10; ++i) {
            doc.rec.Setup.MicGain = I16(i);
            h.capture();
        }
        const std::size_t ten = h.memoryBytes();
        QVERIFY(ten > 0);
        h.setMemoryLimit(ten / 2);
        QVERIFY(h.count() < 10);
        QVERIFY(h.count() >= 1);
        QVERIFY(h.memoryBytes() <= ten / 2);
        while (h.undo()) {}
        // The kept steps still undo exactly: 10 - count steps remain done.
        QCOMPARE(int(doc.rec.Setup.MicGain), 10 - h.count());

        // The step just made stays even when it alone is over the limit.
        h.setMemoryLimit(0);
        doc.rec.Setup.Tot = 4;
        h.capture();
        QCOMPARE(h.count(), 1);
        QVERIFY(h.undo());
        QCOMPARE(doc.rec.Setup.Tot, newDoc().rec.Setup.Tot);
    }
};

QTEST_GUILESS_MAIN(TestHistory)
#include "test_history.moc"
