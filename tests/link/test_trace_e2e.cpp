// Traces end to end: vl6200-cli records a read and a write against
// vl6200-radio-sim, the simulator replays them against the command-line tool
// again, and hand-edited traces show what the link does with a late reply
// or a stray byte.

#include "SimFixture.h"
#include "common/ScriptedPrompt.h"
#include "common/TestIo.h"
#include "document/ModFreFile.h"
#include "document/ModInitV.h"
#include "link/ModCommFun.h"
#include "link/TraceFormat.h"

#include <QtTest>

using namespace vl;
using namespace vl::test;

namespace {

RadioDocument sampleDocument(int micGain)
{
    RadioDocument doc;
    BuildNewDocument(doc, TemplatePath(stageBin()));
    doc.rec.ActiveBank = 0;
    doc.rec.Setup.MicGain = std::int16_t(micGain);
    return doc;
}

bool saveDocument(RadioDocument doc, const QString &path)
{
    doc.DocumentPath = path;
    ScriptedPrompt prompt;
    return SaveDataFile(doc, prompt, 1);
}

// The simulator's memory: the sample document packed.
bool writeRadioImage(const QString &path)
{
    RadioDocument doc = sampleDocument(7);
    MemoryImage img;
    PrefillImage(img);
    DocumentToImage(doc, img);
    return writeFile(path, img.transferBytes());
}

QList<TraceLine> readTrace(const QString &path)
{
    QList<TraceLine> lines;
    QString why;
    if (!ReadTraceFile(path, lines, &why)) qWarning("%s", qPrintable(why));
    return lines;
}

bool writeTrace(const QString &path, const QList<TraceLine> &lines)
{
    QByteArray text;
    for (const TraceLine &l : lines) text += FormatTraceLine(l);
    return writeFile(path, text);
}

// Index of the first tx line carrying `bytes`; -1 when there is none.
qsizetype findTx(const QList<TraceLine> &lines, const QByteArray &bytes, qsizetype from = 0)
{
    for (qsizetype i = from; i < lines.size(); ++i)
        if (const auto *tx = std::get_if<TraceTx>(&lines[i]); tx && tx->bytes == bytes) return i;
    return -1;
}

// The rx lines that answered the tx at index i.
QList<TraceRx *> repliesTo(QList<TraceLine> &lines, qsizetype i)
{
    QList<TraceRx *> out;
    for (++i; i < lines.size() && !std::holds_alternative<TraceTx>(lines[i]); ++i)
        if (auto *rx = std::get_if<TraceRx>(&lines[i])) out << rx;
    return out;
}

int countKind(const QList<TraceLine> &lines, const char *kind)
{
    return int(std::count_if(lines.begin(), lines.end(), [kind](const TraceLine &l) {
        return std::visit([kind](const auto &x) { return qstrcmp(x.kKind, kind) == 0; }, l);
    }));
}

const QByteArray kRequest0100("R\x01\x00\x10", 4);

} // namespace

class TestTraceE2E : public QObject {
    Q_OBJECT
private slots:
    void recordedTransfersReplay_data();
    void recordedTransfersReplay();
    void replayNamesTheFirstDifferingFrame();
    void replayOfWhatIsNotAFileIsRefused();
    void handEditedTraces_data();
    void handEditedTraces();
    void unreadableTraceIsRefused();
};

void TestTraceE2E::recordedTransfersReplay_data()
{
    QTest::addColumn<QString>("command");
    QTest::newRow("read") << "read";
    QTest::newRow("write") << "write";
}

void TestTraceE2E::recordedTransfersReplay()
{
    QFETCH(QString, command);
    SimFixture b;
    QVERIFY(writeRadioImage(b.path("radio.raw")));
    QVERIFY(saveDocument(sampleDocument(11), b.path("in.dat")));
    auto args = [&](const QString &out) {
        return command == "read" ? QStringList{"read", "-o", b.path(out)} : QStringList{"write", b.path("in.dat"), "--blind"};
    };

    QVERIFY(b.startSim({"--image", b.path("radio.raw")}));
    QString err;
    QCOMPARE(b.cli(args("first.dat") << "--trace" << b.path("traces/t.jsonl"), &err), 0);
    QVERIFY2(err.endsWith("A trace of this transfer was saved to " + b.path("traces/t.jsonl") + "\n"), qPrintable(err));
    QCOMPARE(b.stopSim(), 0);

    const QList<TraceLine> lines = readTrace(b.path("traces/t.jsonl"));
    QVERIFY(!lines.isEmpty());
    QCOMPARE(std::get<TraceHeader>(lines[0]).operation, command);
    QCOMPARE(std::get<TraceHeader>(lines[0]).program, QStringLiteral("vl6200-cli"));
    QCOMPARE(std::get<TraceOpen>(lines[1]).port, 5);
    QCOMPARE(std::get<TraceEnd>(lines.last()).ok, true);
    // Handshake, identity, 0x6600 / 16 blocks, END.
    QCOMPARE(countKind(lines, "tx"), 1635);

    QVERIFY(b.startSim({"--replay", b.path("traces/t.jsonl")}));
    QCOMPARE(b.cli(args("second.dat"), &err), 0);
    QCOMPARE(b.stopSim(), 0);
    QVERIFY2(b.simErrors.contains("replay complete: 1635 frames as in the trace"), qPrintable(b.simErrors));
    if (command == "read") QCOMPARE(readFile(b.path("second.dat")), readFile(b.path("first.dat")));
}

void TestTraceE2E::replayNamesTheFirstDifferingFrame()
{
    SimFixture b;
    QVERIFY(saveDocument(sampleDocument(7), b.path("recorded.dat")));
    QVERIFY(saveDocument(sampleDocument(11), b.path("changed.dat")));
    QVERIFY(b.startSim({}));
    QCOMPARE(b.cli({"write", b.path("recorded.dat"), "--blind", "--trace", b.path("w.jsonl")}), 0);
    b.stopSim();

    QVERIFY(b.startSim({"--replay", b.path("w.jsonl")}));
    QString err;
    QCOMPARE(b.cli({"write", b.path("changed.dat"), "--blind"}, &err), 1);
    QCOMPARE(b.stopSim(), 1);
    // The microphone gain lives at 0x650A.
    QVERIFY2(b.simErrors.contains("expects the data frame for 0x6500, but the program sent a different data frame for "
                                  "0x6500 (first difference at byte 14, memory address 0x650A)"),
             qPrintable(b.simErrors));
    QVERIFY2(b.simErrors.contains("replay failed: "), qPrintable(b.simErrors));
}

void TestTraceE2E::handEditedTraces_data()
{
    QTest::addColumn<qint64>("delayUs");
    QTest::addColumn<bool>("strayByte");
    QTest::addColumn<QString>("report"); // empty: the replay passes
    const QString resent = "expects the read request for 0x0110, but the program sent the read request for 0x0100";
    QTest::newRow("reply 250 ms late: waited for") << qint64(250000) << false << QString();
    QTest::newRow("reply 350 ms late: sent again") << qint64(350000) << false << resent;
    QTest::newRow("stray byte after the reply: sent again") << qint64(0) << true << resent;
}

void TestTraceE2E::handEditedTraces()
{
    QFETCH(qint64, delayUs);
    QFETCH(bool, strayByte);
    QFETCH(QString, report);
    SimFixture b;
    QVERIFY(writeRadioImage(b.path("radio.raw")));
    QVERIFY(b.startSim({"--image", b.path("radio.raw")}));
    QCOMPARE(b.cli({"read", "-o", b.path("a.dat"), "--trace", b.path("clean.jsonl")}), 0);
    b.stopSim();

    QList<TraceLine> lines = readTrace(b.path("clean.jsonl"));
    const qsizetype at = findTx(lines, kRequest0100);
    QVERIFY(at > 0);
    QList<TraceRx *> reply = repliesTo(lines, at);
    QVERIFY(!reply.isEmpty());
    for (TraceRx *rx : reply) rx->t += delayUs;
    if (strayByte) reply.last()->bytes.append('\x55');
    QVERIFY(writeTrace(b.path("edited.jsonl"), lines));

    QVERIFY(b.startSim({"--replay", b.path("edited.jsonl")}));
    QString err;
    const int rc = b.cli({"read", "-o", b.path("b.dat"), "--trace", b.path("replayed.jsonl")}, &err);
    const int simRc = b.stopSim();
    const QList<TraceLine> replayed = readTrace(b.path("replayed.jsonl"));
    const qsizetype sent = findTx(replayed, kRequest0100);
    QVERIFY(sent > 0);
    if (report.isEmpty()) {
        QCOMPARE(rc, 0);
        QCOMPARE(simRc, 0);
        QCOMPARE(countKind(replayed, "timeout"), 0);
        // The link saw the reply as late as the trace said.
        QVERIFY(std::get<TraceRx>(replayed[sent + 1]).t - std::get<TraceTx>(replayed[sent]).t >= delayUs);
        return;
    }
    QCOMPARE(rc, 1);
    QCOMPARE(simRc, 1);
    QVERIFY2(b.simErrors.contains(report), qPrintable(b.simErrors));
    // What the link did in the replay: the time-out, then the same request again...
    const qsizetype again = findTx(replayed, kRequest0100, sent + 1);
    QVERIFY(again > sent);
    QVERIFY(std::holds_alternative<TraceTimeout>(replayed[again - 1]));
    if (!strayByte) return;
    // ...as it does when the simulator itself adds the stray byte.
    QVERIFY(b.startSim({"--image", b.path("radio.raw"), "--stray-at", "0x0100"}));
    QCOMPARE(b.cli({"read", "-o", b.path("c.dat"), "--trace", b.path("fault.jsonl")}), 0);
    b.stopSim();
    const QList<TraceLine> fault = readTrace(b.path("fault.jsonl"));
    const qsizetype faultSent = findTx(fault, kRequest0100);
    QVERIFY(faultSent > 0);
    QVERIFY(std::get<TraceRx>(fault[faultSent + 1]).bytes.endsWith('\x55'));
    const qsizetype faultAgain = findTx(fault, kRequest0100, faultSent + 1);
    QVERIFY(faultAgain > faultSent);
    QVERIFY(std::holds_alternative<TraceTimeout>(fault[faultAgain - 1]));
}

void TestTraceE2E::unreadableTraceIsRefused()
{
    SimFixture b;
    QVERIFY(writeFile(b.path("bad.jsonl"), "{\"k\":\"trace\",\"format\":1}\n"));
    RadioSimulator sim;
    QVERIFY(!sim.start({"--replay", b.path("bad.jsonl")}));
    QCOMPARE(sim.stop(), 2);
    QCOMPARE(sim.errors, "vl6200-radio-sim: " + b.path("bad.jsonl") + ": line 1: \"program\" is missing\n");
}

// A pipe or an endless device given as the trace: refused at once, not read for ever.
void TestTraceE2E::replayOfWhatIsNotAFileIsRefused()
{
    SimFixture b;
    QVERIFY(vl::test::makeNode(b.path("pipe.jsonl"), "fifo"));
    QVERIFY(QFile::link("/dev/zero", b.path("zero.jsonl")));
    for (const char *name : {"pipe.jsonl", "zero.jsonl"}) {
        QProcess sim;
        sim.start(stageBin() + "/vl6200-radio-sim", {"--replay", b.path(name)});
        QVERIFY2(sim.waitForFinished(5000), name);
        QCOMPARE(sim.exitCode(), 2);
        const QString err = QString::fromUtf8(sim.readAllStandardError());
        QVERIFY2(err.contains("not a regular file"), qPrintable(err));
    }
}

QTEST_GUILESS_MAIN(TestTraceE2E)
#include "test_trace_e2e.moc"
