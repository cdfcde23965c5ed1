// The channel sheet: its rows read as the windows show them, and the
// command line writes it as PDF and HTML.
#include "common/TestIo.h"
#include "document/ChannelSheet.h"
#include "document/ModFreFile.h"
#include "document/ModInitV.h"
#include "document/ModRBPattern.h"
#include "document/ModShowFreFun.h"

#include <QRegularExpression>
#include <QtTest>

using namespace vl;

using vl::test::Run;
using vl::test::run;
using vl::test::cliPath;

namespace {

ChannelRecord &addChannel(RadioDocument &doc, int bank, int group, int number, const QString &rx, const QString &tx)
{
    const int slot = AppendChannel(doc, number, bank, group, rx);
    ChannelRecord &c = doc.Channel(bank, slot, group);
    c.TxFreq = StoredFromDisplay(doc, tx);
    return c;
}

// Channels in HF A and C, HAM A and MEM; HAM B empty; HF B holds only a
// channel numbered 0, which no window row shows.
RadioDocument fixture()
{
    RadioDocument doc;
    BuildNewDocument(doc, QString(), QDate(2026, 3, 14));
    for (int b = 0; b < kBanks; ++b)
        for (int g = 1; g <= kGroups; ++g) {
            doc.rec.ChannelCount(b, g) = 0;
            if (g <= 13) doc.rec.Setup.GroupName(b, g) = QString();
        }
    doc.rec.Setup.GroupName(0, 3) = QStringLiteral("LOCL");
    addChannel(doc, 0, 1, 12, QStringLiteral("27.4050"), QStringLiteral("27.4050"));
    addChannel(doc, 0, 1, 1, QStringLiteral("26.9650"), QStringLiteral("27.0650"));
    addChannel(doc, 0, 3, 60, QStringLiteral("25.0100"), QStringLiteral("25.0100"));
    addChannel(doc, 0, 2, 0, QStringLiteral("27.5550"), QStringLiteral("27.5550"));
    addChannel(doc, 1, 1, 2, QStringLiteral("28.1250"), QStringLiteral("28.2250"));
    addChannel(doc, 1, MemGroup(1), 3, QStringLiteral("29.6000"), QStringLiteral("29.5000"));

    Setup &setup = doc.rec.Setup;
    setup.ModeFM = setup.ModeAM = setup.ModeUSB = setup.ModeLSB = setup.ModePA = 1;
    RogerBeepPattern &p = doc.rec.RogerBeep(2);
    p = RogerBeepPattern{};
    p.PatternValueA = 2;
    p.PatternValueB = 5;
    p.Tone(1) = {100, 10};
    p.Tone(2) = {0, 5};
    doc.rec.Setup.CwFrequency = 80;
    BroadcastChannelEntry &wx = doc.rec.BroadcastChannel(3);
    wx = BroadcastChannelEntry{1, 162.55, 0, 0, 1};
    return doc;
}

const SheetSection *findSection(const ChannelSheet &s, const QString &title)
{
    for (const SheetSection &sec : s.sections)
        if (sec.title == title) return &sec;
    return nullptr;
}

} // namespace

class TestChannelSheet : public QObject {
    Q_OBJECT
    QTemporaryDir dir;

    QString writeFixture(const QString &name)
    {
        RadioDocument doc = fixture();
        const QString path = dir.filePath(name);
        QString reason;
        if (!WriteDataPair(path, doc.rec, doc.channels, &reason)) qWarning() << reason;
        return path;
    }

private slots:
    void groupsAndOrder()
    {
        const ChannelSheet s = BuildChannelSheet(fixture(), 1);
        const SheetSection *hf = findSection(s, QStringLiteral("HF — 24.7150 - 30.1050 MHz"));
        const SheetSection *ham = findSection(s, QStringLiteral("HAM — 28.0000 - 29.7000 MHz"));
        QVERIFY(hf && ham);
        QStringList headings;
        for (const SheetSection *sec : {hf, ham})
            for (const SheetTable &t : sec->tables) headings << t.heading;
        QCOMPARE(headings, QStringList({"HF — Band A", "HF — Band C “LOCL”", "HAM — Band A", "HAM — Band MEM"}));
        // By number, whatever the slot order.
        QCOMPARE(hf->tables[0].rows[0].mid(0, 3), QStringList({"1", "26.9650", "27.0650"}));
        QCOMPARE(hf->tables[0].rows[1].mid(0, 3), QStringList({"12", "27.4050", "27.4050"}));
        QCOMPARE(ham->tables[1].rows[0].mid(0, 3), QStringList({"M3", "29.6000", "29.5000"}));
    }

    // The VFO entry the radio receives is the last channel its list holds,
    // whatever its number (a new document numbers them 41..46).
    void vfoEntryIsTheLastListed()
    {
        RadioDocument doc = fixture();
        addChannel(doc, 1, VfoGroup(1), 41, QStringLiteral("28.3000"), QStringLiteral("28.3000"));
        addChannel(doc, 1, VfoGroup(1), 46, QStringLiteral("28.4000"), QStringLiteral("28.4000"));
        const ChannelSheet s = BuildChannelSheet(doc, 1);
        const SheetSection *ham = findSection(s, QStringLiteral("HAM — 28.0000 - 29.7000 MHz"));
        QVERIFY(ham);
        QCOMPARE(ham->tables.size(), 3);
        QCOMPARE(ham->tables[2].heading, QStringLiteral("HAM — Band VFO"));
        QCOMPARE(ham->tables[2].rows.size(), 1);
        QCOMPARE(ham->tables[2].rows[0].mid(0, 3), QStringList({"1", "28.4000", "28.4000"}));
    }

    // Columns 3.. of a channel row: mode, RXCDT, TXCDT, Scan, REP, Public, BUSY, Roger.
    void channelRow_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("toneOn");
        QTest::addColumn<int>("rxTone");
        QTest::addColumn<int>("txTone");
        QTest::addColumn<int>("shiftOn");
        QTest::addColumn<int>("shiftDirection");
        QTest::addColumn<int>("rogerOn");
        QTest::addColumn<int>("rogerPattern");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("tones off hide stored codes") << 1 << 0 << 5 << 40 << 0 << 1 << 0 << 2
                                                     << QStringList{"AM", "Off", "Off", "Add", "OFF", "ON", "OFF", "OFF"};
        QTest::newRow("QT receive, DQT transmit, shift up")
            << 2 << 1 << 1 << 39 << 1 << 1 << 1 << 2 << QStringList{"USB", "C_001(67.0Hz)", "D_001(023N)", "Add", "+", "ON", "OFF", "2"};
        QTest::newRow("last codes, shift down") << 3 << 1 << 38 << 142 << 1 << 2 << 1 << 2
                                                << QStringList{"LSB", "C_038(250.3Hz)", "D_104(754N)", "Add", "-", "ON", "OFF", "2"};
        QTest::newRow("code beyond the table, CW stored") << 5 << 1 << 143 << 0 << 0 << 0 << 0 << 0
                                                           << QStringList{"FM", "Off", "Off", "Add", "OFF", "ON", "OFF", "OFF"};
    }
    void channelRow()
    {
        QFETCH(int, mode);
        QFETCH(int, toneOn);
        QFETCH(int, rxTone);
        QFETCH(int, txTone);
        QFETCH(int, shiftOn);
        QFETCH(int, shiftDirection);
        QFETCH(int, rogerOn);
        QFETCH(int, rogerPattern);
        QFETCH(QStringList, shown);
        RadioDocument doc = fixture();
        ChannelRecord &c = doc.Channel(1, 1, 1);
        c.ChannelMode = I16(mode);
        c.ToneOn = I16(toneOn);
        c.RxTone = I16(rxTone);
        c.TxTone = I16(txTone);
        c.ShiftOn = I16(shiftOn);
        c.ShiftDirection = I16(shiftDirection);
        c.RogerOn = I16(rogerOn);
        c.RogerPattern = I16(rogerPattern);
        const ChannelSheet s = BuildChannelSheet(doc, 1);
        const SheetSection *ham = findSection(s, QStringLiteral("HAM — 28.0000 - 29.7000 MHz"));
        QVERIFY(ham);
        QCOMPARE(ham->tables[0].rows[0].mid(3), shown);
    }

    void pdfHoldsChannelsAndGroups_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QByteArray>("pageSize");
        QTest::newRow("A4") << "a4" << QByteArray("595 x 842 pts (A4)");
        QTest::newRow("Letter") << "letter" << QByteArray("612 x 792 pts (letter)");
    }
    void pdfHoldsChannelsAndGroups()
    {
        QFETCH(QString, page);
        QFETCH(QByteArray, pageSize);
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            QSKIP("pdftotext (poppler-utils) is not installed");
        const QString dat = writeFixture(QStringLiteral("plan.dat"));
        const QString pdf = dir.filePath(QStringLiteral("plan-%1.pdf").arg(page));
        // No display: the command must find its own way.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char *v : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) env.remove(QLatin1String(v));
        const Run r = run(cliPath(), {"sheet", dat, "-o", pdf, "--page", page}, env);
        QVERIFY2(r.code == 0, r.err.constData());

        const Run info = run(QStringLiteral("pdfinfo"), {pdf});
        QVERIFY(info.out.contains(pageSize));
        const Run text = run(QStringLiteral("pdftotext"), {"-layout", pdf, "-"});
        QCOMPARE(text.code, 0);
        for (const char *f : {"26.9650", "27.0650", "27.4050", "25.0100", "28.1250", "28.2250", "29.6000", "29.5000"})
            QVERIFY2(text.out.contains(f), f);
        for (const char *h : {"HF — Band A", "HF — Band C", "HAM — Band A", "HAM — Band MEM", "plan.dat", "Page 1 of"})
            QVERIFY2(text.out.contains(h), h);
        QVERIFY(!text.out.contains("Band B"));
        QVERIFY(!text.out.contains("27.5550"));
        // Searchable as typed: no ligature glyphs (U+FB00..U+FB06) for "ff", "fi"…
        const QString unicode = QString::fromUtf8(text.out);
        QVERIFY(unicode.contains(QStringLiteral("Off")));
        QVERIFY(!unicode.contains(QRegularExpression(QStringLiteral("[\\x{FB00}-\\x{FB06}]"))));
        QVERIFY2(text.out.contains("2026-03-14"), "the data date as a date");
    }

    // Each roger-beep drawing is on the page of its table, on either paper.
    void drawingsStayWithTheirTables_data()
    {
        QTest::addColumn<QString>("page");
        QTest::newRow("A4") << "a4";
        QTest::newRow("Letter") << "letter";
    }
    void drawingsStayWithTheirTables()
    {
        QFETCH(QString, page);
        if (QStandardPaths::findExecutable(QStringLiteral("pdfimages")).isEmpty())
            QSKIP("pdfimages (poppler-utils) is not installed");
        RadioDocument doc = fixture();
        for (int n = 1; n <= kRogerPatterns; ++n) {
            RogerBeepPattern &p = doc.rec.RogerBeep(n);
            p = RogerBeepPattern{};
            p.PatternValueA = 1;
            for (int k = 1; k <= 14; ++k) p.Tone(k) = {I16(40 + 10 * k), I16(n + k)};
        }
        const QString dat = dir.filePath(QStringLiteral("beeps-%1.dat").arg(page));
        QString reason;
        QVERIFY2(WriteDataPair(dat, doc.rec, doc.channels, &reason), qPrintable(reason));
        const QString pdf = dir.filePath(QStringLiteral("beeps-%1.pdf").arg(page));
        const Run r = run(cliPath(), {"sheet", dat, "-o", pdf, "--page", page});
        QVERIFY2(r.code == 0, r.err.constData());

        // The page of each table's heading, from the text of each page.
        const Run text = run(QStringLiteral("pdftotext"), {"-layout", pdf, "-"});
        const QList<QByteArray> pages = text.out.split('\f');
        QList<int> headingPages;
        for (int n = 1; n <= kRogerPatterns; ++n)
            for (int i = 0; i < pages.size(); ++i)
                if (pages[i].contains("RB Tone " + QByteArray::number(n) + " ")) {
                    headingPages << i + 1;
                    break;
                }
        QCOMPARE(headingPages.size(), kRogerPatterns);
        // The page of each drawing, in order (pdfimages lists page numbers in its first column).
        const Run images = run(QStringLiteral("pdfimages"), {"-list", pdf});
        QList<int> drawingPages;
        for (const QByteArray &line : images.out.split('\n').mid(2)) {
            const QList<QByteArray> cols = line.simplified().split(' ');
            if (cols.size() > 3 && cols[2] == "image") drawingPages << cols[0].toInt();
        }
        QCOMPARE(drawingPages, headingPages);
    }

    void htmlHoldsOptionsWeatherAndRoger()
    {
        const QString dat = writeFixture(QStringLiteral("plan.dat"));
        const QString html = dir.filePath(QStringLiteral("plan.html"));
        const Run r = run(cliPath(), {"sheet", dat, "-o", html});
        QVERIFY2(r.code == 0, r.err.constData());
        QFile f(html);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(f.readAll());
        for (const char *piece : {"<td class=\"caption\">CW Frequecy[Hz]</td><td>800</td>",
                                  "<td class=\"caption\">Tx Offset</td><td>0.0100 MHz</td>",
                                  "<h2>Weather Channel</h2>",
                                  "<td>3</td><td>162.55000</td><td>Narrow</td><td>Add</td>",
                                  "<th class=\"heading\" colspan=\"3\">RB Tone 2 — Recycle Times: 2, Inter Time[ms]: 50</th>",
                                  "<td>First Tone</td><td>1000</td><td>100</td>",
                                  "<td>Second Tone</td><td>None</td><td>50</td>",
                                  "<img src=\"data:image/png;base64,",
                                  // What the radio holds, though that channel is not in use.
                                  "<td class=\"caption\">Current Weather Channel</td><td>1</td>",
                                  "<td><b>2026-03-14</b></td>"})
            QVERIFY2(text.contains(QString::fromUtf8(piece)), piece);
    }

    void refusals_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::newRow("no output") << QStringList{"sheet", "DAT"};
        QTest::newRow("unknown output type") << QStringList{"sheet", "DAT", "-o", "OUT.txt"};
        QTest::newRow("unknown page") << QStringList{"sheet", "DAT", "-o", "OUT.pdf", "--page", "a3"};
        QTest::newRow("missing data file") << QStringList{"sheet", "MISSING", "-o", "OUT.pdf"};
    }
    void refusals()
    {
        QFETCH(QStringList, args);
        const QString dat = writeFixture(QStringLiteral("r.dat"));
        const QString out = dir.filePath(QStringLiteral("refused.out"));
        for (QString &a : args) {
            if (a == "DAT") a = dat;
            else if (a == "MISSING") a = dir.filePath(QStringLiteral("none.dat"));
            else if (a.startsWith("OUT")) a = out + a.mid(3);
        }
        const Run r = run(cliPath(), args);
        QVERIFY(r.code != 0);
        QVERIFY(!r.err.isEmpty());
        QVERIFY(!QFile::exists(out + ".pdf") && !QFile::exists(out + ".txt"));
    }
};

QTEST_GUILESS_MAIN(TestChannelSheet)
#include "test_channel_sheet.moc"
