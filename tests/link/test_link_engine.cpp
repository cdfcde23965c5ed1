// The read/write engine against a hand-driven port and timer and a scripted radio.

#include "LinkFakes.h"
#include "common/ScriptedPrompt.h"
#include "link/ModCommFun.h"

#include <QtTest>

using namespace vl;
using namespace vl::test;

namespace {

struct Rig : LinkParts {
    FakePort port;
    FakeTimer timer;
    ScriptedRadio radio;
    QStringList started; // programs StartMatchingVersion tried to start
    LinkEngine engine;
    QList<QPair<int, int>> progress; // (CurrentAddress, percent)
    QStringList events;
    bool exitRequested = false;

    Rig()
        : engine(port, timer,
                 LinkContext{doc, image, messages, prompt, versions, settings, QStringLiteral("vl6200"),
                             [this](const QString &p) { started << p; return true; }})
    {
        settings.ComPortNumber = 7;
        settings.StopBits = 2;
        settings.Handshaking = 2;
        settings.baseFolder = QStringLiteral("/base");
        doc.DocumentPath = QStringLiteral("/data/mine.dat");
        doc.DocumentState = 0;
        for (int i = 0; i < kImageSize; ++i) radio.memory.bytes[i] = std::uint8_t(i * 7 + i / 256);
        engine.hooks.progress = [this](int p) { progress.append({engine.window().CurrentAddress, p}); };
        engine.hooks.closeProgress = [this] { events << "close-progress:" + QString::number(port.isOpen()); };
        engine.hooks.beforeDocumentReplaced = [this] { events << "before:" + doc.DocumentPath; };
        engine.hooks.afterDocumentReplaced = [this] { events << "after:" + doc.DocumentPath; };
        engine.hooks.documentReady = [this] { events << "ready:" + doc.DocumentPath; };
        engine.hooks.finished = [this](bool ok) { events << (ok ? "finished:ok" : "finished:failed"); };
        engine.hooks.exitRequested = [this] { exitRequested = true; };
    }

    // Confirms, starts and lets the radio answer until the operation ends.
    void runOperation(LinkOperation op)
    {
        QVERIFY(engine.PrepareOperation(op));
        engine.StartOperation();
        radio.run(port, timer, [this] { return engine.running(); });
        QVERIFY(!engine.running());
    }
    QList<PromptRequest> questionsAfterConfirm() const { return prompt.asked.mid(1); }
    bool documentUntouched() const
    {
        return doc.DocumentPath == "/data/mine.dat" && doc.DocumentState == 0 && !events.contains("ready:/data/mine.dat");
    }
    int framesStartingWith(char c) const
    {
        return int(std::count_if(port.written.begin(), port.written.end(),
                                 [c](const QByteArray &f) { return !f.isEmpty() && f[0] == c; }));
    }
};

} // namespace

class TestLinkEngine : public QObject {
    Q_OBJECT
private slots:
    void fullReadFetchesEveryBlockAndReplacesTheDocument();
    void fullWriteSendsThePackedImage();
    void statesFramesAndThresholdsStepByStep_data();
    void statesFramesAndThresholdsStepByStep();
    void progressShownPerBlock_data();
    void progressShownPerBlock();
    void answerOnlyOnSecondTryContinues_data();
    void answerOnlyOnSecondTryContinues();
    void silenceTwiceAsksRetryOrCancel_data();
    void silenceTwiceAsksRetryOrCancel();
    void wrongModelEndsWithQueuedMessage();
    void incompatibleFirmwareAsksToStartOtherVersion_data();
    void incompatibleFirmwareAsksToStartOtherVersion();
    void badBlockAsksConnectionAndRestartsFromZero_data();
    void badBlockAsksConnectionAndRestartsFromZero();
    void blockResends_data();
    void blockResends();
    void cancelledConnectionQuestionKeepsDocument();
    void modelCheckedAgainstOwnModel_data();
    void modelCheckedAgainstOwnModel();
    void unacknowledgedEnd_data();
    void unacknowledgedEnd();
    void portThatCannotOpenStartsNothing();
    void portFailureMidOperationEndsCleanly();
    void hangUpAfterEnd_data();
    void hangUpAfterEnd();
    void answersAreClassifiedOnlyAtTheThreshold();
    void onlyTheAwaitedAnswerMovesOn_data();
    void onlyTheAwaitedAnswerMovesOn();
    void identityDifferentEveryTimeIsALineProblem();
    void declinedConfirmationClosesThePort();
};

void TestLinkEngine::fullReadFetchesEveryBlockAndReplacesTheDocument()
{
    Rig r;
    r.runOperation(LinkOperation::Read);

    QCOMPARE(r.port.lastSettings.ComPortNumber, 7);
    QCOMPARE(r.port.lastSettings.lineSettings(), QStringLiteral("9600,N,8,2"));
    QCOMPARE(r.port.lastSettings.Handshaking, 2);
    QCOMPARE(r.radio.readAddresses.size(), 1632);
    QCOMPARE(r.radio.readAddresses.first(), 0x0000);
    QCOMPARE(r.radio.readAddresses.last(), 0x65F0);
    QCOMPARE(r.port.written.last(), QByteArray("END"));
    QCOMPARE(r.timer.lastInterval, 300);
    QVERIFY(std::equal(r.image.bytes.begin(), r.image.bytes.begin() + kTransferEnd, r.radio.memory.bytes.begin()));

    // Port closed before anything is shown; the caption step still sees the old path.
    QCOMPARE(r.events, (QStringList{"close-progress:1", "before:/data/mine.dat", "after:/data/mine.dat",
                                    "ready:new.dat", "finished:ok"}));
    QVERIFY(!r.port.isOpen());
    QVERIFY(!r.timer.armed);
    QCOMPARE(r.doc.DocumentPath, QStringLiteral("new.dat"));
    QCOMPARE(r.doc.DocumentState, -1);
    QCOMPARE(r.prompt.texts(), (QStringList{"Read data from radio.\r\nDo you wish continue?", "Read Data Completed."}));
    QCOMPARE(r.prompt.asked.first().buttons, Buttons::OKCancel);
    QCOMPARE(r.engine.ReadState(), 0);
    QCOMPARE(r.engine.operation(), LinkOperation::None);
}

void TestLinkEngine::fullWriteSendsThePackedImage()
{
    Rig r;
    // Bytes no packer writes go back as the image holds them.
    for (int a = 0x6361; a < kTransferEnd; ++a) r.image.bytes[a] = std::uint8_t(a);
    r.radio.memory = MemoryImage{};
    r.runOperation(LinkOperation::Write);

    MemoryImage expected = r.image; // what the engine sent from
    RadioDocument copy = r.doc;
    MemoryImage packed;
    for (int a = 0x6361; a < kTransferEnd; ++a) packed.bytes[a] = std::uint8_t(a);
    PrefillImage(packed);
    DocumentToImage(copy, packed);
    QVERIFY(std::equal(packed.bytes.begin(), packed.bytes.begin() + kTransferEnd, expected.bytes.begin()));
    QVERIFY(std::equal(packed.bytes.begin(), packed.bytes.begin() + kTransferEnd, r.radio.memory.bytes.begin()));

    QCOMPARE(r.radio.writeAddresses.size(), 1632);
    QCOMPARE(r.radio.writeAddresses.first(), 0x0000);
    QCOMPARE(r.radio.writeAddresses.last(), 0x65F0);
    QCOMPARE(r.framesStartingWith('R'), 0);
    QCOMPARE(r.prompt.texts().last(), QStringLiteral("Write Data Completed."));
    QCOMPARE(r.doc.DocumentPath, QStringLiteral("/data/mine.dat")); // a write leaves the document alone
    QCOMPARE(r.events, (QStringList{"close-progress:1", "finished:ok"}));
    QCOMPARE(r.progress.last().second, 100);
}

void TestLinkEngine::statesFramesAndThresholdsStepByStep_data()
{
    QTest::addColumn<int>("op");
    QTest::addColumn<bool>("rejected"); // the radio reports another model
    QTest::newRow("read") << int(LinkOperation::Read) << false;
    QTest::newRow("write") << int(LinkOperation::Write) << false;
    QTest::newRow("read, wrong model") << int(LinkOperation::Read) << true;
    QTest::newRow("write, wrong model") << int(LinkOperation::Write) << true;
}

// Each answer by hand, a byte short of its threshold first: the state number,
// the frame sent and the reply timer after every step.
void TestLinkEngine::statesFramesAndThresholdsStepByStep()
{
    QFETCH(int, op);
    QFETCH(bool, rejected);
    const bool reading = op == int(LinkOperation::Read);
    Rig r;
    r.doc.rec.Setup.GroupValid(1, 10) = 1; // packing clears it
    auto state = [&] { return int(reading ? r.engine.ReadState() : r.engine.WriteState()); };
    auto otherState = [&] { return int(reading ? r.engine.WriteState() : r.engine.ReadState()); };
    // Delivers all but the last byte (no event may act on it), then the last one.
    auto deliverInTwo = [&](const QByteArray &answer) {
        const qsizetype sent = r.port.written.size();
        const int before = state();
        r.port.deliver(answer.left(answer.size() - 1));
        QCOMPARE(state(), before);
        QCOMPARE(r.port.written.size(), sent);
        r.port.deliver(answer.right(1));
    };

    QVERIFY(r.engine.PrepareOperation(LinkOperation(op)));
    QVERIFY(r.port.written.isEmpty());
    QVERIFY(!r.timer.armed);
    r.engine.StartOperation();
    QCOMPARE(state(), 1);
    QCOMPARE(otherState(), 0);
    QCOMPARE(r.port.written.last(), QByteArray("PROGRAM"));
    QVERIFY(r.timer.armed);

    deliverInTwo("ZM\x06");
    QCOMPARE(state(), 3);
    QCOMPARE(r.port.written.last(), QByteArray::fromHex("02"));
    QVERIFY(r.timer.armed);

    const QByteArray identity = QByteArray::fromHex("49") + (rejected ? "ZM6300" : "ZM6200")
        + QByteArray::fromHex("0000") + "V200" + QByteArray::fromHex("000000");
    QCOMPARE(identity.size(), 16);
    deliverInTwo(identity);
    if (rejected) {
        // A rejected identity is believed only when the radio says it again.
        QCOMPARE(state(), 3);
        QCOMPARE(r.port.written.last(), QByteArray::fromHex("02"));
        QCOMPARE(r.port.written.size(), 3);
        QVERIFY(r.timer.armed);
        deliverInTwo(identity);
    }
    // A write packs the document before the identity is judged.
    QCOMPARE(int(r.doc.rec.Setup.GroupValid(1, 10)), reading ? 1 : 0);
    if (rejected) {
        QCOMPARE(state(), 70);
        QCOMPARE(r.port.written.last(), QByteArray("END"));
        QCOMPARE(r.port.written.size(), 4);
        QVERIFY(r.timer.armed);
        QCOMPARE(r.prompt.asked.size(), 1); // the model message waits for the end
        QVERIFY(r.timer.expire());          // END unanswered after a rejection: failed
        QVERIFY(!r.engine.running());
        QVERIFY(!r.engine.lastSucceeded());
        QVERIFY(!r.port.isOpen());
        QCOMPARE(r.prompt.texts().mid(1), QStringList{"Model type is wrong."});
        QVERIFY(r.documentUntouched());
        return;
    }
    QCOMPARE(state(), reading ? 5 : 4);

    for (int a = 0; a < 0x6600; a += 16) {
        const QByteArray sent = r.port.written.last();
        const QByteArray head = QByteArray(1, reading ? 'R' : 'W') + char(a >> 8) + char(a & 0xFF) + '\x10';
        QCOMPARE(sent.left(4), head);
        QCOMPARE(sent.size(), reading ? 4 : 22);
        QVERIFY(r.timer.armed);
        if (reading) {
            deliverInTwo(DataFrame(r.radio.memory, a));
        } else {
            QCOMPARE(sent.right(1), QByteArray("\x06"));
            r.port.deliver("\x06");
        }
        QCOMPARE(state(), a < 0x65F0 ? (reading ? 5 : 4) : 69);
    }
    QCOMPARE(r.port.written.last(), QByteArray("END"));
    QCOMPARE(r.port.written.size(), 2 + 1632 + 1);
    QVERIFY(r.timer.armed);
    r.port.deliver("\x06");
    QVERIFY(!r.engine.running());
    QVERIFY(r.engine.lastSucceeded());
    QVERIFY(!r.timer.armed);
    QCOMPARE(r.engine.ReadState(), 0);
    QCOMPARE(r.engine.WriteState(), 0);
}

void TestLinkEngine::progressShownPerBlock_data()
{
    QTest::addColumn<int>("op");
    QTest::addColumn<int>("address");
    QTest::addColumn<int>("displayed"); // percentage on the bar once this block is handled
    QTest::addColumn<bool>("newlyShown");
    for (int op : {int(LinkOperation::Read), int(LinkOperation::Write)}) {
        const QByteArray tag = op == int(LinkOperation::Read) ? "read " : "write ";
        QTest::newRow(tag + "0x0000") << op << 0x0000 << 0 << false;
        QTest::newRow(tag + "0x0080 (0.49)") << op << 0x0080 << 0 << false;
        QTest::newRow(tag + "0x0090 (0.55)") << op << 0x0090 << 1 << true;
        QTest::newRow(tag + "0x0CC0 (12.5 to even)") << op << 0x0CC0 << 12 << false;
        QTest::newRow(tag + "0x0CD0") << op << 0x0CD0 << 13 << true;
        QTest::newRow(tag + "0x65F0 (99.94)") << op << 0x65F0 << 100 << false;
    }
}

void TestLinkEngine::progressShownPerBlock()
{
    QFETCH(int, op);
    QFETCH(int, address);
    QFETCH(int, displayed);
    QFETCH(bool, newlyShown);
    Rig r;
    r.runOperation(LinkOperation(op));
    int bar = 0;
    bool shownHere = false;
    for (const auto &[a, p] : r.progress) {
        if (a > address) break;
        bar = p;
        shownHere = a == address;
    }
    QCOMPARE(bar, displayed);
    QCOMPARE(shownHere, newlyShown);
}

void TestLinkEngine::answerOnlyOnSecondTryContinues_data()
{
    QTest::addColumn<bool>("handshake");
    QTest::newRow("handshake") << true;
    QTest::newRow("identity") << false;
}

void TestLinkEngine::answerOnlyOnSecondTryContinues()
{
    QFETCH(bool, handshake);
    Rig r;
    (handshake ? r.radio.silentHandshakes : r.radio.silentIdentities) = 1;
    r.runOperation(LinkOperation::Read);
    QCOMPARE(r.radio.handshakes, handshake ? 2 : 1);
    QCOMPARE(r.radio.identities, handshake ? 1 : 2);
    QCOMPARE(r.radio.readAddresses.size(), 1632);
    QVERIFY(r.engine.lastSucceeded());
    QCOMPARE(r.prompt.asked.size(), 2); // confirmation and success only
    // The success does not clear the retry counter.
    QCOMPARE(int(handshake ? r.engine.window().HandshakeRetry : r.engine.window().IdentityRetry), 1);
}

void TestLinkEngine::silenceTwiceAsksRetryOrCancel_data()
{
    QTest::addColumn<bool>("handshake");
    QTest::addColumn<bool>("retry");
    QTest::newRow("handshake, cancel") << true << false;
    QTest::newRow("handshake, retry") << true << true;
    QTest::newRow("identity, cancel") << false << false;
    QTest::newRow("identity, retry") << false << true;
}

void TestLinkEngine::silenceTwiceAsksRetryOrCancel()
{
    QFETCH(bool, handshake);
    QFETCH(bool, retry);
    Rig r;
    (handshake ? r.radio.silentHandshakes : r.radio.silentIdentities) = 2;
    r.prompt.answers = {Answer::OK, retry ? Answer::Retry : Answer::Cancel};
    r.runOperation(LinkOperation::Read);

    const auto q = r.questionsAfterConfirm();
    QVERIFY(!q.isEmpty());
    QCOMPARE(q.first().text, QStringLiteral("Check Connection. Retry or Cancel?"));
    QCOMPARE(q.first().buttons, Buttons::RetryCancel);
    QVERIFY(!r.port.isOpen());
    QVERIFY(!r.timer.armed);
    if (retry) {
        // Retry starts again from the handshake and then succeeds.
        QCOMPARE(r.radio.handshakes, handshake ? 3 : 2);
        QVERIFY(r.engine.lastSucceeded());
        QCOMPARE(r.radio.readAddresses.size(), 1632);
    } else {
        QCOMPARE(r.radio.handshakes, handshake ? 2 : 1);
        QCOMPARE(r.radio.identities, handshake ? 0 : 2);
        QVERIFY(!r.engine.lastSucceeded());
        QCOMPARE(r.radio.readAddresses.size(), 0);
        QCOMPARE(r.radio.ends, 0);
        QCOMPARE(q.size(), 1);
        QVERIFY(r.documentUntouched());
        QCOMPARE(r.events.last(), QStringLiteral("finished:failed"));
    }
}

void TestLinkEngine::wrongModelEndsWithQueuedMessage()
{
    for (LinkOperation op : {LinkOperation::Read, LinkOperation::Write}) {
        Rig r;
        r.radio.model = QByteArrayLiteral("ZM6201"); // one character differs
        const MemoryImage before = r.radio.memory;
        r.runOperation(op);
        QCOMPARE(r.radio.ends, 1); // the radio still receives END
        QCOMPARE(r.framesStartingWith('R') + r.framesStartingWith('W'), 0);
        QCOMPARE(r.port.written.last(), QByteArray("END"));
        QCOMPARE(r.prompt.texts().mid(1), QStringList{"Model type is wrong."});
        QVERIFY(r.radio.memory.bytes == before.bytes);
        QVERIFY(!r.engine.lastSucceeded());
        QVERIFY(r.documentUntouched());
        QCOMPARE(r.engine.RadioModel(), QStringLiteral("ZM6201"));
    }
}

void TestLinkEngine::incompatibleFirmwareAsksToStartOtherVersion_data()
{
    QTest::addColumn<bool>("yes");
    QTest::addColumn<bool>("keepRunning"); // the window's modified question was cancelled
    QTest::newRow("no") << false << false;
    QTest::newRow("yes") << true << false;
    QTest::newRow("yes, then kept running") << true << true;
}

void TestLinkEngine::incompatibleFirmwareAsksToStartOtherVersion()
{
    QFETCH(bool, yes);
    QFETCH(bool, keepRunning);
    Rig r;
    int switchQuestions = 0;
    r.engine.hooks.beforeSwitchingVersion = [&] { return ++switchQuestions, !keepRunning; };
    r.versions.Firm.append(qMakePair(QStringLiteral("V100"), QStringLiteral("V120")));
    r.radio.firmware = QByteArrayLiteral("V120");
    r.prompt.answers = {Answer::OK, yes ? Answer::Yes : Answer::No};
    r.runOperation(LinkOperation::Read);

    const auto q = r.questionsAfterConfirm();
    QVERIFY(!q.isEmpty());
    QCOMPARE(q.first().text, IncompatibleMessage("V200", "V120", 0, 1));
    QCOMPARE(q.first().buttons, Buttons::YesNo);
    QCOMPARE(q.first().icon, Icon::None);
    QCOMPARE(r.radio.readAddresses.size(), 0);
    QVERIFY(!r.port.isOpen());
    QVERIFY(r.documentUntouched());
    QCOMPARE(switchQuestions, yes ? 1 : 0);
    if (yes && !keepRunning) {
        // The other version takes over at once: no END, no end steps.
        QCOMPARE(r.started, QStringList{"/base/V100/vl6200"});
        QVERIFY(r.exitRequested);
        QCOMPARE(r.radio.ends, 0);
        QCOMPARE(q.size(), 1);
    } else {
        QVERIFY(r.started.isEmpty());
        QVERIFY(!r.exitRequested);
        QCOMPARE(r.radio.ends, 1);
        QCOMPARE(r.events.last(), QStringLiteral("finished:failed"));
    }
}

void TestLinkEngine::badBlockAsksConnectionAndRestartsFromZero_data()
{
    QTest::addColumn<int>("op");
    QTest::addColumn<int>("fault");
    QTest::addColumn<int>("address");
    using F = ScriptedRadio::Fault;
    QTest::newRow("read, bad checksum") << int(LinkOperation::Read) << int(F::BadChecksum) << 0x3000;
    QTest::newRow("read, stray byte") << int(LinkOperation::Read) << int(F::StrayByte) << 0x3000;
    QTest::newRow("read, silence") << int(LinkOperation::Read) << int(F::Silence) << 0x0010;
    QTest::newRow("write, stray byte") << int(LinkOperation::Write) << int(F::StrayByte) << 0x2000;
    QTest::newRow("write, silence") << int(LinkOperation::Write) << int(F::Silence) << 0x2000;
}

void TestLinkEngine::badBlockAsksConnectionAndRestartsFromZero()
{
    QFETCH(int, op);
    QFETCH(int, fault);
    QFETCH(int, address);
    Rig r;
    r.radio.faultAddress = address;
    r.radio.faultTimes = 3; // outlasts the two resends
    r.radio.fault = ScriptedRadio::Fault(fault);
    QList<int> &addresses = op == int(LinkOperation::Read) ? r.radio.readAddresses : r.radio.writeAddresses;
    r.runOperation(LinkOperation(op));

    const auto q = r.questionsAfterConfirm();
    QVERIFY(q.size() >= 1);
    QCOMPARE(q.first().text, QStringLiteral("Check Connection. Retry or Cancel?"));
    QCOMPARE(q.first().buttons, Buttons::OKCancel);
    QCOMPARE(q.first().icon, Icon::Question);
    // The faulty block is sent three times in all; after the question the next is 0x0000 after a new handshake.
    const int at = int(addresses.indexOf(address));
    QVERIFY(at >= 0);
    QCOMPARE(addresses.mid(at, 4), (QList<int>{address, address, address, 0x0000}));
    QCOMPARE(r.radio.handshakes, 2);
    QCOMPARE(r.radio.identities, 2);
    QCOMPARE(int(addresses.size()), address / 16 + 3 + 1632);
    QVERIFY(r.engine.lastSucceeded());
    // The bar was put back to 0 by the restart.
    QVERIFY(r.progress.contains(qMakePair(int(-16), 0)));
    if (op == int(LinkOperation::Read))
        QVERIFY(std::equal(r.image.bytes.begin(), r.image.bytes.begin() + kTransferEnd, r.radio.memory.bytes.begin()));
}

// A fault the resends outlast asks; one they cure costs only the resends.
void TestLinkEngine::blockResends_data()
{
    QTest::addColumn<int>("op");
    QTest::addColumn<int>("fault");
    QTest::addColumn<int>("times");
    QTest::addColumn<int>("resends"); // the BlockResends setting
    QTest::addColumn<bool>("asked");
    using F = ScriptedRadio::Fault;
    const int read = int(LinkOperation::Read), write = int(LinkOperation::Write);
    QTest::newRow("read, bad checksum once") << read << int(F::BadChecksum) << 1 << 2 << false;
    QTest::newRow("read, silence twice") << read << int(F::Silence) << 2 << 2 << false;
    QTest::newRow("write, stray byte twice") << write << int(F::StrayByte) << 2 << 2 << false;
    QTest::newRow("write, silence once, resends off") << write << int(F::Silence) << 1 << 0 << true;
    QTest::newRow("read, silence 5 times, 5 resends") << read << int(F::Silence) << 5 << 5 << false;
    QTest::newRow("read, stray byte twice, 1 resend") << read << int(F::StrayByte) << 2 << 1 << true;
}

void TestLinkEngine::blockResends()
{
    QFETCH(int, op);
    QFETCH(int, fault);
    QFETCH(int, times);
    QFETCH(int, resends);
    QFETCH(bool, asked);
    Rig r;
    r.settings.BlockResends = resends;
    r.radio.faultAddress = 0x2000;
    r.radio.faultTimes = times;
    r.radio.fault = ScriptedRadio::Fault(fault);
    r.prompt.answers = {Answer::OK, Answer::Cancel};
    r.runOperation(LinkOperation(op));
    const QList<int> &addresses = op == int(LinkOperation::Read) ? r.radio.readAddresses : r.radio.writeAddresses;
    QCOMPARE(r.engine.lastSucceeded(), !asked);
    QCOMPARE(r.radio.handshakes, 1);
    QCOMPARE(int(addresses.count(0x2000)), asked ? resends + 1 : times + 1);
    if (!asked) {
        QCOMPARE(r.questionsAfterConfirm().size(), 1); // the completion message only
        QCOMPARE(int(addresses.size()), 1632 + times);
        QVERIFY(std::equal(r.image.bytes.begin(), r.image.bytes.begin() + kTransferEnd, r.radio.memory.bytes.begin()));
    } else {
        QCOMPARE(r.questionsAfterConfirm().first().text, QStringLiteral("Check Connection. Retry or Cancel?"));
    }
}

void TestLinkEngine::cancelledConnectionQuestionKeepsDocument()
{
    Rig r;
    r.settings.BlockResends = 0;
    r.radio.faultAddress = 0x1000;
    r.prompt.answers = {Answer::OK, Answer::Cancel};
    r.runOperation(LinkOperation::Read);
    QCOMPARE(r.radio.readAddresses.last(), 0x1000);
    QCOMPARE(r.radio.ends, 0);
    QVERIFY(!r.engine.lastSucceeded());
    QVERIFY(r.documentUntouched());
    QVERIFY(!r.port.isOpen());
    // What arrived before the cancellation stays in the image.
    QVERIFY(std::equal(r.image.bytes.begin(), r.image.bytes.begin() + 0x1000, r.radio.memory.bytes.begin()));
}

// A read has all its data when END goes unanswered; a write is sent END once
// more and fails when the radio still does not confirm it.
void TestLinkEngine::unacknowledgedEnd_data()
{
    QTest::addColumn<int>("op");
    QTest::addColumn<int>("silentEnds");
    QTest::addColumn<int>("ends");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("said");
    const int read = int(LinkOperation::Read), write = int(LinkOperation::Write);
    QTest::newRow("read") << read << 9 << 1 << true << "Read Data Completed.";
    QTest::newRow("write, second END answered") << write << 1 << 2 << true << "Write Data Completed.";
    QTest::newRow("write, never answered") << write << 9 << 2 << false
        << "The radio did not confirm the end of the write; check it and write again if in doubt.";
}
void TestLinkEngine::unacknowledgedEnd()
{
    QFETCH(int, op);
    QFETCH(int, silentEnds);
    QFETCH(int, ends);
    QFETCH(bool, ok);
    QFETCH(QString, said);
    Rig r;
    r.radio.silentEnds = silentEnds;
    r.runOperation(LinkOperation(op));
    QCOMPARE(r.radio.ends, ends);
    QCOMPARE(r.engine.lastSucceeded(), ok);
    QCOMPARE(r.prompt.texts().mid(1), QStringList{said});
}

// The radio accepted is always this application's own model: a data file
// naming another model changes nothing about that.
void TestLinkEngine::modelCheckedAgainstOwnModel_data()
{
    QTest::addColumn<QString>("documentModel");
    QTest::addColumn<QByteArray>("radioModel");
    QTest::addColumn<bool>("ok");
    QTest::newRow("own document, own radio") << "ZM6200" << QByteArray("ZM6200") << true;
    QTest::newRow("file of another model, own radio") << "ZM7000" << QByteArray("ZM6200") << true;
    QTest::newRow("file of another model, that radio") << "ZM7000" << QByteArray("ZM7000") << false;
}
void TestLinkEngine::modelCheckedAgainstOwnModel()
{
    QFETCH(QString, documentModel);
    QFETCH(QByteArray, radioModel);
    QFETCH(bool, ok);
    Rig r;
    r.doc.ModelCode = documentModel;
    r.radio.model = radioModel;
    r.runOperation(LinkOperation::Write);
    QCOMPARE(r.engine.lastSucceeded(), ok);
    QCOMPARE(r.radio.writeAddresses.isEmpty(), !ok);
}

void TestLinkEngine::portThatCannotOpenStartsNothing()
{
    Rig r;
    r.port.openOk = false;
    QVERIFY(!r.engine.PrepareOperation(LinkOperation::Read));
    QCOMPARE(r.prompt.asked.size(), 1);
    QCOMPARE(r.prompt.asked[0].text, QStringLiteral("Cannot Open Communication Port."));
    QCOMPARE(r.prompt.asked[0].detail, QStringLiteral("No such device: /dev/ttyUSB9"));
    QCOMPARE(r.prompt.asked[0].icon, Icon::Critical);
    QVERIFY(!r.engine.running());
    QVERIFY(r.port.written.isEmpty());
}

// The port hanging up once END is sent (a cable or adapter that drops the
// line at the end): a read has every block, as with a silent END; a write the
// radio never confirmed still fails.
void TestLinkEngine::hangUpAfterEnd_data()
{
    QTest::addColumn<int>("op");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("said");
    QTest::newRow("read") << int(LinkOperation::Read) << true << "Read Data Completed.";
    QTest::newRow("write") << int(LinkOperation::Write) << false
                           << "The communication port failed: Inappropriate ioctl for device";
}
void TestLinkEngine::hangUpAfterEnd()
{
    QFETCH(int, op);
    QFETCH(bool, ok);
    QFETCH(QString, said);
    Rig r;
    r.radio.silentEnds = 9;
    r.radio.onEnd = [&] {
        r.port.fail(QStringLiteral("Inappropriate ioctl for device"));
        r.port.opened = false;
    };
    r.runOperation(LinkOperation(op));
    QCOMPARE(r.engine.lastSucceeded(), ok);
    QCOMPARE(r.radio.ends, 1);
    QVERIFY(!r.port.isOpen());
    QCOMPARE(r.prompt.texts().mid(1), QStringList{said});
}

void TestLinkEngine::portFailureMidOperationEndsCleanly()
{
    for (LinkOperation op : {LinkOperation::Read, LinkOperation::Write}) {
        Rig r;
        r.radio.beforeBlock = [&](int a) {
            if (a == 0x1000) {
                r.port.fail(QStringLiteral("Input/output error"));
                r.port.opened = false;
            }
        };
        r.engine.hooks.partialWriteRemedy = [] { return QStringLiteral("The backup in /b holds what was being written."); };
        r.runOperation(op);
        QVERIFY(!r.engine.lastSucceeded());
        QVERIFY(!r.port.isOpen());
        QVERIFY(!r.timer.armed);
        QVERIFY(r.documentUntouched());
        const QStringList shown = r.prompt.texts().mid(1);
        // A write stopped part way leaves the radio half written: said, with the backup that puts it right.
        QCOMPARE(shown.size(), op == LinkOperation::Write ? 2 : 1);
        QVERIFY(shown[0].contains("Input/output error"));
        if (op == LinkOperation::Write)
            QCOMPARE(shown[1], QStringLiteral("The radio may now hold part of this write only: its memory is neither "
                                              "what it held nor what was sent. Write it again before using it. "
                                              "The backup in /b holds what was being written."));
        QCOMPARE(r.radio.ends, 0);
    }
}

void TestLinkEngine::answersAreClassifiedOnlyAtTheThreshold()
{
    Rig r;
    QVERIFY(r.engine.PrepareOperation(LinkOperation::Read));
    r.engine.StartOperation();
    QCOMPARE(r.port.written.last(), QByteArray("PROGRAM"));
    r.port.deliver("\x06"); // below the threshold of 3: no event
    QCOMPARE(r.engine.ReadState(), 1);
    QCOMPARE(r.port.inbox, QByteArray("\x06"));
    r.port.deliver("ZM"); // now three bytes, judged as a whole and dropped
    QCOMPARE(r.engine.ReadState(), 1);
    QVERIFY(r.port.inbox.isEmpty());
    r.port.deliver("ZM\x06");
    QCOMPARE(r.engine.ReadState(), 3);
    QCOMPARE(r.port.written.last(), QByteArray(1, '\x02'));
    r.engine.Cancel();
    QVERIFY(!r.port.isOpen());
}

void TestLinkEngine::declinedConfirmationClosesThePort()
{
    Rig r;
    r.prompt.answers = {Answer::Cancel};
    QVERIFY(!r.engine.PrepareOperation(LinkOperation::Write));
    QVERIFY(!r.port.isOpen());
    QCOMPARE(r.port.openCount, 1);
    QVERIFY(!r.engine.running());
    QVERIFY(r.port.written.isEmpty());
    QCOMPARE(r.prompt.texts(), QStringList{"Write data to radio.\r\nDo you wish continue?"});
}


namespace {

QByteArray identityReply(const QByteArray &model)
{
    QByteArray r(16, '\0');
    r[0] = 'I';
    r.replace(1, model.size(), model);
    r.replace(9, 4, "V200");
    return r;
}

} // namespace

void TestLinkEngine::onlyTheAwaitedAnswerMovesOn_data()
{
    QTest::addColumn<int>("op");
    QTest::addColumn<int>("step"); // the state the wrong answer comes in
    QTest::addColumn<QByteArray>("wrong");
    // Only answers as long as the step's threshold are looked at.
    const QByteArray hello("ZM\x06"), identity = identityReply("ZM6200");
    const int read = int(LinkOperation::Read), write = int(LinkOperation::Write);
    QTest::newRow("read: handshake answered with the identity") << read << 1 << identity;
    QTest::newRow("write: handshake answered with the identity") << write << 1 << identity;
    QTest::newRow("write: block answered with the identity") << write << 4 << identity;
    QTest::newRow("write: block answered with the handshake reply") << write << 4 << hello;
    QTest::newRow("write: END answered with the identity") << write << 69 << identity;
}

// A wrong answer moves nothing on: the step is sent again when the reply
// time is over, and the transfer still ends with every block in place.
void TestLinkEngine::onlyTheAwaitedAnswerMovesOn()
{
    QFETCH(int, op);
    QFETCH(int, step);
    QFETCH(QByteArray, wrong);
    const bool reading = op == int(LinkOperation::Read);
    Rig r; // the radio's memory differs from the packed image: a skipped block shows
    QVERIFY(r.engine.PrepareOperation(LinkOperation(op)));
    r.engine.StartOperation();
    auto state = [&] { return int(reading ? r.engine.ReadState() : r.engine.WriteState()); };
    // The radio answers properly until the step of the row, and once wrongly there.
    bool done = false;
    int seen = 0;
    for (int steps = 0; r.engine.running() && steps < 20000; ++steps) {
        if (r.port.written.size() > seen) {
            seen = int(r.port.written.size());
            if (!done && state() == step && (step != (reading ? 5 : 4) || r.engine.window().CurrentAddress == 0x0100)) {
                done = true;
                const QByteArray frame = r.port.written.last();
                const int address = r.engine.window().CurrentAddress;
                r.port.deliver(wrong);
                QCOMPARE(state(), step);
                QCOMPARE(r.port.written.size(), seen);
                QCOMPARE(int(r.engine.window().CurrentAddress), address);
                QVERIFY(r.timer.expire());
                QCOMPARE(r.port.written.last(), frame); // the same step again
                seen = int(r.port.written.size());
                const QByteArray reply = r.radio.answer(frame);
                if (!reply.isEmpty()) r.port.deliver(reply);
                continue;
            }
            const QByteArray reply = r.radio.answer(r.port.written.last());
            if (!reply.isEmpty()) {
                r.port.deliver(reply);
                continue;
            }
        }
        if (!r.timer.expire()) break;
    }
    QVERIFY(done);
    QVERIFY(!r.engine.running());
    QVERIFY(r.engine.lastSucceeded());
    QVERIFY(std::equal(r.image.bytes.begin(), r.image.bytes.begin() + kTransferEnd, r.radio.memory.bytes.begin()));
    QCOMPARE(r.prompt.asked.size(), 2); // the confirmation and the final message: no question
}

// An identity that changes each time it is asked is the line garbling it,
// not another radio: the connection question says so, and "Model type is
// wrong." is never said.
void TestLinkEngine::identityDifferentEveryTimeIsALineProblem()
{
    Rig r;
    r.prompt.answers = {Answer::OK, Answer::Cancel};
    QVERIFY(r.engine.PrepareOperation(LinkOperation::Write));
    r.engine.StartOperation();
    r.port.deliver("ZM\x06");
    for (const char *model : {"ZM62OO", "ZN6200", "ZM6300", "zM6200"}) {
        QCOMPARE(r.port.written.last(), QByteArray::fromHex("02"));
        r.port.deliver(identityReply(model));
    }
    QVERIFY(!r.engine.running());
    QCOMPARE(r.framesStartingWith('W'), 0);
    QCOMPARE(r.prompt.texts().mid(1), QStringList{"Check Connection. Retry or Cancel?"});
    QVERIFY2(r.prompt.asked.value(1).detail.contains("different identity each time"), qPrintable(r.prompt.asked.value(1).detail));
}

QTEST_GUILESS_MAIN(TestLinkEngine)
#include "test_link_engine.moc"
