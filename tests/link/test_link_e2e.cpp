// vl6200-cli read/write against vl6200-radio-sim over a real pseudo-terminal,
// with the port number bound through the ports/ folder of a private base folder.

#include "SimFixture.h"
#include "common/ScriptedPrompt.h"
#include "common/TestIo.h"
#include "document/ModFreFile.h"
#include "document/ModInitV.h"
#include "link/Backups.h"
#include "link/ModCommFun.h"
#include "link/TraceFormat.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

using namespace vl;
using namespace vl::test;

namespace {

QByteArray imageBytes(const MemoryImage &img)
{
    return QByteArray(reinterpret_cast<const char *>(img.bytes.data()), kImageSize);
}

// A document that differs from the defaults, and its packed image with a
// recognisable tail in the bytes no packer writes.
RadioDocument sampleDocument()
{
    RadioDocument doc;
    BuildNewDocument(doc, TemplatePath(stageBin()));
    doc.rec.ActiveBank = 0;
    return doc;
}

MemoryImage packed(RadioDocument doc, const MemoryImage &base = {})
{
    MemoryImage img = base;
    PrefillImage(img);
    DocumentToImage(doc, img);
    return img;
}

RadioDocument documentWithChannel()
{
    RadioDocument doc = sampleDocument();
    for (int g = 1; g <= 14; ++g) doc.rec.ChannelCount(0, g) = 0;
    doc.rec.ChannelCount(0, 1) = 1;
    ChannelRecord &c = doc.Channel(0, 1, 1);
    c = ChannelRecord{};
    c.ChannelNo = 1;
    c.ChannelUsed = 1;
    c.RxFreq = "27185000";
    c.RxFreqCopy = "27185000";
    c.TxFreq = "27185000";
    c.RxTone = 3;
    return doc;
}

} // namespace

class TestLinkE2E : public QObject {
    Q_OBJECT
private slots:
    void readYieldsTheDocumentTheImageHolds();
    void writeLeavesThePackedImageInTheRadio();
    void faults_data();
    void faults();
    void onlyTheRightAnswerMovesOn_data();
    void onlyTheRightAnswerMovesOn();
    void readThatCannotBeSavedSaysOnlyTheError();
    void readStoresABackupOfTheImage();
    void settingsFileReadAsTheApplicationReadsIt_data();
    void settingsFileReadAsTheApplicationReadsIt();
    void writeWithoutABaseRefusesAndReadBaseKeepsTheRadiosBytes();
    void dryRunSendsNothing();
    void verifyReportsTheRegionThatDiffers();
    void diffPrintsOneRowPerDifference();
    void readChecksItsTargetFirst_data();
    void readChecksItsTargetFirst();
    void simulatorLinkReplacesOnlyALink();
    void checkRadioChoosesForTheRadiosChanges_data();
    void checkRadioChoosesForTheRadiosChanges();
    void onlyChannelsKeepsTheRadiosOtherBytes();
    void applyWritesOnlyWhenTheRadioDiffers();
};

void TestLinkE2E::readYieldsTheDocumentTheImageHolds()
{
    SimFixture b;
    MemoryImage radio = packed(sampleDocument());
    for (int a = 0x6400; a < kTransferEnd; ++a) radio.bytes[a] = std::uint8_t(a ^ 0x5A);
    QVERIFY(writeFile(b.path("radio.raw"), imageBytes(radio)));
    QVERIFY(b.startSim({"--image", b.path("radio.raw")}));

    QString err;
    QCOMPARE(b.cli({"read", "-o", b.path("out.dat"), "--image", b.path("got.raw")}, &err), 0);
    QVERIFY2(err.contains("Read Data Completed."), qPrintable(err));
    // The bytes the radio sent, as many as a backup holds.
    QCOMPARE(readFile(b.path("got.raw")), imageBytes(radio).left(kTransferEnd));

    // The same image unpacked here and saved must give the same file pair.
    RadioDocument expected;
    BuildNewDocument(expected, TemplatePath(stageBin()));
    ImageToDocument(radio, expected);
    expected.DocumentPath = b.path("expected.dat");
    test::ScriptedPrompt prompt;
    QVERIFY(SaveDataFile(expected, prompt, 1));
    QCOMPARE(readFile(b.path("out.dat")), readFile(b.path("expected.dat")));
    QCOMPARE(readFile(b.path("out.fre")), readFile(b.path("expected.fre")));
}

void TestLinkE2E::writeLeavesThePackedImageInTheRadio()
{
    SimFixture b;
    RadioDocument doc = sampleDocument();
    doc.DocumentPath = b.path("in.dat");
    test::ScriptedPrompt prompt;
    QVERIFY(SaveDataFile(doc, prompt, 1));
    MemoryImage base;
    for (int a = 0; a < kImageSize; ++a) base.bytes[a] = std::uint8_t(a * 13);
    QVERIFY(writeFile(b.path("base.raw"), imageBytes(base)));

    QVERIFY(b.startSim({"--save", b.path("radio.raw")}));
    QString err;
    QCOMPARE(b.cli({"write", b.path("in.dat"), "--base-image", b.path("base.raw")}, &err), 0);
    QVERIFY2(err.contains("Write Data Completed."), qPrintable(err));
    b.stopSim();

    // What the file holds, packed over the base image.
    RadioDocument loaded;
    loaded.DocumentPath = b.path("in.dat");
    VersionList versions;
    versions.Firm = {{"V200", "V200"}};
    QCOMPARE(OpenDataFile(loaded, OpenContext{versions, prompt, 1, {}, {}}), OpenResult::Opened);
    const MemoryImage expected = packed(loaded, base);
    QCOMPARE(readFile(b.path("radio.raw")).left(kTransferEnd), imageBytes(expected).left(kTransferEnd));
}

void TestLinkE2E::faults_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QStringList>("simArgs");
    QTest::addColumn<int>("retries");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message");

    const QString retry = "Check Connection. Retry or Cancel?";
    QTest::newRow("handshake silent once") << "read" << QStringList{"--silent-handshakes", "1"} << 0 << 0 << "Read Data Completed.";
    QTest::newRow("handshake silent twice") << "read" << QStringList{"--silent-handshakes", "2"} << 0 << 1 << retry;
    QTest::newRow("handshake silent twice, retried") << "write" << QStringList{"--silent-handshakes", "2"} << 1 << 0 << "Write Data Completed.";
    QTest::newRow("identity silent twice") << "read" << QStringList{"--silent-identity", "2"} << 0 << 1 << retry;
    // A block fault is sent again twice before the question; --fault-repeat 3 outlasts that.
    const QStringList thrice{"--fault-repeat", "3"};
    QTest::newRow("bad checksum, cured by a resend") << "read" << QStringList{"--bad-checksum", "0x3000"} << 0 << 0 << "Read Data Completed.";
    QTest::newRow("bad checksum twice, cured") << "read" << (QStringList{"--bad-checksum", "0x3000", "--fault-repeat", "2"}) << 0 << 0 << "Read Data Completed.";
    QTest::newRow("bad checksum thrice, cancelled") << "read" << (QStringList{"--bad-checksum", "0x3000"} + thrice) << 0 << 1 << retry;
    QTest::newRow("bad checksum thrice, restarted") << "read" << (QStringList{"--bad-checksum", "0x3000"} + thrice) << 1 << 0 << "Read Data Completed.";
    QTest::newRow("stray byte, cured by a resend") << "write" << QStringList{"--stray-at", "0x0100"} << 0 << 0 << "Write Data Completed.";
    QTest::newRow("stray byte thrice, restarted") << "write" << (QStringList{"--stray-at", "0x0100"} + thrice) << 1 << 0 << "Write Data Completed.";
    QTest::newRow("silence at a block, cured") << "write" << QStringList{"--silent-at", "0x2000"} << 0 << 0 << "Write Data Completed.";
    QTest::newRow("silence at a block thrice") << "write" << (QStringList{"--silent-at", "0x2000"} + thrice) << 0 << 1 << retry;
    QTest::newRow("resends turned off") << "read" << QStringList{"--bad-checksum", "0x3000", "@BlockResends=0"} << 0 << 1 << retry;
    QTest::newRow("wrong model") << "write" << QStringList{"--model", "ZM6300"} << 0 << 1 << "Model type is wrong.";
    QTest::newRow("incompatible firmware") << "read" << QStringList{"--firmware", "V120"} << 0 << 1 << "incompatible version";
    QTest::newRow("END not acknowledged") << "read" << QStringList{"--silent-end"} << 0 << 0 << "Read Data Completed.";
    QTest::newRow("END of a write not acknowledged") << "write" << QStringList{"--silent-end"} << 0 << 1
        << "The radio did not confirm the end of the write; check it and write again if in doubt.";
}

void TestLinkE2E::faults()
{
    QFETCH(QString, command);
    QFETCH(QStringList, simArgs);
    QFETCH(int, retries);
    QFETCH(int, exitCode);
    QFETCH(QString, message);
    SimFixture b;
    // "@KEY=VALUE" rows set a key of the settings file instead of a simulator option.
    QByteArray settings = "[language]\n";
    for (const QString &a : QStringList(simArgs))
        if (a.startsWith('@')) settings += a.mid(1).toUtf8() + '\n', simArgs.removeAll(a);
    QDir().mkpath(b.path("language"));
    QVERIFY(writeFile(b.path("language/mysetup.ini"), settings));
    const MemoryImage radio = packed(sampleDocument());
    QVERIFY(writeFile(b.path("radio.raw"), imageBytes(radio)));
    QVERIFY(b.startSim(simArgs << "--image" << b.path("radio.raw") << "--save" << b.path("after.raw")));

    QStringList args{command};
    if (command == "read") {
        args << "-o" << b.path("out.dat");
    } else {
        RadioDocument doc = sampleDocument();
        doc.DocumentPath = b.path("in.dat");
        test::ScriptedPrompt prompt;
        QVERIFY(SaveDataFile(doc, prompt, 1));
        args << b.path("in.dat") << "--blind";
    }
    args << "--retries" << QString::number(retries);
    QString err;
    QCOMPARE(b.cli(args, &err), exitCode);
    QVERIFY2(err.contains(message), qPrintable(err));
    b.stopSim();
    if (command == "read") QCOMPARE(QFile::exists(b.path("out.dat")), exitCode == 0);
    // A rejected radio receives END before any data: its memory is unchanged.
    if (message == "Model type is wrong.") QCOMPARE(readFile(b.path("after.raw")), imageBytes(radio));
}

void TestLinkE2E::onlyTheRightAnswerMovesOn_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QStringList>("simArgs");
    QTest::addColumn<int>("retries");
    QTest::addColumn<bool>("mustSucceed"); // else failing is allowed, a wrong radio or read never
    QTest::addColumn<QString>("message");

    const QString retry = "Check Connection. Retry or Cancel?";
    const QString garbled = "The radio gave a different identity each time it was asked";
    QTest::newRow("write: a data frame answered with the identity reply")
        << "write" << QStringList{"--identity-at", "0x0100"} << 0 << true << "Write Data Completed.";
    QTest::newRow("write: the identity reply every time, cancelled")
        << "write" << QStringList{"--identity-at", "0x0100", "--fault-repeat", "3"} << 0 << false << retry;
    QTest::newRow("read: a read request answered with the identity reply")
        << "read" << QStringList{"--identity-at", "0x3000"} << 0 << true << "Read Data Completed.";
    QTest::newRow("identity garbled once") << "write" << QStringList{"--garble-identity", "1"} << 0 << true
                                           << "Write Data Completed.";
    QTest::newRow("identity garbled every time") << "read" << QStringList{"--garble-identity", "99"} << 0 << false
                                                 << garbled;
    // Seeds whose noise makes the radio answer data frames with its identity.
    for (int seed : {3, 7})
        QTest::addRow("write on a noisy line, seed %d", seed)
            << "write" << QStringList{"--noise", "0.003", "--seed", QString::number(seed)} << 20 << false << QString();
    QTest::newRow("read on a noisy line")
        << "read" << QStringList{"--noise", "0.003", "--seed", "5"} << 20 << false << QString();
}

// A write ends "Completed" only with every block in the radio, a read only with
// every block as the radio holds it; a garbled identity is a line problem.
void TestLinkE2E::onlyTheRightAnswerMovesOn()
{
    QFETCH(QString, command);
    QFETCH(QStringList, simArgs);
    QFETCH(int, retries);
    QFETCH(bool, mustSucceed);
    QFETCH(QString, message);
    SimFixture b;
    MemoryImage radio = packed(sampleDocument());
    for (int a = 0x6400; a < kTransferEnd; ++a) radio.bytes[a] = std::uint8_t(a ^ 0x5A);
    RadioDocument doc = documentWithChannel();
    doc.DocumentPath = b.path("in.dat");
    MemoryImage base;
    for (int a = 0; a < kImageSize; ++a) base.bytes[a] = std::uint8_t(a * 13);
    // The radio starts with bytes unlike the write's, so a skipped block shows.
    QVERIFY(writeFile(b.path("radio.raw"), imageBytes(command == "write" ? base : radio)));
    QVERIFY(writeFile(b.path("base.raw"), imageBytes(base)));
    QVERIFY(b.startSim(simArgs << "--image" << b.path("radio.raw") << "--save" << b.path("after.raw")));

    QStringList args{command};
    if (command == "read") {
        args << "-o" << b.path("out.dat") << "--image" << b.path("got.raw");
    } else {
        test::ScriptedPrompt prompt;
        QVERIFY(SaveDataFile(doc, prompt, 1));
        args << b.path("in.dat") << "--base-image" << b.path("base.raw");
    }
    args << "--retries" << QString::number(retries);
    QString err;
    const int rc = b.cli(args, &err);
    b.stopSim();
    if (mustSucceed) QCOMPARE(rc, 0);
    QVERIFY2(err.contains(message), qPrintable(err));
    QVERIFY2(!err.contains("Model type is wrong."), qPrintable(err));
    if (simArgs.contains("--noise")) {
        // The noise did what the row is about: for a write, data frames answered with the identity.
        const QRegularExpression said("noise garbled (\\d+) bytes; (\\d+) identity replies after the first block");
        const QRegularExpressionMatch m = said.match(b.simErrors);
        QVERIFY2(m.hasMatch() && m.captured(command == "write" ? 2 : 1).toInt() > 0, qPrintable(b.simErrors));
    }
    if (rc != 0) {
        QVERIFY2(!err.contains("Data Completed."), qPrintable(err));
        return;
    }
    if (command == "read") {
        QCOMPARE(readFile(b.path("got.raw")).left(kTransferEnd), imageBytes(radio).left(kTransferEnd));
    } else {
        RadioDocument loaded;
        loaded.DocumentPath = b.path("in.dat");
        VersionList versions;
        versions.Firm = {{"V200", "V200"}};
        test::ScriptedPrompt prompt;
        QCOMPARE(OpenDataFile(loaded, OpenContext{versions, prompt, 1, {}, {}}), OpenResult::Opened);
        QCOMPARE(readFile(b.path("after.raw")).left(kTransferEnd), imageBytes(packed(loaded, base)).left(kTransferEnd));
    }
}

void TestLinkE2E::readThatCannotBeSavedSaysOnlyTheError()
{
    SimFixture b;
    QVERIFY(b.startSim({}));
    QString err;
    QCOMPARE(b.cli({"read", "-o", b.path("no/such/folder/out.dat")}, &err), 1);
    QVERIFY2(err.contains("file error. " + b.path("no/such/folder/out.dat") + ": No such file or directory"), qPrintable(err));
    QVERIFY2(!err.contains("Read Data Completed."), qPrintable(err));
}

void TestLinkE2E::readStoresABackupOfTheImage()
{
    SimFixture b;
    MemoryImage radio = packed(sampleDocument());
    for (int a = 0x6361; a < kTransferEnd; ++a) radio.bytes[a] = std::uint8_t(a * 3);
    QVERIFY(writeFile(b.path("radio.raw"), imageBytes(radio)));
    QVERIFY(b.startSim({"--image", b.path("radio.raw")}));
    QString err;
    QCOMPARE(b.cli({"read", "-o", b.path("out.dat")}, &err), 0);
    const QStringList folders = QDir(b.backups()).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    QCOMPARE(folders.size(), 1);
    QVERIFY(folders[0].endsWith("_ZM6200"));
    const QString folder = b.backups() + "/" + folders[0];
    QVERIFY2(err.contains("Backup stored in " + folder), qPrintable(err));
    QCOMPARE(readFile(folder + "/radio.raw").left(kTransferEnd), imageBytes(radio).left(kTransferEnd));
    QCOMPARE(readFile(folder + "/radio.dat"), readFile(b.path("out.dat")));
    QVERIFY(readFile(folder + "/info.json").contains("\"kind\": \"read\""));

    QCOMPARE(b.cli({"read", "-o", b.path("again.dat"), "--no-backup"}, &err), 0);
    QCOMPARE(QDir(b.backups()).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(), 1);
}

// The tool takes the settings file's values the application takes: what
// the application would not use is not used here either, and said.
void TestLinkE2E::settingsFileReadAsTheApplicationReadsIt_data()
{
    QTest::addColumn<QByteArray>("keys");     // after IsFirstRun=0, comPort=5, Handshaking=0
    QTest::addColumn<int>("backupsAfter");    // of three stored before, plus the read's own
    QTest::addColumn<QString>("lineSettings"); // as the doctor opens the port
    QTest::addColumn<QString>("warning");     // the keys named on stderr; empty: none
    QTest::newRow("valid") << QByteArray("StopBit=2\nBackupsKept=2\n") << 2 << "9600,N,8,2" << "";
    QTest::newRow("three stop bits: one") << QByteArray("StopBit=3\n") << 4 << "9600,N,8,1" << "StopBit";
    QTest::newRow("no backups kept: the default, nothing removed")
        << QByteArray("StopBit=1\nBackupsKept=0\n") << 4 << "9600,N,8,1" << "BackupsKept";
    QTest::newRow("both") << QByteArray("StopBit=x\nBackupsKept=-3\n") << 4 << "9600,N,8,1" << "StopBit, BackupsKept";
}

void TestLinkE2E::settingsFileReadAsTheApplicationReadsIt()
{
    QFETCH(QByteArray, keys);
    QFETCH(int, backupsAfter);
    QFETCH(QString, lineSettings);
    QFETCH(QString, warning);
    SimFixture b;
    const QByteArray settings = "[language]\nIsFirstRun=0\ncomPort=5\nHandshaking=0\n" + keys;
    QVERIFY(writeFile(b.path("language/mysetup.ini"), settings));
    const MemoryImage radio = packed(sampleDocument());
    const RadioDocument doc = sampleDocument();
    for (int i = 0; i < 3; ++i)
        QVERIFY(StoreBackup(b.backups(), {radio, doc, kAppModelCode, "V200", "port 5", BackupKind::Read,
                                          QDateTime(QDate(2026, 1, 1), QTime(10, i))})
                    .ok);
    QVERIFY(writeFile(b.path("radio.raw"), imageBytes(radio)));
    QVERIFY(b.startSim({"--image", b.path("radio.raw")}));

    QString err;
    QCOMPARE(b.cli({"read", "-o", b.path("out.dat")}, &err), 0);
    const QString said = warning.isEmpty() ? QString()
                                           : "warning: The settings file " + b.path("language/mysetup.ini")
                                                 + " lacks a valid value for: " + warning
                                                 + ". Default settings are used.\n";
    QVERIFY2(warning.isEmpty() ? !err.contains("warning") : err.startsWith(said), qPrintable(err));
    QCOMPARE(QDir(b.backups()).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(), backupsAfter);

    const Run doctor = run(cliPath(), {"doctor", "--port", "5", "--base-folder", b.dir.path()});
    QCOMPARE(doctor.code, 0);
    QVERIFY2(doctor.out.contains("COM5 opens (" + lineSettings.toUtf8() + ", no handshaking)."), doctor.out.constData());
    QCOMPARE(QString::fromUtf8(doctor.err), said);
    QCOMPARE(readFile(b.path("language/mysetup.ini")), settings); // read, never written
}

void TestLinkE2E::writeWithoutABaseRefusesAndReadBaseKeepsTheRadiosBytes()
{
    SimFixture b;
    MemoryImage radio = packed(sampleDocument());
    for (int a = 0x6361; a < kTransferEnd; ++a) radio.bytes[a] = std::uint8_t(a ^ 0xA5);
    QVERIFY(writeFile(b.path("radio.raw"), imageBytes(radio)));
    RadioDocument doc = documentWithChannel();
    doc.DocumentPath = b.path("in.dat");
    test::ScriptedPrompt prompt;
    QVERIFY(SaveDataFile(doc, prompt, 1));
    QVERIFY(b.startSim({"--image", b.path("radio.raw"), "--save", b.path("after.raw")}));

    QString err;
    QCOMPARE(b.cli({"write", b.path("in.dat")}, &err), 1);
    QVERIFY2(err.contains("no base image") && err.contains("--read-base"), qPrintable(err));
    QCOMPARE(b.cli({"write", b.path("in.dat"), "--read-base"}, &err), 0);
    QVERIFY2(err.contains("Write Data Completed."), qPrintable(err));
    b.stopSim();
    const QByteArray after = readFile(b.path("after.raw"));
    // Two stretches no packer writes.
    QCOMPARE(after.mid(0x6386, 0x6400 - 0x6386), imageBytes(radio).mid(0x6386, 0x6400 - 0x6386));
    QCOMPARE(after.mid(0x658A, kTransferEnd - 0x658A), imageBytes(radio).mid(0x658A, kTransferEnd - 0x658A));
    // One backup of the read, one of the image written.
    const QStringList kinds = [&] {
        QStringList k;
        for (const QString &f : QDir(b.backups()).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
            k << (readFile(b.backups() + "/" + f + "/info.json").contains("written") ? "written" : "read");
        return k;
    }();
    QCOMPARE(kinds, QStringList({"read", "written"}));
}

void TestLinkE2E::dryRunSendsNothing()
{
    SimFixture b; // no simulator at all: opening the port would fail
    RadioDocument doc = documentWithChannel();
    doc.DocumentPath = b.path("in.dat");
    test::ScriptedPrompt prompt;
    QVERIFY(SaveDataFile(doc, prompt, 1));
    RadioDocument other = documentWithChannel();
    other.Channel(0, 1, 1).RxTone = 5;
    QVERIFY(writeFile(b.path("base.raw"), imageBytes(packed(other))));
    QString err;
    QCOMPARE(b.cli({"write", b.path("in.dat"), "--dry-run", "--base-image", b.path("base.raw")}, &err), 0);
    QCOMPARE(b.lastOut, QStringLiteral("HF A channel 1, RXCDT: C_005(79.7Hz) → C_003(74.4Hz)\n1 change(s)\n"));
    QVERIFY(!QDir(b.backups()).exists());
}

void TestLinkE2E::verifyReportsTheRegionThatDiffers()
{
    SimFixture b;
    RadioDocument doc = documentWithChannel();
    doc.DocumentPath = b.path("in.dat");
    test::ScriptedPrompt prompt;
    QVERIFY(SaveDataFile(doc, prompt, 1));
    MemoryImage base = packed(doc);
    for (int a = 0x658A; a < kTransferEnd; ++a) base.bytes[a] = 0x42;
    QVERIFY(writeFile(b.path("base.raw"), imageBytes(base)));

    QVERIFY(b.startSim({}));
    QString err;
    QCOMPARE(b.cli({"write", b.path("in.dat"), "--base-image", b.path("base.raw"), "--verify"}, &err), 0);
    QCOMPARE(b.lastOut, QStringLiteral("Verified: the radio holds what was written.\n"));
    b.stopSim();

    // A memory cell that keeps its old value in the unmapped tail, then one in the channel's entry.
    QVERIFY(b.startSim({"--stuck-at", "0x65A0"}));
    QCOMPARE(b.cli({"write", b.path("in.dat"), "--base-image", b.path("base.raw"), "--verify"}, &err), 1);
    QVERIFY2(err.contains("Verifying"), qPrintable(err));
    QCOMPARE(b.lastOut, QStringLiteral("The radio does not hold what was written in these places:\n"
                                       "  Memory 0x65A0: 1 byte(s) differ\nWrite the radio again.\n"));
    b.stopSim();
    const int tone = ChannelEntryAddress(0, 1, 1);
    QVERIFY(tone >= 0);
    QVERIFY(b.startSim({"--stuck-at", QString::number(tone)}));
    QCOMPARE(b.cli({"write", b.path("in.dat"), "--base-image", b.path("base.raw"), "--verify"}, &err), 1);
    QVERIFY2(b.lastOut.contains("HF A channel 1"), qPrintable(b.lastOut));
    QVERIFY2(!b.lastOut.contains("Memory 0x"), qPrintable(b.lastOut));
    b.stopSim();

    // The radio is gone when the verification read begins: not verified, and the exit says so.
    QVERIFY(b.startSim({"--sessions", "1"}));
    QCOMPARE(b.cli({"write", b.path("in.dat"), "--base-image", b.path("base.raw"), "--verify"}, &err), 1);
    QVERIFY2(err.contains("Not verified: the radio did not answer the verification read"), qPrintable(err));
}

// Where a read is to be stored is checked before the radio is asked: no
// port is even opened for a target that could not take the result.
void TestLinkE2E::readChecksItsTargetFirst_data()
{
    QTest::addColumn<QString>("output");
    QTest::addColumn<QString>("node"); // made first, a pipe
    QTest::addColumn<QString>("said");
    QTest::newRow("data file a pipe") << "r.dat" << "r.dat" << "r.dat: not a regular file (a pipe)";
    QTest::newRow("channel file a pipe") << "r.dat" << "r.fre" << "r.fre: not a regular file (a pipe)";
    QTest::newRow("name without .dat") << "radio" << "" << "the name of a data file ends in .dat";
}
void TestLinkE2E::readChecksItsTargetFirst()
{
    QFETCH(QString, output);
    QFETCH(QString, node);
    QFETCH(QString, said);
    SimFixture b; // no radio at all: a read that began would fail on the port
    if (!node.isEmpty()) QVERIFY(makeNode(b.path(node), "fifo"));
    QString err;
    QCOMPARE(b.cli({"read", "-o", b.path(output)}, &err), 1);
    QVERIFY2(err.contains("cannot store the read in ") && err.contains(said), qPrintable(err));
    QVERIFY2(!err.contains("Cannot Open Communication Port."), qPrintable(err));
    if (!node.isEmpty()) QCOMPARE(nodeKind(b.path(node)), QStringLiteral("fifo"));
}

// The simulator's --link replaces a link an earlier run left, never a file.
void TestLinkE2E::simulatorLinkReplacesOnlyALink()
{
    QTemporaryDir dir;
    QVERIFY(writeFile(dir.filePath("notes"), "the user's own data"));
    RadioSimulator sim;
    QVERIFY(!sim.start({}, dir.filePath("notes")));
    QVERIFY(sim.stop() != 0);
    QVERIFY2(sim.errors.contains("not replaced"), qPrintable(sim.errors));
    QCOMPARE(readFile(dir.filePath("notes")), QByteArray("the user's own data"));

    QVERIFY(QFile::link(dir.filePath("gone"), dir.filePath("port")));
    QVERIFY(sim.start({}, dir.filePath("port")));
    QCOMPARE(QFileInfo(dir.filePath("port")).symLinkTarget(), sim.device);
    sim.stop();
    QVERIFY(!QFileInfo(dir.filePath("port")).isSymLink());
}

void TestLinkE2E::diffPrintsOneRowPerDifference()
{
    SimFixture b;
    test::ScriptedPrompt prompt;
    RadioDocument one = documentWithChannel();
    one.DocumentPath = b.path("one.dat");
    QVERIFY(SaveDataFile(one, prompt, 1));
    RadioDocument two = documentWithChannel();
    two.Channel(0, 1, 1).RxTone = 7;
    two.rec.Setup.KeyBeep = I16(one.rec.Setup.KeyBeep == 0 ? 1 : 0);
    two.DocumentPath = b.path("two.dat");
    QVERIFY(SaveDataFile(two, prompt, 1));

    QProcess p;
    p.start(stageBin() + "/vl6200-cli", {"diff", b.path("one.dat"), b.path("two.dat")});
    QVERIFY(p.waitForFinished(30000));
    QCOMPARE(p.exitCode(), 1);
    QCOMPARE(QString::fromUtf8(p.readAllStandardOutput()),
             QStringLiteral("HF A channel 1, RXCDT: C_003(74.4Hz) → C_007(85.4Hz)\nBeep: %1 → %2\n")
                 .arg(one.rec.Setup.KeyBeep ? "On" : "Off", two.rec.Setup.KeyBeep ? "On" : "Off"));
    p.start(stageBin() + "/vl6200-cli", {"diff", b.path("one.dat"), b.path("one.dat")});
    QVERIFY(p.waitForFinished(30000));
    QCOMPARE(p.exitCode(), 0);
    QVERIFY(p.readAllStandardOutput().isEmpty());
}

// The document was edited from `base` (its channel's receive tone 3 -> 5);
// meanwhile the radio's key beep was changed on its front panel.
void TestLinkE2E::checkRadioChoosesForTheRadiosChanges_data()
{
    QTest::addColumn<QString>("onConflict");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<int>("keyBeep");   // 0x6509 afterwards
    QTest::addColumn<int>("rxToneCode"); // entry byte 5 of HF A 1 afterwards
    QTest::addColumn<bool>("checkFlag");  // --check-radio given (--on-conflict implies it)
    QTest::newRow("keep-radio") << "keep-radio" << 0 << 1 << 5 << true;
    QTest::newRow("keep-document") << "keep-document" << 0 << 0 << 5 << true;
    QTest::newRow("abort") << "abort" << 3 << 1 << 3 << true;
    QTest::newRow("--on-conflict alone checks the radio") << "keep-radio" << 0 << 1 << 5 << false;
}

void TestLinkE2E::checkRadioChoosesForTheRadiosChanges()
{
    QFETCH(QString, onConflict);
    QFETCH(int, exitCode);
    QFETCH(int, keyBeep);
    QFETCH(int, rxToneCode);
    QFETCH(bool, checkFlag);
    SimFixture b;
    RadioDocument read = documentWithChannel();
    read.rec.Setup.KeyBeep = 0;
    const MemoryImage base = packed(read);
    RadioDocument panel = read;
    panel.rec.Setup.KeyBeep = 1;
    QVERIFY(writeFile(b.path("base.raw"), imageBytes(base)));
    QVERIFY(writeFile(b.path("radio.raw"), imageBytes(packed(panel))));
    RadioDocument doc = read;
    doc.Channel(0, 1, 1).RxTone = 5;
    doc.DocumentPath = b.path("in.dat");
    test::ScriptedPrompt prompt;
    QVERIFY(SaveDataFile(doc, prompt, 1));

    QVERIFY(b.startSim({"--image", b.path("radio.raw"), "--save", b.path("after.raw")}));
    QString err;
    QStringList args{"write", b.path("in.dat"), "--base-image", b.path("base.raw"), "--on-conflict", onConflict,
                     "-o", b.path("out.dat")};
    if (checkFlag) args << "--check-radio";
    QCOMPARE(b.cli(args, &err), exitCode);
    const QString choice = exitCode == 3 ? "not written" : onConflict == "keep-radio" ? "kept" : "overwritten";
    QVERIFY2(b.lastOut.startsWith("changed on the radio since your read:\n  Beep: Off → On (" + choice + ")\n"),
             qPrintable(b.lastOut));
    QVERIFY2(b.lastOut.contains("your changes:\n  HF A channel 1, RXCDT: C_003(74.4Hz) → C_005(79.7Hz)\n"),
             qPrintable(b.lastOut));
    // The value kept from the radio is said, and the document saved holds it.
    QCOMPARE(b.lastOut.contains("Kept from the radio:\n  Beep: Off → On\n"), keyBeep == 1 && exitCode == 0);
    QCOMPARE(QFile::exists(b.path("out.dat")), exitCode == 0);
    if (exitCode == 0) {
        RadioDocument saved;
        QCOMPARE(ReadDataPair(b.path("out.dat"), saved.rec, saved.channels), PairError::None);
        QCOMPARE(int(saved.rec.Setup.KeyBeep), keyBeep);
        QCOMPARE(int(saved.Channel(0, 1, 1).RxTone), 5);
    }
    b.stopSim();
    const QByteArray after = readFile(b.path("after.raw"));
    QCOMPARE(int(std::uint8_t(after[0x6509])), keyBeep);
    QCOMPARE(int(std::uint8_t(after[0x0005])), rxToneCode); // HF A channel 1 is the first entry
    if (exitCode == 3) QCOMPARE(after.left(kTransferEnd), imageBytes(packed(panel)).left(kTransferEnd));
}

void TestLinkE2E::onlyChannelsKeepsTheRadiosOtherBytes()
{
    SimFixture b;
    RadioDocument held = sampleDocument();
    held.rec.Setup.MicGain = 2;
    held.rec.WxSql = 3;
    MemoryImage radio = packed(held);
    // Bytes a write of the document would fill: the gap between the HAM
    // groups and the HF memory group, and the tail no packer writes.
    for (int a = 0x4EC0; a < 0x5280; ++a) radio.bytes[a] = std::uint8_t(a * 7);
    for (int a = 0x658A; a < kTransferEnd; ++a) radio.bytes[a] = std::uint8_t(a ^ 0x3C);
    QVERIFY(writeFile(b.path("radio.raw"), imageBytes(radio)));
    RadioDocument doc = documentWithChannel();
    doc.rec.Setup.MicGain = 5;
    doc.rec.WxSql = 1;
    doc.rec.RogerBeep(1).PatternValueA = 9;
    doc.DocumentPath = b.path("in.dat");
    test::ScriptedPrompt prompt;
    QVERIFY(SaveDataFile(doc, prompt, 1));

    QVERIFY(b.startSim({"--image", b.path("radio.raw"), "--save", b.path("after.raw")}));
    QString err;
    QCOMPARE(b.cli({"write", b.path("in.dat"), "--only", "channels"}, &err), 0);
    QVERIFY2(err.contains("Write Data Completed."), qPrintable(err));
    b.stopSim();
    const QByteArray after = readFile(b.path("after.raw"));
    const QByteArray before = imageBytes(radio);
    // The HF A channel 1 entry: 27.1850 MHz, receive tone code 3.
    QCOMPARE(after.mid(0, 3), QByteArray("\x50\x18\x27", 3));
    QCOMPARE(int(after[5]), 3);
    QCOMPARE(after.mid(0x4EC0, 0x5280 - 0x4EC0), before.mid(0x4EC0, 0x5280 - 0x4EC0));
    // Work and emergency channels, weather, settings, roger beeps and the tail.
    QCOMPARE(after.mid(0x6100, 0x61A0 - 0x6100), before.mid(0x6100, 0x61A0 - 0x6100));
    QCOMPARE(after.mid(0x6200, kTransferEnd - 0x6200), before.mid(0x6200, kTransferEnd - 0x6200));
}

void TestLinkE2E::applyWritesOnlyWhenTheRadioDiffers()
{
    SimFixture b;
    RadioDocument doc = documentWithChannel();
    doc.DocumentPath = b.path("in.dat");
    test::ScriptedPrompt prompt;
    QVERIFY(SaveDataFile(doc, prompt, 1));
    MemoryImage radio = packed(doc);
    for (int a = 0x658A; a < kTransferEnd; ++a) radio.bytes[a] = 0x42;
    QVERIFY(writeFile(b.path("radio.raw"), imageBytes(radio)));

    QVERIFY(b.startSim({"--image", b.path("radio.raw"), "--save", b.path("after.raw")}));
    QString err;
    QCOMPARE(b.cli({"apply", b.path("in.dat"), "--trace", b.path("t.jsonl")}, &err), 0);
    QCOMPARE(b.lastOut, QStringLiteral("No changes: the radio already holds this document.\n"));
    QVERIFY2(!err.contains("Write Data Completed."), qPrintable(err));
    QList<TraceLine> lines;
    QString why;
    QVERIFY2(ReadTraceFile(b.path("t.jsonl"), lines, &why), qPrintable(why));
    int sent = 0;
    for (const TraceLine &l : lines)
        if (const TraceTx *tx = std::get_if<TraceTx>(&l)) {
            ++sent;
            QVERIFY2(!tx->bytes.startsWith('W'), qPrintable(TraceHex(tx->bytes)));
        }
    QCOMPARE(sent, 1635); // handshake, identity, 1632 read requests, END
    QVERIFY(!QFile::exists(b.path("t-write.jsonl")));

    // One channel differs: written, verified, and the row said.
    RadioDocument changed = doc;
    changed.Channel(0, 1, 1).RxTone = 7;
    changed.DocumentPath = b.path("in.dat");
    QVERIFY(SaveDataFile(changed, prompt, 1));
    QCOMPARE(b.cli({"apply", b.path("in.dat")}, &err), 0);
    QCOMPARE(b.lastOut, QStringLiteral("your changes:\n  HF A channel 1, RXCDT: C_003(74.4Hz) → C_007(85.4Hz)\n"
                                       "Verified: the radio holds what was written.\n"
                                       "Written:\n  HF A channel 1, RXCDT: C_003(74.4Hz) → C_007(85.4Hz)\n"));
    b.stopSim();
    const QByteArray after = readFile(b.path("after.raw"));
    QCOMPARE(int(after[5]), 7);
    QCOMPARE(after.mid(0x658A, kTransferEnd - 0x658A), QByteArray(kTransferEnd - 0x658A, 0x42));

    // Only the options asked for, and the radio holds them: the message names
    // those sections, not the whole document (whose channel differs).
    changed.Channel(0, 1, 1).RxTone = 9;
    QVERIFY(SaveDataFile(changed, prompt, 1));
    QVERIFY(b.startSim({"--image", b.path("after.raw")}));
    QCOMPARE(b.cli({"apply", b.path("in.dat"), "--only", "options"}, &err), 0);
    QCOMPARE(b.lastOut, QStringLiteral("No changes: the radio already holds these sections of the document (options).\n"));
}

QTEST_GUILESS_MAIN(TestLinkE2E)
#include "test_link_e2e.moc"
