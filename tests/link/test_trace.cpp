// Transfer traces without a serial port: the line format, recording through
// the tracing port and the engine's events, and the replay's matching.

#include "LinkFakes.h"
#include "common/ScriptedPrompt.h"
#include "link/TraceRecorder.h"
#include "link/TraceReplay.h"

#include <QBuffer>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>
#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

// Every fchmod of this process goes through here first, which notes the mode
// the file had until then: a file narrowed after its creation could be
// opened by anyone in between.
namespace {
QList<int> g_modesBeforeFchmod;
}
extern "C" int fchmod(int fd, mode_t mode)
{
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) g_modesBeforeFchmod << int(st.st_mode & 07777);
    using Real = int (*)(int, mode_t);
    static const Real real = reinterpret_cast<Real>(::dlsym(RTLD_NEXT, "fchmod"));
    return real(fd, mode);
}

using namespace vl;
using namespace vl::test;

Q_DECLARE_METATYPE(vl::TraceLine)

namespace {

class HandClock : public TraceClock {
public:
    qint64 now = 0;
    qint64 nowUs() override { return now; }
};

const QByteArray kHeaderLine =
    R"({"k":"trace","format":1,"program":"vl6200-cli","version":"2.0.0","operation":"read","started":"2026-12-13T01:02:03.004Z"})";

QByteArray frameHex(const char *hex) { return *ParseTraceHex(QString::fromLatin1(hex)); }

// An engine over a tracing port, a hand-driven timer and the scripted radio.
struct Rig : LinkParts {
    FakePort inner;
    TracingPort port{inner};
    FakeTimer timer;
    ScriptedRadio radio;
    LinkEngine engine{port, timer, context()};

    Rig()
    {
        settings.ComPortNumber = 7;
        settings.StopBits = 2;
        settings.Handshaking = 2;
    }
    void run(LinkOperation op)
    {
        QVERIFY(engine.PrepareOperation(op));
        engine.StartOperation();
        radio.run(inner, timer, [this] { return engine.running(); });
        QVERIFY(!engine.running());
    }
};

QList<QByteArray> fileLines(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    QList<QByteArray> lines = f.readAll().split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    return lines;
}

} // namespace

class TestTrace : public QObject {
    Q_OBJECT
private slots:
    void lineText_data();
    void lineText();
    void badTraces_data();
    void badTraces();
    void blankLinesAndUnknownFields();
    void recordingNotesBytesWhenTheyArrive();
    void recordedReadShowsFramesEventsAndTheResend();
    void recordingLeavesTheEngineAsItWas();
    void questionsAndAnswersAreRecorded();
    void newTracePathIsNeverTaken();
    void tracesArePrivateAndOnlyRegularFiles();
    void traceIsPrivateFromItsCreation();
    void replayAnswersAfterTheRecordedDelays();
    void replayReportsTheFirstUnexpectedSend_data();
    void replayReportsTheFirstUnexpectedSend();
    void mangledTracesAreRefusedOrReplayed();
};

void TestTrace::lineText_data()
{
    QTest::addColumn<TraceLine>("line");
    QTest::addColumn<QByteArray>("text");
    QTest::newRow("header") << TraceLine(TraceHeader{1, "vl6200-cli", "2.0.0", "read", "2026-12-13T01:02:03.004Z"})
                            << kHeaderLine;
    QTest::newRow("open refused")
        << TraceLine(TraceOpen{0, "/dev/ttyUSB0", 5, "9600,N,8,1", 2, false, "No such device: /dev/ttyUSB0"})
        << QByteArray(R"({"k":"open","t":0,"device":"/dev/ttyUSB0","port":5,"line":"9600,N,8,1","handshaking":2,"ok":false,"reason":"No such device: /dev/ttyUSB0"})");
    QTest::newRow("tx") << TraceLine(TraceTx{41, "PROGRAM"})
                        << QByteArray(R"({"k":"tx","t":41,"bytes":"50 52 4F 47 52 41 4D"})");
    QTest::newRow("rx, high and low bytes") << TraceLine(TraceRx{9210, QByteArray("\x00\xFF\x06\x7f", 4)})
                                            << QByteArray(R"({"k":"rx","t":9210,"bytes":"00 FF 06 7F"})");
    QTest::newRow("rx, nothing") << TraceLine(TraceRx{3, {}}) << QByteArray(R"({"k":"rx","t":3,"bytes":""})");
    QTest::newRow("question with line breaks, quotes and control bytes")
        << TraceLine(TraceQuestion{7, "Read data from radio.\r\nDo \"you\" \\ wish\t\x01?", "OKCancel"})
        << QByteArray(R"({"k":"question","t":7,"text":"Read data from radio.\r\nDo \"you\" \\ wish\t\u0001?","buttons":"OKCancel"})");
    QTest::newRow("message in Chinese")
        << TraceLine(TraceMessage{8, QStringLiteral("读取数据完成。")})
        << QByteArray("{\"k\":\"message\",\"t\":8,\"text\":\"\xE8\xAF\xBB\xE5\x8F\x96\xE6\x95\xB0\xE6\x8D\xAE\xE5\xAE\x8C\xE6\x88\x90\xE3\x80\x82\"}");
    QTest::newRow("state") << TraceLine(TraceState{12, "write", 69, "EndSent"})
                           << QByteArray(R"({"k":"state","t":12,"operation":"write","state":69,"name":"EndSent"})");
    QTest::newRow("timeout, a long time in") << TraceLine(TraceTimeout{86400000000LL, 5, "Reading"})
                                             << QByteArray(R"({"k":"timeout","t":86400000000,"state":5,"name":"Reading"})");
    QTest::newRow("port error") << TraceLine(TracePortError{9, "Resource temporarily unavailable"})
                                << QByteArray(R"({"k":"port-error","t":9,"reason":"Resource temporarily unavailable"})");
    QTest::newRow("close") << TraceLine(TraceClose{10}) << QByteArray(R"({"k":"close","t":10})");
    QTest::newRow("end") << TraceLine(TraceEnd{11, true}) << QByteArray(R"({"k":"end","t":11,"ok":true})");
}

void TestTrace::lineText()
{
    QFETCH(TraceLine, line);
    QFETCH(QByteArray, text);
    QCOMPARE(FormatTraceLine(line), text + '\n');
    QString error;
    const std::optional<TraceLine> back = ParseTraceLine(text, &error);
    QVERIFY2(back.has_value(), qPrintable(error));
    QVERIFY(*back == line);
}

void TestTrace::badTraces_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("error");
    const QByteArray h = kHeaderLine + '\n';
    QTest::newRow("empty") << QByteArray("\n\n") << "the trace is empty";
    QTest::newRow("no header") << QByteArray(R"({"k":"tx","t":1,"bytes":"02"})") << "line 1: the first line must be the \"trace\" header";
    QTest::newRow("newer format")
        << QByteArray(R"({"k":"trace","format":2,"program":"p","version":"9","operation":"read","started":""})")
        << "line 1: format 2 is not one this program reads (1)";
    QTest::newRow("not JSON") << h + "tx 02" << "line 2: ";
    QTest::newRow("not an object") << h + "[1,2]" << "line 2: not an object";
    QTest::newRow("no kind") << h + R"({"t":1})" << "line 2: \"k\" (the line's kind) is missing";
    QTest::newRow("unknown kind") << h + R"({"k":"fax","t":1})" << "line 2: unknown kind \"fax\"";
    QTest::newRow("missing field") << h + R"({"k":"tx","t":1})" << "line 2: \"bytes\" is missing";
    QTest::newRow("time as text") << h + R"({"k":"tx","t":"1","bytes":""})" << "line 2: \"t\" is not a whole number in range";
    QTest::newRow("time with a fraction") << h + R"({"k":"tx","t":1.5,"bytes":""})" << "line 2: \"t\" is not a whole number in range";
    QTest::newRow("time beyond 2^53") << h + R"({"k":"tx","t":1e300,"bytes":""})" << "line 2: \"t\" is not a whole number in range";
    QTest::newRow("state beyond int")
        << h + R"({"k":"state","t":1,"operation":"read","state":4294967296,"name":"x"})"
        << "line 2: \"state\" is not a whole number in range";
    QTest::newRow("flag as number") << h + R"({"k":"end","t":1,"ok":1})" << "line 2: \"ok\" is not true or false";
    QTest::newRow("odd hex digit") << h + R"({"k":"rx","t":1,"bytes":"5"})" << "line 2: \"bytes\" is not hexadecimal bytes";
    QTest::newRow("not hex") << h + R"({"k":"rx","t":1,"bytes":"5G"})" << "line 2: \"bytes\" is not hexadecimal bytes";
    QTest::newRow("two spaces") << h + R"({"k":"rx","t":1,"bytes":"50  52"})" << "line 2: \"bytes\" is not hexadecimal bytes";
    QTest::newRow("other separator") << h + R"({"k":"rx","t":1,"bytes":"50-52"})" << "line 2: \"bytes\" is not hexadecimal bytes";
    QTest::newRow("trailing space") << h + R"({"k":"rx","t":1,"bytes":"50 "})" << "line 2: \"bytes\" is not hexadecimal bytes";
    QTest::newRow("header twice is fine, a bad third line is named")
        << h + h + R"({"k":"end","t":1})" << "line 3: \"ok\" is missing";
}

void TestTrace::badTraces()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, error);
    QList<TraceLine> lines{TraceClose{}};
    QString why;
    QVERIFY(!ReadTrace(text, lines, &why));
    QVERIFY2(why.startsWith(error), qPrintable(why));
    QVERIFY(lines.isEmpty());
}

void TestTrace::blankLinesAndUnknownFields()
{
    // A hand-edited trace: CR LF endings, blank lines, a note of the editor's own.
    const QByteArray text = kHeaderLine + "\r\n\r\n" + R"({"k":"tx","t":5,"bytes":"02","note":"edited"})" + "\r\n"
        + R"({"k":"rx","t":70,"bytes":"06"})";
    QList<TraceLine> lines;
    QList<int> numbers;
    QString why;
    QVERIFY2(ReadTrace(text, lines, &why, &numbers), qPrintable(why));
    QCOMPARE(numbers, (QList<int>{1, 3, 4}));
    QVERIFY(lines[1] == TraceLine(TraceTx{5, QByteArray(1, '\x02')}));
    QVERIFY(lines[2] == TraceLine(TraceRx{70, QByteArray(1, '\x06')}));
}

void TestTrace::recordingNotesBytesWhenTheyArrive()
{
    FakePort inner;
    TracingPort port(inner);
    HandClock clock;
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    TraceRecorder rec(out, clock);
    clock.now = 1000;
    rec.begin(TraceHeader{1, "t", "1", "read", "x"});
    port.setRecorder(&rec);
    int signalled = 0;
    port.onReceive = [&] { ++signalled; };

    PortSettings s;
    s.ComPortNumber = 3;
    QVERIFY(port.open(s, nullptr));
    clock.now = 1040;
    QVERIFY(port.write("PROGRAM"));
    clock.now = 1100;
    inner.deliver("ZM"); // the engine waits for three bytes and reads nothing yet
    clock.now = 1250;
    inner.deliver("\x06");
    clock.now = 1400;
    QCOMPARE(port.bytesAvailable(), 3);
    QCOMPARE(port.readAll(), QByteArray("ZM\x06"));
    QCOMPARE(port.readAll(), QByteArray());
    clock.now = 1500;
    inner.deliver("xy");
    port.clearBuffers(); // dropped unread, but they did arrive
    QCOMPARE(port.bytesAvailable(), 0);
    clock.now = 1600;
    port.close();
    port.close(); // already closed: no second line
    QCOMPARE(signalled, 3);

    port.setRecorder(nullptr);
    QVERIFY(port.open(s, nullptr));
    inner.deliver("AB"); // straight through, nothing noted
    QCOMPARE(port.readAll(), QByteArray("AB"));

    QCOMPARE(out.data().split('\n').mid(1), (QList<QByteArray>{
        R"({"k":"open","t":0,"device":"","port":3,"line":"9600,N,8,1","handshaking":0,"ok":true,"reason":""})",
        R"({"k":"tx","t":40,"bytes":"50 52 4F 47 52 41 4D"})",
        R"({"k":"rx","t":100,"bytes":"5A 4D"})",
        R"({"k":"rx","t":250,"bytes":"06"})",
        R"({"k":"rx","t":500,"bytes":"78 79"})",
        R"({"k":"close","t":600})",
        "",
    }));
}

void TestTrace::recordedReadShowsFramesEventsAndTheResend()
{
    Rig rig;
    rig.radio.faultAddress = 0x0010;
    rig.radio.fault = ScriptedRadio::Fault::BadChecksum;
    QTemporaryDir dir;
    HandClock clock;
    TraceSession trace(rig.port, rig.engine, &clock);
    QString why;
    QVERIFY2(trace.start(dir.filePath("sub/read.jsonl"), LinkOperation::Read, "test", &why), qPrintable(why));
    QVERIFY(trace.recording());
    rig.run(LinkOperation::Read);
    QVERIFY(rig.engine.lastSucceeded());
    QVERIFY(trace.stop(&why));
    QVERIFY(!trace.recording());
    // The engine's hook is free again: nothing more is written.
    QVERIFY(!rig.engine.hooks.event);

    const QList<QByteArray> lines = fileLines(dir.filePath("sub/read.jsonl"));
    QVERIFY(lines.size() > 2 * kTransferEnd / kBlockSize);
    QVERIFY(lines[0].startsWith(R"({"k":"trace","format":1,"program":"test","version":")"));
    QVERIFY(lines[0].contains(R"("operation":"read","started":")"));
    const QByteArray zeroFrame0 = R"({"k":"rx","t":0,"bytes":"57 00 00 10 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 10 06"})";
    QCOMPARE(lines.mid(1, 14), (QList<QByteArray>{
        R"({"k":"open","t":0,"device":"","port":7,"line":"9600,N,8,2","handshaking":2,"ok":true,"reason":""})",
        R"({"k":"question","t":0,"text":"Read data from radio.\r\nDo you wish continue?","buttons":"OKCancel"})",
        R"({"k":"answer","t":0,"answer":"OK"})",
        R"({"k":"state","t":0,"operation":"read","state":1,"name":"HandshakeSent"})",
        R"({"k":"tx","t":0,"bytes":"50 52 4F 47 52 41 4D"})",
        R"({"k":"rx","t":0,"bytes":"5A 4D 06"})",
        R"({"k":"state","t":0,"operation":"read","state":3,"name":"IdentityRequested"})",
        R"({"k":"tx","t":0,"bytes":"02"})",
        R"({"k":"rx","t":0,"bytes":"49 5A 4D 36 32 30 30 00 00 56 32 30 30 00 00 00"})",
        R"({"k":"state","t":0,"operation":"read","state":5,"name":"Reading"})",
        R"({"k":"tx","t":0,"bytes":"52 00 00 10"})",
        zeroFrame0,
        // The bad checksum at 0x0010: the reply is noted as it came, the time-out, the same request again.
        R"({"k":"tx","t":0,"bytes":"52 00 10 10"})",
        R"({"k":"rx","t":0,"bytes":"57 00 10 10 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 21 06"})",
    }));
    QCOMPARE(lines.mid(15, 3), (QList<QByteArray>{
        R"({"k":"timeout","t":0,"state":5,"name":"Reading"})",
        R"({"k":"tx","t":0,"bytes":"52 00 10 10"})",
        R"({"k":"rx","t":0,"bytes":"57 00 10 10 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 20 06"})",
    }));
    QCOMPARE(lines.mid(lines.size() - 6), (QList<QByteArray>{
        R"({"k":"state","t":0,"operation":"read","state":69,"name":"EndSent"})",
        R"({"k":"tx","t":0,"bytes":"45 4E 44"})",
        R"({"k":"rx","t":0,"bytes":"06"})",
        R"({"k":"close","t":0})",
        R"({"k":"message","t":0,"text":"Read Data Completed."})",
        R"({"k":"end","t":0,"ok":true})",
    }));
}

void TestTrace::recordingLeavesTheEngineAsItWas()
{
    // The same write with a port error at one block, traced and not.
    auto run = [](bool traced, QList<QByteArray> &frames, QStringList &texts, QList<int> &progress) {
        Rig rig;
        QTemporaryDir dir;
        TraceSession trace(rig.port, rig.engine);
        if (traced) QVERIFY(trace.start(dir.filePath("w.jsonl"), LinkOperation::Write, "test"));
        rig.engine.hooks.progress = [&](int p) { progress << p; };
        rig.radio.faultAddress = 0x2000;
        rig.radio.fault = ScriptedRadio::Fault::StrayByte;
        rig.radio.faultTimes = 3; // outlasts the resends: the question comes, and is answered OK
        rig.run(LinkOperation::Write);
        QVERIFY(rig.engine.lastSucceeded());
        frames = rig.inner.written;
        texts = rig.prompt.texts();
    };
    QList<QByteArray> plainFrames, tracedFrames;
    QStringList plainTexts, tracedTexts;
    QList<int> plainProgress, tracedProgress;
    run(false, plainFrames, plainTexts, plainProgress);
    run(true, tracedFrames, tracedTexts, tracedProgress);
    QCOMPARE(tracedFrames, plainFrames);
    QCOMPARE(tracedTexts, plainTexts);
    QCOMPARE(tracedProgress, plainProgress);
    QCOMPARE(plainTexts, (QStringList{"Write data to radio.\r\nDo you wish continue?", "Check Connection. Retry or Cancel?",
                                      "Write Data Completed."}));
}

void TestTrace::questionsAndAnswersAreRecorded()
{
    // Two silent handshakes, then Cancel: the question, the answer, the end.
    Rig rig;
    rig.radio.silentHandshakes = 2;
    rig.prompt.answers = {Answer::OK, Answer::Cancel};
    QTemporaryDir dir;
    TraceSession trace(rig.port, rig.engine);
    QVERIFY(trace.start(dir.filePath("r.jsonl"), LinkOperation::Read, "test"));
    rig.run(LinkOperation::Read);
    QVERIFY(!rig.engine.lastSucceeded());
    QVERIFY(trace.stop());
    QList<TraceLine> lines;
    QString why;
    QVERIFY2(ReadTraceFile(dir.filePath("r.jsonl"), lines, &why), qPrintable(why));
    QStringList kinds;
    for (const TraceLine &l : lines.mid(1)) kinds << std::visit([](const auto &x) { return QString(x.kKind); }, l);
    QCOMPARE(kinds, (QStringList{"open", "question", "answer", "state", "tx", "timeout", "tx", "timeout", "question",
                                 "answer", "close", "end"}));
    const auto *q = std::get_if<TraceQuestion>(&lines[9]);
    QVERIFY(q);
    QCOMPARE(q->text, QStringLiteral("Check Connection. Retry or Cancel?"));
    QCOMPARE(q->buttons, QStringLiteral("RetryCancel"));
    QCOMPARE(std::get<TraceAnswer>(lines[10]).answer, QStringLiteral("Cancel"));
    QCOMPARE(std::get<TraceTimeout>(lines[6]).name, QStringLiteral("HandshakeSent"));
    QCOMPARE(std::get<TraceEnd>(lines[12]).ok, false);
}

void TestTrace::newTracePathIsNeverTaken()
{
    QTemporaryDir dir;
    const QDateTime when(QDate(2026, 12, 13), QTime(1, 45, 1));
    const QString first = NewTracePath(dir.path(), LinkOperation::Read, when);
    QCOMPARE(first, dir.path() + "/20261213-014501-read.jsonl");
    QFile taken(first);
    QVERIFY(taken.open(QIODevice::WriteOnly));
    QCOMPARE(NewTracePath(dir.path(), LinkOperation::Read, when), dir.path() + "/20261213-014501-read-2.jsonl");
    QCOMPARE(NewTracePath(dir.path(), LinkOperation::Write, when), dir.path() + "/20261213-014501-write.jsonl");
}

// A trace holds the radio's whole memory: its new folder is 0700 and the file
// 0600 whatever the umask; a target that is not a regular file is refused
// and stays as it was, and a pipe given as a trace to read never blocks.
void TestTrace::tracesArePrivateAndOnlyRegularFiles()
{
    QTemporaryDir dir;
    auto modeOf = [](const QString &path) {
        struct stat st {};
        return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
    };
    Rig rig;
    TraceSession trace(rig.port, rig.engine);
    const mode_t old = ::umask(0);
    QString why;
    const bool started = trace.start(dir.filePath("traces/r.jsonl"), LinkOperation::Read, "test", &why);
    ::umask(old);
    QVERIFY2(started, qPrintable(why));
    QVERIFY(trace.stop());
    QCOMPARE(modeOf(dir.filePath("traces")), 0700);
    QCOMPARE(modeOf(dir.filePath("traces/r.jsonl")), 0600);

    const QString pipe = dir.filePath("pipe.jsonl");
    QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0644), 0);
    QVERIFY(!trace.start(pipe, LinkOperation::Read, "test", &why));
    QVERIFY2(why.contains("not a regular file"), qPrintable(why));
    QVERIFY(!trace.recording());
    QCOMPARE(modeOf(pipe), 0644);
    QList<TraceLine> lines;
    QVERIFY(!ReadTraceFile(pipe, lines, &why));
    QVERIFY2(why.contains("not a regular file"), qPrintable(why));
}

void TestTrace::traceIsPrivateFromItsCreation()
{
    QTemporaryDir dir;
    Rig rig;
    TraceSession trace(rig.port, rig.engine);
    const mode_t old = ::umask(0);
    g_modesBeforeFchmod.clear();
    QString why;
    const bool started = trace.start(dir.filePath("w.jsonl"), LinkOperation::Write, "test", &why);
    ::umask(old);
    QVERIFY2(started, qPrintable(why));
    QVERIFY(trace.stop());
    for (int mode : std::as_const(g_modesBeforeFchmod)) QCOMPARE(mode, 0600);
}

namespace {

// Handshake, identity, one read request, one data frame of a write, END.
const QByteArray kReplayTrace = kHeaderLine + "\n" + R"(
{"k":"open","t":0,"device":"","port":5,"line":"9600,N,8,1","handshaking":0,"ok":true,"reason":""}
{"k":"rx","t":10,"bytes":"FF"}
{"k":"tx","t":1000,"bytes":"50 52 4F 47 52 41 4D"}
{"k":"rx","t":9000,"bytes":"5A 4D"}
{"k":"rx","t":9500,"bytes":"06"}
{"k":"tx","t":10000,"bytes":"02"}
{"k":"timeout","t":310000,"state":3,"name":"IdentityRequested"}
{"k":"tx","t":310010,"bytes":"02"}
{"k":"rx","t":312000,"bytes":"06"}
{"k":"tx","t":320000,"bytes":"52 00 10 10"}
{"k":"tx","t":330000,"bytes":"57 01 20 10 00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F A9 06"}
{"k":"rx","t":330100,"bytes":"06"}
{"k":"tx","t":340000,"bytes":"45 4E 44"}
)";

TraceReplay loadedReplay()
{
    QList<TraceLine> lines;
    QList<int> numbers;
    TraceReplay r;
    QString why;
    if (!ReadTrace(kReplayTrace, lines, &why, &numbers) || !r.load(lines, numbers, &why)) qFatal("%s", qPrintable(why));
    return r;
}

} // namespace

void TestTrace::replayAnswersAfterTheRecordedDelays()
{
    TraceReplay r = loadedReplay();
    QCOMPARE(r.framesExpected(), 6);
    QCOMPARE(r.header().operation, QStringLiteral("read"));
    QCOMPARE(r.nextDueUs(), -1);
    // A frame in pieces; the radio's bytes before the first send are left out.
    r.receive("PROG", 50000);
    QCOMPARE(r.nextDueUs(), -1);
    r.receive("RAM", 50100);
    QCOMPARE(r.nextDueUs(), 58100);
    QCOMPARE(r.takeDue(58099), QByteArray());
    QCOMPARE(r.takeDue(58100), QByteArray("ZM"));
    QCOMPARE(r.takeDue(70000), QByteArray("\x06"));
    // The identity request went unanswered and was sent again: so must the program.
    r.receive("\x02", 80000);
    QCOMPARE(r.nextDueUs(), -1);
    r.receive("\x02", 380000);
    QCOMPARE(r.nextDueUs(), 381990);
    // The next send arrives before the reply is due: both stay in order.
    r.receive(frameHex("52 00 10 10"), 380500);
    r.receive(frameHex("57 01 20 10 00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F A9 06"), 380600);
    QCOMPARE(r.nextDueUs(), 380700);
    QCOMPARE(r.takeDue(381000), QByteArray("\x06"));
    QCOMPARE(r.takeDue(400000), QByteArray("\x06"));
    QVERIFY(!r.complete());
    QVERIFY(r.summary().startsWith("replay incomplete: the program stopped after 5 of 6 frames; trace line 15 expects the END next"));
    r.receive("END", 410000);
    QVERIFY(r.complete());
    QCOMPARE(r.summary(), QStringLiteral("replay complete: 6 frames as in the trace"));
}

void TestTrace::replayReportsTheFirstUnexpectedSend_data()
{
    QTest::addColumn<QList<QByteArray>>("sends");
    QTest::addColumn<QString>("report");
    const QByteArray hs = "PROGRAM", id = "\x02", end = "END";
    const QByteArray rq = frameHex("52 00 10 10");
    QTest::newRow("handshake again where the identity request is due")
        << QList<QByteArray>{hs, hs}
        << "trace line 8 expects the identity request, but the program sent the handshake (PROGRAM) (first difference at byte 0)\n"
           "  expected: 02\n"
           "  received: 50 52 4F 47 52 41 4D";
    QTest::newRow("no resend of the identity request")
        << QList<QByteArray>{hs, id, rq}
        << "trace line 10 expects the identity request, but the program sent the read request for 0x0010 (first difference at byte 0)";
    QTest::newRow("read request for another address")
        << QList<QByteArray>{hs, id, id, frameHex("52 00 00 10")}
        << "trace line 12 expects the read request for 0x0010, but the program sent the read request for 0x0000 "
           "(first difference at byte 2)";
    QTest::newRow("data frame with other data")
        << QList<QByteArray>{hs, id, id, rq, frameHex("57 01 20 10 00 01 FF 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F A6 06")}
        << "trace line 13 expects the data frame for 0x0120, but the program sent a different data frame for 0x0120 "
           "(first difference at byte 6, memory address 0x0122)\n"
           "  expected: 57 01 20 10 00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F A9 06\n"
           "  received: 57 01 20 10 00 01 FF 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F A6 06";
    QTest::newRow("more after the trace ends")
        << QList<QByteArray>{hs, id, id, rq, frameHex("57 01 20 10 00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F A9 06"), end, end}
        << "the trace ends, but the program sent the END\n  received: 45 4E 44";
}

void TestTrace::replayReportsTheFirstUnexpectedSend()
{
    QFETCH(QList<QByteArray>, sends);
    QFETCH(QString, report);
    TraceReplay r = loadedReplay();
    qint64 now = 0;
    for (const QByteArray &s : sends) {
        QVERIFY(!r.mismatched());
        r.receive(s, now += 1000);
    }
    QVERIFY(r.mismatched());
    QVERIFY2(r.mismatch().startsWith(report), qPrintable(r.mismatch()));
    QVERIFY(r.summary().startsWith("replay failed: " + report));
    QVERIFY(!r.complete());
    // Silent from here on.
    const int matched = r.framesMatched();
    r.receive(QByteArray(1, '\x02'), now + 1000);
    QCOMPARE(r.framesMatched(), matched);
}

void TestTrace::mangledTracesAreRefusedOrReplayed()
{
    // A hand-edited trace may hold anything: every byte flip either is refused
    // with a reason or loads and replays without harm.
    QRandomGenerator rng(20);
    const QByteArray good = kReplayTrace;
    int refused = 0;
    for (int round = 0; round < 3000; ++round) {
        QByteArray text = good;
        for (int flips = 1 + int(rng.bounded(4)); flips > 0; --flips)
            text[rng.bounded(int(text.size()))] = char(rng.bounded(256));
        QList<TraceLine> lines;
        QList<int> numbers;
        QString why;
        TraceReplay r;
        if (!ReadTrace(text, lines, &why, &numbers) || !r.load(lines, numbers, &why)) {
            QVERIFY(!why.isEmpty());
            ++refused;
            continue;
        }
        QCOMPARE(numbers.size(), lines.size());
        for (qint64 now = 0; now < 20; ++now) {
            r.receive(QByteArray(1 + int(rng.bounded(8)), char(rng.bounded(256))), now * 100000);
            r.takeDue(now * 100000);
        }
        QVERIFY(!r.summary().isEmpty());
    }
    QVERIFY(refused > 0 && refused < 3000);
}

QTEST_GUILESS_MAIN(TestTrace)
#include "test_trace.moc"
