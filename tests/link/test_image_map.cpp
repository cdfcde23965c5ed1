// The memory-image map. Expected image bytes are written out by hand from the
// radio's memory layout, never produced by the packer under test.

#include "link/ModCommFun.h"
#include "document/ModInitV.h"
#include "document/ModOptRows.h"
#include "document/ModShowFreFun.h"

#include <QRandomGenerator>
#include <QtTest>

#include <algorithm>

using namespace vl;

namespace {

QByteArray bytesAt(const MemoryImage &img, int addr, int n)
{
    return QByteArray(reinterpret_cast<const char *>(img.bytes.data() + addr), n);
}

void putBytes(MemoryImage &img, int addr, const QByteArray &hex)
{
    const QByteArray b = QByteArray::fromHex(hex);
    for (int i = 0; i < b.size(); ++i) img.bytes[std::size_t(addr + i)] = std::uint8_t(b[i]);
}

MemoryImage prefilled()
{
    MemoryImage img;
    PrefillImage(img);
    return img;
}

// Addresses where two images differ.
QList<int> differences(const MemoryImage &a, const MemoryImage &b)
{
    QList<int> out;
    for (int i = 0; i < kImageSize; ++i)
        if (a.bytes[std::size_t(i)] != b.bytes[std::size_t(i)]) out.append(i);
    return out;
}

ChannelRecord channel(int n)
{
    ChannelRecord c;
    c.ChannelNo = I16(n);
    c.ChannelUsed = 1;
    c.RxFreq = "28000000";
    c.TxFreq = "28000000";
    return c;
}

void addChannel(RadioDocument &doc, int bank, int group, const ChannelRecord &c)
{
    const int k = doc.rec.ChannelCount(bank, group) + 1;
    doc.rec.ChannelCount(bank, group) = I16(k);
    doc.Channel(bank, k, group) = c;
}

// A channel with every stored field set, varied by `seed`, in the form the
// radio gives back (6 significant frequency digits, kinds that match the tones).
ChannelRecord distinctiveChannel(int n, int seed)
{
    ChannelRecord c;
    c.ChannelNo = I16(n);
    c.ChannelUsed = 1;
    c.ScanAdd = I16(seed % 2);
    c.RxFreq = QStringLiteral("2%1%2").arg(seed % 10).arg(1000 + seed * 37, 4, 10, QLatin1Char('0')).left(6) + "00";
    c.TxFreq = QStringLiteral("29%1").arg(seed * 4111 % 10000, 4, 10, QLatin1Char('0')) + "00";
    c.ChannelMode = I16(seed % 5);
    c.ToneOn = I16(seed % 3 != 0);
    c.RxTone = I16(seed % 2 ? 1 + seed % 38 : 39 + seed * 7 % 100); // QT or DQT
    c.TxTone = I16(seed % 2 ? 40 + seed % 60 : 38);
    c.RxToneKind = c.ToneOn ? I16(c.RxTone > 38 ? 2 : 1) : I16(0);
    c.TxToneKind = c.ToneOn ? I16(c.TxTone > 38 ? 2 : 1) : I16(0);
    c.HiCut = I16(seed & 1);
    c.NbAnl = I16((seed >> 1) & 1);
    c.Echo = I16((seed >> 2) & 1);
    c.Plus10k = I16(!(seed & 1));
    c.BusyLock = I16(!((seed >> 1) & 1));
    c.RogerPattern = I16(1 + seed % 8);
    c.RogerOn = I16(!((seed >> 2) & 1));
    c.ShiftOn = I16((seed >> 3) & 1);
    c.ShiftDirection = I16(1 + seed % 2);
    c.PublicChannel = I16(seed % 3 == 1);
    return c;
}


// A document the editors could have built, every stored field drawn at random
// within what its editor allows.
RadioDocument randomValidDocument(QRandomGenerator &rng)
{
    auto pick = [&rng](int lo, int hi) { return I16(rng.bounded(lo, hi + 1)); };
    auto freq = [&](int lo, int hi) { // bounds in units of 100 Hz
        const QString six = QString::number(rng.bounded(lo, hi + 1)).rightJustified(6, QLatin1Char('0'));
        switch (rng.bounded(3)) {
        case 0: return six + "00";
        case 1: return six + "  "; // as typed in the channel editor
        default: return six + QString::number(rng.bounded(100)).rightJustified(2, QLatin1Char('0'));
        }
    };
    auto tone = [&]() { return rng.bounded(3) == 0 ? I16(0) : pick(1, 38 + 104); };

    RadioDocument doc;
    DocumentRecord &r = doc.rec;
    for (int bank = 0; bank <= 1; ++bank) {
        const int lo = bank == 0 ? 247150 : 280000, hi = bank == 0 ? 301050 : 297000;
        for (int g = 1; g <= GroupsInBank(bank); ++g) {
            const int cap = GroupCapacity(bank, g);
            QList<int> numbers;
            for (int n = 1; n <= cap; ++n) numbers << n;
            std::shuffle(numbers.begin(), numbers.end(), rng);
            const int count = rng.bounded(std::min(cap, 12) + 1);
            for (int k = 0; k < count; ++k) {
                ChannelRecord c;
                c.ChannelNo = I16(numbers[k]);
                c.ChannelUsed = 1;
                c.ScanAdd = pick(0, 1);
                c.RxFreq = freq(lo, hi);
                const int txForm = rng.bounded(6);
                c.TxFreq = txForm == 0 ? QStringLiteral("        ") : txForm == 1 ? QStringLiteral("FFFFFFFF") : freq(lo, hi);
                c.ChannelMode = pick(0, 5);
                c.RxTone = tone();
                c.TxTone = tone();
                c.ToneOn = c.RxTone || c.TxTone ? I16(1) : I16(0);
                c.RxToneKind = c.ToneOn && c.RxTone ? I16(c.RxTone > 38 ? 2 : 1) : I16(0);
                c.TxToneKind = c.ToneOn && c.TxTone ? I16(c.TxTone > 38 ? 2 : 1) : I16(0);
                for (I16 *flag : {&c.HiCut, &c.NbAnl, &c.Echo, &c.Plus10k, &c.BusyLock, &c.RogerOn, &c.ShiftOn,
                                  &c.PublicChannel})
                    *flag = pick(0, 1);
                c.RogerPattern = pick(0, 8);
                c.ShiftDirection = pick(0, 2);
                addChannel(doc, bank, g, c);
            }
        }
    }
    Setup &s = r.Setup;
    r.ActiveBank = pick(0, 1);
    for (int b = 0; b <= 1; ++b)
        for (int g = 1; g <= 12; ++g) {
            s.GroupValid(b, g) = b == 1 && g >= 10 ? I16(0) : pick(0, 1);
            s.WorkChannel(b, g) = pick(1, 60);
            for (int k = 0; k <= 1; ++k)
                if (b == 0 || g <= 10) {
                    s.EmgChannel(b, g, k) = pick(1, 60);
                    s.EmgMode(b, g, k) = pick(0, 5);
                }
        }
    s.SetupWord0 = pick(0, 3), s.WorkGroupHF = pick(1, 13), s.WorkGroupHAM = pick(1, 10);
    s.SetupWord5 = pick(0, 1), s.SetupWord6 = pick(0, 1), s.SetupWord7 = pick(0, 1);
    s.PublicHiCut = pick(0, 1), s.PublicNbAnl = pick(0, 1), s.PublicEcho = pick(0, 1), s.PublicAdd10K = pick(0, 1);
    s.PublicRogerPattern = pick(0, 8), s.PublicRogerEnable = pick(0, 1), s.BroadcastWord11 = pick(0, 1);
    s.CwBeep = pick(0, 63), s.CwFrequency = pick(30, 120), s.KeyBeep = pick(0, 1), s.MicGain = pick(0, 36);
    s.Nog = pick(0, 32), s.Tot = pick(0, 85), s.SwrProtect = pick(0, 1), s.ScanType = pick(0, 2);
    const char segments[] = " 0123456789ABCDEFGHIJKLMNPQRSTUVWXYZ-";
    std::string text;
    for (int j = 0; j < 5; ++j) text += segments[rng.bounded(int(sizeof segments) - 1)];
    s.StartText = text;
    s.SwrMax = pick(10, 250), s.PublicMode = pick(0, 5);
    s.ModeFM = pick(0, 1), s.ModeAM = pick(0, 1), s.ModeUSB = pick(0, 1), s.ModeLSB = pick(0, 1);
    s.ModePA = pick(0, 1), s.ModeCW = pick(0, 1);
    s.WxChannel = pick(0, 39), s.WxAlert = pick(0, 1), s.WxScan = pick(0, 1), s.WxVfo = pick(0, 1);
    s.Fin = pick(0, 3), s.FreqChDisplay = pick(0, 1), s.MenuPage = pick(0, 40), s.Dim = pick(0, 5);
    s.FmDeviation = pick(0, 1), s.AudioTone = pick(0, 2), s.Agc = pick(0, 1), s.RfgDisplay = pick(0, 1);
    s.PowerDisplay = pick(0, 1), s.WxDisplay = pick(0, 1);
    r.AsqLevel = pick(0, 9), r.TxOffset = rng.bounded(0, 65536), r.MicType = pick(0, 1), r.RxNrc = pick(0, 9);
    r.VoxLevel = pick(0, 9), r.VoxTime = pick(0, 9), r.EchoVol = pick(0, 31), r.EchoTime = pick(0, 31);
    r.Tdc = pick(0, 1), r.TxNrc = pick(0, 9), r.HfPosition = pick(0, 99), r.HamPosition = pick(0, 99);
    r.SqlDisplay = pick(0, 1), r.VolDisplay = pick(0, 1), r.WxSql = pick(0, 9), r.VoxSpeaker = pick(0, 1);
    r.HfDwGroup = pick(0, 12), r.HfDwChannel = pick(0, 99), r.HfDwMode = pick(0, 5);
    r.HamDwGroup = pick(0, 10), r.HamDwChannel = pick(0, 99), r.HamDwMode = pick(0, 5);
    r.FinRange = pick(0, 1), r.VolPath = pick(0, 2);
    for (int p = 1; p <= 8; ++p) {
        r.RogerBeep(p).PatternValueA = pick(0, 255);
        r.RogerBeep(p).PatternValueB = pick(0, 255);
        for (int t = 1; t <= 14; ++t) r.RogerBeep(p).Tone(t) = {pick(0, 255), pick(0, 255)};
    }
    for (int i = 1; i <= 41; ++i) {
        BroadcastChannelEntry &e = r.BroadcastChannel(i);
        e.InUse = pick(0, 1);
        // On the 5 kHz or the 6.25 kHz raster, in units of 10 Hz.
        const int c = rng.bounded(2) ? 500 * rng.bounded(27200, 34801) : 625 * rng.bounded(21760, 27841);
        e.Frequency = c / 100000.0;
        e.EntryWordA = pick(0, 1);
        e.Bandwidth = pick(0, 1);
        e.ScanAdd = pick(0, 1);
    }
    return doc;
}
} // namespace

class TestImageMap : public QObject {
    Q_OBJECT
private slots:
    void prefillBoundaries()
    {
        MemoryImage img;
        img.bytes.fill(0xAB);
        PrefillImage(img);
        QCOMPARE(int(img.bytes[0x0000]), 0xFF);
        QCOMPARE(int(img.bytes[0x5F1F]), 0xFF);
        QCOMPARE(int(img.bytes[0x5F20]), 0x00);
        QCOMPARE(int(img.bytes[0x6360]), 0x00);
        QCOMPARE(int(img.bytes[0x6361]), 0xAB); // beyond the prefill: the radio's own bytes stay
        QCOMPARE(int(img.bytes[0x6600]), 0xAB);
    }

    void emptyDocumentLeavesChannelRegionBlank()
    {
        RadioDocument doc;
        MemoryImage img = prefilled();
        DocumentToImage(doc, img);
        for (int a = 0; a < 0x5F20; ++a)
            QVERIFY2(img.bytes[std::size_t(a)] == 0xFF, qPrintable(QString::number(a, 16)));
        for (int a = 0x5F20; a <= 0x60A7; ++a) QCOMPARE(int(img.bytes[std::size_t(a)]), 0);
        for (int a = 0x61A0; a <= 0x61DC; ++a) QCOMPARE(int(img.bytes[std::size_t(a)]), 0);
    }

    // Where a channel number lands: its entry, present bit and scan bit, and nothing else.
    void channelPlacement_data()
    {
        QTest::addColumn<int>("bank");
        QTest::addColumn<int>("group");
        QTest::addColumn<int>("n");
        QTest::addColumn<int>("entry");
        QTest::addColumn<int>("presentByte"); // -1: none
        QTest::addColumn<int>("flagByte");
        QTest::addColumn<int>("bit");
        QTest::newRow("HF A 5") << 0 << 1 << 5 << 0x0040 << 0x5F20 << 0x6000 << 4;
        QTest::newRow("HF L 60") << 0 << 12 << 60 << 0x2CF0 << 0x5F7F << 0x61C7 << 3;
        QTest::newRow("HF MEM 99") << 0 << 13 << 99 << 0x58A0 << 0x61AC << 0x61AC << 2;
        QTest::newRow("HF VFO") << 0 << 14 << 1 << 0x5F00 << -1 << 0x5F88 << 0;
        QTest::newRow("HAM A 1") << 1 << 1 << 1 << 0x2D00 << 0x5F80 << 0x6060 << 0;
        QTest::newRow("HAM I 60") << 1 << 9 << 60 << 0x4EB0 << 0x5FC7 << 0x60A7 << 3;
        QTest::newRow("HAM MEM 9") << 1 << 10 << 9 << 0x5940 << 0x61B1 << 0x61D1 << 0;
        QTest::newRow("HAM VFO") << 1 << 11 << 1 << 0x5F10 << -1 << 0x5FD0 << 0;
    }
    void channelPlacement()
    {
        QFETCH(int, bank);
        QFETCH(int, group);
        QFETCH(int, n);
        QFETCH(int, entry);
        QFETCH(int, presentByte);
        QFETCH(int, flagByte);
        QFETCH(int, bit);
        ChannelRecord c = channel(n);
        c.ScanAdd = 1;
        const MemoryImage before = prefilled();
        MemoryImage img = before;
        QVERIFY(PackChannel(c, bank, group, img));
        for (int a : differences(before, img)) {
            const bool inEntry = a >= entry && a < entry + 15;
            QVERIFY2(inEntry || a == presentByte || a == flagByte, qPrintable(QString::number(a, 16)));
        }
        QCOMPARE(int(img.bytes[std::size_t(entry + 2)]), 0x28);
        QCOMPARE(int(img.bytes[std::size_t(entry + 15)]), 0xFF);
        QCOMPARE(int(img.bytes[std::size_t(flagByte)]), 1 << bit);
        if (presentByte >= 0) QCOMPARE(int(img.bytes[std::size_t(presentByte)]), 1 << bit);

        RadioDocument doc;
        ImageToDocument(img, doc);
        QCOMPARE(doc.ChannelCount(bank, group), 1);
        QCOMPARE(int(doc.Channel(bank, 1, group).ChannelNo), n);
        QCOMPARE(int(doc.Channel(bank, 1, group).ScanAdd), 1);
    }

    void channelEntryBytes()
    {
        ChannelRecord c;
        c.ChannelNo = 5;
        c.ScanAdd = 1;
        c.RxFreq = "2812345"; // seven digits: padded with one "0"
        c.TxFreq = "29600000";
        c.ChannelMode = 3;
        c.RxTone = 39; // DQT code 1
        c.TxTone = 38; // QT 38
        c.HiCut = 1, c.Echo = 1, c.BusyLock = 1;
        c.RogerPattern = 7, c.RogerOn = 1;
        c.ShiftOn = 1, c.ShiftDirection = 2, c.ToneOn = 1, c.PublicChannel = 1;
        RadioDocument doc;
        addChannel(doc, 0, 1, c);
        MemoryImage img = prefilled();
        DocumentToImage(doc, img);
        QCOMPARE(bytesAt(img, 0x0040, 16).toHex(' '),
                 QByteArray("34 12 28 00 00 01 03 26 00 15 37 ad 00 60 29 ff"));
        QCOMPARE(int(img.bytes[0x5F20]), 0x10);
        QCOMPARE(int(img.bytes[0x6000]), 0x10);

        RadioDocument back;
        ImageToDocument(img, back);
        QCOMPARE(back.ChannelCount(0, 1), 1);
        const ChannelRecord &r = back.Channel(0, 1, 1);
        QCOMPARE(int(r.ChannelNo), 5);
        QCOMPARE(r.RxFreq.raw(), std::string("28123400"));
        QCOMPARE(r.TxFreq.raw(), std::string("29600000"));
        QCOMPARE(int(r.RxTone), 39);
        QCOMPARE(int(r.RxToneKind), 2);
        QCOMPARE(int(r.TxTone), 38);
        QCOMPARE(int(r.TxToneKind), 1);
        QCOMPARE(int(r.ShiftDirection), 2);
        QCOMPARE(int(r.RogerPattern), 7);
        QCOMPARE(int(r.PublicChannel), 1);
    }

    void packFrequencyText_data()
    {
        QTest::addColumn<QByteArray>("text"); // raw 8 bytes of the field
        QTest::addColumn<QByteArray>("bcd");  // E+0..E+2
        QTest::newRow("28 MHz") << QByteArray("28000000") << QByteArray("000028");
        QTest::newRow("typed, two spaces") << QByteArray("281250  ") << QByteArray("501228");
        QTest::newRow("NUL tail") << QByteArray("28\0\0\0\0\0\0", 8) << QByteArray("000028");
        QTest::newRow("blank") << QByteArray("        ") << QByteArray("000000");
        QTest::newRow("never set") << QByteArray(8, '\0') << QByteArray("000000");
        QTest::newRow("eight F") << QByteArray("FFFFFFFF") << QByteArray("ffffff");
        QTest::newRow("decimal point") << QByteArray("28.0150 ") << QByteArray("ffffff");
    }
    void packFrequencyText()
    {
        QFETCH(QByteArray, text);
        QFETCH(QByteArray, bcd);
        ChannelRecord c = channel(1);
        c.RxFreq.setRaw(std::string_view(text.constData(), 8));
        c.TxFreq.setRaw(std::string_view(text.constData(), 8));
        MemoryImage img = prefilled();
        QVERIFY(PackChannel(c, 0, 1, img));
        QCOMPARE(bytesAt(img, 0, 3).toHex(), bcd);
        QCOMPARE(bytesAt(img, 12, 3).toHex(), bcd);
    }

    // One present entry of HF group A, channel 1, as the radio might hold it.
    void unpackEntry_data()
    {
        QTest::addColumn<QByteArray>("entry");
        QTest::addColumn<QString>("rx");
        QTest::addColumn<QString>("tx");
        QTest::addColumn<int>("rxTone");
        QTest::addColumn<int>("rxKind");
        QTest::addColumn<int>("txTone");
        QTest::addColumn<int>("txKind");
        //                                 rx       tone A mode tone B    flags     tx
        QTest::newRow("28 MHz") << QByteArray("000028 0000 00 00 00 00 00 00 00 000028 ff")
                                << "28000000" << "28000000" << 0 << 0 << 0 << 0;
        QTest::newRow("02809000 reads as 28") << QByteArray("908002 0000 00 00 00 00 00 00 00 000029 ff")
                                              << "28      " << "29000000" << 0 << 0 << 0 << 0;
        // Kind bits decide both the tone and its kind: DQT code 5 stays DQT.
        QTest::newRow("DQT below 40") << QByteArray("000028 0000 05 00 0a 00 00 40 28 000028 ff")
                                      << "28000000" << "28000000" << 43 << 2 << 48 << 2;
        QTest::newRow("QT above 39") << QByteArray("000028 0000 26 00 01 00 00 40 18 000028 ff")
                                     << "28000000" << "28000000" << 38 << 1 << 39 << 2;
        QTest::newRow("tones off") << QByteArray("000028 0000 05 00 0a 00 00 20 20 000028 ff")
                                   << "28000000" << "28000000" << 43 << 0 << 10 << 0;
        QTest::newRow("kind 3 is none") << QByteArray("000028 0000 05 00 0a 00 00 60 38 000028 ff")
                                        << "28000000" << "28000000" << 0 << 0 << 0 << 0;
        // Not the slot's old text: that would go to the radio on the next write.
        QTest::newRow("tx not BCD") << QByteArray("000028 0000 00 00 00 00 00 00 00 ffffff ff")
                                    << "28000000" << "FFFFFFFF" << 0 << 0 << 0 << 0;
    }
    void unpackEntry()
    {
        QFETCH(QByteArray, entry);
        QFETCH(QString, rx);
        QFETCH(QString, tx);
        QFETCH(int, rxTone);
        QFETCH(int, rxKind);
        QFETCH(int, txTone);
        QFETCH(int, txKind);
        MemoryImage img = prefilled();
        putBytes(img, 0x0000, entry.replace(' ', ""));
        img.bytes[0x5F20] = 0x01;
        RadioDocument doc;
        doc.Channel(0, 1, 1).TxFreq = "OLDTEXT";
        ImageToDocument(img, doc);
        QCOMPARE(doc.ChannelCount(0, 1), 1);
        const ChannelRecord &c = doc.Channel(0, 1, 1);
        QCOMPARE(c.RxFreq.str(), rx);
        QCOMPARE(c.TxFreq.str(), tx);
        QCOMPARE(int(c.RxTone), rxTone);
        QCOMPARE(int(c.RxToneKind), rxKind);
        QCOMPARE(int(c.TxTone), txTone);
        QCOMPARE(int(c.TxToneKind), txKind);
    }

    void unpackDropsNonBcdAndPacksToFront()
    {
        MemoryImage img = prefilled();
        putBytes(img, 0x0010, "0000ff"); // channel 2: receive bytes not BCD
        putBytes(img, 0x0020, "005028");
        putBytes(img, 0x0040, "002528");
        img.bytes[0x5F20] = 0b00010110; // channels 2, 3, 5 present; 1 not
        img.bytes[0x6000] = 0b00010000;
        RadioDocument doc;
        ImageToDocument(img, doc);
        QCOMPARE(doc.ChannelCount(0, 1), 2);
        QCOMPARE(int(doc.Channel(0, 1, 1).ChannelNo), 3);
        QCOMPARE(doc.Channel(0, 1, 1).RxFreq.str(), QStringLiteral("28500000"));
        QCOMPARE(int(doc.Channel(0, 1, 1).ScanAdd), 0);
        QCOMPARE(int(doc.Channel(0, 2, 1).ChannelNo), 5);
        QCOMPARE(int(doc.Channel(0, 2, 1).ScanAdd), 1);
    }

    void vfoEntriesAlwaysExamined()
    {
        MemoryImage img = prefilled();
        putBytes(img, 0x5F10, "001229"); // HAM VFO, no present bit anywhere
        img.bytes[0x5FD0] = 0x01;
        RadioDocument doc;
        ImageToDocument(img, doc);
        QCOMPARE(doc.ChannelCount(1, 11), 1);
        QCOMPARE(doc.Channel(1, 1, 11).RxFreq.str(), QStringLiteral("29120000"));
        QCOMPARE(int(doc.Channel(1, 1, 11).ScanAdd), 1);
        QCOMPARE(doc.ChannelCount(0, 14), 0); // HF VFO entry is still 0xFF
    }

    // The HF VFO scan bit is HAM group B channel 1's present bit.
    void vfoScanBitSharedWithHamGroupB()
    {
        RadioDocument doc;
        ChannelRecord vfo = channel(1);
        vfo.ScanAdd = 1;
        addChannel(doc, 0, 14, vfo);
        MemoryImage img = prefilled();
        DocumentToImage(doc, img);
        QCOMPARE(int(img.bytes[0x5F88]), 0x01);

        RadioDocument back;
        ImageToDocument(img, back);
        QCOMPARE(int(back.Channel(0, 1, 14).ScanAdd), 1);
        QCOMPARE(back.ChannelCount(1, 2), 0); // present, but its entry is blank

        ChannelRecord b1 = channel(1);
        b1.ScanAdd = 0;
        addChannel(doc, 1, 2, b1);
        doc.Channel(0, 1, 14).ScanAdd = 0;
        img = prefilled();
        DocumentToImage(doc, img);
        ImageToDocument(img, back);
        QCOMPARE(int(back.Channel(0, 1, 14).ScanAdd), 1); // set by the HAM channel's present bit
    }

    void channelOutsideCapacityIsSkipped_data()
    {
        QTest::addColumn<int>("bank");
        QTest::addColumn<int>("group");
        QTest::addColumn<int>("n");
        QTest::newRow("HF A 61") << 0 << 1 << 61;
        QTest::newRow("HF L 61") << 0 << 12 << 61; // would reach HAM group A
        QTest::newRow("HF MEM 100") << 0 << 13 << 100;
        QTest::newRow("HAM MEM 300") << 1 << 10 << 300;
        QTest::newRow("HAM I 0") << 1 << 9 << 0;
        QTest::newRow("HAM I negative") << 1 << 9 << -5;
    }
    void channelOutsideCapacityIsSkipped()
    {
        QFETCH(int, bank);
        QFETCH(int, group);
        QFETCH(int, n);
        RadioDocument doc;
        addChannel(doc, bank, group, channel(n));
        ChannelRecord good = channel(1);
        good.ScanAdd = 1;
        addChannel(doc, 0, 2, good);
        const MemoryImage before = prefilled();
        MemoryImage img = before;
        QStringList warnings;
        DocumentToImage(doc, img, &warnings);
        QCOMPARE(warnings.size(), 1);
        QVERIFY2(warnings[0].contains(QString::number(n)), qPrintable(warnings[0]));
        // Only the good channel and the settings region changed.
        for (int a : differences(before, img))
            QVERIFY2((a >= 0x03C0 && a < 0x03CF) || a == 0x5F28 || a == 0x6008 || a >= 0x6100,
                     qPrintable(QString::number(a, 16)));
    }

    // A VFO channel goes into the VFO's one entry whatever its number; the
    // last of the group's list wins, with its scan flag in bit 0.
    void vfoChannelAnyNumber_data()
    {
        QTest::addColumn<int>("bank");
        QTest::addColumn<int>("entry");
        QTest::addColumn<int>("flagByte");
        QTest::newRow("HF") << 0 << 0x5F00 << 0x5F88;
        QTest::newRow("HAM") << 1 << 0x5F10 << 0x5FD0;
    }
    void vfoChannelAnyNumber()
    {
        QFETCH(int, bank);
        QFETCH(int, entry);
        QFETCH(int, flagByte);
        RadioDocument doc;
        ChannelRecord first = channel(41), last = channel(46);
        first.RxFreq = "28015";
        last.RxFreq = "28025";
        last.ScanAdd = 1;
        addChannel(doc, bank, VfoGroup(bank), first);
        addChannel(doc, bank, VfoGroup(bank), last);
        MemoryImage img = prefilled();
        img.bytes[flagByte] = 0;
        QStringList warnings;
        DocumentToImage(doc, img, &warnings);
        QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join('\n')));
        QCOMPARE(QByteArray(reinterpret_cast<const char *>(&img.bytes[entry]), 3), QByteArray("\x50\x02\x28", 3));
        QCOMPARE(img.bytes[flagByte] & 1, 1);
    }

    // A flag from a file that is not 0/1, or a field wider than its bits,
    // never reaches a neighbour's bits; what was changed is reported.
    void outOfRangeFieldsStayInTheirBits_data()
    {
        QTest::addColumn<QString>("what");
        QTest::addColumn<int>("address");
        QTest::addColumn<int>("mask");     // the bits compared
        QTest::addColumn<int>("expected"); // their value
        QTest::newRow("Echo 2") << "Echo" << 0x03C0 + 9 << 0x0C << 0x04;           // +10KHz stays off
        QTest::newRow("RogerPattern 20") << "RogerPattern" << 0x03C0 + 10 << 0x1F << 0x0F; // RogerOn stays off
        QTest::newRow("ShiftDirection 5") << "ShiftDirection" << 0x03C0 + 11 << 0x0F << 0x06;
        QTest::newRow("HF VFO ScanAdd 2") << "ScanAdd" << 0x5F88 << 0x03 << 0x01; // HAM B channel 2 not present
        QTest::newRow("ScanAdd 256") << "ScanAdd" << 0x6008 << 0x01 << 0x01;     // its low byte is 0
        QTest::newRow("weather ScanAdd 256") << "weather ScanAdd" << 0x6343 << 0x03 << 0x01;
        QTest::newRow("weather InUse 2") << "weather InUse" << 0x634B << 0x01 << 0x00;
        QTest::newRow("ActiveBank 7") << "ActiveBank" << 0x6364 << 0x0F << 0x01;
        QTest::newRow("PublicRogerPattern 20") << "PublicRogerPattern" << 0x6508 << 0x1F << 0x0F;
        QTest::newRow("ModeAM 3") << "ModeAM" << 0x6506 << 0x06 << 0x02;
        QTest::newRow("SetupWord0 20") << "SetupWord0" << 0x6364 << 0xF0 << 0xF0; // not wrapped to 0x50
        // A tone code beyond the tables goes as none, not as its low byte.
        QTest::newRow("RxTone 400") << "RxTone" << 0x03C0 + 5 << 0xFF << 0x00;
        QTest::newRow("RxTone 400 kind") << "RxTone" << 0x03C0 + 11 << 0x30 << 0x00;
        QTest::newRow("TxTone 143") << "TxTone" << 0x03C0 + 7 << 0xFF << 0x00;
        QTest::newRow("TxTone 143 kind") << "TxTone" << 0x03C0 + 10 << 0x60 << 0x00;
        QTest::newRow("RxTone -5") << "negative RxTone" << 0x03C0 + 5 << 0xFF << 0x00;
    }
    void outOfRangeFieldsStayInTheirBits()
    {
        QFETCH(QString, what);
        QFETCH(int, address);
        QFETCH(int, mask);
        QFETCH(int, expected);
        RadioDocument doc;
        ChannelRecord c = channel(1);
        if (what == "Echo") c.Echo = 2;
        if (what == "RogerPattern") c.RogerPattern = 20;
        if (what == "ShiftDirection") c.ShiftDirection = 5;
        if (what == "RxTone") c.RxTone = 400;
        if (what == "TxTone") c.TxTone = 143;
        if (what == "negative RxTone") c.RxTone = -5;
        if (what == "ScanAdd") c.ScanAdd = address == 0x5F88 ? 2 : 256;
        addChannel(doc, 0, address == 0x5F88 ? 14 : 2, c);
        if (what == "weather ScanAdd") doc.rec.BroadcastChannel(1) = {1, 162.4, 0, 0, 256};
        if (what == "weather InUse") doc.rec.BroadcastChannel(1) = {2, 162.4, 0, 0, 1};
        doc.rec.ActiveBank = what == "ActiveBank" ? 7 : 0;
        doc.rec.Setup.ModeAM = what == "ModeAM" ? 3 : 0;
        if (what == "SetupWord0") doc.rec.Setup.SetupWord0 = 20;
        doc.rec.Setup.ModeFM = 1;
        doc.rec.Setup.PublicRogerEnable = 0;
        doc.rec.Setup.PublicRogerPattern = what == "PublicRogerPattern" ? 20 : 1;
        MemoryImage img = prefilled();
        img.bytes[0x5F88] = 0;
        QStringList warnings;
        DocumentToImage(doc, img, &warnings);
        QCOMPARE(img.bytes[address] & mask, expected);
        // Named in the warnings, each exactly once.
        QCOMPARE(warnings.size(), 1);
        const QString name = what.startsWith("Mode") || what.startsWith("Public") || what.startsWith("Setup")
            ? QString() : what.split(' ').last();
        QVERIFY2(warnings[0].contains(name), qPrintable(warnings[0]));
    }

    // The default document's VFO channels (41..46) reach the radio and read back.
    void defaultDocumentVfoReadsBack()
    {
        RadioDocument doc;
        BuildNewDocument(doc, QString());
        MemoryImage img = prefilled();
        QStringList warnings;
        DocumentToImage(doc, img, &warnings);
        QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join('\n')));
        QCOMPARE(int(img.bytes[0x6508]), 0x00); // public roger beep off, as the option window shows it
        RadioDocument back;
        BuildNewDocument(back, QString());
        ImageToDocument(img, back);
        QCOMPARE(back.ChannelCount(1, 11), 1);
        QCOMPARE(DisplayFromStored(FreqContext{back, nullptr, 1}, back.Channel(1, 1, 11).RxFreq), QStringLiteral("28.0250"));
    }

    // Counts from a data file and indexes from callers are checked, not trusted.
    void strayCountsAndIndexes()
    {
        RadioDocument doc;
        doc.rec.ChannelCount(0, 1) = 500;
        doc.rec.ChannelCount(1, 1) = -3;
        MemoryImage img = prefilled();
        QStringList warnings;
        DocumentToImage(doc, img, &warnings); // slots 1..99 of a blank table: channel number 0
        QCOMPARE(warnings.size(), 99);

        img = prefilled();
        putBytes(img, 0x0000, "000028");
        putBytes(img, 0x2D00, "000028");
        img.bytes[0x5F20] = img.bytes[0x5F80] = 0x01;
        UnpackChannel(0, 1, 1, img, doc);
        UnpackChannel(1, 1, 1, img, doc);
        QCOMPARE(doc.ChannelCount(0, 1), 500);
        QCOMPARE(doc.ChannelCount(1, 1), -3);
        UnpackChannel(0, 61, 1, img, doc);
        UnpackChannel(1, 1, 12, img, doc);
        UnpackChannel(2, 1, 1, img, doc);
        ImageToDocument(img, doc);
        QCOMPARE(doc.ChannelCount(0, 1), 1);
        QCOMPARE(doc.ChannelCount(1, 1), 1);
    }

    // The public roger beep reaches the radio as the option window shows it:
    // a pattern that is no valid one has no entry there and shows OFF.
    void publicRogerAsTheOptionWindowShowsIt_data()
    {
        QTest::addColumn<int>("enable");
        QTest::addColumn<int>("pattern");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("sent"); // 0x6508
        QTest::addColumn<bool>("warned");
        QTest::newRow("on, valid pattern 2") << 1 << 2 << "2" << 0x12 << false;
        QTest::newRow("off, valid pattern 2") << 0 << 2 << "OFF" << 0x02 << false;
        QTest::newRow("on, pattern 0 (a file's)") << 1 << 0 << "OFF" << 0x00 << true;
        QTest::newRow("on, pattern 6 switched off") << 1 << 6 << "OFF" << 0x06 << true;
        QTest::newRow("on as 2, pattern 3") << 2 << 3 << "3" << 0x13 << true; // the enable bit takes 2 as 1
    }
    void publicRogerAsTheOptionWindowShowsIt()
    {
        QFETCH(int, enable);
        QFETCH(int, pattern);
        QFETCH(QString, shown);
        QFETCH(int, sent);
        QFETCH(bool, warned);
        RadioDocument doc;
        BuildNewDocument(doc, QString()); // patterns 1..5 valid, 6..8 not
        doc.rec.Setup.PublicRogerEnable = I16(enable);
        doc.rec.Setup.PublicRogerPattern = I16(pattern);
        const OptRow *row = FindOptRow(205);
        QVERIFY(row);
        const QStringList items = OptRowItems(*row, doc.rec, 1);
        QCOMPARE(items.value(ShownIndex(*row, items, doc.rec)), shown);
        MemoryImage img = prefilled();
        QStringList warnings;
        PackSetup(doc, img, &warnings);
        QCOMPARE(int(img.bytes[0x6508]), sent);
        QCOMPARE(!warnings.isEmpty(), warned);
    }

    void setupBytes()
    {
        RadioDocument doc;
        Setup &s = doc.rec.Setup;
        doc.rec.ActiveBank = 1;
        s.SetupWord0 = 2;
        s.ModeFM = s.ModeAM = s.ModeUSB = s.ModeLSB = 1, s.ModeCW = 0, s.ModePA = 1;
        s.PublicRogerPattern = 5, s.PublicRogerEnable = 1, s.BroadcastWord11 = 1;
        doc.rec.RogerBeep(5).PatternValueA = 1; // a pattern the roger list offers
        doc.rec.RogerBeep(5).Tone(1).ToneLength = 10;
        doc.rec.TxOffset = 50000;
        s.CwFrequency = 300;
        s.StartText = "6200 ";
        s.Tot = 20;
        s.WorkChannel(0, 1) = 3;
        s.WorkChannel(1, 12) = 60;
        s.EmgChannel(0, 12, 1) = 45;
        s.EmgChannel(1, 10, 1) = 7;
        s.EmgMode(1, 10, 0) = 4;
        s.WorkGroupHF = 12;
        s.SetupWord6 = 1;
        for (int g = 1; g <= 12; ++g) s.GroupValid(0, g) = g % 2;
        for (int g = 1; g <= 12; ++g) s.GroupValid(1, g) = 1;
        doc.rec.HamDwMode = 5;
        doc.rec.VolPath = 2;
        MemoryImage img = prefilled();
        img.bytes[0x6510] = 0x77;
        PackSetup(doc, img);

        QCOMPARE(int(img.bytes[0x6364]), 0x31);
        QCOMPARE(int(img.bytes[0x6506]), 0x1F);
        QCOMPARE(int(img.bytes[0x6508]), 0x35);
        QCOMPARE(bytesAt(img, 0x6513, 2).toHex(), QByteArray("50c3"));
        QCOMPARE(bytesAt(img, 0x6502, 2).toHex(), QByteArray("2c01"));
        QCOMPARE(bytesAt(img, 0x6580, 10).toHex(' '), QByteArray("38 17 a8 13 98 15 98 15 00 00"));
        QCOMPARE(int(img.bytes[0x650C]), 60);
        QCOMPARE(int(img.bytes[0x6510]), 0);
        QCOMPARE(int(img.bytes[0x6100]), 2);
        QCOMPARE(int(img.bytes[0x611B]), 59);
        QCOMPARE(int(img.bytes[0x6137]), 44);
        QCOMPARE(int(img.bytes[0x6153]), 6);
        QCOMPARE(int(img.bytes[0x6192]), 4);
        QCOMPARE(int(img.bytes[0x6365]), 11);
        QCOMPARE(int(img.bytes[0x6367]), 0x02);
        QCOMPARE(bytesAt(img, 0x6360, 4).toHex(' '), QByteArray("55 05 ff 01"));
        QCOMPARE(int(img.bytes[0x6385]), 5);
        QCOMPARE(int(img.bytes[0x6528]), 2);
        for (int g = 10; g <= 12; ++g) QCOMPARE(int(s.GroupValid(1, g)), 0);
    }

    void unpackSetupRules()
    {
        MemoryImage img = prefilled();
        img.bytes[0x6364] = 0x3F; // bank nibble out of range
        img.bytes[0x650C] = 62;   // Tot 20.67
        putBytes(img, 0x6513, "ffff");
        img.bytes[0x6508] = 0x2F;
        // "O" shares the "0" pattern; an unknown code and a lower-case letter's 0000 read as spaces.
        putBytes(img, 0x6580, "9815 3850 1234 0000 2002");
        img.bytes[0x6100] = 0xFF;
        RadioDocument doc;
        UnpackSetup(img, doc);
        QCOMPARE(int(doc.rec.ActiveBank), 0);
        QCOMPARE(int(doc.rec.Setup.SetupWord0), 2);
        QCOMPARE(doc.BandRangeText(), kHfRangeText);
        QCOMPARE(int(doc.rec.Setup.Tot), 21);
        QCOMPARE(int(doc.rec.TxOffset), 65535);
        QCOMPARE(int(doc.rec.Setup.PublicRogerPattern), 15);
        QCOMPARE(int(doc.rec.Setup.PublicRogerEnable), 0);
        QCOMPARE(int(doc.rec.Setup.BroadcastWord11), 1);
        QCOMPARE(doc.rec.Setup.StartText.str(), QStringLiteral("0S  -"));
        QCOMPARE(int(doc.rec.Setup.WorkChannel(0, 1)), 256);
    }

    void segmentCodes()
    {
        QCOMPARE(SegmentCode(QLatin1Char('O')), std::uint16_t(0x1598));
        QCOMPARE(SegmentCode(QLatin1Char('W')), std::uint16_t(0x2591));
        QCOMPARE(SegmentCode(QLatin1Char('w')), std::uint16_t(0));
        QCOMPARE(SegmentChar(0x1598), QChar('0'));
        QCOMPARE(SegmentChar(0x6041), QChar('X'));
        QCOMPARE(SegmentChar(0xFFFF), QChar(' '));
        for (char c : std::string("0123456789ABCDEFGHIJKLMNPQRSTUVWXYZ- "))
            QCOMPARE(SegmentChar(SegmentCode(QLatin1Char(c))), QChar(c));
    }

    void broadcastBytes()
    {
        RadioDocument doc;
        auto &wx = doc.rec.BroadcastChannel;
        wx(1) = {1, 162.4, 0, 1, 1};
        wx(9) = {1, 136.025, 0, 0, 0};
        wx(10) = {0, 150.0, 0, 1, 1}; // not in use: writes nothing
        wx(41) = {1, 173.9875, 0, 1, 1};
        doc.rec.Setup.WxChannel = 8;
        doc.rec.Setup.WxVfo = 1;
        MemoryImage img = prefilled();
        PackBroadcast(doc, img);
        QCOMPARE(bytesAt(img, 0x6200, 5).toHex(' '), QByteArray("16 24 00 00 01"));
        QCOMPARE(bytesAt(img, 0x6240, 5).toHex(' '), QByteArray("13 60 25 00 00"));
        QCOMPARE(bytesAt(img, 0x6248, 5).toHex(' '), QByteArray("00 00 00 00 00"));
        QCOMPARE(bytesAt(img, 0x6590, 5).toHex(' '), QByteArray("17 39 87 50 01"));
        QCOMPARE(bytesAt(img, 0x634B, 6).toHex(' '), QByteArray("01 01 00 00 00 01"));
        QCOMPARE(bytesAt(img, 0x6343, 6).toHex(' '), QByteArray("01 00 00 00 00 01"));
        QCOMPARE(int(img.bytes[0x6340]), 8);
        QCOMPARE(int(img.bytes[0x6353]), 1);
    }

    void unpackBroadcastRules()
    {
        MemoryImage img = prefilled();
        img.bytes[0x634B] = 0x03; // channels 1, 2 in use
        img.bytes[0x6343] = 0x02;
        putBytes(img, 0x6200, "16255000 03");
        putBytes(img, 0x6208, "1625ff00 01"); // not BCD
        putBytes(img, 0x6590, "14400000 00");
        img.bytes[0x6350] = 0x01; // 41 in use, scan Del
        RadioDocument doc;
        doc.rec.BroadcastChannel(41).ScanAdd = 1;
        UnpackBroadcast(img, doc);
        const auto &wx = doc.rec.BroadcastChannel;
        QCOMPARE(int(wx(1).InUse), 1);
        QCOMPARE(wx(1).Frequency, 162.55);
        QCOMPARE(int(wx(1).Bandwidth), 1);
        QCOMPARE(int(wx(1).ScanAdd), 0);
        QCOMPARE(int(wx(2).InUse), 0);
        QCOMPARE(int(wx(2).ScanAdd), 1);
        QCOMPARE(int(wx(41).InUse), 1);
        QCOMPARE(wx(41).Frequency, 144.0);
        QCOMPARE(int(wx(41).ScanAdd), 0);

        // A weather VFO entry the radio holds as not in use is written back so.
        img.bytes[0x6350] = 0x00;
        UnpackBroadcast(img, doc);
        QCOMPARE(int(wx(41).InUse), 0);
        MemoryImage again = prefilled();
        PackBroadcast(doc, again);
        QCOMPARE(int(again.bytes[0x6350]), 0x00);
        QCOMPARE(bytesAt(again, 0x6590, 4).toHex(), QByteArray("00000000"));
    }

    void unrepresentableBroadcastFrequencyWarns()
    {
        RadioDocument doc;
        doc.rec.BroadcastChannel(3) = {1, 1500.0, 0, 0, 0};
        doc.rec.BroadcastChannel(4) = {1, std::nan(""), 0, 0, 0};
        MemoryImage img = prefilled();
        QStringList warnings;
        PackBroadcast(doc, img, &warnings);
        QCOMPARE(warnings.size(), 2);
        QCOMPARE(bytesAt(img, 0x6210, 4).toHex(), QByteArray("ffffffff"));
        RadioDocument back;
        UnpackBroadcast(img, back);
        QCOMPARE(int(back.rec.BroadcastChannel(3).InUse), 0);
    }

    void rogerBeepBytes()
    {
        RadioDocument doc;
        RogerBeepPattern &p2 = doc.rec.RogerBeep(2);
        p2.PatternValueA = 1, p2.PatternValueB = 2;
        p2.Tone(1) = {80, 4};
        p2.Tone(14) = {255, 9};
        doc.rec.RogerBeep(8).Tone(1) = {210, 10};
        MemoryImage img = prefilled();
        PackRogerBeep(doc, img);
        const QByteArray zeros12(24, '0');
        QCOMPARE(bytesAt(img, 0x641E, 30).toHex(), "0102" "50" + zeros12 + "ff" "04" + zeros12 + "09");
        QCOMPARE(int(img.bytes[0x64DE + 2]), 210);
        QCOMPARE(int(img.bytes[0x64DE + 16]), 10);
    }

    // What a radio holds after any write of this program comes back unchanged
    // when it is read and the document written again without an edit. The read
    // lands on whatever document was open, as in the application.
    void readThenWriteLeavesRadioUnchanged_data()
    {
        QTest::addColumn<quint32>("seed");
        for (quint32 seed = 1; seed <= 24; ++seed) QTest::addRow("image %u", seed) << seed;
    }

    void readThenWriteLeavesRadioUnchanged()
    {
        QFETCH(quint32, seed);
        QRandomGenerator rng(seed);
        MemoryImage radio;
        for (auto &b : radio.bytes) b = std::uint8_t(rng.bounded(256)); // whatever no packer writes
        PrefillImage(radio);
        RadioDocument written = randomValidDocument(rng);
        DocumentToImage(written, radio);

        RadioDocument open = randomValidDocument(rng);
        MemoryImage image = radio; // as received
        ImageToDocument(image, open);
        PrefillImage(image);
        QStringList warnings;
        DocumentToImage(open, image, &warnings);
        QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join('\n')));

        QStringList changed;
        for (int a = 0; a < kTransferEnd; ++a)
            if (image.bytes[std::size_t(a)] != radio.bytes[std::size_t(a)])
                changed << QStringLiteral("0x%1: %2 -> %3")
                               .arg(a, 4, 16, QLatin1Char('0'))
                               .arg(radio.bytes[std::size_t(a)], 2, 16, QLatin1Char('0'))
                               .arg(image.bytes[std::size_t(a)], 2, 16, QLatin1Char('0'));
        QVERIFY2(changed.isEmpty(), qPrintable(changed.mid(0, 12).join(", ")));
    }

    // Everything the image holds survives pack -> unpack; what it does not hold
    // is left at zero on both sides so the whole record can be compared.
    void roundTrip()
    {
        RadioDocument a;
        const int placed[][3] = {{0, 1, 3},  {0, 1, 60},  {0, 7, 17}, {0, 12, 60}, {0, 13, 1}, {0, 13, 99},
                                 {0, 14, 1}, {1, 1, 1},   {1, 9, 33}, {1, 10, 50}, {1, 11, 1}};
        int seed = 1;
        for (const auto &p : placed) {
            ChannelRecord c = distinctiveChannel(p[2], seed++);
            if (p[1] == MemGroup(p[0])) c.ScanAdd = 1; // the MEM scan bit is its present bit
            if (p[0] == 0 && p[1] == 14) c.ScanAdd = 0; // would mark HAM B channel 1 present
            addChannel(a, p[0], p[1], c);
        }
        DocumentRecord &r = a.rec;
        Setup &s = r.Setup;
        r.ActiveBank = 0;
        for (int b = 0; b <= 1; ++b)
            for (int g = 1; g <= 12; ++g) {
                s.GroupValid(b, g) = I16((g + b) % 2);
                s.WorkChannel(b, g) = I16(1 + g * 4 + b);
                for (int k = 0; k <= 1; ++k) {
                    if (b == 0 || g <= 10) {
                        s.EmgChannel(b, g, k) = I16(2 + g * 3 + k + b * 5);
                        s.EmgMode(b, g, k) = I16((g + k + b) % 6);
                    }
                }
            }
        s.SetupWord0 = 3, s.WorkGroupHF = 11, s.WorkGroupHAM = 9;
        s.SetupWord5 = 1, s.SetupWord6 = 0, s.SetupWord7 = 1;
        s.PublicHiCut = 1, s.PublicNbAnl = 0, s.PublicEcho = 1, s.PublicAdd10K = 1;
        s.PublicRogerPattern = 6, s.PublicRogerEnable = 1, s.BroadcastWord11 = 1;
        s.CwBeep = 63, s.CwFrequency = 275, s.KeyBeep = 1, s.MicGain = 36, s.Nog = 32, s.Tot = 17;
        s.SwrProtect = 1, s.ScanType = 1, s.StartText = "AB-9Z", s.SwrMax = 200, s.PublicMode = 5;
        s.ModeFM = 1, s.ModeAM = 0, s.ModeUSB = 1, s.ModeLSB = 0, s.ModeCW = 1, s.ModePA = 0;
        s.WxChannel = 39, s.WxAlert = 1, s.WxScan = 1, s.WxVfo = 1, s.Fin = 3, s.FreqChDisplay = 1;
        s.MenuPage = 29, s.Dim = 5, s.FmDeviation = 1, s.AudioTone = 1, s.Agc = 1;
        s.RfgDisplay = 1, s.PowerDisplay = 1, s.WxDisplay = 1;
        r.AsqLevel = 9, r.TxOffset = 54321, r.MicType = 1, r.RxNrc = 5;
        r.VoxLevel = 9, r.VoxTime = 8, r.EchoVol = 31, r.EchoTime = 30, r.Tdc = 1, r.TxNrc = 4;
        r.HfPosition = 98, r.HamPosition = 97, r.SqlDisplay = 1, r.VolDisplay = 1, r.WxSql = 9;
        r.VoxSpeaker = 1, r.HfDwGroup = 11, r.HfDwChannel = 59, r.HfDwMode = 5;
        r.HamDwGroup = 8, r.HamDwChannel = 58, r.HamDwMode = 3, r.FinRange = 1, r.VolPath = 2;
        for (int p = 1; p <= 8; ++p) {
            r.RogerBeep(p).PatternValueA = I16(p);
            r.RogerBeep(p).PatternValueB = I16(p % 2);
            for (int t = 1; t <= 14; ++t) r.RogerBeep(p).Tone(t) = {I16((p * 31 + t * 7) % 256), I16(p + t)};
        }
        r.BroadcastChannel(1) = {1, 162.4, 0, 1, 1};
        r.BroadcastChannel(17) = {1, 136.0001, 0, 0, 1};
        r.BroadcastChannel(40) = {1, 173.99999, 0, 1, 0};
        r.BroadcastChannel(41) = {1, 155.5, 0, 1, 0};

        MemoryImage img;
        img.bytes.fill(0x5A); // bytes no packer writes keep whatever they held
        PrefillImage(img);
        QStringList warnings;
        DocumentToImage(a, img, &warnings);
        QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join('\n')));

        RadioDocument b;
        ImageToDocument(img, b);
        const QByteArray want = toBytes(a.rec), got = toBytes(b.rec);
        for (int i = 0; i < want.size(); ++i)
            QVERIFY2(want[i] == got[i], qPrintable(QStringLiteral("record differs at file offset %1").arg(i)));
        for (int bank = 0; bank <= 1; ++bank)
            for (int g = 1; g <= 14; ++g)
                for (int k = 1; k <= a.ChannelCount(bank, g); ++k)
                    QVERIFY2(a.Channel(bank, k, g) == b.Channel(bank, k, g),
                             qPrintable(QStringLiteral("bank %1 group %2 slot %3").arg(bank).arg(g).arg(k)));

        // And the image packed again from the rebuilt document is the same image.
        MemoryImage again;
        again.bytes.fill(0x5A);
        PrefillImage(again);
        DocumentToImage(b, again);
        QCOMPARE(differences(img, again), QList<int>());
    }
};

QTEST_GUILESS_MAIN(TestImageMap)
#include "test_image_map.moc"
