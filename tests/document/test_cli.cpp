// vl6200-cli new/show/export/import, run as a separate process.
#include "common/TestIo.h"
#include "document/ModFreFile.h"
#include "document/ModInitV.h"
#include "document/ModPubFun.h"
#include "document/RadioDocument.h"
#include "document/Records.h"

#include <QtTest>
#include <sys/stat.h>
#include <unistd.h>

using vl::test::Run;
using vl::test::cli;
using vl::test::writeFile;

namespace {

QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

} // namespace

class TestCli : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    QString path(const QString &n) const { return dir.filePath(n); }
    // in.dat (with in.fre), in.json and in.csv: one input for every writing command.
    static bool makeInputs(const QString &at)
    {
        return cli({"new", at + "/in.dat"}).code == 0
            && cli({"export", at + "/in.dat", "-o", at + "/in.json"}).code == 0
            && cli({"csv-export", at + "/in.dat", "-o", at + "/in.csv"}).code == 0;
    }

private slots:
    void initTestCase() { QVERIFY(QFileInfo(qEnvironmentVariable("VL_STAGE_DIR") + "/bin/vl6200-cli").isExecutable()); }

    void newExportImportRoundTrip()
    {
        Run r = cli({"new", path("a.dat")});
        QCOMPARE(r.code, 0);
        QCOMPARE(readFile(path("a.dat")).size(), 1989);
        r = cli({"export", path("a.dat"), "-o", path("a.json")});
        QCOMPARE(r.code, 0);
        r = cli({"import", path("a.json"), path("b.dat")});
        QCOMPARE(r.code, 0);
        QCOMPARE(readFile(path("b.dat")), readFile(path("a.dat")));
        QCOMPARE(readFile(path("b.fre")), readFile(path("a.fre")));

        r = cli({"show", path("a.dat")});
        QCOMPARE(r.code, 0);
        QVERIFY(r.out.contains("ZM6200"));
        QVERIFY(r.out.contains("28.0150"));
    }

    // Every byte value, code-0 texts, NaN and -0 doubles survive export and import.
    void arbitraryBytesRoundTrip()
    {
        QByteArray dat(vl::kDocumentRecordSize, 0);
        QRandomGenerator rng(7);
        for (auto &c : dat) c = char(rng.bounded(256));
        int total = 0;
        for (int i = 0; i < 28; ++i) {
            const int count = (i * 5) % 11;
            dat[66 + 2 * i] = char(count);
            dat[67 + 2 * i] = 0;
            total += count;
        }
        const QByteArray nan("\x01\x00\x00\x00\x00\x00\xF8\x7F", 8), minusZero("\x00\x00\x00\x00\x00\x00\x00\x80", 8);
        dat.replace(1316 + 2, 8, nan);
        dat.replace(1316 + 16 + 2, 8, minusZero);
        QByteArray fre(64 * total, 0);
        for (auto &c : fre) c = char(rng.bounded(256));
        QVERIFY(writeFile(path("r.dat"), dat));
        QVERIFY(writeFile(path("r.fre"), fre));

        // Random bytes make an unknown version text: only --force exports it.
        QVERIFY(cli({"export", path("r.dat")}).code > 0);
        Run r = cli({"export", path("r.dat"), "--force"});
        QCOMPARE(r.code, 0);
        QVERIFY(writeFile(path("r.json"), r.out));
        r = cli({"import", path("r.json"), path("s.dat")});
        QCOMPARE(r.code, 0);
        QCOMPARE(readFile(path("s.dat")), dat);
        QCOMPARE(readFile(path("s.fre")), fre);
    }

    // Every option the sub-commands accept is named in the help.
    void helpNamesEveryOption()
    {
        const Run r = cli({"--help"});
        QCOMPARE(r.code, 0);
        for (const char *option : {"new", "show", "export", "import", "read", "write", "beep", "--port", "--device", "-o",
                                   "--output", "--image", "--base-image", "--yes", "--retries", "--base-folder",
                                   "--version"})
            QVERIFY2(r.out.contains(option), option);
    }

    // Wrong arguments: exit 2 and the command's usage line on stderr, the
    // same synopsis the help gives; --help gives that line on stdout.
    void wrongArgumentsGiveTheCommandsUsage_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QByteArray>("reason"); // the line before the usage; empty: none
        QTest::addColumn<QByteArray>("synopsis");
        const QByteArray read = "read [--port N | --device PATH] -o OUT.dat [--image RAW] [--yes] [--retries N]\n"
                                "       [--base-folder DIR] [--no-backup] [--trace FILE]";
        const QByteArray write = "write [--port N | --device PATH] IN.dat (--base-image RAW | --read-base | --blind)\n"
                                 "       [--dry-run] [--verify] [--yes] [--retries N] [--base-folder DIR] [--no-backup]\n"
                                 "       [--trace FILE] [--check-radio [--on-conflict keep-radio|keep-document|abort]]\n"
                                 "       [--only SECTIONS] [-o OUT.dat]";
        const QByteArray doctor = "doctor [--port N | --device PATH] [--probe] [--base-folder DIR]";
        QTest::newRow("new") << QStringList{"new"} << QByteArray() << QByteArray("new OUT.dat");
        QTest::newRow("show") << QStringList{"show", "a", "b"} << QByteArray() << QByteArray("show FILE.dat [--force]");
        QTest::newRow("export") << QStringList{"export"} << QByteArray()
                                << QByteArray("export FILE.dat [-o OUT.json] [--force]");
        QTest::newRow("import") << QStringList{"import", "a"} << QByteArray() << QByteArray("import IN.json OUT.dat");
        QTest::newRow("read: no output") << QStringList{"read"} << QByteArray() << read;
        QTest::newRow("read: unknown flag") << QStringList{"read", "--nope"} << QByteArray("bad argument '--nope'") << read;
        QTest::newRow("write: port and device") << QStringList{"write", "a.dat", "--port", "3", "--device", "/dev/null"}
                                                << QByteArray("give --port or --device, not both") << write;
        QTest::newRow("write: a section misspelt")
            << QStringList{"write", "a.dat", "--only", "chanels"}
            << QByteArray("--only: there is no section 'chanels'; the sections are channels, channels:HF, channels:HAM, "
                          "options, weather, rogerbeep")
            << write;
        QTest::newRow("write: --on-conflict checks the radio, no base read")
            << QStringList{"write", "a.dat", "--on-conflict", "abort", "--read-base"}
            << QByteArray("--check-radio, --on-conflict and --only read the radio: give no --read-base, --blind or "
                          "--dry-run")
            << write;
        QTest::newRow("beep") << QStringList{"beep", "--nope"} << QByteArray("bad argument '--nope'")
                              << QByteArray("beep FILE.dat N -o OUT.wav");
        QTest::newRow("ports") << QStringList{"ports", "--nope"} << QByteArray("bad argument '--nope'")
                               << QByteArray("ports [--base-folder DIR]");
        QTest::newRow("doctor") << QStringList{"doctor", "--port", "0"} << QByteArray("bad argument '--port'") << doctor;
        QTest::newRow("diff") << QStringList{"diff", "a"} << QByteArray() << QByteArray("diff A B [--all]");
        QTest::newRow("backups") << QStringList{"backups", "x"} << QByteArray() << QByteArray("backups");
        QTest::newRow("sheet") << QStringList{"sheet", "a.dat"} << QByteArray()
                               << QByteArray("sheet FILE.dat -o OUT.pdf|OUT.html [--page a4|letter] [--force]");
        QTest::newRow("csv-export") << QStringList{"csv-export", "a.dat"} << QByteArray()
                                    << QByteArray("csv-export FILE.dat -o OUT.csv [--format chirp]");
        QTest::newRow("csv-import") << QStringList{"csv-import", "a.csv"} << QByteArray()
                                    << QByteArray("csv-import IN.csv FILE.dat -o OUT.dat [--format csv|chirp] [--bank HF|HAM] "
                                                  "[--group A]\n       [--skip-invalid]");
    }
    void wrongArgumentsGiveTheCommandsUsage()
    {
        QFETCH(QStringList, args);
        QFETCH(QByteArray, reason);
        QFETCH(QByteArray, synopsis);
        const QByteArray line = "usage: vl6200-cli " + synopsis + "\n";
        const Run r = cli(args);
        QCOMPARE(r.code, 2);
        QCOMPARE(r.err, reason.isEmpty() ? line : "vl6200-cli: " + reason + "\n" + line);
        const QByteArray help = cli({"--help"}).out;
        QVERIFY2(help.contains("  " + synopsis + " ") || help.contains("  " + synopsis + "\n"), synopsis.constData());
        if (QByteArray("read write ports doctor").contains(args[0].toLatin1())) {
            const Run h = cli({args[0], "--help"});
            QCOMPARE(h.code, 0);
            QCOMPARE(h.out, line);
        }
    }

    void errors_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QByteArray>("json"); // written to bad.json first when not empty
        QTest::addColumn<QByteArray>("said"); // part of what stderr must say
        QTest::newRow("export missing file") << QStringList{"export", "@/none.dat"} << QByteArray() << QByteArray("file error.");
        QTest::newRow("show short file") << QStringList{"show", "@/short.dat"} << QByteArray()
                                         << QByteArray("Unknown version Of DataFile!");
        QTest::newRow("import not JSON") << QStringList{"import", "@/bad.json", "@/o.dat"} << QByteArray("{oops")
                                         << QByteArray("(unterminated object at offset");
        QTest::newRow("import wrong format") << QStringList{"import", "@/bad.json", "@/o.dat"}
                                             << QByteArray("{\"format\":\"x\"}") << QByteArray("format");
        QTest::newRow("import usage") << QStringList{"import", "@/bad.json"} << QByteArray("{}") << QByteArray("usage");
        QTest::newRow("import JSON array") << QStringList{"import", "@/bad.json", "@/o.dat"} << QByteArray("[1]")
                                           << QByteArray("not a JSON object");
        QTest::newRow("import unknown top-level key")
            << QStringList{"import", "@/extra.json", "@/o.dat"} << QByteArray() << QByteArray("extra: unknown field");
        QTest::newRow("import a pipe") << QStringList{"import", "@/pipe", "@/o.dat"} << QByteArray()
                                       << QByteArray("not a regular file");
        QTest::newRow("show a pipe") << QStringList{"show", "@/pipe.dat"} << QByteArray() << QByteArray("not a regular file");
        QTest::newRow("diff a pipe") << QStringList{"diff", "@/pipe", "@/n.dat"} << QByteArray()
                                     << QByteArray("not a regular file");
        QTest::newRow("diff a link to an endless device") << QStringList{"diff", "@/n.dat", "@/zero.raw"} << QByteArray()
                                                          << QByteArray("not a regular file");
        QTest::newRow("import too large") << QStringList{"import", "@/huge.json", "@/o.dat"} << QByteArray()
                                          << QByteArray("larger than 16 MiB");
    }
    void errors()
    {
        QFETCH(QStringList, args);
        QFETCH(QByteArray, json);
        QFETCH(QByteArray, said);
        QVERIFY(writeFile(path("short.dat"), QByteArray(100, 'V')));
        if (!json.isEmpty()) QVERIFY(writeFile(path("bad.json"), json));
        QVERIFY(cli({"new", path("n.dat")}).code == 0);
        QByteArray extra = cli({"export", path("n.dat")}).out;
        extra.insert(extra.indexOf('{') + 1, "\"extra\": 1,");
        QVERIFY(writeFile(path("extra.json"), extra));
        // Pipes nobody writes to: a blocking read would never return.
        for (const char *fifo : {"pipe", "pipe.dat"})
            if (!QFileInfo::exists(path(fifo))) QCOMPARE(::mkfifo(QFile::encodeName(path(fifo)).constData(), 0600), 0);
        if (!QFileInfo(path("zero.raw")).isSymLink()) QVERIFY(QFile::link("/dev/zero", path("zero.raw")));
        QFile huge(path("huge.json"));
        QVERIFY(huge.open(QIODevice::WriteOnly) && huge.resize(17 * 1024 * 1024));
        huge.close();
        for (QString &a : args) a.replace("@", dir.path());
        const Run r = cli(args);
        QVERIFY(r.code > 0);
        QVERIFY2(r.err.contains(said), r.err.constData());
        QVERIFY(!QFileInfo::exists(path("o.dat")));
    }

    // show and export run the checks of an open: the same messages, a failure
    // exit, and --force to look at the file anyway.
    void showRefusesWhatTheApplicationRefuses_data()
    {
        QTest::addColumn<QByteArray>("version");
        QTest::addColumn<int>("extraBytes");
        QTest::addColumn<QByteArray>("said");
        QTest::newRow("lower-case version") << QByteArray("v200") << 0 << QByteArray("Unknown version Of DataFile!");
        QTest::newRow("other version") << QByteArray("V100") << 0 << QByteArray("incompatible version");
        QTest::newRow("one byte too long") << QByteArray("V200") << 1
                                           << QByteArray("Fail to start the software. This version does not exist.");
    }
    void showRefusesWhatTheApplicationRefuses()
    {
        QFETCH(QByteArray, version);
        QFETCH(int, extraBytes);
        QFETCH(QByteArray, said);
        QCOMPARE(cli({"new", path("v.dat")}).code, 0);
        QByteArray dat = readFile(path("v.dat"));
        dat.replace(0, 4, version);
        dat += QByteArray(extraBytes, '\0');
        QVERIFY(writeFile(path("v.dat"), dat));
        for (const char *cmd : {"show", "export"}) {
            Run r = cli({cmd, path("v.dat")});
            QVERIFY(r.code > 0);
            QVERIFY2(r.err.contains(said), r.err.constData());
            QVERIFY(r.out.isEmpty());
            r = cli({cmd, path("v.dat"), "--force"});
            QCOMPARE(r.code, 0);
            QVERIFY(!r.out.isEmpty());
        }
    }

    // diff reads a pair as show does: a save interrupted between its two
    // renames (new channels, old counts) is finished first, never compared torn.
    void diffFinishesAnInterruptedSave()
    {
        QTemporaryDir scratch;
        const QString at = scratch.path() + '/';
        QCOMPARE(cli({"new", at + "a.dat"}).code, 0);
        vl::DocumentRecord rec;
        vl::ChannelTable channels;
        QCOMPARE(vl::ReadDataPair(at + "a.dat", rec, channels), vl::PairError::None);
        // One more channel in HF group A shifts every later group in the channel file.
        const int slot = ++rec.ChannelCount(0, 1);
        channels.at(0, slot, 1) = channels.at(0, 1, 1);
        channels.at(0, slot, 1).ChannelNo = 60;
        QVERIFY(vl::WriteDataPair(at + "b.dat", rec, channels));
        QVERIFY(!vl::WriteDataPair(at + "a.dat", rec, channels, nullptr,
                                   [](vl::SaveStep s) { return s != vl::SaveStep::ChannelsRenamed; }));
        const Run r = cli({"diff", at + "a.dat", at + "b.dat"});
        QVERIFY2(r.err.contains("An interrupted save of a.dat was completed."), r.err.constData());
        QVERIFY2(r.code == 0, r.out.constData());
        QCOMPARE(readFile(at + "a.dat"), readFile(at + "b.dat"));
    }

    // diff lists what the radio would hold differently; --all adds what only
    // the files hold, and the exit code follows what was listed.
    void diffListsWhatTheRadioHolds_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("all");
        QTest::addColumn<int>("code");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("view position only") << "view" << false << 0 << QStringList();
        QTest::newRow("view position, --all") << "view" << true << 1
                                              << QStringList{"CurrentGroup[1]: 1 → 3 (file only)"};
        // The radio's one VFO entry holds the last channel of the group's list.
        QTest::newRow("VFO channels in another order")
            << "vfo" << false << 1 << QStringList{"HF VFO channel 1, Frequency: 28.2000 → 28.0150 MHz"};
        QTest::newRow("a receive frequency") << "frequency" << false << 1
                                             << QStringList{"HAM A channel 41, Frequency: 28.0150 → 28.1000 MHz"};
    }
    void diffListsWhatTheRadioHolds()
    {
        QFETCH(QString, change);
        QFETCH(bool, all);
        QFETCH(int, code);
        QFETCH(QStringList, lines);
        vl::RadioDocument a;
        vl::BuildNewDocument(a, QString());
        const int vfo = vl::VfoGroup(0);
        a.rec.ChannelCount(0, vfo) = 2;
        a.channels.at(0, 1, vfo).RxFreq = "28015000";
        a.channels.at(0, 2, vfo) = a.channels.at(0, 1, vfo);
        a.channels.at(0, 2, vfo).ChannelNo = 42;
        a.channels.at(0, 2, vfo).RxFreq = "28200000";
        vl::RadioDocument b = a;
        if (change == "view") b.rec.CurrentGroup(1) = 3;
        if (change == "frequency") b.channels.at(1, 1, 1).RxFreq = "28100000";
        if (change == "vfo") std::swap(b.channels.at(0, 1, vfo), b.channels.at(0, 2, vfo));
        QVERIFY(vl::WriteDataPair(path("da.dat"), a.rec, a.channels));
        QVERIFY(vl::WriteDataPair(path("db.dat"), b.rec, b.channels));
        QStringList args{"diff", path("da.dat"), path("db.dat")};
        if (all) args << "--all";
        const Run r = cli(args);
        QCOMPARE(QString::fromUtf8(r.out).split('\n', Qt::SkipEmptyParts), lines);
        QCOMPARE(r.code, code);
    }

    // While another program holds a pair's lock, a save waits and then says
    // who holds the pair, writing nothing; an open does not take that
    // program's save in progress for an interrupted one, and leaves its
    // journal and staged files alone. Once the lock is free, both work.
    void pairHeldByAnotherProgram_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<bool>("torn");
        QTest::newRow("new") << QStringList{"new", "p.dat"} << false;
        QTest::newRow("import") << QStringList{"import", "in.json", "p.dat"} << false;
        QTest::newRow("show of a pair being saved") << QStringList{"show", "p.dat"} << true;
    }
    void pairHeldByAnotherProgram()
    {
        QFETCH(QStringList, args);
        QFETCH(bool, torn);
        QTemporaryDir scratch;
        const QString at = scratch.path() + '/';
        QVERIFY(makeInputs(scratch.path()));
        QVERIFY(QFile::copy(at + "in.dat", at + "p.dat") && QFile::copy(at + "in.fre", at + "p.fre"));
        if (torn) {
            vl::DocumentRecord rec;
            vl::ChannelTable channels;
            QCOMPARE(vl::ReadDataPair(at + "p.dat", rec, channels), vl::PairError::None);
            ++rec.ChannelCount(0, 1);
            QVERIFY(!vl::WriteDataPair(at + "p.dat", rec, channels, nullptr,
                                       [](vl::SaveStep s) { return s != vl::SaveStep::ChannelsRenamed; }));
        }
        for (QString &a : args)
            if (a.endsWith(".dat") || a.endsWith(".json")) a = at + a;
        const auto files = [&] {
            QStringList state;
            for (const QString &f : QDir(at).entryList(QDir::Files)) state << f + '=' + readFile(at + f).toBase64();
            return state;
        };
        const QStringList before = files();

        vl::PairSaveLock held(vl::ResolvedTarget(at + "p.dat"));
        QCOMPARE(held.acquire(0), vl::PairSaveLock::State::Held);
        Run r = cli(args);
        const QByteArray said = QStringLiteral("p.dat is being saved by another program (test_cli, pid %1). Try again "
                                               "when it has finished.")
                                    .arg(::getpid())
                                    .toUtf8();
        QVERIFY2(r.code != 0 && r.err.contains(said), r.err.constData());
        QVERIFY2(!r.err.contains("file error."), r.err.constData());
        QStringList during = files();
        during.removeIf([](const QString &f) { return f.startsWith("p.dat.lock="); });
        QCOMPARE(during, before);

        held.release();
        r = cli(args);
        QVERIFY2(r.code == 0, r.err.constData());
        QCOMPARE(r.err.contains("An interrupted save of p.dat was completed."), torn);
        QCOMPARE(QDir(at).entryList({"p.*"}, QDir::Files), (QStringList{"p.dat", "p.fre"}));
    }

    // Started with no locale (a minimal system, a container, a cron job), the
    // programs say nothing on stderr: Qt 6.8 would warn about the C locale.
    void quietWithoutALocale_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QStringList>("locale"); // VAR=value pairs; none: nothing set
        const QString stage = qEnvironmentVariable("VL_STAGE_DIR") + "/bin/";
        QTest::newRow("cli, nothing set") << stage + "vl6200-cli" << QStringList{"new", "@/a.dat"} << QStringList{};
        QTest::newRow("cli, LANG=C") << stage + "vl6200-cli" << QStringList{"new", "@/b.dat"} << QStringList{"LANG=C"};
        QTest::newRow("cli, LC_ALL=POSIX") << stage + "vl6200-cli" << QStringList{"show", "@/a.dat"}
                                           << QStringList{"LC_ALL=POSIX", "LANG=de_DE.UTF-8"};
        QTest::newRow("simulator") << stage + "vl6200-radio-sim" << QStringList{"--help"} << QStringList{};
        QTest::newRow("application") << stage + "vl6200" << QStringList{"--version"} << QStringList{};
    }
    void quietWithoutALocale()
    {
        QFETCH(QString, program);
        QFETCH(QStringList, args);
        QFETCH(QStringList, locale);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char *v : {"LC_ALL", "LC_CTYPE", "LANG", "LANGUAGE"}) env.remove(v);
        for (const QString &pair : locale) env.insert(pair.section('=', 0, 0), pair.section('=', 1));
        for (QString &a : args) a.replace("@", dir.path());
        const Run r = vl::test::run(program, args, env);
        QVERIFY2(r.code == 0, r.err.constData());
        QCOMPARE(r.err, QByteArray());
    }

    // A pipe where a backup's info file belongs is listed as damaged at once.
    void backupsListingNeverBlocks()
    {
        QTemporaryDir scratch;
        const QString folder = scratch.path() + "/vl6200/backups/2026-12-12_20-41-07_ZM6200";
        QVERIFY(vl::test::writeFile(folder + "/radio.raw", QByteArray(0x6600, '\0')));
        QVERIFY(vl::test::makeNode(folder + "/info.json", "fifo"));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("XDG_DATA_HOME", scratch.path());
        const Run r = vl::test::run(vl::test::cliPath(), {"backups"}, env);
        QCOMPARE(r.code, 0);
        QVERIFY2(r.out.contains("(damaged: info.json is missing)"), r.out.constData());
    }

    // Every command that writes a file refuses a target that exists and is
    // not a regular file or a link to one, and writes nothing at all.
    void writersRefuseWhatIsNotAFile_data()
    {
        QTest::addColumn<QStringList>("args"); // "@" is the scratch folder, "T" the target's name
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("kind");
        const struct {
            const char *name;
            QStringList args;
            const char *target;
        } commands[] = {
            {"new", {"new", "@/T"}, "out.dat"},
            {"new, channel file", {"new", "@/out.dat"}, "out.fre"},
            {"import", {"import", "@/in.json", "@/T"}, "out.dat"},
            {"import, channel file", {"import", "@/in.json", "@/out.dat"}, "out.fre"},
            {"export -o", {"export", "@/in.dat", "-o", "@/T"}, "out.json"},
            {"csv-export -o", {"csv-export", "@/in.dat", "-o", "@/T"}, "out.csv"},
            {"csv-import -o", {"csv-import", "@/in.csv", "@/in.dat", "-o", "@/T"}, "out.dat"},
            {"sheet -o", {"sheet", "@/in.dat", "-o", "@/T"}, "out.html"},
            {"beep -o", {"beep", "@/in.dat", "1", "-o", "@/T"}, "out.wav"},
        };
        for (const auto &c : commands)
            for (const char *kind : {"fifo", "socket", "link to fifo"})
                QTest::addRow("%s, %s", c.name, kind) << c.args << QString(c.target) << QString(kind);
    }
    void writersRefuseWhatIsNotAFile()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, target);
        QFETCH(QString, kind);
        QTemporaryDir scratch;
        const QString at = scratch.path();
        QVERIFY(makeInputs(at));
        QString node = at + '/' + target;
        if (kind == "link to fifo") {
            node = at + "/elsewhere";
            QVERIFY(QFile::link(node, at + '/' + target));
        }
        const QString made = kind == "socket" ? "socket" : "fifo";
        QVERIFY(vl::test::makeNode(node, made));
        const QStringList before = QDir(at).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
        for (QString &a : args) a.replace("@", at).replace("/T", '/' + target);

        const Run r = cli(args);
        QVERIFY2(r.code > 0, r.err.constData());
        QVERIFY2(r.err.contains("not a regular file"), r.err.constData());
        QCOMPARE(vl::test::nodeKind(node), made);
        QCOMPARE(QDir(at).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot), before);
    }

    // A pair's channel file is named from a data file name ending in ".dat";
    // "radio" would make "rafre". Such a name is refused, nothing is written.
    void pairNameWithoutDatIsRefused_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::newRow("new") << QStringList{"new", "@/radio"};
        QTest::newRow("import") << QStringList{"import", "@/in.json", "@/radio"};
        QTest::newRow("csv-import") << QStringList{"csv-import", "@/in.csv", "@/in.dat", "-o", "@/radio.txt"};
    }
    void pairNameWithoutDatIsRefused()
    {
        QFETCH(QStringList, args);
        QTemporaryDir scratch;
        const QString at = scratch.path();
        QVERIFY(makeInputs(at));
        const QStringList before = QDir(at).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
        for (QString &a : args) a.replace("@", at);
        const Run r = cli(args);
        QCOMPARE(r.code, 1);
        QVERIFY2(r.err.contains("ends in .dat"), r.err.constData());
        QCOMPARE(QDir(at).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
    }

    void importRejectsTamperedCounts()
    {
        QCOMPARE(cli({"new", path("c.dat")}).code, 0);
        QCOMPARE(cli({"export", path("c.dat"), "-o", path("c.json")}).code, 0);
        QByteArray json = readFile(path("c.json"));
        // One channel count no longer matches its channel list.
        const int at = int(json.indexOf("\"ChannelCount\""));
        QVERIFY(at > 0);
        const int seven = int(json.indexOf("7", at));
        json[seven] = '8';
        QVERIFY(writeFile(path("c2.json"), json));
        const Run r = cli({"import", path("c2.json"), path("c2.dat")});
        QCOMPARE(r.code, 1);
        QVERIFY(r.err.contains("ChannelCount"));
        QVERIFY(!QFileInfo::exists(path("c2.dat")));
    }

    // check: one channel in HF group A against the plans named; the exit
    // code says whether there was a warning, --json parses and names the rule.
    void checkPlans_data()
    {
        QTest::addColumn<QString>("mhz");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QStringList>("plans");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("rule"); // of the first finding; empty: none
        QTest::newRow("FM 28.050 region 1") << "28.0500" << int(vl::ModeFMIndex) << QStringList{"iaru-r1"} << 1 << "mode";
        QTest::newRow("FM 29.640 without shift") << "29.6400" << int(vl::ModeFMIndex) << QStringList{"iaru-r2"} << 1 << "repeater";
        QTest::newRow("28.600 technician") << "28.6000" << int(vl::ModeUSBIndex) << QStringList{"us-technician"} << 1 << "transmit";
        QTest::newRow("AM 27.185 us cb") << "27.1850" << int(vl::ModeAMIndex) << QStringList{"us-cb"} << 0 << "";
        QTest::newRow("AM 27.190 us cb") << "27.1900" << int(vl::ModeAMIndex) << QStringList{"us-cb"} << 1 << "outside";
        QTest::newRow("default plans") << "27.1850" << int(vl::ModeFMIndex) << QStringList{} << 0 << "";
    }

    void checkPlans()
    {
        QFETCH(QString, mhz);
        QFETCH(int, mode);
        QFETCH(QStringList, plans);
        QFETCH(int, code);
        QFETCH(QString, rule);
        vl::RadioDocument doc;
        vl::BuildNewDocument(doc, QString());
        for (int b = 0; b < vl::kBanks; ++b)
            for (int g = 1; g <= vl::kGroups; ++g) doc.rec.ChannelCount(b, g) = 0;
        const int slot = vl::AppendChannel(doc, 3, 0, 1, mhz);
        doc.channels.at(0, slot, 1).ChannelMode = vl::I16(mode);
        QVERIFY(vl::WriteDataPair(path("plan.dat"), doc.rec, doc.channels));
        QStringList args{"check", path("plan.dat")};
        for (const QString &p : plans) args << "--plan" << p;
        Run r = cli(args);
        QCOMPARE(r.code, code);
        QVERIFY(r.out.contains(code ? "1 warning(s)" : "0 warning(s)"));
        r = cli(args << "--json");
        QCOMPARE(r.code, code);
        QJsonParseError e;
        const QJsonObject o = QJsonDocument::fromJson(r.out, &e).object();
        QCOMPARE(e.error, QJsonParseError::NoError);
        const QJsonArray findings = o.value("findings").toArray();
        QCOMPARE(o.value("warnings").toInt(), code);
        QCOMPARE(findings.isEmpty() ? QString() : findings[0].toObject().value("rule").toString(), rule);
        if (!findings.isEmpty()) {
            QCOMPARE(findings[0].toObject().value("place").toString(), QStringLiteral("HF A 3"));
            QVERIFY(!findings[0].toObject().value("source").toString().isEmpty() || rule == "outside");
        }
    }

    // A new document is all factory channels: one line sums them up, the
    // whole output fits a screen; --all lists them one line per finding
    // over many channels; --json keeps one entry per channel with its group.
    void checkNewDocument()
    {
        QCOMPARE(cli({"new", path("n.dat")}).code, 0);
        Run r = cli({"check", path("n.dat"), "--plan", "iaru-r1", "--plan", "iaru-r2"});
        QCOMPARE(r.code, 0);
        QVERIFY2(r.out.count('\n') <= 24, r.out.constData());
        QVERIFY2(r.out.contains("0 warning(s)"), r.out.constData());
        QVERIFY2(r.out.contains("factory channels"), r.out.constData());

        r = cli({"check", path("n.dat"), "--plan", "iaru-r1", "--plan", "iaru-r2", "--all"});
        QCOMPARE(r.code, 1);
        QVERIFY2(r.out.count('\n') <= 60, r.out.constData());
        QVERIFY2(r.out.contains("channel 41, 26 channels"), r.out.constData());

        r = cli({"check", path("n.dat"), "--plan", "iaru-r1", "--json", "--all"});
        QCOMPARE(r.code, 1);
        const QJsonObject o = QJsonDocument::fromJson(r.out).object();
        const QJsonArray findings = o.value("findings").toArray();
        QCOMPARE(findings.size(), o.value("factoryFindings").toInt());
        QSet<int> keys;
        for (const QJsonValue &v : findings) {
            QVERIFY(v.toObject().value("factory").toBool());
            keys.insert(v.toObject().value("groupKey").toInt(-1));
        }
        QVERIFY(keys.size() > 1 && keys.size() < findings.size() / 4);
        QVERIFY(!keys.contains(-1));
        r = cli({"check", path("n.dat"), "--plan", "iaru-r1", "--json"});
        QCOMPARE(r.code, 0);
        QVERIFY(QJsonDocument::fromJson(r.out).object().value("findings").toArray().isEmpty());
    }

    void checkRefusesUnknownPlan()
    {
        QVERIFY(cli({"new", path("p.dat")}).code == 0);
        const Run r = cli({"check", path("p.dat"), "--plan", "iaru-r9"});
        QCOMPARE(r.code, 2);
        QVERIFY(r.err.contains("iaru-r9"));
    }

    // plans lists every installed plan with its source; a user's own file joins them.
    void plansListsSources()
    {
        const QString own = qEnvironmentVariable("XDG_CONFIG_HOME") + "/vl6200/plans/club.json";
        const QByteArray club = "{\"title\":\"Club net\",\"kind\":\"channels\",\"source\":{\"document\":\"Club list\","
                                "\"issuer\":\"Club\",\"date\":\"2026\",\"url\":\"https://club.example\"},"
                                "\"segments\":[{\"channel\":1,\"mhz\":29.6,\"modes\":[\"FM\"]}]}";
        QVERIFY(vl::test::writeFile(own, club));
        const Run r = cli({"plans"});
        QFile::remove(own);
        QCOMPARE(r.code, 0);
        for (const char *name : {"iaru-r1", "iaru-r2", "iaru-r3", "us-technician", "us-general", "us-cb", "cept-cb", "uk-cb", "club"})
            QVERIFY2(r.out.contains(QByteArray("\n") + name + " ") || r.out.startsWith(QByteArray(name) + " "), name);
        QVERIFY(r.out.contains("47 CFR Part 97"));
        QVERIFY(r.out.contains("https://club.example"));
    }
};

QTEST_GUILESS_MAIN(TestCli)
#include "test_cli.moc"
