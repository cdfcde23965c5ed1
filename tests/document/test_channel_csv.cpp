// Channel lists as CSV: our columns and the CHIRP dialect, in process and
// through vl6200-cli csv-export / csv-import, and a round trip through a
// real spreadsheet program where one is installed.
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

using vl::test::Run;
using vl::test::cli;
using vl::test::writeFile;
using vl::test::readFile;

namespace {

// The data-file text of a frequency in Hz as a radio read stores it: eight digits.
QString storedText(long long hz) { return QString::number(hz).rightJustified(8, QLatin1Char('0')); }

// A document whose every group of both banks holds valid channels in the
// form an import writes them (tone switch and kinds following the codes,
// roger pattern 1 while the roger beep is off).
RadioDocument randomDocument(quint32 seed)
{
    RadioDocument doc;
    BuildNewDocument(doc, QString());
    QRandomGenerator rng(seed);
    for (int bank = 0; bank < kBanks; ++bank) {
        const long long low = bank == 0 ? 24715000 : 28000000, high = bank == 0 ? 30105000 : 29700000;
        for (int group = 1; group <= GroupsInBank(bank); ++group) {
            const bool mem = group == MemGroup(bank), vfo = group == VfoGroup(bank);
            const int capacity = mem ? 99 : vfo ? 1 : 60;
            QList<int> numbers;
            for (int n = 1; n <= capacity; ++n) numbers << n;
            std::shuffle(numbers.begin(), numbers.end(), std::mt19937(seed + bank * 100 + group));
            const int count = vfo ? 1 : 1 + int(rng.bounded(8));
            doc.rec.ChannelCount(bank, group) = I16(count);
            for (int s = 1; s <= count; ++s) {
                auto frequency = [&] {
                    const long long step = rng.bounded(2) ? 10 : 100; // 10 Hz steps as a radio read gives them
                    return low + step * rng.bounded(int((high - low) / step) + 1);
                };
                ChannelRecord c;
                c.ChannelNo = I16(numbers[s - 1]);
                c.ChannelUsed = 1;
                const long long rx = frequency();
                c.RxFreq = storedText(rx);
                c.RxFreqCopy = c.RxFreq;
                const int txKind = int(rng.bounded(3));
                c.TxFreq = txKind == 0 ? QString() : storedText(txKind == 1 ? rx : frequency());
                c.ChannelMode = I16(rng.bounded(mem ? 4 : 5));
                c.RxTone = I16(rng.bounded(3) == 0 ? 0 : rng.bounded(kToneCodeCount));
                c.TxTone = I16(rng.bounded(3) == 0 ? 0 : rng.bounded(kToneCodeCount));
                c.ToneOn = I16(c.RxTone || c.TxTone);
                c.RxToneKind = I16(c.RxTone == 0 ? 0 : c.RxTone <= 38 ? 1 : 2);
                c.TxToneKind = I16(c.TxTone == 0 ? 0 : c.TxTone <= 38 ? 1 : 2);
                for (I16 *f : {&c.ScanAdd, &c.BusyLock, &c.ShiftOn, &c.PublicChannel, &c.HiCut, &c.NbAnl, &c.Echo, &c.Plus10k})
                    *f = I16(rng.bounded(2));
                c.ShiftDirection = I16(1 + rng.bounded(2));
                c.RogerOn = I16(rng.bounded(2));
                c.RogerPattern = I16(c.RogerOn ? 1 + rng.bounded(5) : 1); // patterns 1..5 are valid by default
                doc.channels.at(bank, s, group) = c;
            }
        }
    }
    return doc;
}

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
                                                             "Plus10k,Roger"));
        const auto row = std::find_if(records.begin(), records.end(),
                                      [](const CsvRecord &r) { return r.fields.value(0) == "HAM" && r.fields.value(1) == "B"; });
        QVERIFY(row != records.end());
        QCOMPARE(row->fields.join(','), QStringLiteral("HAM,B,7,28.12345,,USB,C_001(67.0Hz),D_104(754N),Off,Off,On,-,On,"
                                                       "Off,On,Off,Off,3"));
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
        QTest::newRow("bad raster") << h + "HAM,A,1,28.123456,,FM,Off,Off,Off\n"
                                    << "line 2, column RxMHz: 28.123456 is not on the 10 Hz raster of the HAM bank";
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
        QTest::newRow("PA in MEM") << h + "HAM,MEM,1,28.1000,,PA,Off,Off,Off\n"
                                   << "line 2, column Mode: mode \"PA\" is not one of the enabled modes FM/AM/USB/LSB here";
        QTest::newRow("invalid roger pattern") << h + "HAM,A,1,28.1000,,FM,Off,Off,7\n"
                                               << "line 2, column Roger: \"7\" is neither Off nor a valid roger-beep pattern";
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
                 QStringList({"line 6, column DtcsPolarity: DTCS polarity \"R\": the DQT table holds normal (N) codes only",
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
        QVERIFY(exported.contains(",Cross,67.0,88.5,023,NN,754,Tone->DTCS,FM,5.00,,,HAM A 6,"));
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
