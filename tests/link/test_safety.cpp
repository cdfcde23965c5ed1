// Backups on disk and the difference rows, without a radio.

#include "document/DocumentDiff.h"
#include "link/Backups.h"
#include "link/ImageDiff.h"
#include "link/ModCommFun.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <sys/stat.h>
#include <unistd.h>

using namespace vl;

namespace {

mode_t modeOf(const QString &path)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : mode_t(-1);
}

void addChannel(DocumentRecord &rec, ChannelTable &t, int bank, int group, int number, const char *rx, int tone)
{
    const int slot = ++rec.ChannelCount(bank, group);
    ChannelRecord &c = t.at(bank, slot, group);
    c.ChannelNo = I16(number);
    c.ChannelUsed = 1;
    c.RxFreq = rx;
    c.RxFreqCopy = rx;
    c.TxFreq = rx;
    c.RxTone = I16(tone);
}

QStringList texts(const QList<DiffRow> &rows)
{
    QStringList out;
    for (const DiffRow &r : rows) out << r.text();
    return out;
}

BackupResult store(const QString &root, const MemoryImage &img, const QDateTime &when, int keep = 50,
                   const QString &model = kAppModelCode)
{
    static const RadioDocument doc;
    return StoreBackup(root, {img, doc, model, "V200", "port 5", BackupKind::Read, when}, keep);
}

const QDateTime kStart(QDate(2026, 12, 12), QTime(20, 41, 7));

} // namespace

class TestSafety : public QObject {
    Q_OBJECT
private slots:
    void backupHoldsImagePairAndInfo();
    void writeOutcomeMark_data();
    void writeOutcomeMark();
    void oldestBackupsBeyondTheLimitGo();
    void damagedAndForeignBackupsAreListedNotOffered();
    void unwritableFolderFailsWithAMessage();
    void pruneRemovesOnlyItsOwnFolders();
    void backupsArePrivateWhateverTheUmask();
    void linkedBackupFolderKeepsItsMode();
    void pipeInPlaceOfAFileNeverBlocks();
    void diffDocuments_data();
    void diffDocuments();
    void diffImagesNamesFieldsAndLooseBytes();
    void reviewNamesWeatherChannelsComingIntoUse();
};

void TestSafety::backupHoldsImagePairAndInfo()
{
    QTemporaryDir dir;
    MemoryImage img;
    for (int a = 0; a < kImageSize; ++a) img.bytes[a] = std::uint8_t(a * 7);
    const BackupResult r = store(dir.path(), img, kStart);
    QVERIFY2(r.ok, qPrintable(r.error));
    QCOMPARE(QFileInfo(r.folder).fileName(), QStringLiteral("2026-12-12_20-41-07_ZM6200"));
    for (const char *name : {"radio.raw", "radio.dat", "radio.fre", "info.json"})
        QVERIFY2(QFile::exists(r.folder + '/' + name), name);

    // The image as the radio sent it: 0x0000..0x65FF, not the byte after.
    QFile raw(r.folder + "/radio.raw");
    QVERIFY(raw.open(QIODevice::ReadOnly));
    const QByteArray stored = raw.readAll();
    raw.close();
    QCOMPARE(stored.size(), 26112);
    QCOMPARE(stored.left(4).toHex(), QByteArray("00070e15"));
    QCOMPARE(stored.right(2).toHex(), QByteArray("f2f9")); // low bytes of 0x65FE * 7, 0x65FF * 7
    MemoryImage back;
    QString error;
    QVERIFY(LoadBackupImage(r.folder, back, &error));
    QVERIFY(std::equal(back.bytes.begin(), back.bytes.begin() + 0x6600, img.bytes.begin()));
    QCOMPARE(int(back.bytes[0x6600]), 0);

    // A backup of the older form, with the byte after the image, still opens.
    QVERIFY(raw.open(QIODevice::WriteOnly));
    QVERIFY(raw.write(stored + QByteArray(1, '\x5a')) == 26113);
    raw.close();
    QVERIFY(LoadBackupImage(r.folder, back, &error));
    QVERIFY(std::equal(back.bytes.begin(), back.bytes.begin() + 0x6600, img.bytes.begin()));
    QCOMPARE(int(back.bytes[0x6600]), 0x5a);
    const QList<BackupEntry> list = ListBackups(dir.path());
    QCOMPARE(list.size(), 1);
    QCOMPARE(list[0].info.Model, QStringLiteral("ZM6200"));
    QCOMPARE(list[0].info.Firmware, QStringLiteral("V200"));
    QCOMPARE(list[0].info.Kind, QStringLiteral("read"));
    QCOMPARE(list[0].label(), QStringLiteral("2026-12-12 20:41:07  ZM6200  read"));
    QVERIFY(list[0].offerAsBase());

    // A second backup in the same second gets a folder of its own.
    const BackupResult again = store(dir.path(), img, kStart);
    QCOMPARE(QFileInfo(again.folder).fileName(), QStringLiteral("2026-12-12_20-41-07_ZM6200-2"));
    QCOMPARE(ListBackups(dir.path()).first().folder, again.folder);
}

// The backup of a write that did not finish carries a mark; info files from
// before the mark existed load as they did.
void TestSafety::writeOutcomeMark_data()
{
    QTest::addColumn<QByteArray>("info"); // info.json as stored; empty: as StoreBackup writes it
    QTest::addColumn<QString>("mark");    // given to MarkBackupOutcome; empty: none
    QTest::addColumn<QString>("label");
    const QByteArray old = R"({"model": "ZM6200", "firmware": "V200", "time": "2026-12-12T20:41:07", )"
                           R"("port": "port 5", "kind": "written"})";
    QTest::newRow("older info file") << old << "" << "2026-12-12 20:41:07  ZM6200  written";
    QTest::newRow("older info file, marked") << old << "failed" << "2026-12-12 20:41:07  ZM6200  written  (failed)";
    QTest::newRow("new, finished") << QByteArray() << "" << "2026-12-12 20:41:07  ZM6200  written";
    QTest::newRow("new, cancelled") << QByteArray() << "cancelled" << "2026-12-12 20:41:07  ZM6200  written  (cancelled)";
}

void TestSafety::writeOutcomeMark()
{
    QFETCH(QByteArray, info);
    QFETCH(QString, mark);
    QFETCH(QString, label);
    QTemporaryDir dir;
    static const RadioDocument doc;
    const BackupResult r = StoreBackup(dir.path(), {MemoryImage(), doc, kAppModelCode, "V200", "port 5", BackupKind::Written, kStart});
    QVERIFY(r.ok);
    if (!info.isEmpty()) {
        QFile f(r.folder + "/info.json");
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(info);
    }
    QString error;
    if (!mark.isEmpty()) QVERIFY2(MarkBackupOutcome(r.folder, mark, &error), qPrintable(error));
    const QList<BackupEntry> list = ListBackups(dir.path());
    QCOMPARE(list.size(), 1);
    QVERIFY(list[0].usable());
    QCOMPARE(list[0].info.Port, QStringLiteral("port 5"));
    QCOMPARE(list[0].info.Outcome, mark);
    QCOMPARE(list[0].label(), label);
}

void TestSafety::oldestBackupsBeyondTheLimitGo()
{
    QTemporaryDir dir;
    MemoryImage img;
    for (int i = 0; i < 51; ++i) QVERIFY(store(dir.path(), img, kStart.addSecs(i * 60)).ok);
    const QList<BackupEntry> list = ListBackups(dir.path());
    QCOMPARE(list.size(), 50);
    QCOMPARE(QFileInfo(list.last().folder).fileName(), QStringLiteral("2026-12-12_20-42-07_ZM6200"));
    QVERIFY(!QDir(dir.filePath("2026-12-12_20-41-07_ZM6200")).exists());
    // Folders that are no backups are never removed.
    QVERIFY(QDir(dir.path()).mkdir("mine"));
    QVERIFY(store(dir.path(), img, kStart.addDays(1), 3).ok);
    QCOMPARE(ListBackups(dir.path()).size(), 3);
    QVERIFY(QDir(dir.filePath("mine")).exists());
}

void TestSafety::damagedAndForeignBackupsAreListedNotOffered()
{
    QTemporaryDir dir;
    MemoryImage img;
    const BackupResult mine = store(dir.path(), img, kStart);
    const BackupResult other = store(dir.path(), img, kStart.addSecs(60), 50, "XY9000");
    const BackupResult broken = store(dir.path(), img, kStart.addSecs(120));
    QFile raw(broken.folder + "/radio.raw");
    QVERIFY(raw.resize(100));
    QFile info(other.folder + "/info.json");
    QVERIFY(info.exists());

    const QList<BackupEntry> list = ListBackups(dir.path());
    QCOMPARE(list.size(), 3);
    QVERIFY(!list[0].usable());
    QVERIFY(!list[0].offerAsBase());
    QVERIFY(list[1].usable());
    QVERIFY(!list[1].offerAsBase()); // another model: a document, never a base
    QVERIFY(list[2].offerAsBase());
    QCOMPARE(NewestBackupOf(dir.path(), kAppModelCode).folder, mine.folder);
    MemoryImage back;
    QString error;
    QVERIFY(!LoadBackupImage(broken.folder, back, &error));
    QVERIFY(error.contains("wrong size"));

    // Garbage in info.json: listed with its problem.
    QFile garbage(mine.folder + "/info.json");
    QVERIFY(garbage.open(QIODevice::WriteOnly | QIODevice::Truncate));
    garbage.write("{not json");
    garbage.close();
    QCOMPARE(ListBackups(dir.path()).last().problem, QStringLiteral("info.json is damaged"));
}

void TestSafety::unwritableFolderFailsWithAMessage()
{
    QTemporaryDir dir;
    QFile blocker(dir.filePath("file"));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const BackupResult r = store(dir.filePath("file/backups"), MemoryImage{}, kStart);
    QVERIFY(!r.ok);
    QVERIFY2(r.error.contains("cannot be created"), qPrintable(r.error));
}

// A link named like a backup (oldest of all), a folder of that name the
// backups never made (no info file), and a link inside a real backup: pruning
// passes over the first two and removes the link, never what it points to.
void TestSafety::pruneRemovesOnlyItsOwnFolders()
{
    QTemporaryDir dir;
    const QString root = dir.filePath("backups");
    QVERIFY(QDir().mkpath(dir.filePath("precious/inner")));
    QVERIFY(QFile(dir.filePath("precious/inner/keep.txt")).open(QIODevice::WriteOnly));
    QVERIFY(QFile(dir.filePath("precious/keep.txt")).open(QIODevice::WriteOnly));
    QVERIFY(QDir().mkpath(root + "/2020-01-02_00-00-00_ZM6200"));
    QVERIFY(QFile(root + "/2020-01-02_00-00-00_ZM6200/notes.txt").open(QIODevice::WriteOnly));
    QVERIFY(QFile::link(dir.filePath("precious"), root + "/2020-01-01_00-00-00_ZM6200"));
    MemoryImage img;
    const BackupResult first = store(root, img, kStart);
    QVERIFY(first.ok);
    QVERIFY(QFile::link(dir.filePath("precious"), first.folder + "/away"));

    // Every later store prunes again.
    for (int i = 1; i <= 4; ++i) QVERIFY(store(root, img, kStart.addSecs(60 * i), 2).ok);
    for (const char *kept : {"precious/keep.txt", "precious/inner/keep.txt"})
        QVERIFY2(QFileInfo::exists(dir.filePath(kept)), kept);
    QVERIFY(QFileInfo(root + "/2020-01-01_00-00-00_ZM6200").isSymLink());
    QVERIFY(QFileInfo::exists(root + "/2020-01-02_00-00-00_ZM6200/notes.txt"));
    QVERIFY(!QFileInfo::exists(first.folder));
    QStringList real;
    for (const QString &n : QDir(root).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks))
        if (QFileInfo::exists(root + '/' + n + "/info.json")) real << n;
    QCOMPARE(real, (QStringList{"2026-12-12_20-44-07_ZM6200", "2026-12-12_20-45-07_ZM6200"}));
    // Listed are only real folders: the link is no backup.
    for (const BackupEntry &e : ListBackups(root)) QVERIFY(!QFileInfo(e.folder).isSymLink());
}

// A backup holds the radio's whole memory.
void TestSafety::backupsArePrivateWhateverTheUmask()
{
    QTemporaryDir dir;
    const mode_t old = ::umask(0);
    MemoryImage img;
    const BackupResult r = store(dir.filePath("data/backups"), img, kStart);
    ::umask(old);
    QVERIFY2(r.ok, qPrintable(r.error));
    QCOMPARE(modeOf(dir.filePath("data/backups")), mode_t(0700));
    QCOMPARE(modeOf(r.folder), mode_t(0700));
    for (const char *name : {"radio.raw", "radio.dat", "radio.fre", "info.json"})
        QCOMPARE(modeOf(r.folder + '/' + name), mode_t(0600));
}

// The user pointed the backups elsewhere with a link: the folder it names
// keeps the mode its owner gave it; the backups inside are private.
void TestSafety::linkedBackupFolderKeepsItsMode()
{
    QTemporaryDir dir;
    QVERIFY(QDir().mkpath(dir.filePath("elsewhere")));
    QVERIFY(QFile::setPermissions(dir.filePath("elsewhere"), QFileDevice::Permissions(0x7755)));
    QVERIFY(QDir().mkpath(dir.filePath("data")));
    QVERIFY(QFile::link(dir.filePath("elsewhere"), dir.filePath("data/backups")));
    MemoryImage img;
    const BackupResult r = store(dir.filePath("data/backups"), img, kStart);
    QVERIFY2(r.ok, qPrintable(r.error));
    QCOMPARE(modeOf(dir.filePath("elsewhere")), mode_t(0755));
    QCOMPARE(modeOf(r.folder), mode_t(0700));
}

// A pipe where a backup's file belongs: listed as damaged, loads refused, nothing waits for a writer.
void TestSafety::pipeInPlaceOfAFileNeverBlocks()
{
    QTemporaryDir dir;
    MemoryImage img;
    const BackupResult r = store(dir.path(), img, kStart);
    QVERIFY(r.ok);
    for (const char *name : {"info.json", "radio.raw", "radio.dat"}) {
        QVERIFY(QFile::remove(r.folder + '/' + name));
        QCOMPARE(::mkfifo(QFile::encodeName(r.folder + '/' + name).constData(), 0600), 0);
    }
    const QList<BackupEntry> list = ListBackups(dir.path());
    QCOMPARE(list.size(), 1);
    QCOMPARE(list[0].problem, QStringLiteral("info.json is missing"));
    MemoryImage back;
    QString error;
    QVERIFY(!LoadBackupImage(r.folder, back, &error));
    QVERIFY2(error.contains("not a regular file"), qPrintable(error));
    DocumentRecord rec;
    ChannelTable channels;
    QVERIFY(!LoadBackupDocument(r.folder, rec, channels, &error));
}

void TestSafety::diffDocuments_data()
{
    QTest::addColumn<int>("change");
    QTest::addColumn<QStringList>("rows");
    QTest::newRow("equal") << 0 << QStringList{};
    // Rows in the windows' captions and display units.
    QTest::newRow("tone and option") << 1
        << QStringList{"HF A channel 1, RXCDT: C_003(74.4Hz) → C_005(79.7Hz)", "Mic: 1 → 2"};
    QTest::newRow("frequency and mode") << 2
        << QStringList{"HF A channel 1, Frequency: 27.1850 → 27.2050 MHz", "HF A channel 1, Mode: FM → AM"};
    QTest::newRow("added and removed") << 3
        << QStringList{"HF A channel 1 removed (was 27.1850 MHz)", "HAM B channel 7 added: 28.5000 MHz"};
    QTest::newRow("weather and roger beep") << 4
        << QStringList{"Weather channel 5, In use: Off → On", "Roger beep 2, tone 3: 0 → 1200 Hz"};
    // Tones by their list texts: off, the last QT, the first and last DQT; a code outside the list as a number.
    QTest::newRow("tone texts") << 5
        << QStringList{"HF A channel 1, RXCDT: C_003(74.4Hz) → Off", "HF A channel 1, TXCDT: Off → D_001(023N)"};
    QTest::newRow("tone texts at the ends") << 6
        << QStringList{"HF A channel 1, RXCDT: C_003(74.4Hz) → C_038(250.3Hz)",
                       "HF A channel 1, TXCDT: Off → D_104(754N)"};
    QTest::newRow("tone code outside the list") << 7
        << QStringList{"HF A channel 1, RXCDT: C_003(74.4Hz) → 143"};
    QTest::newRow("offset, check box, roger tone") << 8
        << QStringList{"Tx Offset: 0.0100 → 0.1000 MHz", "Beep: On → Off", "Roger beep 2, tone 1: 800 → 1000 Hz"};
    QTest::newRow("weather frequency and bandwidth") << 9
        << QStringList{"Weather channel 5, Frequency: 162.40000 → 162.55000 MHz", "Weather channel 5, W/N: Narrow → Wide"};
    QTest::newRow("shift and roger of a channel") << 10
        << QStringList{"HF A channel 1, REP: OFF → -", "HF A channel 1, Roger: OFF → 3"};
}

void TestSafety::diffDocuments()
{
    QFETCH(int, change);
    QFETCH(QStringList, rows);
    DocumentRecord a;
    ChannelTable ta;
    a.Setup.MicGain = 1;
    addChannel(a, ta, 0, 1, 1, "27185000", 3);
    DocumentRecord b = a;
    ChannelTable tb = ta;
    switch (change) {
    case 1:
        tb.at(0, 1, 1).RxTone = 5;
        b.Setup.MicGain = 2;
        break;
    case 2:
        tb.at(0, 1, 1).RxFreq = "27205000";
        tb.at(0, 1, 1).RxFreqCopy = "27205000";
        tb.at(0, 1, 1).ChannelMode = 1;
        break;
    case 3:
        b.ChannelCount(0, 1) = 0;
        addChannel(b, tb, 1, 2, 7, "28500000", 0);
        break;
    case 4:
        b.RogerBeep(2).Tone(3).ToneFreq = 120;
        b.BroadcastChannel(5).InUse = 1;
        break;
    case 8:
        a.TxOffset = 100;
        b.TxOffset = 1000;
        a.Setup.KeyBeep = 1;
        a.RogerBeep(2).Tone(1).ToneFreq = 80;
        b.RogerBeep(2).Tone(1).ToneFreq = 100;
        break;
    case 9:
        a.BroadcastChannel(5) = {1, 162.4, 0, 0, 1};
        b.BroadcastChannel(5) = {1, 162.55, 0, 1, 1};
        break;
    case 10:
        tb.at(0, 1, 1).ShiftOn = 1;
        tb.at(0, 1, 1).ShiftDirection = 2;
        tb.at(0, 1, 1).RogerOn = 1;
        tb.at(0, 1, 1).RogerPattern = 3;
        break;
    case 5:
        tb.at(0, 1, 1).RxTone = 0;
        tb.at(0, 1, 1).TxTone = 39;
        break;
    case 6:
        tb.at(0, 1, 1).RxTone = 38;
        tb.at(0, 1, 1).TxTone = 142;
        break;
    case 7:
        tb.at(0, 1, 1).RxTone = 143;
        break;
    }
    QCOMPARE(texts(DiffDocuments(a, ta, b, tb)), rows);
}

void TestSafety::diffImagesNamesFieldsAndLooseBytes()
{
    RadioDocument doc;
    doc.rec.ChannelCount(0, 1) = 0;
    MemoryImage a;
    PrefillImage(a);
    DocumentToImage(doc, a);
    MemoryImage b = a;
    QVERIFY(DiffImages(a, b).isEmpty());
    b.bytes[0x6580] = 0x11;
    b.bytes[0x6581] = 0x22;
    b.bytes[0x6500] = 0x33;
    QCOMPARE(texts(DiffImages(a, b)),
             QStringList({"Memory 0x6500: 1 byte(s) differ", "Memory 0x6580-0x6581: 2 byte(s) differ"}));
    QVERIFY(PackedAddresses()[0x0000]);
}

// A weather channel the write puts into use is listed with its frequency and
// bandwidth, not only as coming into use.
void TestSafety::reviewNamesWeatherChannelsComingIntoUse()
{
    RadioDocument doc;
    doc.rec.ChannelCount(0, 1) = 0;
    MemoryImage before;
    PrefillImage(before);
    DocumentToImage(doc, before);
    doc.rec.BroadcastChannel(5) = {1, 162.55, 0, 1, 1};
    QCOMPARE(texts(DiffImages(before, ImageToWrite(doc, before), doc)),
             QStringList({"Weather channel 5, In use: Off → On", "Weather channel 5, Frequency: (none) → 162.55000 MHz",
                          "Weather channel 5, W/N: Narrow → Wide", "Weather channel 5, Scan: Del → Add"}));
}

QTEST_GUILESS_MAIN(TestSafety)
#include "test_safety.moc"

