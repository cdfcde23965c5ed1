// vl6200-cli read/write against vl6200-radio-sim over a real pseudo-terminal,
// with the port number bound through the ports/ folder of a private base folder.

#include "common/ScriptedPrompt.h"
#include "document/ModFreFile.h"
#include "document/ModInitV.h"
#include "link/ModCommFun.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using namespace vl;

namespace {

QString stageBin() { return qEnvironmentVariable("VL_STAGE_DIR") + "/bin"; }

QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeBytes(const QString &path, const QByteArray &b)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(b);
}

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

struct Base {
    QTemporaryDir dir;
    QProcess sim;
    Base()
    {
        QDir().mkpath(dir.filePath("ports"));
        QFile::copy(qEnvironmentVariable("VL_SOURCE_DIR") + "/resources/Version.ini", dir.filePath("Version.ini"));
    }
    ~Base()
    {
        if (sim.state() != QProcess::NotRunning) {
            sim.terminate();
            sim.waitForFinished(5000);
        }
    }
    QString path(const QString &name) const { return dir.filePath(name); }
    // Starts the simulator bound as port 5; false when it did not come up.
    bool startSim(QStringList args)
    {
        args << "--link" << dir.filePath("ports/COM5");
        sim.start(stageBin() + "/vl6200-radio-sim", args);
        return sim.waitForStarted(5000) && sim.waitForReadyRead(5000) && sim.readLine().startsWith("/dev/");
    }
    void stopSim()
    {
        sim.terminate();
        QVERIFY(sim.waitForFinished(5000));
    }
    // Runs the command-line tool on port 5; returns its exit code, stderr in `err`.
    int cli(QStringList args, QString *err = nullptr)
    {
        QProcess p;
        args << "--port" << "5" << "--base-folder" << dir.path() << "--yes";
        p.start(stageBin() + "/vl6200-cli", args);
        if (!p.waitForFinished(30000)) {
            p.kill();
            p.waitForFinished();
            return -1;
        }
        if (err) *err = QString::fromUtf8(p.readAllStandardError());
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    }
};

} // namespace

class TestLinkE2E : public QObject {
    Q_OBJECT
private slots:
    void readYieldsTheDocumentTheImageHolds();
    void writeLeavesThePackedImageInTheRadio();
    void faults_data();
    void faults();
    void readThatCannotBeSavedSaysOnlyTheError();
};

void TestLinkE2E::readYieldsTheDocumentTheImageHolds()
{
    Base b;
    MemoryImage radio = packed(sampleDocument());
    for (int a = 0x6400; a < kTransferEnd; ++a) radio.bytes[a] = std::uint8_t(a ^ 0x5A);
    writeBytes(b.path("radio.raw"), imageBytes(radio));
    QVERIFY(b.startSim({"--image", b.path("radio.raw")}));

    QString err;
    QCOMPARE(b.cli({"read", "-o", b.path("out.dat"), "--image", b.path("got.raw")}, &err), 0);
    QVERIFY2(err.contains("Read Data Completed."), qPrintable(err));
    QCOMPARE(fileBytes(b.path("got.raw")).left(kTransferEnd), imageBytes(radio).left(kTransferEnd));

    // The same image unpacked here and saved must give the same file pair.
    RadioDocument expected;
    BuildNewDocument(expected, TemplatePath(stageBin()));
    ImageToDocument(radio, expected);
    expected.DocumentPath = b.path("expected.dat");
    test::ScriptedPrompt prompt;
    QVERIFY(SaveDataFile(expected, prompt, 1));
    QCOMPARE(fileBytes(b.path("out.dat")), fileBytes(b.path("expected.dat")));
    QCOMPARE(fileBytes(b.path("out.fre")), fileBytes(b.path("expected.fre")));
}

void TestLinkE2E::writeLeavesThePackedImageInTheRadio()
{
    Base b;
    RadioDocument doc = sampleDocument();
    doc.DocumentPath = b.path("in.dat");
    test::ScriptedPrompt prompt;
    QVERIFY(SaveDataFile(doc, prompt, 1));
    MemoryImage base;
    for (int a = 0; a < kImageSize; ++a) base.bytes[a] = std::uint8_t(a * 13);
    writeBytes(b.path("base.raw"), imageBytes(base));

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
    QCOMPARE(fileBytes(b.path("radio.raw")).left(kTransferEnd), imageBytes(expected).left(kTransferEnd));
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
    Base b;
    // "@KEY=VALUE" rows set a key of the settings file instead of a simulator option.
    QByteArray settings = "[language]\n";
    for (const QString &a : QStringList(simArgs))
        if (a.startsWith('@')) settings += a.mid(1).toUtf8() + '\n', simArgs.removeAll(a);
    QDir().mkpath(b.path("language"));
    writeBytes(b.path("language/mysetup.ini"), settings);
    const MemoryImage radio = packed(sampleDocument());
    writeBytes(b.path("radio.raw"), imageBytes(radio));
    QVERIFY(b.startSim(simArgs << "--image" << b.path("radio.raw") << "--save" << b.path("after.raw")));

    QStringList args{command};
    if (command == "read") {
        args << "-o" << b.path("out.dat");
    } else {
        RadioDocument doc = sampleDocument();
        doc.DocumentPath = b.path("in.dat");
        test::ScriptedPrompt prompt;
        QVERIFY(SaveDataFile(doc, prompt, 1));
        args << b.path("in.dat");
    }
    args << "--retries" << QString::number(retries);
    QString err;
    QCOMPARE(b.cli(args, &err), exitCode);
    QVERIFY2(err.contains(message), qPrintable(err));
    b.stopSim();
    if (command == "read") QCOMPARE(QFile::exists(b.path("out.dat")), exitCode == 0);
    // A rejected radio receives END before any data: its memory is unchanged.
    if (message == "Model type is wrong.") QCOMPARE(fileBytes(b.path("after.raw")), imageBytes(radio));
}

void TestLinkE2E::readThatCannotBeSavedSaysOnlyTheError()
{
    Base b;
    QVERIFY(b.startSim({}));
    QString err;
    QCOMPARE(b.cli({"read", "-o", b.path("no/such/folder/out.dat")}, &err), 1);
    QVERIFY2(err.contains("file error. " + b.path("no/such/folder/out.dat") + ": No such file or directory"), qPrintable(err));
    QVERIFY2(!err.contains("Read Data Completed."), qPrintable(err));
}

QTEST_GUILESS_MAIN(TestLinkE2E)
#include "test_link_e2e.moc"
