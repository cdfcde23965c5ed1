// Channel lists as CSV: our columns and the CHIRP dialect, in process and
// through vl6200-cli csv-export / csv-import, and a round trip through a
// real spreadsheet program where one is installed.
#include "common/RandomDocument.h"
#include "common/TestIo.h"
#include "document/ChannelCsv.h"
#include "document/ChirpCsv.h"
#include "document/ModFreFile.h"
#include "document/ModFun.h"
#include "document/ModInitV.h"
#include "document/ModToneTable.h"

#include <QtTest>
#include <random>

using namespace vl;
using vl::test::randomDocument;
using vl::test::storedText;

using vl::test::Run;
using vl::test::cli;
using vl::test::writeFile;
using vl::test::readFile;

namespace {

const QByteArray kChirpHeader = "Location,Name,Frequency,Duplex,Offset,Tone,rToneFreq,cToneFreq,DtcsCode,DtcsPolarity,"
                                "RxDtcsCode,CrossMode,Mode,TStep,Skip,Power,Comment,URCALL,RPT1CALL,RPT2CALL,DVCODE\r\n";
// Written by hand: a 10-metre simplex channel, a "+" repeater with a tone,
// TSQL, DTCS, DTCS with a reversed receive code, Cross Tone->DTCS and a 2-metre repeater.
const QByteArray kChirpFixture = kChirpHeader
    + "1,Calling,28.400000,,0.000000,,88.5,88.5,023,NN,023,Tone->Tone,USB,5.00,S,50W,,,,,\r\n"
      "2,Rptr,29.520000,+,0.100000,Tone,88.5,88.5,023,NN,023,Tone->Tone,FM,5.00,,50W,,,,,\r\n"
      "3,Tsql,29.600000,,0.000000,TSQL,88.5,100.0,023,NN,023,Tone->Tone,NFM,5.00,,50W,,,,,\r\n"
      "4,Dcs,28.500000,,0.000000,DTCS,88.5,88.5,023,NN,023,Tone->Tone,FM,5.00,,50W,,,,,\r\n"
      "5,DcsR,29.660000,-,0.100000,DTCS,88.5,88.5,047,NR,047,Tone->Tone,FM,5.00,,50W,,,,,\r\n"
      "6,Cross,28.300000,,0.000000,Cross,67.0,88.5,023,NN,754,Tone->DTCS,FM,5.00,,50W,,,,,\r\n"
      "7,2m,146.520000,+,0.600000,,88.5,88.5,023,NN,023,Tone->Tone,FM,5.00,,50W,,,,,\r\n";

ChannelRecord fixtureChannel(int no, const char *rx, const char *tx, int mode, int rxTone, int txTone, int scan,
                             int shiftOn, int direction)
{
    ChannelRecord c;
    c.ChannelNo = I16(no);
    c.ChannelUsed = 1;
    c.ScanAdd = I16(scan);
    c.RxFreq = rx;
    c.RxFreqCopy = rx;
    c.TxFreq = tx;
    c.ChannelMode = I16(mode);
    c.RxTone = I16(rxTone);
    c.TxTone = I16(txTone);
    c.ToneOn = I16(rxTone || txTone);
    c.RxToneKind = I16(rxTone == 0 ? 0 : rxTone <= 38 ? 1 : 2);
    c.TxToneKind = I16(txTone == 0 ? 0 : txTone <= 38 ? 1 : 2);
    c.NbAnl = 1;
    c.RogerPattern = 1;
    c.ShiftOn = I16(shiftOn);
    c.ShiftDirection = I16(direction);
    c.PublicChannel = 1;
    return c;
}

void compareChannels(const DocumentRecord &ra, const ChannelTable &ta, const DocumentRecord &rb, const ChannelTable &tb)
{
    for (int b = 0; b < kBanks; ++b)
        for (int g = 1; g <= kGroups; ++g) {
            QCOMPARE(rb.ChannelCount(b, g), ra.ChannelCount(b, g));
            for (int s = 1; s <= ra.ChannelCount(b, g); ++s)
                if (!(tb.at(b, s, g) == ta.at(b, s, g)))
                    QFAIL(qPrintable(QStringLiteral("bank %1 group %2 slot %3 differs").arg(b).arg(g).arg(s)));
        }
}

// ---- the rules a CHIRP reader applies to a file, written from its reader

const QStringList kChirpColumns = {"Location", "Name",     "Frequency", "Duplex",   "Offset", "Tone",   "rToneFreq",
                                   "cToneFreq", "DtcsCode", "DtcsPolarity", "RxDtcsCode", "CrossMode", "Mode", "TStep",
                                   "Skip",     "Power",    "Comment",   "URCALL",   "RPT1CALL", "RPT2CALL", "DVCODE"};
const QStringList kChirpTones = {"67.0",  "69.3",  "71.9",  "74.4",  "77.0",  "79.7",  "82.5",  "85.4",  "88.5",  "91.5",
                                 "94.8",  "97.4",  "100.0", "103.5", "107.2", "110.9", "114.8", "118.8", "123.0", "127.3",
                                 "131.8", "136.5", "141.3", "146.2", "151.4", "156.7", "159.8", "162.2", "165.5", "167.9",
                                 "171.3", "173.8", "177.3", "179.9", "183.5", "186.2", "189.9", "192.8", "196.6", "199.5",
                                 "203.5", "206.5", "210.7", "218.1", "225.7", "229.1", "233.6", "241.8", "250.3", "254.1",
                                 "56.0",  "57.0",  "58.0",  "59.0",  "60.0",  "61.0",  "62.0",  "62.5",  "63.0",  "64.0"};
const QStringList kChirpToneModes = {"", "Tone", "TSQL", "DTCS", "DTCS-R", "TSQL-R", "Cross"};
const QStringList kChirpCrossModes = {"Tone->Tone", "DTCS->", "->DTCS", "Tone->DTCS", "DTCS->Tone", "->Tone", "DTCS->DTCS", "Tone->"};
const QStringList kChirpModes = {"WFM", "FM",  "NFM", "AM",  "NAM", "DV",    "USB",   "LSB", "CW",   "RTTY", "DIG",
                                 "PKT", "NCW", "NCWR", "CWR", "P25", "Auto", "RTTYR", "FSK", "FSKR", "DMR"};

// A frequency as the reader parses it: MHz digits, a point, at most six decimals.
bool chirpFrequency(const QString &t)
{
    static const QRegularExpression re(QStringLiteral("^\\d*(\\.\\d{0,6})?$"));
    return t.trimmed().isEmpty() || re.match(t.trimmed()).hasMatch();
}
bool chirpInt(const QString &t, bool emptyOk)
{
    static const QRegularExpression re(QStringLiteral("^\\s*[+-]?\\d+\\s*$"));
    return (emptyOk && t.isEmpty()) || re.match(t).hasMatch();
}
bool chirpFloat(const QString &t)
{
    bool ok = false;
    t.trimmed().toDouble(&ok);
    return ok;
}

// Every complaint a CHIRP reader would make, "line: reason"; empty when it takes every row.
QStringList chirpReaderComplaints(const QByteArray &file)
{
    QList<CsvRecord> records;
    QString error;
    if (!ParseCsv(file, records, error)) return {error};
    QStringList out;
    const CsvRecord *header = nullptr;
    static const QRegularExpression power(QStringLiteral("^\\s*[0-9.]+\\s*[mk]?W\\s*$"));
    for (const CsvRecord &r : records) {
        if (r.fields.value(0).startsWith('#')) continue;
        if (!header) {
            header = &r;
            if (r.fields != kChirpColumns) out << QStringLiteral("%1: header %2").arg(r.line).arg(r.fields.join(','));
            continue;
        }
        if (r.fields.size() < header->fields.size()) {
            out << QStringLiteral("%1: column number mismatch").arg(r.line);
            continue;
        }
        auto f = [&](const char *name) { return r.fields.value(int(header->fields.indexOf(QLatin1String(name)))); };
        auto check = [&](bool ok, const char *what) {
            if (!ok) out << QStringLiteral("%1: %2").arg(r.line).arg(QLatin1String(what));
        };
        check(chirpInt(f("Location"), false), "Location");
        check(chirpFrequency(f("Frequency")) && !f("Frequency").trimmed().isEmpty(), "Frequency");
        check(QStringList({"", "+", "-", "split", "off"}).contains(f("Duplex")), "Duplex");
        check(chirpFrequency(f("Offset")), "Offset");
        check(kChirpToneModes.contains(f("Tone")), "Tone");
        check(chirpFloat(f("rToneFreq")) && kChirpTones.contains(QString::number(f("rToneFreq").toDouble(), 'f', 1)), "rToneFreq");
        check(chirpFloat(f("cToneFreq")) && kChirpTones.contains(QString::number(f("cToneFreq").toDouble(), 'f', 1)), "cToneFreq");
        for (const char *dtcs : {"DtcsCode", "RxDtcsCode"}) {
            const QString v = f(dtcs);
            check(chirpInt(v, true) && (v.isEmpty() || (v.toInt() <= 777 && !v.contains('8') && !v.contains('9'))), dtcs);
        }
        check(QStringList({"NN", "NR", "RN", "RR"}).contains(f("DtcsPolarity")), "DtcsPolarity");
        check(kChirpCrossModes.contains(f("CrossMode")), "CrossMode");
        check(kChirpModes.contains(f("Mode")), "Mode");
        check(chirpFloat(f("TStep")), "TStep");
        check(QStringList({"", "S", "P"}).contains(f("Skip")), "Skip");
        check(power.match(f("Power")).hasMatch(), "Invalid power specification");
    }
    if (!header) out << QStringLiteral("no header");
    return out;
}

// A planned row as the test tables write it: "number rx tx shift rxTone/txTone".
QString brief(const ChannelRow &r)
{
    const ChannelRecord &c = r.ch;
    const QString shift = c.ShiftOn == 0 ? QStringLiteral("0") : c.ShiftDirection == 2 ? QStringLiteral("-") : QStringLiteral("+");
    return QStringLiteral("%1 %2 %3 %4 %5/%6")
        .arg(c.ChannelNo)
        .arg(TrimNul(c.RxFreq.str()).trimmed(), TrimNul(c.TxFreq.str()).trimmed(), shift)
        .arg(c.RxTone)
        .arg(c.TxTone);
}

} // namespace

class TestChannelCsv : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    QString path(const QString &n) const { return dir.filePath(n); }

private slots:
    void rfc4180_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QList<int>>("lines");
        QTest::addColumn<QList<QStringList>>("fields");
        QTest::newRow("plain, LF, no final break") << QByteArray("a,b\nc,d") << QList<int>{1, 2}
                                                   << QList<QStringList>{{"a", "b"}, {"c", "d"}};
        QTest::newRow("quoted comma, doubled quote, CRLF") << QByteArray("\"x,y\",\"say \"\"hi\"\"\"\r\n,\r\n")
                                                          << QList<int>{1, 2}
                                                          << QList<QStringList>{{"x,y", "say \"hi\""}, {"", ""}};
        QTest::newRow("line break inside quotes counts, blank line skipped")
            << QByteArray("\xEF\xBB\xBF\"one\ntwo\",3\n\nz\n") << QList<int>{1, 4}
            << QList<QStringList>{{"one\ntwo", "3"}, {"z"}};
        // Written bare, a record of one empty field would be a blank line: no record.
        QTest::newRow("one empty quoted field") << QByteArray("\"\"") << QList<int>{1} << QList<QStringList>{{""}};
        QTest::newRow("UTF-8") << QByteArray("\xC3\xA4,\xE4\xB8\xAD\n") << QList<int>{1}
                               << QList<QStringList>{{QString::fromUtf8("\xC3\xA4"), QString::fromUtf8("\xE4\xB8\xAD")}};
    }
    void rfc4180()
    {
        QFETCH(QByteArray, text);
        QFETCH(QList<int>, lines);
        QFETCH(QList<QStringList>, fields);
        QList<CsvRecord> records;
        QString error;
        QVERIFY2(ParseCsv(text, records, error), qPrintable(error));
        QCOMPARE(records.size(), lines.size());
        for (int i = 0; i < records.size(); ++i) {
            QCOMPARE(records[i].line, lines[i]);
            QCOMPARE(records[i].fields, fields[i]);
        }
        // What we write reads back the same.
        QList<QStringList> rows = fields;
        rows << QStringList{" edge ", "\r\n", ""};
        QVERIFY(ParseCsv(WriteCsv(rows), records, error));
        QCOMPARE(records.size(), rows.size());
        for (int i = 0; i < rows.size(); ++i) QCOMPARE(records[i].fields, rows[i]);
    }

    void brokenQuoting()
    {
        QList<CsvRecord> records;
        QString error;
        QVERIFY(!ParseCsv("a,b\nc,\"open\n", records, error));
        QCOMPARE(error, QStringLiteral("line 2, column 2: quote not closed"));
        QVERIFY(!ParseCsv("\"a\"b\n", records, error));
        QCOMPARE(error, QStringLiteral("line 1, column 1: text after a closing quote"));
    }

    // A field far longer than any channel needs is kept cut, so an error
    // that quotes it stays short; an unclosed quote reaching the end of a
    // large file gives the one short error.
    void longFieldsAreCutInRecordsAndErrors_data()
    {
        QTest::addColumn<QByteArray>("field");
        const QByteArray huge(4 * 1024 * 1024, 'x');
        QTest::newRow("plain") << huge;
        QTest::newRow("quoted") << "\"" + huge + "\"";
    }
    void longFieldsAreCutInRecordsAndErrors()
    {
        QFETCH(QByteArray, field);
        QList<CsvRecord> records;
        QString error;
        QVERIFY(ParseCsv("a," + field + ",b\n", records, error));
        QCOMPARE(records.size(), 1);
        QCOMPARE(records[0].fields.size(), 3);
        QCOMPARE(records[0].fields[1], QString(kCsvFieldKept, 'x') + QChar(0x2026));
        QCOMPARE(records[0].fields[2], QStringLiteral("b"));

        RadioDocument doc;
        BuildNewDocument(doc, QString());
        const CsvImportResult r = ImportChannelCsv(doc, "Bank,Group,Channel,RxMHz\nHAM,A,1," + field + "\n");
        QCOMPARE(r.errors.size(), 1);
        QVERIFY2(r.errors[0].size() < kCsvFieldKept + 100, qPrintable(r.errors[0].left(300)));

        QVERIFY(!ParseCsv("a,\"" + QByteArray(4 * 1024 * 1024, 'y'), records, error));
        QCOMPARE(error, QStringLiteral("line 1, column 2: quote not closed"));
    }

    void exportShowsWhatTheWindowShows()
    {
        RadioDocument doc;
        BuildNewDocument(doc, QString());
        ChannelRecord c = fixtureChannel(7, "2812345", "", 2, 1, 142, 0, 1, 2);
        c.RogerOn = 1;
        c.RogerPattern = 3;
        doc.channels.at(1, 1, 2) = c;
        doc.rec.ChannelCount(1, 2) = 1;
        QList<CsvRecord> records;
        QString error;
        QVERIFY(ParseCsv(ExportChannelCsv(doc), records, error));
        QCOMPARE(records[0].fields.join(','), QStringLiteral("Bank,Group,Channel,RxMHz,TxMHz,Mode,RxTone,TxTone,Scan,"
                                                             "BusyLock,Shift,ShiftDirection,Public,HiCut,NbAnl,Echo,"
                                                             "Plus10k,Roger,ToneOn,RogerPattern"));
        const auto row = std::find_if(records.begin(), records.end(),
                                      [](const CsvRecord &r) { return r.fields.value(0) == "HAM" && r.fields.value(1) == "B"; });
        QVERIFY(row != records.end());
        QCOMPARE(row->fields.join(','), QStringLiteral("HAM,B,7,28.12345,,USB,C_001(67.0Hz),D_104(754N),Off,Off,On,-,On,"
                                                       "Off,On,Off,Off,3,On,3"));
    }

    // Random valid documents through csv-export and csv-import into a new
    // document: every group is named, so every table comes back.
    void cliRoundTripOfRandomDocuments_data()
    {
        QTest::addColumn<quint32>("seed");
        for (quint32 s : {1u, 2u, 3u}) QTest::newRow(qPrintable(QStringLiteral("seed %1").arg(s))) << s;
    }
    void cliRoundTripOfRandomDocuments()
    {
        QFETCH(quint32, seed);
        const RadioDocument doc = randomDocument(seed);
        QVERIFY(WriteDataPair(path("rand.dat"), doc.rec, doc.channels));
        QCOMPARE(cli({"new", path("blank.dat")}).code, 0);
        QCOMPARE(cli({"csv-export", path("rand.dat"), "-o", path("rand.csv")}).code, 0);
        const Run r = cli({"csv-import", path("rand.csv"), path("blank.dat"), "-o", path("back.dat")});
        QVERIFY2(r.code == 0, r.err.constData());
        DocumentRecord rec;
        ChannelTable table;
        QCOMPARE(ReadDataPair(path("back.dat"), rec, table), PairError::None);
        compareChannels(doc.rec, doc.channels, rec, table);
    }

    void importReplacesOnlyTheNamedGroups()
    {
        RadioDocument doc = randomDocument(9);
        const RadioDocument before = doc;
        const CsvImportResult r = ImportChannelCsv(doc, "Channel,RxMHz,Group,Bank\n3,28.2,B,HAM\n1,28.3,B,HAM\n");
        QVERIFY2(r.ok(), qPrintable(r.errors.join('\n')));
        QCOMPARE(r.channels, 2);
        QCOMPARE(r.groups, 1);
        QCOMPARE(int(doc.rec.ChannelCount(1, 2)), 2);
        QCOMPARE(int(doc.channels.at(1, 1, 2).ChannelNo), 3);
        QCOMPARE(TrimNul(doc.channels.at(1, 1, 2).RxFreq), QStringLiteral("28200000"));
        QCOMPARE(int(doc.channels.at(1, 2, 2).NbAnl), 1); // a column left out keeps a new channel's setting
        QVERIFY(TrimNul(doc.channels.at(1, 1, 2).TxFreq).isEmpty());
        for (int b = 0; b < kBanks; ++b)
            for (int g = 1; g <= kGroups; ++g) {
                if (b == 1 && g == 2) continue;
                QCOMPARE(doc.rec.ChannelCount(b, g), before.rec.ChannelCount(b, g));
                for (int s = 1; s <= before.rec.ChannelCount(b, g); ++s)
                    QVERIFY(doc.channels.at(b, s, g) == before.channels.at(b, s, g));
            }
        // The group's references name channels that exist.
        const int work = doc.rec.Setup.WorkChannel(1, 2);
        QVERIFY(work == 1 || work == 3);
    }

    void badRowsChangeNothing_data()
    {
        QTest::addColumn<QByteArray>("csv");
        QTest::addColumn<QString>("message");
        const QByteArray h = "Bank,Group,Channel,RxMHz,TxMHz,Mode,RxTone,TxTone,Roger\n";
        QTest::newRow("out of range") << h + "HAM,A,1,29.8000,,FM,Off,Off,Off\n"
                                      << "line 2, column RxMHz: 29.8000 is outside the HAM range 28.0000 - 29.7000 MHz";
        QTest::newRow("transmit out of range")
            << h + "HF,C,1,24.7150,24.7,FM,Off,Off,Off\n"
            << "line 2, column TxMHz: 24.7 is outside the HF range 24.7150 - 30.1050 MHz";
        QTest::newRow("CW is no channel mode") << h + "HAM,A,1,28.1000,,CW,Off,Off,Off\n"
                                               << "line 2, column Mode: mode \"CW\" is not one of the enabled modes FM/AM/USB/LSB/PA here";
        QTest::newRow("wrong tone name") << h + "HAM,A,1,28.1000,,FM,C_001(67.5Hz),Off,Off\n"
                                         << "line 2, column RxTone: \"C_001(67.5Hz)\" is no tone of the QT or DQT table";
        QTest::newRow("channel 61 in an ordinary group")
            << h + "HAM,A,61,28.1000,,FM,Off,Off,Off\n" << "line 2, column Channel: channel \"61\" is outside 1..60 of group A";
        QTest::newRow("second channel in VFO") << h + "HF,VFO,2,28.1000,,FM,Off,Off,Off\n"
                                               << "line 2, column Channel: channel \"2\" is outside 1..1 of group VFO";
        QTest::newRow("duplicate number")
            << h + "HAM,A,5,28.1000,,FM,Off,Off,Off\nHAM,B,5,28.1000,,FM,Off,Off,Off\nham,a,5,28.2,,FM,Off,Off,Off\n"
            << "line 4, column Channel: channel 5 of HAM A is already on line 2";
        QTest::newRow("unknown mode") << h + "HAM,A,1,28.1000,,FMX,Off,Off,Off\n"
                                      << "line 2, column Mode: mode \"FMX\" is not one of the enabled modes FM/AM/USB/LSB/PA here";
        QTest::newRow("no such roger pattern") << h + "HAM,A,1,28.1000,,FM,Off,Off,9\n"
                                               << "line 2, column Roger: \"9\" is neither Off nor a valid roger-beep pattern";
        QTest::newRow("unknown group") << h + "HAM,K,1,28.1000,,FM,Off,Off,Off\n"
                                       << "line 2, column Group: the HAM bank has no group \"K\"";
        QTest::newRow("unknown column") << QByteArray("Bank,Group,Channel,RxMHz,Colour\nHAM,A,1,28.1,red\n")
                                        << "line 1, column Colour: unknown column";
        QTest::newRow("missing header") << QByteArray("HAM,A,1,28.1000\n")
                                        << "line 1, column 1: no header row; the first row names the columns";
        QTest::newRow("required column missing") << QByteArray("Bank,Group,RxMHz\nHAM,A,28.1\n")
                                                 << "line 1, column Channel: required column missing";
        QTest::newRow("short row") << h + "HAM,A,1,28.1000\n" << "line 2, column TxMHz: missing (the row ends before it)";
    }
    void badRowsChangeNothing()
    {
        QFETCH(QByteArray, csv);
        QFETCH(QString, message);
        // Rows that are fine in the same file are not imported either.
        RadioDocument doc = randomDocument(4);
        const RadioDocument before = doc;
        const CsvImportResult r = ImportChannelCsv(doc, csv);
        QVERIFY(!r.ok());
        QVERIFY2(r.errors.first().startsWith(message), qPrintable(r.errors.join('\n')));
        QVERIFY(doc.channels == before.channels);
        QVERIFY(doc.rec == before.rec);

        QVERIFY(writeFile(path("bad.csv"), csv));
        QCOMPARE(cli({"new", path("base.dat")}).code, 0);
        QFile::remove(path("out.dat"));
        const Run run = cli({"csv-import", path("bad.csv"), path("base.dat"), "-o", path("out.dat")});
        QCOMPARE(run.code, 1);
        QVERIFY2(run.err.contains(message.toUtf8()), run.err.constData());
        QVERIFY(!QFile::exists(path("out.dat")));
        QVERIFY(!QFile::exists(path("out.fre")));
    }

    // What a radio read holds comes back from our own file into the same
    // document unchanged, also where the window would not offer the value.
    void ownCsvKeepsWhatTheRadioHolds_data()
    {
        QTest::addColumn<int>("change");
        QTest::addColumn<QStringList>("warnings");
        QTest::newRow("no transmit frequency as zeros") << 1 << QStringList();
        QTest::newRow("no transmit frequency as eight F") << 2 << QStringList();
        QTest::newRow("tones kept while the tone switch is off") << 3 << QStringList();
        QTest::newRow("roger pattern kept while the roger beep is off") << 4 << QStringList();
        QTest::newRow("shift direction bits 0") << 5 << QStringList();
        QTest::newRow("a mode the options switch off") << 6 << QStringList();
        QTest::newRow("a roger pattern switched off") << 7 << QStringList();
        QTest::newRow("a mode byte no list has") << 8 << QStringList();
        QTest::newRow("a 10 Hz digit") << 9 << QStringList();
        QTest::newRow("a roger pattern of no pattern") << 10 << QStringList();
    }
    void ownCsvKeepsWhatTheRadioHolds()
    {
        QFETCH(int, change);
        QFETCH(QStringList, warnings);
        RadioDocument doc;
        BuildNewDocument(doc, QString());
        for (int bank = 0; bank < kBanks; ++bank)
            for (int group = 1; group <= kGroups; ++group) doc.rec.ChannelCount(bank, group) = 0;
        ChannelRecord c = fixtureChannel(5, "28123400", "28223400", 0, 3, 0, 1, 0, 1);
        switch (change) {
        case 1: c.TxFreq = "00000000"; break;
        case 2: c.TxFreq = "FFFFFFFF"; break;
        case 3: c.ToneOn = 0; c.TxTone = 39; c.TxToneKind = 2; break;
        case 4: c.RogerOn = 0; c.RogerPattern = 12; break;
        case 5: c.ShiftDirection = 0; break;
        case 6: c.ChannelMode = 2; doc.rec.Setup.ModeUSB = 0; break;
        case 7: c.RogerOn = 1; c.RogerPattern = 7; break;
        case 8: c.ChannelMode = 7; break;
        case 9: c.RxFreq = "28123450"; break;
        case 10: c.RogerOn = 1; c.RogerPattern = 0; break;
        }
        doc.channels.at(1, 1, 3) = c;
        doc.rec.ChannelCount(1, 3) = 1;
        const QByteArray file = ExportChannelCsv(doc);
        QVERIFY2(!file.contains("00.0000"), file.constData());
        RadioDocument back = doc;
        const CsvImportResult r = ImportChannelCsv(back, file);
        QVERIFY2(r.ok(), qPrintable(r.errors.join('\n')));
        QCOMPARE(r.warnings, warnings);
        QCOMPARE(TrimNul(back.channels.at(1, 1, 3).TxFreq.str()), TrimNul(c.TxFreq.str()));
        QVERIFY(back.channels.at(1, 1, 3) == c);
    }

    // Into another document the window's rules hold: a value it would not
    // offer is moved as the option and roger-beep windows move it, and said;
    // a frequency finer than the radio's 100 Hz step is rounded, and said.
    void anotherDocumentGetsWhatTheWindowsOffer_data()
    {
        QTest::addColumn<QByteArray>("row");
        QTest::addColumn<QString>("warning");
        QTest::addColumn<QString>("rx");
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("roger"); // 0: off
        QTest::newRow("a mode switched off") << QByteArray("HAM,A,1,28.1000,,USB,Off") << "column Mode: mode USB is not offered here; moved to FM"
                                             << "28100000" << 0 << 0;
        QTest::newRow("PA in the memory group") << QByteArray("HAM,MEM,1,28.1000,,PA,Off") << "column Mode: mode PA is not offered here; moved to FM"
                                                << "28100000" << 0 << 0;
        QTest::newRow("a roger pattern switched off") << QByteArray("HAM,A,1,28.1000,,FM,7") << "column Roger: roger-beep pattern 7 is switched off; moved to 1"
                                                      << "28100000" << 0 << 1;
        QTest::newRow("finer than 100 Hz, up") << QByteArray("HAM,A,1,28.00625,,FM,Off")
                                               << "column RxMHz: 28.00625 is rounded to 28.0063 MHz, the radio's 100 Hz step"
                                               << "28006300" << 0 << 0;
        QTest::newRow("finer than 100 Hz, down") << QByteArray("HAM,A,1,28.51458,,FM,Off")
                                                 << "column RxMHz: 28.51458 is rounded to 28.5146 MHz, the radio's 100 Hz step"
                                                 << "28514600" << 0 << 0;
    }
    void anotherDocumentGetsWhatTheWindowsOffer()
    {
        QFETCH(QByteArray, row);
        QFETCH(QString, warning);
        QFETCH(QString, rx);
        QFETCH(int, mode);
        QFETCH(int, roger);
        RadioDocument doc;
        BuildNewDocument(doc, QString());
        doc.rec.Setup.ModeUSB = 0;
        const CsvImportResult r = ImportChannelCsv(doc, "Bank,Group,Channel,RxMHz,TxMHz,Mode,Roger\n" + row + "\n");
        QVERIFY2(r.ok(), qPrintable(r.errors.join('\n')));
        QCOMPARE(r.warnings, QStringList{"line 2, " + warning});
        const int group = GroupNumber(1, QString::fromLatin1(row.split(',')[1]));
        const ChannelRecord &c = doc.channels.at(1, 1, group);
        QCOMPARE(TrimNul(c.RxFreq.str()), rx);
        QCOMPARE(int(c.ChannelMode), mode);
        QCOMPARE(c.RogerOn ? int(c.RogerPattern) : 0, roger);
        // The file exported again carries the moved values and comes back as it is.
        RadioDocument again = doc;
        const CsvImportResult back = ImportChannelCsv(again, ExportChannelCsv(doc));
        QVERIFY(back.ok() && back.warnings.isEmpty());
        QVERIFY(again.channels == doc.channels);
    }

    // Every value moved is listed: the first ones, then how many more.
    void everyMovedValueIsListed()
    {
        RadioDocument doc;
        BuildNewDocument(doc, QString());
        doc.rec.Setup.ModeUSB = 0;
        QByteArray csv = "Bank,Group,Channel,RxMHz,Mode\n";
        for (int n = 1; n <= 99; ++n) csv += "HAM,MEM," + QByteArray::number(n) + ",28.1000,USB\n";
        for (int n = 1; n <= 51; ++n) csv += "HF,MEM," + QByteArray::number(n) + ",28.1000,USB\n";
        const CsvImportResult r = ImportChannelCsv(doc, csv);
        QVERIFY2(r.ok(), qPrintable(r.errors.join('\n')));
        QCOMPARE(r.warnings.size(), kCsvErrorsListed + 1);
        QCOMPARE(r.warnings.first(), QStringLiteral("line 2, column Mode: mode USB is not offered here; moved to FM"));
        QCOMPARE(r.warnings.last(), QStringLiteral("... and 50 more"));
    }

    // The VFO group's channels are exported as packing sends them (a new
    // document numbers them 41..46), and come back in their order.
    void vfoChannelsRoundTrip()
    {
        RadioDocument doc;
        BuildNewDocument(doc, QString());
        const int vfo = VfoGroup(1);
        QVERIFY(doc.rec.ChannelCount(1, vfo) > 1);
        const QByteArray file = ExportChannelCsv(doc);
        QVERIFY2(file.contains("\r\nHAM,VFO,46,"), file.constData());
        RadioDocument back;
        BuildNewDocument(back, QString());
        back.rec.ChannelCount(1, vfo) = 0;
        QVERIFY(ImportChannelCsv(back, file).ok());
        compareChannels(doc.rec, doc.channels, back.rec, back.channels);
    }

    // A file of many wrong rows: the first errors are kept in file order, the
    // rest only counted, and the listing says how many more there were.
    void manyErrorsKeepTheFirstAndCountTheRest_data()
    {
        QTest::addColumn<QByteArray>("row");
        QTest::addColumn<int>("rows");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("last"); // the last one kept
        QTest::addColumn<int>("more");
        QTest::addColumn<QString>("said");
        QTest::newRow("100 wrong rows") << QByteArray("HAM,A,1,99.0000\n") << 100
                                        << "line 2, column RxMHz: 99.0000 is outside the HAM range 28.0000 - 29.7000 MHz"
                                        << "line 101, column RxMHz: 99.0000 is outside the HAM range 28.0000 - 29.7000 MHz"
                                        << 0 << "";
        QTest::newRow("250 wrong rows") << QByteArray("HAM,A,1,99.0000\n") << 250
                                        << "line 2, column RxMHz: 99.0000 is outside the HAM range 28.0000 - 29.7000 MHz"
                                        << "line 101, column RxMHz: 99.0000 is outside the HAM range 28.0000 - 29.7000 MHz"
                                        << 150 << "... and 150 more";
        QTest::newRow("one channel 1,335 times") << QByteArray("HAM,A,1,28.1000\n") << 1335
                                                 << "line 3, column Channel: channel 1 of HAM A is already on line 2"
                                                 << "line 102, column Channel: channel 1 of HAM A is already on line 2"
                                                 << 1234 << "... and 1,234 more";
    }
    void manyErrorsKeepTheFirstAndCountTheRest()
    {
        QFETCH(QByteArray, row);
        QFETCH(int, rows);
        QFETCH(QString, first);
        QFETCH(QString, last);
        QFETCH(int, more);
        QFETCH(QString, said);
        const QByteArray csv = "Bank,Group,Channel,RxMHz\n" + row.repeated(rows);
        RadioDocument doc;
        BuildNewDocument(doc, QString());
        const CsvImportResult r = ImportChannelCsv(doc, csv);
        QCOMPARE(r.errors.size(), 100);
        QCOMPARE(r.errors.first(), first);
        QCOMPARE(r.errors.last(), last);
        QCOMPARE(r.moreErrors, more);
        QCOMPARE(ListedCsvErrors(r.errors, r.moreErrors).last(), said.isEmpty() ? last : said);

        QVERIFY(writeFile(path("many.csv"), csv));
        QCOMPARE(cli({"new", path("base.dat")}).code, 0);
        const Run run = cli({"csv-import", path("many.csv"), path("base.dat"), "-o", path("many.dat")});
        QCOMPARE(run.code, 1);
        QCOMPARE(run.err.count(": line "), 100);
        QCOMPARE(run.err.contains((": " + said + "\n").toUtf8()), !said.isEmpty());
    }

    // The dialect's rows a group cannot hold: the first ones by line are kept
    // (also where a later row's place made an earlier one not fit), the rest counted.
    void chirpRowsThatDoNotFitAreCounted()
    {
        QByteArray csv = "Location,Frequency,Comment\n";
        for (int k = 1; k <= 210; ++k) csv += QByteArray::number(k) + ",27.500000,\n"; // lines 2..211
        csv += "1,27.500000,HF A 1\n";                                                     // line 212: takes number 1
        RadioDocument doc;
        BuildNewDocument(doc, QString());
        const ChirpImportPlan plan = PlanChirpImport(doc, csv, 0, 1);
        QCOMPARE(plan.fatal, QStringList());
        QCOMPARE(plan.rows.size(), 60);
        QCOMPARE(plan.invalid.size(), 100);
        QCOMPARE(plan.invalid.first(), QStringLiteral("line 61, column Location: group A holds 60 channels and is full"));
        QCOMPARE(plan.invalid.last(), QStringLiteral("line 160, column Location: group A holds 60 channels and is full"));
        QCOMPARE(plan.moreInvalid, 51);
        QCOMPARE(plan.invalidCount(), 151);
    }

    void chirpFixtureIntoHamA()
    {
        RadioDocument doc;
        BuildNewDocument(doc, QString());
        const ChirpImportPlan plan = PlanChirpImport(doc, kChirpFixture, 1, 1);
        QCOMPARE(plan.fatal, QStringList());
        QCOMPARE(plan.invalid,
                 QStringList({"line 6, column DtcsPolarity: DTCS polarity \"R\" is not supported by this radio: the DQT table "
                              "holds normal (N) codes only",
                              "line 8, column Frequency: 146.520000 is outside the HAM range 28.0000 - 29.7000 MHz"}));
        ApplyChirpImport(doc, plan);
        const QList<ChannelRecord> expected = {
            fixtureChannel(1, "28400000", "28400000", 2, 0, 0, 0, 0, 1),
            fixtureChannel(2, "29520000", "29620000", 0, 0, 8, 1, 1, 1),
            fixtureChannel(3, "29600000", "29600000", 0, 12, 12, 1, 0, 1),
            fixtureChannel(4, "28500000", "28500000", 0, 39, 39, 1, 0, 1),
            fixtureChannel(6, "28300000", "28300000", 0, 142, 1, 1, 0, 1),
        };
        QCOMPARE(int(doc.rec.ChannelCount(1, 1)), expected.size());
        for (int s = 1; s <= expected.size(); ++s) QVERIFY2(doc.channels.at(1, s, 1) == expected[s - 1], qPrintable(QString::number(s)));

        // Our export puts every channel back where it was, whatever group the import aims at.
        const QByteArray exported = ExportChirpCsv(doc);
        QVERIFY(exported.startsWith(kChirpHeader));
        QVERIFY(exported.contains(",Cross,67.0,88.5,023,NN,754,Tone->DTCS,FM,5.00,,50W,HAM A 6,"));
        RadioDocument again;
        BuildNewDocument(again, QString());
        const ChirpImportPlan back = PlanChirpImport(again, exported, 0, 2);
        QVERIFY2(back.ok(), qPrintable((back.fatal + back.invalid).join('\n')));
        ApplyChirpImport(again, back);
        QCOMPARE(again.rec.ChannelCount(1, 1), doc.rec.ChannelCount(1, 1));
        for (int s = 1; s <= expected.size(); ++s) QVERIFY(again.channels.at(1, s, 1) == expected[s - 1]);
    }

    void chirpPlacement_data()
    {
        QTest::addColumn<QByteArray>("rows");
        QTest::addColumn<QList<int>>("numbers");
        QTest::newRow("by Location") << QByteArray("9,28.1\n4,28.2\n") << QList<int>{9, 4};
        QTest::newRow("Location beyond 60: in order") << QByteArray("9,28.1\n70,28.2\n") << QList<int>{1, 2};
        QTest::newRow("Location twice: in order") << QByteArray("5,28.1\n5,28.2\n") << QList<int>{1, 2};
    }
    void chirpPlacement()
    {
        QFETCH(QByteArray, rows);
        QFETCH(QList<int>, numbers);
        RadioDocument doc;
        BuildNewDocument(doc, QString());
        const ChirpImportPlan plan = PlanChirpImport(doc, "Location,Frequency,Extra\n" + rows.replace("\n", ",x\n"), 1, 3);
        QVERIFY2(plan.ok(), qPrintable((plan.fatal + plan.invalid).join('\n')));
        QCOMPARE(plan.rows.size(), numbers.size());
        for (int i = 0; i < numbers.size(); ++i) {
            QCOMPARE(plan.rows[i].group, 3);
            QCOMPARE(int(plan.rows[i].ch.ChannelNo), numbers[i]);
        }
    }

    void chirpCliSkipsInvalidOnlyWhenAsked()
    {
        QVERIFY(writeFile(path("chirp.csv"), kChirpFixture));
        QCOMPARE(cli({"new", path("c.dat")}).code, 0);
        QFile::remove(path("c-out.dat"));
        Run r = cli({"csv-import", path("chirp.csv"), path("c.dat"), "-o", path("c-out.dat"), "--format", "chirp"});
        QCOMPARE(r.code, 1);
        QVERIFY(r.err.contains("line 8, column Frequency"));
        QVERIFY(!QFile::exists(path("c-out.dat")));
        r = cli({"csv-import", path("chirp.csv"), path("c.dat"), "-o", path("c-out.dat"), "--format", "chirp", "--bank",
                 "HAM", "--group", "A", "--skip-invalid"});
        QVERIFY2(r.code == 0, r.err.constData());
        DocumentRecord rec;
        ChannelTable table;
        QCOMPARE(ReadDataPair(path("c-out.dat"), rec, table), PairError::None);
        QCOMPARE(int(rec.ChannelCount(1, 1)), 5);
        QCOMPARE(cli({"csv-export", path("c-out.dat"), "-o", path("c-out.csv"), "--format", "chirp"}).code, 0);
        QVERIFY(readFile(path("c-out.csv")).startsWith(kChirpHeader));
        QCOMPARE(cli({"csv-import", path("chirp.csv"), path("c.dat"), "-o", path("x.dat"), "--format", "chirp", "--group", "Z"}).code, 1);
    }

    // Our CHIRP export as CHIRP's reader takes it: header, columns, power,
    // numbers, tone and cross modes, duplex.
    void chirpExportPassesTheReadersRules_data()
    {
        QTest::addColumn<quint32>("seed");
        for (quint32 s : {5u, 6u, 7u}) QTest::newRow(qPrintable(QStringLiteral("seed %1").arg(s))) << s;
    }
    void chirpExportPassesTheReadersRules()
    {
        QFETCH(quint32, seed);
        const QByteArray file = ExportChirpCsv(randomDocument(seed));
        QCOMPARE(chirpReaderComplaints(file).mid(0, 5), QStringList());
        QCOMPARE(chirpReaderComplaints("# a club list\n" + file), QStringList());
    }

    void chirpRows_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QStringList>("invalid");
        QTest::addColumn<QStringList>("channels");
        QTest::addColumn<int>("txOffset");
        const QByteArray h = kChirpHeader;
        const QByteArray tail = ",,,,,\r\n"; // Comment .. DVCODE
        QTest::newRow("comment lines before the header and between rows")
            << "# exported by a club\r\n" + h + "# the calling channel\r\n1,Call,28.400000,,0.000000,,88.5,88.5,023,NN,023,Tone->Tone,FM,5.00,,50W" + tail
            << QStringList() << QStringList{"1 28400000 28400000 0 0/0"} << 0;
        QTest::newRow("cross Tone-> sends a tone and listens to none")
            << h + "1,X,28.300000,,0.000000,Cross,67.0,88.5,023,NN,023,Tone->,FM,5.00,,50W" + tail << QStringList()
            << QStringList{"1 28300000 28300000 0 0/1"} << 0;
        QTest::newRow("TSQL with only an rToneFreq column")
            << QByteArray("Location,Frequency,Tone,rToneFreq\r\n1,28.1,TSQL,100.0\r\n") << QStringList()
            << QStringList{"1 28100000 28100000 0 12/12"} << 0;
        QTest::newRow("a row without frequency is skipped")
            << QByteArray("Location,Frequency\r\n1,\r\n2,28.2\r\n") << QStringList() << QStringList{"2 28200000 28200000 0 0/0"} << 0;
        QTest::newRow("a comment that only looks like a place falls back to Location")
            << h + "5,Net,28.500000,,0.000000,,88.5,88.5,023,NN,023,Tone->Tone,FM,5.00,,50W,HF Net 3,,,,\r\n" << QStringList()
            << QStringList{"5 28500000 28500000 0 0/0"} << 0;
        QTest::newRow("finer than 100 Hz: rounded as the window rounds")
            << QByteArray("Location,Frequency\r\n1,28.00625\r\n2,28.00624\r\n") << QStringList()
            << QStringList{"1 28006300 28006300 0 0/0", "2 28006200 28006200 0 0/0"} << 0;
        QTest::newRow("a minus repeater shifts by the radio's offset")
            << QByteArray("Location,Frequency,Duplex,Offset\r\n1,29.620000,-,0.100000\r\n2,29.640000,-,0.100000\r\n")
            << QStringList() << QStringList{"1 29620000 29520000 - 0/0", "2 29640000 29540000 - 0/0"} << 1000;
        QTest::newRow("a second offset is kept as the transmit frequency")
            << QByteArray("Location,Frequency,Duplex,Offset\r\n1,29.620000,-,0.100000\r\n2,29.600000,+,0.050000\r\n")
            << QStringList() << QStringList{"1 29620000 29520000 - 0/0", "2 29600000 29650000 0 0/0"} << 1000;
        QTest::newRow("split keeps the transmit frequency without shift")
            << QByteArray("Location,Frequency,Duplex,Offset\r\n1,28.400000,split,28.500000\r\n") << QStringList()
            << QStringList{"1 28400000 28500000 0 0/0"} << 0;
        QTest::newRow("reversed squelch is not supported")
            << QByteArray("Location,Frequency,Tone,rToneFreq,cToneFreq\r\n1,28.1,TSQL-R,88.5,88.5\r\n")
            << QStringList{"line 2, column Tone: tone mode \"TSQL-R\" (reversed squelch) is not supported by this radio"}
            << QStringList() << 0;
        QTest::newRow("a frequency of the other bank names it")
            << QByteArray("Location,Frequency\r\n1,27.185\r\n")
            << QStringList{"line 2, column Frequency: 27.185000 is outside the HAM range 28.0000 - 29.7000 MHz; the HF bank holds it"}
            << QStringList() << 0;
        QTest::newRow("a row shorter than the header")
            << QByteArray("Location,Frequency,Name\r\n1,28.1\r\n2,28.2,B\r\n")
            << QStringList{"line 2, column 3: the row has 2 columns, the header names 3"}
            << QStringList{"2 28200000 28200000 0 0/0"} << 0;
    }
    void chirpRows()
    {
        QFETCH(QByteArray, file);
        QFETCH(QStringList, invalid);
        QFETCH(QStringList, channels);
        QFETCH(int, txOffset);
        RadioDocument doc;
        BuildNewDocument(doc, QString());
        const ChirpImportPlan plan = PlanChirpImport(doc, file, 1, 1);
        QCOMPARE(plan.fatal, QStringList());
        QCOMPARE(plan.invalid, invalid);
        QStringList got;
        for (const ChannelRow &r : plan.rows) got << brief(r);
        QCOMPARE(got, channels);
        QVERIFY(LooksLikeChirpCsv(file));
        ApplyChirpImport(doc, plan);
        QCOMPARE(int(doc.rec.TxOffset), txOffset ? txOffset : 100);
    }

    // The radio transmits with the shift and its one offset, or on the
    // stored transmit frequency: the export says which, and reads back so.
    void chirpShiftRoundTrip()
    {
        RadioDocument doc;
        BuildNewDocument(doc, QString());
        for (int bank = 0; bank < kBanks; ++bank)
            for (int group = 1; group <= kGroups; ++group) doc.rec.ChannelCount(bank, group) = 0;
        doc.rec.TxOffset = 1000;
        doc.channels.at(1, 1, 1) = fixtureChannel(1, "29620000", "", 0, 0, 0, 1, 1, 2);
        doc.channels.at(1, 2, 1) = fixtureChannel(2, "28400000", "28500000", 0, 0, 0, 1, 0, 1);
        doc.channels.at(1, 3, 1) = fixtureChannel(3, "28300000", "28300000", 0, 0, 0, 1, 0, 1);
        doc.rec.ChannelCount(1, 1) = 3;
        const QByteArray file = ExportChirpCsv(doc);
        QVERIFY2(file.contains("\r\n1,,29.620000,-,0.100000,"), file.constData());
        QVERIFY(file.contains("\r\n2,,28.400000,split,28.500000,"));
        QVERIFY(file.contains("\r\n3,,28.300000,,0.000000,"));
        RadioDocument back;
        BuildNewDocument(back, QString());
        const ChirpImportPlan plan = PlanChirpImport(back, file, 0, 1);
        QVERIFY2(plan.ok(), qPrintable((plan.fatal + plan.invalid).join('\n')));
        ApplyChirpImport(back, plan);
        QCOMPARE(int(back.rec.TxOffset), 1000);
        QStringList got;
        for (int s = 1; s <= back.rec.ChannelCount(1, 1); ++s) got << brief({0, 1, 1, back.channels.at(1, s, 1)});
        QCOMPARE(got, QStringList({"1 29620000 29520000 - 0/0", "2 28400000 28500000 0 0/0", "3 28300000 28300000 0 0/0"}));
    }

    // The command line tells the dialect by the header as the GUI does, and
    // an import that imports nothing fails and writes nothing.
    void cliImport_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QStringList>("flags");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("message");
        QTest::newRow("CHIRP found without --format")
            << QByteArray("# club list\r\nLocation,Frequency\r\n3,28.3\r\n") << QStringList() << 0 << "1 channel(s) imported";
        QTest::newRow("CHIRP rows of the other bank")
            << QByteArray("Location,Frequency\r\n1,27.185\r\n") << QStringList{"--skip-invalid"} << 1 << "--bank HF";
        QTest::newRow("our header only") << QByteArray("Bank,Group,Channel,RxMHz\r\n") << QStringList() << 1
                                         << "nothing imported";
    }
    void cliImport()
    {
        QFETCH(QByteArray, file);
        QFETCH(QStringList, flags);
        QFETCH(int, code);
        QFETCH(QString, message);
        QVERIFY(writeFile(path("in.csv"), file));
        QCOMPARE(cli({"new", path("n.dat")}).code, 0);
        QFile::remove(path("n-out.dat"));
        const Run r = cli(QStringList{"csv-import", path("in.csv"), path("n.dat"), "-o", path("n-out.dat")} + flags);
        QVERIFY2(r.err.contains(message.toUtf8()), r.err.constData());
        QCOMPARE(r.code, code);
        QCOMPARE(QFile::exists(path("n-out.dat")), code == 0);
    }

    // Opened in a spreadsheet program and saved back as CSV (comma, UTF-8),
    // the file imports to the same channels.
    void spreadsheetRoundTrip()
    {
        const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
        if (soffice.isEmpty()) QSKIP("LibreOffice (soffice) is not installed: scripts/install-deps.sh installs libreoffice-calc-nogui");
        const RadioDocument doc = randomDocument(11);
        QVERIFY(QDir().mkpath(path("sheet")));
        QVERIFY(writeFile(path("sheet/in.csv"), ExportChannelCsv(doc)));
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(soffice, {QStringLiteral("-env:UserInstallation=file://") + path("lo-profile"), "--headless", "--norestore",
                          "--infilter=CSV:44,34,76,1", "--convert-to", "csv:Text - txt - csv (StarCalc):44,34,76,1",
                          "--outdir", path("sheet/out"), path("sheet/in.csv")});
        if (!p.waitForFinished(240000)) {
            p.kill();
            p.waitForFinished();
            QFAIL("soffice did not finish within four minutes");
        }
        const QByteArray converted = readFile(path("sheet/out/in.csv"));
        QVERIFY2(!converted.isEmpty(), p.readAll().constData());
        QVERIFY(converted != ExportChannelCsv(doc)); // the program did rewrite it ("28.1250" -> "28.125")
        RadioDocument back;
        BuildNewDocument(back, QString());
        const CsvImportResult r = ImportChannelCsv(back, converted);
        QVERIFY2(r.ok(), qPrintable(r.errors.join('\n')));
        compareChannels(doc.rec, doc.channels, back.rec, back.channels);
    }
};

QTEST_GUILESS_MAIN(TestChannelCsv)
#include "test_channel_csv.moc"
