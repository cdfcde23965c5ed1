// Sections of the image and the comparison of base, radio and document a
// checked write makes. Addresses are written out from the image map.

#include "link/ImageDiff.h"
#include "link/RadioCheck.h"

#include <QFile>
#include <QProcess>
#include <QtTest>

using namespace vl;

Q_DECLARE_METATYPE(vl::ImageSection)

namespace {

// Which section owns any bit of the byte at `address`; -1: none.
int ownerOf(int address)
{
    for (ImageSection s : AllSections())
        for (const auto &[first, last] : SectionRanges(s))
            if (address >= first && address <= last) return int(s);
    return -1;
}

RadioDocument withChannel(int rxTone)
{
    RadioDocument doc;
    for (int bank = 0; bank <= 1; ++bank)
        for (int g = 1; g <= GroupsInBank(bank); ++g) doc.rec.ChannelCount(bank, g) = 0;
    doc.rec.ChannelCount(0, 1) = 1;
    ChannelRecord &c = doc.Channel(0, 1, 1);
    c.ChannelNo = 1;
    c.ChannelUsed = 1;
    c.RxFreq = "27185000";
    c.TxFreq = "27185000";
    c.RxTone = I16(rxTone);
    doc.rec.Setup.KeyBeep = 0;
    return doc;
}

MemoryImage packed(const RadioDocument &doc) { return ImageToWrite(doc, MemoryImage()); }

} // namespace

class TestRadioCheck : public QObject {
    Q_OBJECT
private slots:
    void sectionOfAnAddress_data();
    void sectionOfAnAddress();
    void parseSections_data();
    void parseSections();
    void threeWay_data();
    void threeWay();
    void channelsAbsentOnBothSidesAreNotWritten();
    void keptValuesGoIntoTheDocument_data();
    void keptValuesGoIntoTheDocument();
    void readmeListsTheSections();
};

void TestRadioCheck::sectionOfAnAddress_data()
{
    QTest::addColumn<int>("address");
    QTest::addColumn<int>("section");
    const int none = -1;
    QTest::newRow("HF A channel 1") << 0x0000 << int(ImageSection::ChannelsHF);
    QTest::newRow("HF L channel 60, last byte") << 0x2CFF << int(ImageSection::ChannelsHF);
    QTest::newRow("HAM A channel 1") << 0x2D00 << int(ImageSection::ChannelsHAM);
    QTest::newRow("after the HAM groups") << 0x4EC0 << none;
    QTest::newRow("HF MEM channel 1") << 0x5280 << int(ImageSection::ChannelsHF);
    QTest::newRow("HAM VFO") << 0x5F10 << int(ImageSection::ChannelsHAM);
    QTest::newRow("HF work channel of A") << 0x6100 << int(ImageSection::Options);
    QTest::newRow("weather channel 1") << 0x6200 << int(ImageSection::Weather);
    QTest::newRow("between weather entries") << 0x6205 << none;
    QTest::newRow("weather VFO") << 0x6590 << int(ImageSection::Weather);
    QTest::newRow("key beep") << 0x6509 << int(ImageSection::Options);
    QTest::newRow("power-on text") << 0x6580 << int(ImageSection::Options);
    QTest::newRow("roger beep 1") << 0x6400 << int(ImageSection::RogerBeep);
    QTest::newRow("roger beep 8, last tone length") << 0x64FB << int(ImageSection::RogerBeep);
    QTest::newRow("no packer") << 0x658A << none;
}

void TestRadioCheck::sectionOfAnAddress()
{
    QFETCH(int, address);
    QFETCH(int, section);
    QCOMPARE(ownerOf(address), section);
}

void TestRadioCheck::parseSections_data()
{
    QTest::addColumn<QString>("list");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QStringList>("keys");
    QTest::newRow("channels: both banks") << "channels" << true << QStringList{"channels:HF", "channels:HAM"};
    QTest::newRow("one bank, options") << "channels:HAM,options" << true << QStringList{"channels:HAM", "options"};
    QTest::newRow("named twice") << "weather,weather,rogerbeep" << true << QStringList{"weather", "rogerbeep"};
    QTest::newRow("unknown") << "channels,tones" << false << QStringList{};
    QTest::newRow("empty word") << "options," << false << QStringList{};
    QTest::newRow("bank of no radio") << "channels:CB" << false << QStringList{};
}

void TestRadioCheck::parseSections()
{
    QFETCH(QString, list);
    QFETCH(bool, ok);
    QFETCH(QStringList, keys);
    QList<ImageSection> got;
    QCOMPARE(ParseSections(list, got), ok);
    if (!ok) return;
    QStringList names;
    for (ImageSection s : got) names << SectionKey(s);
    QCOMPARE(names, keys);
}

// Base: tone 3, key beep 0. Each row changes the radio and the document
// from there; the rows and the bytes sent are written out.
void TestRadioCheck::threeWay_data()
{
    QTest::addColumn<int>("radioTone");
    QTest::addColumn<int>("radioBeep");
    QTest::addColumn<int>("docTone");
    QTest::addColumn<int>("docBeep");
    QTest::addColumn<bool>("keepRadio");
    QTest::addColumn<QStringList>("radioRows");
    QTest::addColumn<QStringList>("mineRows");
    QTest::addColumn<int>("sentTone");
    QTest::addColumn<int>("sentBeep");
    const QString beep = "Beep: Off → On";
    const QString tone5 = "HF A channel 1, RXCDT: C_003(74.4Hz) → C_005(79.7Hz)";
    QTest::newRow("radio only, kept") << 3 << 1 << 3 << 0 << true << QStringList{beep} << QStringList{} << 3 << 1;
    QTest::newRow("radio only, overwritten") << 3 << 1 << 3 << 0 << false << QStringList{beep} << QStringList{} << 3 << 0;
    QTest::newRow("document only") << 3 << 0 << 5 << 0 << true << QStringList{} << QStringList{tone5} << 5 << 0;
    QTest::newRow("both sides, kept")
        << 5 << 0 << 7 << 0 << true << QStringList{tone5}
        << QStringList{"HF A channel 1, RXCDT: C_003(74.4Hz) → C_007(85.4Hz)"} << 5 << 0;
    QTest::newRow("both sides, overwritten")
        << 5 << 0 << 7 << 0 << false << QStringList{tone5}
        << QStringList{"HF A channel 1, RXCDT: C_003(74.4Hz) → C_007(85.4Hz)"} << 7 << 0;
    QTest::newRow("both sides alike: nothing to choose") << 5 << 0 << 5 << 0 << true << QStringList{} << QStringList{} << 5 << 0;
}

void TestRadioCheck::threeWay()
{
    QFETCH(int, radioTone);
    QFETCH(int, radioBeep);
    QFETCH(int, docTone);
    QFETCH(int, docBeep);
    QFETCH(bool, keepRadio);
    QFETCH(QStringList, radioRows);
    QFETCH(QStringList, mineRows);
    QFETCH(int, sentTone);
    QFETCH(int, sentBeep);
    const MemoryImage base = packed(withChannel(3));
    RadioDocument onRadio = withChannel(radioTone);
    onRadio.rec.Setup.KeyBeep = I16(radioBeep);
    const MemoryImage radio = packed(onRadio);
    RadioDocument doc = withChannel(docTone);
    doc.rec.Setup.KeyBeep = I16(docBeep);
    const MemoryImage mine = ImageToWrite(doc, radio);

    QList<CheckItem> items = CompareThreeWay(base, radio, mine, doc, AllSections());
    QStringList gotRadio, gotMine;
    for (CheckItem &item : items) {
        for (const DiffRow &r : item.radioRows) gotRadio << r.text();
        for (const DiffRow &r : item.mineRows) gotMine << r.text();
        item.keepRadio = keepRadio;
    }
    QCOMPARE(gotRadio, radioRows);
    QCOMPARE(gotMine, mineRows);
    const MemoryImage sent = ImageToSend(radio, mine, items);
    QCOMPARE(int(sent.bytes[0x0005]), sentTone);
    QCOMPARE(int(sent.bytes[0x6509]), sentBeep);
    // Nothing outside the items moves.
    QCOMPARE(SameTransfer(sent, radio), sentTone == radioTone && sentBeep == radioBeep);
}

// Unused entries of a radio hold what they held; they are neither listed nor sent.
void TestRadioCheck::channelsAbsentOnBothSidesAreNotWritten()
{
    const RadioDocument doc = withChannel(3);
    MemoryImage radio = packed(doc);
    for (int a = 0x0010; a < 0x0040; ++a) radio.bytes[std::size_t(a)] = 0x12; // HF A channels 2-4, not present
    const MemoryImage mine = ImageToWrite(doc, radio);
    const QList<CheckItem> items = CompareThreeWay(radio, radio, mine, doc, AllSections());
    QVERIFY(items.isEmpty());
    QVERIFY(SameTransfer(ImageToSend(radio, mine, items), radio));
}

// The user's session: Mic, Tx Offset and a channel were changed on the radio
// and kept; the document's own change is written. Afterwards the document
// writes exactly what the radio holds, so the next plain write reverts nothing.
void TestRadioCheck::keptValuesGoIntoTheDocument_data()
{
    QTest::addColumn<bool>("keepRadio");
    QTest::newRow("kept") << true;
    QTest::newRow("overwritten") << false;
}

void TestRadioCheck::keptValuesGoIntoTheDocument()
{
    QFETCH(bool, keepRadio);
    RadioDocument read = withChannel(3);
    read.rec.Setup.MicGain = 15;
    read.rec.TxOffset = 100;
    const MemoryImage base = packed(read);
    RadioDocument onRadio = read;
    onRadio.rec.Setup.MicGain = 20;
    onRadio.rec.TxOffset = 200;
    onRadio.Channel(0, 1, 1).RxTone = 5;
    onRadio.rec.ChannelCount(0, 1) = 2; // a channel added on the radio
    onRadio.Channel(0, 2, 1) = onRadio.Channel(0, 1, 1);
    onRadio.Channel(0, 2, 1).ChannelNo = 2;
    onRadio.Channel(0, 2, 1).RxFreq = "27205000";
    const MemoryImage radio = packed(onRadio);

    RadioDocument doc = read;
    doc.rec.Setup.KeyBeep = 1;                  // the document's own change
    doc.Channel(0, 1, 1).RxFreq = "271850  ";   // typed text: the same frequency, kept as typed
    doc.Channel(0, 1, 1).SpareWord = 7;         // a field the radio does not hold
    const MemoryImage mine = ImageToWrite(doc, radio);
    QList<CheckItem> items = CompareThreeWay(base, radio, mine, doc, AllSections());
    for (CheckItem &item : items) item.keepRadio = keepRadio;
    const MemoryImage sent = ImageToSend(radio, mine, items);

    const RadioDocument before = doc;
    const QList<DiffRow> rows = KeepRadioValues(doc, radio, mine, items);
    QCOMPARE(KeepsRadioValues(items), keepRadio);
    if (!keepRadio) {
        QVERIFY(rows.isEmpty());
        QVERIFY(doc.rec == before.rec && doc.channels == before.channels);
        return;
    }
    QStringList texts;
    for (const DiffRow &r : rows) texts << r.text();
    texts.sort();
    QCOMPARE(texts, (QStringList{"HF A channel 1, RXCDT: C_003(74.4Hz) → C_005(79.7Hz)", "HF A channel 2 added: 27.2050 MHz",
                                 "Mic: 15 → 20", "Tx Offset: 0.0100 → 0.0200 MHz"}));
    QCOMPARE(int(doc.rec.Setup.MicGain), 20);
    QCOMPARE(int(doc.rec.TxOffset), 200);
    QCOMPARE(int(doc.rec.Setup.KeyBeep), 1);
    QCOMPARE(doc.ChannelCount(0, 1), 2);
    QCOMPARE(doc.Channel(0, 1, 1).RxFreq.str(), QStringLiteral("271850  "));
    QCOMPARE(int(doc.Channel(0, 1, 1).SpareWord), 7);
    QCOMPARE(int(doc.Channel(0, 1, 1).RxTone), 5);
    // The next write of the document sends what the radio now holds.
    QVERIFY(SameTransfer(ImageToWrite(doc, sent), sent));
    QVERIFY(CompareThreeWay(sent, sent, ImageToWrite(doc, sent), doc, AllSections()).isEmpty());
}

void TestRadioCheck::readmeListsTheSections()
{
    QProcess p;
    p.start(qEnvironmentVariable("VL_STAGE_DIR") + "/bin/vl6200-cli", {"sections"});
    QVERIFY(p.waitForFinished(30000));
    QCOMPARE(p.exitCode(), 0);
    const QByteArray listing = p.readAllStandardOutput();
    QVERIFY(listing.startsWith("channels:HF   0x0000-0x2CFF"));
    QFile readme(qEnvironmentVariable("VL_SOURCE_DIR") + "/README.md");
    QVERIFY(readme.open(QIODevice::ReadOnly));
    QByteArray indented;
    for (const QByteArray &line : listing.split('\n'))
        if (!line.isEmpty()) indented += "  " + line + "\n";
    QVERIFY2(readme.readAll().contains(indented), "README.md: the section table differs from 'vl6200-cli sections'");
}

QTEST_GUILESS_MAIN(TestRadioCheck)
#include "test_radio_check.moc"
