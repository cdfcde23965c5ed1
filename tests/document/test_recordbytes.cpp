// The record layouts against byte positions taken from the file-format
// tables: every field is read from, and written back to, a buffer whose
// bytes all differ from their neighbours.
#include "document/Records.h"

#include <QtTest>
#include <functional>

using namespace vl;

namespace {

QByteArray pattern(int n)
{
    QByteArray b(n, 0);
    for (int i = 0; i < n; ++i) b[i] = char((i * 37 + 11) & 0xFF);
    return b;
}

qint64 le(const QByteArray &b, int off, int width, bool isSigned)
{
    quint64 u = 0;
    for (int i = 0; i < width; ++i) u |= quint64(quint8(b[off + i])) << (8 * i);
    if (isSigned && width < 8 && (u >> (8 * width - 1)) & 1) u |= ~quint64(0) << (8 * width);
    return qint64(u);
}

struct Field {
    const char *name;
    int offset;
    int width;          // 1 = Byte, 2 = Integer, 4 = Long
    std::function<qint64(const DocumentRecord &)> get;
};

// Offsets of Integer array entries, first index fastest.
int at2(int base, int bank, int group) { return base + 2 * (bank + 2 * (group - 1)); }
int at3(int base, int bank, int group, int k, int groups) { return base + 2 * (bank + 2 * (group - 1) + 2 * groups * k); }

} // namespace

class TestRecordBytes : public QObject {
    Q_OBJECT
private slots:
    void documentRecordFields()
    {
        const QByteArray bytes = pattern(kDocumentRecordSize);
        DocumentRecord r;
        QVERIFY(fromBytes(bytes, r));
        const int S = 156; // Setup
        const int RI = 122; // RadioInfo
        const QList<Field> fields = {
            {"ActiveBank", 4, 2, [](auto &r) { return r.ActiveBank; }},
            {"CurrentGroup(1)", 8, 2, [](auto &r) { return r.CurrentGroup(1); }},
            {"SelectedChannel(0,1)", 10, 2, [](auto &r) { return r.SelectedChannel(0, 1); }},
            {"SelectedChannel(1,14)", at2(10, 1, 14), 2, [](auto &r) { return r.SelectedChannel(1, 14); }},
            {"ChannelCount(0,1)", 66, 2, [](auto &r) { return r.ChannelCount(0, 1); }},
            {"ChannelCount(0,7)", at2(66, 0, 7), 2, [](auto &r) { return r.ChannelCount(0, 7); }},
            {"ChannelCount(1,14)", at2(66, 1, 14), 2, [](auto &r) { return r.ChannelCount(1, 14); }},
            {"InfoWordA", RI + 7, 2, [](auto &r) { return r.RadioInfo.InfoWordA; }},
            {"InfoWordB", RI + 9, 2, [](auto &r) { return r.RadioInfo.InfoWordB; }},
            {"BandFlag", RI + 30, 2, [](auto &r) { return r.RadioInfo.BandFlag; }},
            {"InfoChar", RI + 32, 2, [](auto &r) { return r.RadioInfo.InfoChar; }},
            {"GroupValid(0,1)", S + 0, 2, [](auto &r) { return r.Setup.GroupValid(0, 1); }},
            {"GroupValid(1,13)", at2(S, 1, 13), 2, [](auto &r) { return r.Setup.GroupValid(1, 13); }},
            {"EmgChannel(0,1,0)", S + 156, 2, [](auto &r) { return r.Setup.EmgChannel(0, 1, 0); }},
            {"EmgChannel(1,2,1)", at3(S + 156, 1, 2, 1, 13), 2, [](auto &r) { return r.Setup.EmgChannel(1, 2, 1); }},
            {"EmgChannel(1,13,1)", at3(S + 156, 1, 13, 1, 13), 2, [](auto &r) { return r.Setup.EmgChannel(1, 13, 1); }},
            {"SetupWord0", S + 260, 2, [](auto &r) { return r.Setup.SetupWord0; }},
            {"SetupWord1", S + 262, 2, [](auto &r) { return r.Setup.SetupWord1; }},
            {"WorkGroupHF", S + 264, 2, [](auto &r) { return r.Setup.WorkGroupHF; }},
            {"WorkGroupHAM", S + 266, 2, [](auto &r) { return r.Setup.WorkGroupHAM; }},
            {"SetupWord4", S + 268, 2, [](auto &r) { return r.Setup.SetupWord4; }},
            {"SetupWord5", S + 270, 2, [](auto &r) { return r.Setup.SetupWord5; }},
            {"SetupWord6", S + 272, 2, [](auto &r) { return r.Setup.SetupWord6; }},
            {"SetupWord7", S + 274, 2, [](auto &r) { return r.Setup.SetupWord7; }},
            {"WorkChannel(0,1)", S + 276, 2, [](auto &r) { return r.Setup.WorkChannel(0, 1); }},
            {"WorkChannel(1,13)", at2(S + 276, 1, 13), 2, [](auto &r) { return r.Setup.WorkChannel(1, 13); }},
            {"DwChannel(0,1,0)", S + 328, 2, [](auto &r) { return r.Setup.DwChannel(0, 1, 0); }},
            {"DwChannel(0,3,1)", at3(S + 328, 0, 3, 1, 13), 2, [](auto &r) { return r.Setup.DwChannel(0, 3, 1); }},
            {"EmgMode(0,1,0)", S + 432, 2, [](auto &r) { return r.Setup.EmgMode(0, 1, 0); }},
            {"EmgMode(1,14,1)", at3(S + 432, 1, 14, 1, 14), 2, [](auto &r) { return r.Setup.EmgMode(1, 14, 1); }},
            {"FuncWord0", S + 544, 2, [](auto &r) { return r.Setup.FuncWord0; }},
            {"FuncWord1", S + 546, 2, [](auto &r) { return r.Setup.FuncWord1; }},
            {"PublicHiCut", S + 548, 2, [](auto &r) { return r.Setup.PublicHiCut; }},
            {"PublicNbAnl", S + 550, 2, [](auto &r) { return r.Setup.PublicNbAnl; }},
            {"PublicEcho", S + 552, 2, [](auto &r) { return r.Setup.PublicEcho; }},
            {"PublicAdd10K", S + 554, 2, [](auto &r) { return r.Setup.PublicAdd10K; }},
            {"PublicRogerPattern", S + 556, 2, [](auto &r) { return r.Setup.PublicRogerPattern; }},
            {"PublicRogerEnable", S + 558, 2, [](auto &r) { return r.Setup.PublicRogerEnable; }},
            {"CwBeep", S + 560, 2, [](auto &r) { return r.Setup.CwBeep; }},
            {"CwFrequency", S + 562, 2, [](auto &r) { return r.Setup.CwFrequency; }},
            {"KeyBeep", S + 564, 2, [](auto &r) { return r.Setup.KeyBeep; }},
            {"MicGain", S + 566, 2, [](auto &r) { return r.Setup.MicGain; }},
            {"Nog", S + 568, 2, [](auto &r) { return r.Setup.Nog; }},
            {"Tot", S + 570, 2, [](auto &r) { return r.Setup.Tot; }},
            {"SwrProtect", S + 572, 2, [](auto &r) { return r.Setup.SwrProtect; }},
            {"ScanType", S + 574, 2, [](auto &r) { return r.Setup.ScanType; }},
            {"FuncWord16", S + 576, 2, [](auto &r) { return r.Setup.FuncWord16; }},
            {"FuncWord17", S + 578, 2, [](auto &r) { return r.Setup.FuncWord17; }},
            {"SwrMax", S + 585, 2, [](auto &r) { return r.Setup.SwrMax; }},
            {"PublicMode", S + 587, 2, [](auto &r) { return r.Setup.PublicMode; }},
            {"ModeFM", S + 589, 2, [](auto &r) { return r.Setup.ModeFM; }},
            {"ModeAM", S + 591, 2, [](auto &r) { return r.Setup.ModeAM; }},
            {"ModeUSB", S + 593, 2, [](auto &r) { return r.Setup.ModeUSB; }},
            {"ModeLSB", S + 595, 2, [](auto &r) { return r.Setup.ModeLSB; }},
            {"ModeCW", S + 597, 2, [](auto &r) { return r.Setup.ModeCW; }},
            {"ModePA", S + 599, 2, [](auto &r) { return r.Setup.ModePA; }},
            {"WxChannel", S + 601, 2, [](auto &r) { return r.Setup.WxChannel; }},
            {"WxAlert", S + 603, 2, [](auto &r) { return r.Setup.WxAlert; }},
            {"WxScan", S + 605, 2, [](auto &r) { return r.Setup.WxScan; }},
            {"WxVfo", S + 607, 2, [](auto &r) { return r.Setup.WxVfo; }},
            {"Fin", S + 609, 2, [](auto &r) { return r.Setup.Fin; }},
            {"FreqChDisplay", S + 611, 2, [](auto &r) { return r.Setup.FreqChDisplay; }},
            {"MenuPage", S + 613, 2, [](auto &r) { return r.Setup.MenuPage; }},
            {"Dim", S + 615, 2, [](auto &r) { return r.Setup.Dim; }},
            {"FmDeviation", S + 617, 2, [](auto &r) { return r.Setup.FmDeviation; }},
            {"AudioTone", S + 619, 2, [](auto &r) { return r.Setup.AudioTone; }},
            {"Agc", S + 621, 2, [](auto &r) { return r.Setup.Agc; }},
            {"BroadcastWord11", S + 623, 2, [](auto &r) { return r.Setup.BroadcastWord11; }},
            {"RfgDisplay", S + 625, 2, [](auto &r) { return r.Setup.RfgDisplay; }},
            {"PowerDisplay", S + 627, 2, [](auto &r) { return r.Setup.PowerDisplay; }},
            {"WxDisplay", S + 629, 2, [](auto &r) { return r.Setup.WxDisplay; }},
            {"RogerBeep(1).Tone(1).ToneFreq", 787, 2, [](auto &r) { return r.RogerBeep(1).Tone(1).ToneFreq; }},
            {"RogerBeep(1).Tone(1).ToneLength", 789, 2, [](auto &r) { return r.RogerBeep(1).Tone(1).ToneLength; }},
            {"RogerBeep(2).Tone(14).ToneLength", 787 + 60 + 13 * 4 + 2, 2,
             [](auto &r) { return r.RogerBeep(2).Tone(14).ToneLength; }},
            {"RogerBeep(3).PatternValueA", 787 + 120 + 56, 2, [](auto &r) { return r.RogerBeep(3).PatternValueA; }},
            {"RogerBeep(8).PatternValueB", 787 + 420 + 58, 2, [](auto &r) { return r.RogerBeep(8).PatternValueB; }},
            {"AdjustType", 1267, 2, [](auto &r) { return r.AdjustType; }},
            {"AsqLevel", 1269, 2, [](auto &r) { return r.AsqLevel; }},
            {"RssiTable(0)", 1271, 2, [](auto &r) { return r.RssiTable(0); }},
            {"RssiTable(13)", 1271 + 26, 2, [](auto &r) { return r.RssiTable(13); }},
            {"TxOffset", 1299, 4, [](auto &r) { return r.TxOffset; }},
            {"MicType", 1303, 1, [](auto &r) { return r.MicType; }},
            {"RxNrc", 1304, 1, [](auto &r) { return r.RxNrc; }},
            {"TxGate", 1305, 1, [](auto &r) { return r.TxGate; }},
            {"RxComp", 1306, 1, [](auto &r) { return r.RxComp; }},
            {"VoxLevel", 1307, 1, [](auto &r) { return r.VoxLevel; }},
            {"VoxTime", 1308, 1, [](auto &r) { return r.VoxTime; }},
            {"EchoVol", 1309, 1, [](auto &r) { return r.EchoVol; }},
            {"EchoTime", 1310, 1, [](auto &r) { return r.EchoTime; }},
            {"Tdc", 1311, 1, [](auto &r) { return r.Tdc; }},
            {"TxNrc", 1312, 1, [](auto &r) { return r.TxNrc; }},
            {"OptByteA10", 1313, 1, [](auto &r) { return r.OptByteA10; }},
            {"OptByteA11", 1314, 1, [](auto &r) { return r.OptByteA11; }},
            {"OptByteA12", 1315, 1, [](auto &r) { return r.OptByteA12; }},
            {"BroadcastChannel(1).InUse", 1316, 2, [](auto &r) { return r.BroadcastChannel(1).InUse; }},
            {"BroadcastChannel(2).EntryWordA", 1316 + 16 + 10, 2, [](auto &r) { return r.BroadcastChannel(2).EntryWordA; }},
            {"BroadcastChannel(40).Bandwidth", 1316 + 39 * 16 + 12, 2, [](auto &r) { return r.BroadcastChannel(40).Bandwidth; }},
            {"BroadcastChannel(41).ScanAdd", 1316 + 40 * 16 + 14, 2, [](auto &r) { return r.BroadcastChannel(41).ScanAdd; }},
            {"HfPosition", 1972, 1, [](auto &r) { return r.HfPosition; }},
            {"HamPosition", 1973, 1, [](auto &r) { return r.HamPosition; }},
            {"SqlDisplay", 1974, 1, [](auto &r) { return r.SqlDisplay; }},
            {"VolDisplay", 1975, 1, [](auto &r) { return r.VolDisplay; }},
            {"WxSql", 1976, 2, [](auto &r) { return r.WxSql; }},
            {"VoxSpeaker", 1978, 1, [](auto &r) { return r.VoxSpeaker; }},
            {"HfDwGroup", 1979, 1, [](auto &r) { return r.HfDwGroup; }},
            {"HfDwChannel", 1980, 1, [](auto &r) { return r.HfDwChannel; }},
            {"HfDwMode", 1981, 1, [](auto &r) { return r.HfDwMode; }},
            {"HamDwGroup", 1982, 1, [](auto &r) { return r.HamDwGroup; }},
            {"HamDwChannel", 1983, 1, [](auto &r) { return r.HamDwChannel; }},
            {"HamDwMode", 1984, 1, [](auto &r) { return r.HamDwMode; }},
            {"FinRange", 1985, 1, [](auto &r) { return r.FinRange; }},
            {"VolPath", 1986, 1, [](auto &r) { return r.VolPath; }},
            {"HfPublic", 1987, 1, [](auto &r) { return r.HfPublic; }},
            {"HamPublic", 1988, 1, [](auto &r) { return r.HamPublic; }},
        };
        for (const Field &f : fields)
            QVERIFY2(f.get(r) == le(bytes, f.offset, f.width, f.width > 1), f.name);

        // Texts: the exact bytes at their offsets.
        QCOMPARE(QByteArray::fromStdString(r.DataVersion.raw()), bytes.mid(0, 4));
        QCOMPARE(QByteArray::fromStdString(r.RadioInfo.InfoName.raw()), bytes.mid(RI, 7));
        QCOMPARE(QByteArray::fromStdString(r.RadioInfo.DataDate.raw()), bytes.mid(RI + 11, 8));
        QCOMPARE(QByteArray::fromStdString(r.RadioInfo.DataRevision.raw()), bytes.mid(RI + 19, 5));
        QCOMPARE(QByteArray::fromStdString(r.RadioInfo.ModelCode.raw()), bytes.mid(RI + 24, 6));
        QCOMPARE(QByteArray::fromStdString(r.Setup.GroupName(0, 1).raw()), bytes.mid(S + 52, 4));
        QCOMPARE(QByteArray::fromStdString(r.Setup.GroupName(1, 1).raw()), bytes.mid(S + 56, 4));
        QCOMPARE(QByteArray::fromStdString(r.Setup.GroupName(1, 13).raw()), bytes.mid(S + 52 + 25 * 4, 4));
        QCOMPARE(QByteArray::fromStdString(r.Setup.StartText.raw()), bytes.mid(S + 580, 5));

        // Doubles: IEEE 754 binary64, little-endian.
        double expected;
        const qint64 bits = le(bytes, 1316 + 2, 8, false);
        std::memcpy(&expected, &bits, 8);
        QVERIFY(std::memcmp(&r.BroadcastChannel(1).Frequency, &expected, 8) == 0);

        QCOMPARE(toBytes(r), bytes);
    }

    void documentRecordWritesKnownValues()
    {
        DocumentRecord r;
        r.DataVersion = "V200";
        r.ActiveBank = 1;
        r.ChannelCount(1, 2) = 0x1234;
        r.RadioInfo.InfoChar = 67;
        r.Setup.StartText = "62";
        r.TxOffset = -2;
        r.BroadcastChannel(41).Frequency = 1.5;
        r.HamPublic = 0xAB;
        const QByteArray b = toBytes(r);
        QCOMPARE(b.size(), 1989);
        QCOMPARE(b.left(6), QByteArray("V200\x01\x00", 6));
        QCOMPARE(b.mid(66 + 2 * 3, 2), QByteArray("\x34\x12", 2));
        QCOMPARE(b.mid(122 + 32, 2), QByteArray("C\x00", 2));
        QCOMPARE(b.mid(156 + 580, 5), QByteArray("62   "));
        QCOMPARE(b.mid(1299, 4), QByteArray("\xFE\xFF\xFF\xFF", 4));
        QCOMPARE(b.mid(1316 + 40 * 16 + 2, 8), QByteArray("\x00\x00\x00\x00\x00\x00\xF8\x3F", 8));
        QCOMPARE(quint8(b[1988]), quint8(0xAB));
    }

    void channelRecordFields()
    {
        const QByteArray bytes = pattern(kChannelRecordSize);
        ChannelRecord c;
        QVERIFY(fromBytes(bytes, c));
        const QList<std::pair<int, qint64>> ints = {
            {0, c.ChannelNo},     {2, c.ChannelUsed},    {4, c.ScanAdd},       {22, c.SpareWord},
            {24, c.ChannelMode},  {26, c.RxTone},        {28, c.TxTone},       {30, c.HiCut},
            {32, c.NbAnl},        {34, c.Echo},          {36, c.Plus10k},      {38, c.BusyLock},
            {40, c.RogerPattern}, {42, c.RogerOn},       {44, c.ShiftOn},      {46, c.ShiftDirection},
            {48, c.ToneOn},       {50, c.PublicChannel}, {52, c.TxToneKind},   {54, c.RxToneKind},
        };
        for (const auto &[off, value] : ints) QVERIFY2(value == le(bytes, off, 2, true), qPrintable(QString::number(off)));
        QCOMPARE(QByteArray::fromStdString(c.RxFreq.raw()), bytes.mid(6, 8));
        QCOMPARE(QByteArray::fromStdString(c.RxFreqCopy.raw()), bytes.mid(14, 8));
        QCOMPARE(QByteArray::fromStdString(c.TxFreq.raw()), bytes.mid(56, 8));
        QCOMPARE(toBytes(c), bytes);

        ChannelRecord w;
        w.ChannelNo = 41;
        w.RxFreq = "280150";
        w.ShiftDirection = 2;
        w.TxFreq = "28015000";
        const QByteArray b = toBytes(w);
        QCOMPARE(b.left(2), QByteArray("\x29\x00", 2));
        QCOMPARE(b.mid(6, 8), QByteArray("280150  "));
        QCOMPARE(b.mid(14, 8), QByteArray(8, '\0')); // never assigned
        QCOMPARE(b.mid(46, 2), QByteArray("\x02\x00", 2));
        QCOMPARE(b.mid(56, 8), QByteArray("28015000"));
    }

    void textAssignment()
    {
        Text<4> t;
        t = "ABCDEF";
        QCOMPARE(QByteArray::fromStdString(t.raw()), QByteArray("ABCD"));
        t = "A";
        QCOMPARE(QByteArray::fromStdString(t.raw()), QByteArray("A   "));
    }
};

QTEST_GUILESS_MAIN(TestRecordBytes)
#include "test_recordbytes.moc"
