// New-document defaults, the data file pair, and the changed-document test.
#include "common/ScriptedPrompt.h"
#include "common/TestIo.h"
#include "document/DocumentJson.h"
#include "document/ModFreFile.h"
#include "document/ModInitV.h"
#include "document/ModShowFreFun.h"

#include <QtTest>
#include <functional>
#include <unistd.h>

using namespace vl;

namespace {

const QDate kToday(2024, 3, 7);

RadioDocument newDoc()
{
    RadioDocument doc;
    BuildNewDocument(doc, QString(), kToday);
    return doc;
}

VersionList acceptingV200()
{
    VersionList v;
    v.Firm = {{"V200", "V200"}, {"V100", "V100"}};
    return v;
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Everything an open could touch, for "unchanged" checks.
QByteArray snapshot(const RadioDocument &doc)
{
    QByteArray s = toBytes(doc.rec) + toBytes(doc.savedRec);
    for (int b = 0; b < kBanks; ++b)
        for (int g = 1; g <= kGroups; ++g)
            for (int k = 1; k <= kSlots; ++k)
                s += toBytes(doc.channels.at(b, k, g)) + toBytes(doc.savedChannels.at(b, k, g));
    s += doc.DocumentPath.toUtf8() + QByteArray::number(doc.DocumentState) + doc.ModelCode.toUtf8()
        + doc.BandRangeText().toUtf8();
    return s;
}

using Edit = std::function<void(RadioDocument &)>;
struct EditCase {
    const char *name;
    Edit edit;
    bool changed;
};

void swapSlots(RadioDocument &d, int b, int g, int k1, int k2) { std::swap(d.Channel(b, k1, g), d.Channel(b, k2, g)); }

const QList<EditCase> &editCases()
{
    static const QList<EditCase> cases = {
        // view state and order inside a group
        {"ActiveBank", [](RadioDocument &d) { d.rec.ActiveBank = 0; }, false},
        {"CurrentGroup", [](RadioDocument &d) { d.rec.CurrentGroup(1) = 4; }, false},
        {"SelectedChannel", [](RadioDocument &d) { d.rec.SelectedChannel(0, 3) = 5; }, false},
        {"swap two channels", [](RadioDocument &d) { swapSlots(d, 1, 2, 1, 7); }, false},
        {"group name padding", [](RadioDocument &d) { d.rec.Setup.GroupName(0, 1) = "A"; }, false},
        {"group name space before code 0",
         [](RadioDocument &d) { d.rec.Setup.GroupName(0, 2).setRaw(std::string("B \0X", 4)); }, false},
        // fields the original comparison covers
        {"RxFreq", [](RadioDocument &d) { d.Channel(0, 1, 1).RxFreq = "281000"; }, true},
        {"ChannelMode", [](RadioDocument &d) { d.Channel(1, 3, 5).ChannelMode = 2; }, true},
        {"channel count", [](RadioDocument &d) { DeleteChannel(d, 1, 1, 7); }, true},
        {"renumbered channel", [](RadioDocument &d) { d.Channel(1, 7, 1).ChannelNo = 2; }, true},
        {"GroupName", [](RadioDocument &d) { d.rec.Setup.GroupName(1, 4) = "XY"; }, true},
        {"WorkChannel", [](RadioDocument &d) { d.rec.Setup.WorkChannel(0, 2) = 41; }, true},
        {"DataDate", [](RadioDocument &d) { d.rec.RadioInfo.DataDate = "20200101"; }, true},
        {"SwrMax", [](RadioDocument &d) { d.rec.Setup.SwrMax = 120; }, true},
        {"RssiTable", [](RadioDocument &d) { d.rec.RssiTable(13) = 40; }, true},
        {"roger tone", [](RadioDocument &d) { d.rec.RogerBeep(8).Tone(14).ToneLength = 3; }, true},
        // fields the original comparison left out
        {"TxFreq", [](RadioDocument &d) { d.Channel(1, 2, 3).TxFreq = "290000"; }, true},
        {"TxTone", [](RadioDocument &d) { d.Channel(1, 2, 3).TxTone = 12; }, true},
        {"RogerPattern", [](RadioDocument &d) { d.Channel(0, 4, 12).RogerPattern = 3; }, true},
        {"TxToneKind", [](RadioDocument &d) { d.Channel(0, 4, 2).TxToneKind = 1; }, true},
        {"RxToneKind", [](RadioDocument &d) { d.Channel(0, 4, 2).RxToneKind = 2; }, true},
        {"MEM channel added", [](RadioDocument &d) { AppendChannel(d, 5, 0, 13, "28.3"); }, true},
        {"VFO channel added", [](RadioDocument &d) { AppendChannel(d, 1, 0, 14, "28.3"); }, true},
        {"group 13 setting", [](RadioDocument &d) { d.rec.Setup.GroupValid(0, 13) = 1; }, true},
        {"weather channel", [](RadioDocument &d) { d.rec.BroadcastChannel(5).Frequency = 162.4; }, true},
        {"WxSql", [](RadioDocument &d) { d.rec.WxSql = 3; }, true},
        {"WxAlert", [](RadioDocument &d) { d.rec.Setup.WxAlert = 1; }, true},
        {"ModeCW", [](RadioDocument &d) { d.rec.Setup.ModeCW = 1; }, true},
        {"CwFrequency", [](RadioDocument &d) { d.rec.Setup.CwFrequency = 80; }, true},
        {"EmgMode", [](RadioDocument &d) { d.rec.Setup.EmgMode(1, 2, 1) = 3; }, true},
        {"VoxLevel", [](RadioDocument &d) { d.rec.VoxLevel = 4; }, true},
        {"HamPublic", [](RadioDocument &d) { d.rec.HamPublic = 0; }, true},
        {"HfDwChannel", [](RadioDocument &d) { d.rec.HfDwChannel = 9; }, true},
    };
    return cases;
}

} // namespace

class TestDataFiles : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    QString path(const QString &name) const { return dir.filePath(name); }

private slots:
    void defaultDocument()
    {
        const RadioDocument doc = newDoc();
        const DocumentRecord &r = doc.rec;
        QCOMPARE(doc.DocumentPath, QStringLiteral("new.dat"));
        QCOMPARE(doc.DocumentState, -1);
        QCOMPARE(r.DataVersion.str(), QStringLiteral("V200"));
        QCOMPARE(r.ActiveBank, I16(1));
        QCOMPARE(doc.BandRangeText(), QStringLiteral("28.0000 - 29.7000 MHz"));
        const char *freqs[] = {"28015000", "28145000", "28115000", "28085000", "28055000", "28025000"};
        for (int b = 0; b < 2; ++b) {
            QCOMPARE(r.CurrentGroup(b), I16(1));
            for (int g = 1; g <= 14; ++g) {
                QCOMPARE(r.SelectedChannel(b, g), I16(g <= 13 ? 1 : 0));
                QCOMPARE(r.ChannelCount(b, g), I16(g <= 10 ? 7 : g <= 12 ? 6 : 0));
                for (int k = 1; k <= r.ChannelCount(b, g); ++k) {
                    const ChannelRecord &c = doc.Channel(b, k, g);
                    const bool last = k == 7;
                    QCOMPARE(c.ChannelNo, I16(last ? 1 : 40 + k));
                    const QString f = QString::fromLatin1(freqs[last ? (g - 1) % 6 : k - 1]);
                    QCOMPARE(c.RxFreq.str(), f);
                    QCOMPARE(c.RxFreqCopy.str(), f);
                    QCOMPARE(c.PublicChannel, I16(1));
                    QCOMPARE(c.NbAnl, I16(1));
                }
            }
            for (int g = 1; g <= 13; ++g) {
                const bool used = g <= 12;
                QCOMPARE(r.Setup.GroupValid(b, g), I16(used ? 1 : 0));
                const std::string name = used ? std::string{char('A' + g - 1), '\0', ' ', ' '} : std::string(4, '\0');
                QCOMPARE(r.Setup.GroupName(b, g).raw(), name);
                for (int k = 0; k < 2; ++k) {
                    QCOMPARE(r.Setup.EmgChannel(b, g, k), I16(used ? 1 : 0));
                    QCOMPARE(r.Setup.DwChannel(b, g, k), I16(used ? 1 : 0));
                }
                QCOMPARE(r.Setup.WorkChannel(b, g), I16(used ? 1 : 0));
            }
        }
        const Setup &s = r.Setup;
        const QList<std::pair<I16, I16>> setupValues = {
            {s.SetupWord0, 2}, {s.SetupWord1, 1}, {s.WorkGroupHF, 1}, {s.WorkGroupHAM, 1}, {s.SetupWord4, 0},
            {s.PublicNbAnl, 1}, {s.PublicRogerPattern, 0}, {s.PublicRogerEnable, 0}, {s.KeyBeep, 1},
            {s.MicGain, 15}, {s.Nog, 15}, {s.Tot, 0}, {s.SwrProtect, 1}, {s.FuncWord17, 1}, {s.SwrMax, 160},
            {s.PublicMode, 1}, {s.ModeFM, 1}, {s.ModeAM, 1}, {s.ModeUSB, 1}, {s.ModeLSB, 1}, {s.ModeCW, 0},
            {s.ModePA, 1}, {r.AdjustType, 0}, {r.AsqLevel, 1},
        };
        for (int i = 0; i < setupValues.size(); ++i) QVERIFY2(setupValues[i].first == setupValues[i].second, qPrintable(QString::number(i)));
        QCOMPARE(s.StartText.str(), QStringLiteral("6200 "));
        const I16 rssi[14] = {1, 3, 11, 16, 26, 31, 36, 1, 3, 11, 16, 26, 31, 36};
        for (int i = 0; i < 14; ++i) QCOMPARE(r.RssiTable(i), rssi[i]);
        QCOMPARE(r.TxOffset, 100);
        QCOMPARE(int(r.HfPublic), 1); // as every channel of the bank
        QCOMPARE(int(r.HamPublic), 1);

        const RadioInfo &info = r.RadioInfo;
        QCOMPARE(info.InfoName.raw(), std::string("ZM6200\0", 7));
        QCOMPARE(info.InfoWordA, I16(248));
        QCOMPARE(info.InfoWordB, I16(1));
        QCOMPARE(info.DataDate.str(), QStringLiteral("20240307"));
        QCOMPARE(info.DataRevision.str(), QStringLiteral("V1.00"));
        QCOMPARE(info.ModelCode.str(), QStringLiteral("ZM6200"));
        QCOMPARE(info.BandFlag, I16(1));
        QCOMPARE(info.InfoChar, I16(67));

        const RogerBeepPattern &p2 = r.RogerBeep(2);
        for (int i = 1; i <= 14; ++i) QCOMPARE(p2.Tone(i), (ToneStep{I16(i % 2 ? 80 : 0), 4}));
        QCOMPARE(r.RogerBeep(1).Tone(7), (ToneStep{210, 10}));
        QCOMPARE(r.RogerBeep(1).Tone(8), (ToneStep{0, 0}));
        QCOMPARE(r.RogerBeep(3).Tone(2), (ToneStep{90, 3}));
        QCOMPARE(r.RogerBeep(4).Tone(5), (ToneStep{192, 6}));
        QCOMPARE(r.RogerBeep(5).Tone(6), (ToneStep{70, 20}));
        for (int p = 1; p <= 8; ++p) {
            QCOMPARE(r.RogerBeep(p).PatternValueA, I16(p <= 5 ? 1 : 0));
            QCOMPARE(r.RogerBeep(p).PatternValueB, I16(0));
        }
        QCOMPARE(r.RogerBeep(6), RogerBeepPattern{});

        QVERIFY(!IsDocumentChanged(doc));
        QCOMPARE(doc.savedRec, doc.rec);
    }

    void defaultChannelForGroup()
    {
        RadioDocument doc = newDoc();
        int redrawn = 0;
        ChannelWindowHooks hooks;
        hooks.reShowGrid = [&](int row) { redrawn = row; };
        doc.rec.ChannelCount(0, 8) = 0;
        QVERIFY(AppendDefaultChannel(doc, 0, 8, &hooks));
        QCOMPARE(doc.Channel(0, 1, 8).ChannelNo, I16(1));
        QCOMPARE(doc.Channel(0, 1, 8).RxFreq.str(), QStringLiteral("28145000"));
        QCOMPARE(redrawn, 1);
        QVERIFY(!AppendDefaultChannel(doc, 0, 11));
    }

    void companionPath()
    {
        QCOMPARE(CompanionPath(QStringLiteral("/x/a.b.dat")), QStringLiteral("/x/a.b.fre"));
        QCOMPARE(CompanionPath(QStringLiteral("/x/radio")), QStringLiteral("/x/rafre"));
        QCOMPARE(CompanionPath(QStringLiteral("C:\\d\\A.DAT")), QStringLiteral("C:\\d\\A.fre"));
    }

    void saveOpenRoundTrip()
    {
        RadioDocument doc = newDoc();
        doc.Channel(1, 2, 3).TxFreq = "290500";
        doc.Channel(0, 1, 1).RxTone = 45;
        AppendChannel(doc, 99, 0, 13, "29.1");
        doc.rec.BroadcastChannel(3).Frequency = 162.55;
        doc.rec.ActiveBank = 0;
        doc.SetBandRangeFromActiveBank();
        doc.DocumentPath = path("trip.dat");
        test::ScriptedPrompt prompt;
        QVERIFY(SaveDataFile(doc, prompt, 1));
        QVERIFY(prompt.asked.isEmpty());
        QCOMPARE(doc.DocumentState, 0);
        QVERIFY(!IsDocumentChanged(doc));
        QCOMPARE(readFile(path("trip.dat")).size(), 1989);
        QCOMPARE(readFile(path("trip.fre")).size(), 64 * (2 * (10 * 7 + 2 * 6) + 1));
        QCOMPARE(doc.rec.RadioInfo.InfoWordB, I16(0)); // HF range at the time of the copy

        RadioDocument other;
        other.Channel(1, 9, 1).ChannelNo = 77; // a free slot: not restored from the file
        other.DocumentPath = doc.DocumentPath;
        const VersionList versions = acceptingV200();
        QCOMPARE(OpenDataFile(other, {versions, prompt, 1, {}, {}}), OpenResult::Opened);
        QVERIFY(prompt.asked.isEmpty());
        QCOMPARE(toBytes(other.rec), toBytes(doc.rec));
        for (int b = 0; b < 2; ++b)
            for (int g = 1; g <= 14; ++g)
                for (int k = 1; k <= doc.ChannelCount(b, g); ++k) QCOMPARE(other.Channel(b, k, g), doc.Channel(b, k, g));
        QCOMPARE(other.Channel(1, 9, 1).ChannelNo, I16(77));
        QCOMPARE(other.DocumentState, 0);
        QCOMPARE(other.BandRangeText(), QStringLiteral("24.7150 - 30.1050 MHz"));
        QVERIFY(!IsDocumentChanged(other));
    }

    void changedAfterOneEdit_data()
    {
        QTest::addColumn<int>("index");
        for (int i = 0; i < editCases().size(); ++i) QTest::newRow(editCases()[i].name) << i;
    }
    void changedAfterOneEdit()
    {
        QFETCH(int, index);
        RadioDocument doc = newDoc();
        QVERIFY(!IsDocumentChanged(doc));
        editCases()[index].edit(doc);
        QCOMPARE(IsDocumentChanged(doc), editCases()[index].changed);
    }

    // Field names and the nesting of arrays (first index outermost, each from
    // its lowest index), texts byte for byte, channels per bank and group.
    void jsonShape()
    {
        DocumentRecord r;
        ChannelTable t;
        r.ChannelCount(1, 3) = 2;
        r.SelectedChannel(0, 14) = 5;
        r.Setup.EmgChannel(0, 13, 1) = 77;
        r.Setup.EmgMode(1, 14, 0) = 4;
        r.RogerBeep(8).Tone(14).ToneLength = 9;
        r.RssiTable(13) = 36;
        r.TxOffset = 50000;
        r.RadioInfo.InfoName.setRaw(std::string("ZM6200\0", 7));
        r.Setup.StartText.setRaw("A\xE9 -Z");
        r.BroadcastChannel(41).Frequency = 162.55;
        r.HamPublic = 200;
        t.at(1, 2, 3).ChannelNo = 45;
        t.at(1, 2, 3).TxFreq = "29";
        t.at(1, 3, 3).ChannelNo = 99; // beyond the count: not exported

        const QJsonObject root = DocumentToJson(r, t);
        const QJsonObject d = root["DocumentRecord"].toObject();
        QCOMPARE(d["ChannelCount"].toArray().size(), 2);
        QCOMPARE(d["ChannelCount"].toArray()[0].toArray().size(), 14);
        QCOMPARE(d["ChannelCount"][1][2].toInt(), 2);
        QCOMPARE(d["SelectedChannel"][0][13].toInt(), 5);
        const QJsonObject setup = d["Setup"].toObject();
        QCOMPARE(setup["EmgChannel"][0][12][1].toInt(), 77);
        QCOMPARE(setup["EmgMode"][1][13][0].toInt(), 4);
        QCOMPARE(d["RogerBeep"][7]["Tone"][13]["ToneLength"].toInt(), 9);
        QCOMPARE(d["RssiTable"][13].toInt(), 36);
        QCOMPARE(d["TxOffset"].toInt(), 50000);
        QCOMPARE(d["RadioInfo"]["InfoName"].toString(), QString::fromLatin1("ZM6200\0", 7));
        QCOMPARE(setup["StartText"].toString(), QString::fromUtf16(u"A\u00E9 -Z"));
        QCOMPARE(d["BroadcastChannel"][40]["Frequency"].toDouble(), 162.55);
        QCOMPARE(d["HamPublic"].toInt(), 200);
        const QJsonArray channels = root["Channels"][1][2].toArray();
        QCOMPARE(channels.size(), 2);
        QCOMPARE(channels[1]["ChannelNo"].toInt(), 45);
        QCOMPARE(channels[1]["TxFreq"].toString(), QStringLiteral("29      "));
        QCOMPARE(channels[1].toObject().size(), 23); // every field of the record

        DocumentRecord back;
        ChannelTable backChannels;
        QString error;
        QVERIFY2(DocumentFromJson(root, back, backChannels, &error), qPrintable(error));
        QCOMPARE(toBytes(back), toBytes(r));
        QCOMPARE(backChannels.at(1, 2, 3), t.at(1, 2, 3));
    }

    void badFiles_data()
    {
        QTest::addColumn<QByteArray>("dat");
        QTest::addColumn<QByteArray>("fre"); // "<none>": no channel file
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("result");

        RadioDocument good = newDoc();
        CopyToSavedImage(good);
        const QByteArray rec = toBytes(good.savedRec);
        const QByteArray fre = ChannelFileBytes(good.savedRec, good.savedChannels);
        const QString unknown = QStringLiteral("Unknown version Of DataFile!");
        const QString length = QStringLiteral("Fail to start the software. This version does not exist.");
        const QString fileError = QStringLiteral("file error.");
        const int refused = int(OpenResult::Refused);

        QTest::newRow("empty") << QByteArray() << fre << unknown << refused;
        QTest::newRow("1988 bytes") << rec.left(1988) << fre << length << refused;
        QTest::newRow("1990 bytes") << rec + 'x' << fre << length << refused;
        QByteArray lower = rec;
        lower[0] = 'v';
        QTest::newRow("lower-case v") << lower << fre << unknown << refused;
        QByteArray letters = rec;
        letters.replace(0, 4, "VABC");
        QTest::newRow("letters") << letters << fre << unknown << refused;
        QByteArray nul = rec;
        nul.replace(0, 4, QByteArray("V20\0", 4));
        QTest::newRow("short version") << nul << fre << unknown << refused;
        QByteArray v300 = rec;
        v300.replace(0, 4, "V300");
        QTest::newRow("not listed") << v300 << fre << QString() << refused; // question checked separately
        QTest::newRow("channel file missing") << rec << QByteArray("<none>") << fileError << refused;
        QTest::newRow("channel file short") << rec << fre.left(fre.size() - 1) << fileError << refused;
        QByteArray huge = rec;
        huge[66] = char(0xFF);
        huge[67] = char(0x7F);
        QTest::newRow("huge count") << huge << fre << fileError << refused;
        QByteArray negative = rec;
        negative[66 + 2 * 27] = char(0xFF);
        negative[67 + 2 * 27] = char(0xFF);
        QTest::newRow("negative count") << negative << fre << fileError << refused;
        QByteArray hundred = rec;
        hundred[66] = 100;
        hundred[67] = 0;
        QTest::newRow("count 100") << hundred << fre + QByteArray(64 * 100, '1') << fileError << refused;
        QByteArray random(1989, 0);
        QRandomGenerator rng(42);
        for (auto &c : random) c = char(rng.bounded(256));
        random.replace(0, 4, "V200");
        QTest::newRow("random bytes") << random << QByteArray(4096, 'x') << fileError << refused;
    }
    void badFiles()
    {
        QFETCH(QByteArray, dat);
        QFETCH(QByteArray, fre);
        QFETCH(QString, message);
        QFETCH(int, result);
        const QString datPath = path("bad.dat");
        QFile::remove(path("bad.fre"));
        QVERIFY(writeFile(datPath, dat));
        if (fre != "<none>") QVERIFY(writeFile(path("bad.fre"), fre));

        RadioDocument doc = newDoc();
        doc.Channel(0, 1, 1).TxTone = 5; // an unsaved edit
        doc.DocumentPath = datPath;
        const QByteArray before = snapshot(doc);
        test::ScriptedPrompt prompt;
        prompt.fallback = Answer::No;
        const VersionList versions = acceptingV200();
        QCOMPARE(int(OpenDataFile(doc, {versions, prompt, 1, {}, {}})), result);
        QCOMPARE(prompt.asked.size(), 1);
        if (!message.isEmpty()) QCOMPARE(prompt.asked[0].text, message);
        QCOMPARE(prompt.asked[0].buttons, message.isEmpty() ? Buttons::YesNo : Buttons::OK);
        QVERIFY(snapshot(doc) == before);
        QVERIFY(IsDocumentChanged(doc));
    }

    // "file error." says which file of the pair failed.
    void fileErrorNamesTheFile_data()
    {
        QTest::addColumn<bool>("withChannels");
        QTest::addColumn<int>("countLow");
        QTest::addColumn<QString>("detail");
        QTest::newRow("channel file missing") << false << -1 << "bad.fre: not found";
        QTest::newRow("channel file short") << true << 99 << "bad.fre: shorter than the data file's channel counts need";
        QTest::newRow("count out of range") << true << 100 << "bad.dat: a channel count outside 0..99";
    }
    void fileErrorNamesTheFile()
    {
        QFETCH(bool, withChannels);
        QFETCH(int, countLow);
        QFETCH(QString, detail);
        RadioDocument good = newDoc();
        CopyToSavedImage(good);
        QByteArray rec = toBytes(good.savedRec);
        if (countLow >= 0) {
            rec[66] = char(countLow);
            rec[67] = 0;
        }
        QFile::remove(path("bad.fre"));
        QVERIFY(writeFile(path("bad.dat"), rec));
        if (withChannels) QVERIFY(writeFile(path("bad.fre"), ChannelFileBytes(good.savedRec, good.savedChannels)));
        RadioDocument doc = newDoc();
        doc.DocumentPath = path("bad.dat");
        test::ScriptedPrompt prompt;
        QCOMPARE(int(OpenDataFile(doc, {acceptingV200(), prompt, 1, {}, {}})), int(OpenResult::Refused));
        QCOMPARE(prompt.asked.size(), 1);
        QCOMPARE(prompt.asked[0].text, QStringLiteral("file error."));
        QCOMPARE(prompt.asked[0].detail, QDir::toNativeSeparators(path(detail)));
    }

    void incompatibleVersion()
    {
        RadioDocument good = newDoc();
        CopyToSavedImage(good);
        QByteArray rec = toBytes(good.savedRec);
        rec.replace(0, 4, "V100");
        QVERIFY(writeFile(path("old.dat"), rec));
        QVERIFY(writeFile(path("old.fre"), ChannelFileBytes(good.savedRec, good.savedChannels)));
        VersionList versions;
        versions.Firm = {{"V150", "V100"}, {"V160", "V100"}};

        RadioDocument doc = newDoc();
        doc.DocumentPath = path("old.dat");
        test::ScriptedPrompt prompt;
        prompt.answers = {Answer::Yes};
        QStringList started;
        OpenContext ctx{versions, prompt, 1, QStringLiteral("/opt/vl"), QStringLiteral("vl6200"),
                        [&](const QString &program) { started << program; return true; }};
        QCOMPARE(OpenDataFile(doc, ctx), OpenResult::ExitNow);
        QCOMPARE(started, QStringList{QStringLiteral("/opt/vl/V150/vl6200")});
        QCOMPARE(prompt.asked[0].text,
                 QStringLiteral("incompatible version. It may cause unknown error.To start the corresponding software "
                                "version, or not?\r\nDataFile version is V1.00\r\nprogramming software is V2.00"));

        // Started software that cannot run: the failure message, nothing replaced.
        const QByteArray before = snapshot(doc);
        prompt.asked.clear();
        prompt.answers = {Answer::Yes};
        ctx.startProcess = [](const QString &) { return false; };
        QCOMPARE(OpenDataFile(doc, ctx), OpenResult::Refused);
        QCOMPARE(prompt.texts().last(), QStringLiteral("Fail to start the software. This version does not exist."));
        QVERIFY(snapshot(doc) == before);
    }

    void failedSaveKeepsDocumentChanged()
    {
        RadioDocument doc = newDoc();
        doc.Channel(1, 1, 1).RxFreq = "291000";
        doc.DocumentPath = path("no/such/folder/x.dat");
        test::ScriptedPrompt prompt;
        QVERIFY(!SaveDataFile(doc, prompt, 1));
        QCOMPARE(prompt.texts(), QStringList{QStringLiteral("file error.")});
        QCOMPARE(doc.DocumentState, -1);
        QVERIFY(IsDocumentChanged(doc));
    }

    void pathThatIsItsOwnCompanionIsRefused()
    {
        RadioDocument doc = newDoc();
        doc.DocumentPath = path("self.fre");
        test::ScriptedPrompt prompt;
        QVERIFY(!SaveDataFile(doc, prompt, 1));
        QCOMPARE(prompt.texts(), QStringList{QStringLiteral("file error.")});
        QVERIFY(!QFileInfo::exists(path("self.fre")));
    }

    void failedReplaceLeavesOldPair_data()
    {
        QTest::addColumn<QString>("blocked");
        QTest::addColumn<QString>("kept");
        QTest::newRow("channel file") << "fre" << "dat";
        QTest::newRow("data file") << "dat" << "fre";
    }

    void failedReplaceLeavesOldPair()
    {
        QFETCH(QString, blocked);
        QFETCH(QString, kept);
        const QString base = QStringLiteral("pair_") + blocked;
        RadioDocument doc = newDoc();
        doc.DocumentPath = path(base + ".dat");
        test::ScriptedPrompt prompt;
        QVERIFY(SaveDataFile(doc, prompt, 1));
        const QByteArray oldKept = readFile(path(base + "." + kept));

        // One file of the pair cannot be replaced (a folder stands in its place):
        // the other keeps its old content and no new or staging file stays behind.
        QVERIFY(QFile::remove(path(base + "." + blocked)));
        QVERIFY(QDir(dir.path()).mkpath(base + "." + blocked + "/inner"));
        AppendChannel(doc, 2, 1, 1, QStringLiteral("28.5"));
        QVERIFY(!SaveDataFile(doc, prompt, 1));
        QCOMPARE(prompt.texts(), QStringList{QStringLiteral("file error.")});
        QCOMPARE(readFile(path(base + "." + kept)), oldKept);
        QVERIFY(IsDocumentChanged(doc));
        QCOMPARE(QDir(dir.path()).entryList({base + "*"}, QDir::Files), QStringList{base + "." + kept});
    }

    // A save stopped at any point (as by a kill) opens as exactly the old
    // pair or exactly the new one, says so when it had to finish the save,
    // and leaves no staged file behind.
    void interruptedSaveOpensAsOldOrNewPair_data()
    {
        QTest::addColumn<int>("step");
        QTest::addColumn<bool>("expectNew");
        QTest::addColumn<bool>("told");
        QTest::newRow("data staged") << int(SaveStep::DataStaged) << false << false;
        QTest::newRow("channels staged") << int(SaveStep::ChannelsStaged) << false << false;
        QTest::newRow("journal written") << int(SaveStep::JournalWritten) << true << true;
        QTest::newRow("channels renamed") << int(SaveStep::ChannelsRenamed) << true << true;
        QTest::newRow("data renamed") << int(SaveStep::DataRenamed) << true << true;
        QTest::newRow("folder synced") << int(SaveStep::FolderSynced) << true << true;
        QTest::newRow("journal removed") << int(SaveStep::JournalRemoved) << true << false;
    }
    void interruptedSaveOpensAsOldOrNewPair()
    {
        QFETCH(int, step);
        QFETCH(bool, expectNew);
        QFETCH(bool, told);
        const QString base = QStringLiteral("torn%1").arg(step);
        RadioDocument doc = newDoc();
        doc.DocumentPath = path(base + ".dat");
        test::ScriptedPrompt prompt;
        QVERIFY(SaveDataFile(doc, prompt, 1));
        const QByteArray oldDat = readFile(path(base + ".dat")), oldFre = readFile(path(base + ".fre"));
        // More channels in group 1 shift every later group in the channel file.
        AppendChannel(doc, 2, 0, 1, QStringLiteral("27.5"));
        AppendChannel(doc, 3, 0, 1, QStringLiteral("27.6"));
        QVERIFY(!WriteDataPair(doc.DocumentPath, doc.rec, doc.channels, nullptr,
                               [&](SaveStep s) { return int(s) != step; }));
        const QByteArray newDat = toBytes(doc.rec), newFre = ChannelFileBytes(doc.rec, doc.channels);

        RadioDocument opened;
        opened.DocumentPath = doc.DocumentPath;
        const VersionList versions = acceptingV200();
        QCOMPARE(OpenDataFile(opened, {versions, prompt, 1, {}, {}}), OpenResult::Opened);
        QCOMPARE(readFile(path(base + ".dat")), expectNew ? newDat : oldDat);
        QCOMPARE(readFile(path(base + ".fre")), expectNew ? newFre : oldFre);
        QCOMPARE(opened.ChannelCount(0, 1), expectNew ? 9 : 7);
        QCOMPARE(prompt.texts(), told ? QStringList{"An interrupted save of " + base + ".dat was completed."}
                                      : QStringList{});
        QCOMPARE(QDir(dir.path()).entryList({base + "*"}, QDir::Files), (QStringList{base + ".dat", base + ".fre"}));
    }

    // The journal is found however the pair's path is spelt: through a
    // linked folder, through "..", or the other way round.
    void recoveryFindsTheJournalWhateverTheSpelling_data()
    {
        QTest::addColumn<QString>("savedAs");
        QTest::addColumn<QString>("openedAs");
        QTest::newRow("saved through a linked folder") << "via/sp.dat" << "real/sp.dat";
        QTest::newRow("opened through a linked folder") << "real/sp.dat" << "via/sp.dat";
        QTest::newRow("opened through ..") << "real/sp.dat" << "via/../real/sp.dat";
    }
    void recoveryFindsTheJournalWhateverTheSpelling()
    {
        QFETCH(QString, savedAs);
        QFETCH(QString, openedAs);
        QTemporaryDir scratch;
        const QString at = scratch.path() + '/';
        QVERIFY(QDir().mkpath(at + "real"));
        QVERIFY(QFile::link(at + "real", at + "via"));
        RadioDocument doc = newDoc();
        doc.DocumentPath = at + savedAs;
        test::ScriptedPrompt prompt;
        QVERIFY(SaveDataFile(doc, prompt, 1));
        AppendChannel(doc, 2, 0, 1, QStringLiteral("27.5"));
        QVERIFY(!WriteDataPair(doc.DocumentPath, doc.rec, doc.channels, nullptr,
                               [](SaveStep s) { return s != SaveStep::ChannelsRenamed; }));

        RadioDocument opened;
        opened.DocumentPath = at + openedAs;
        const VersionList versions = acceptingV200();
        QCOMPARE(OpenDataFile(opened, {versions, prompt, 1, {}, {}}), OpenResult::Opened);
        QCOMPARE(prompt.texts(), QStringList{"An interrupted save of sp.dat was completed."});
        QCOMPARE(readFile(at + "real/sp.dat"), toBytes(doc.rec));
        QCOMPARE(readFile(at + "real/sp.fre"), ChannelFileBytes(doc.rec, doc.channels));
        QCOMPARE(QDir(at + "real").entryList(QDir::Files), (QStringList{"sp.dat", "sp.fre"}));
    }

    // A recovery that cannot be finished (here a folder the program may not
    // write), or a journal another pair's save wrote: the pair may be torn,
    // so it is not opened, the user is told what to do, and the journal and
    // the staged files stay for a later try.
    void unfinishedRecoveryRefusesToOpen_data()
    {
        QTest::addColumn<bool>("foreignJournal");
        QTest::addColumn<QString>("reason");
        QTest::newRow("folder not writable") << false << "(Permission denied)";
        QTest::newRow("journal of another pair") << true << "(its journal names ";
    }
    void unfinishedRecoveryRefusesToOpen()
    {
        QFETCH(bool, foreignJournal);
        QFETCH(QString, reason);
        QTemporaryDir scratch;
        const QString at = scratch.path() + "/pair/";
        QVERIFY(QDir().mkpath(at));
        RadioDocument doc = newDoc();
        doc.DocumentPath = at + "u.dat";
        test::ScriptedPrompt prompt;
        QVERIFY(SaveDataFile(doc, prompt, 1));
        const QByteArray oldDat = readFile(at + "u.dat");
        AppendChannel(doc, 2, 0, 1, QStringLiteral("27.5"));
        QString journal = SaveJournalPath(at + "u.dat");
        if (foreignJournal) {
            // Another pair's torn save, its journal copied beside this pair.
            QVERIFY(!WriteDataPair(at + "other.dat", doc.rec, doc.channels, nullptr,
                                   [](SaveStep s) { return s != SaveStep::JournalWritten; }));
            QVERIFY(QFile::copy(SaveJournalPath(at + "other.dat"), journal));
        } else {
            QVERIFY(!WriteDataPair(doc.DocumentPath, doc.rec, doc.channels, nullptr,
                                   [](SaveStep s) { return s != SaveStep::JournalWritten; }));
        }
        const QStringList before = QDir(at).entryList(QDir::Files);

        // Root may write anywhere: the open runs as another user then.
        const bool root = ::geteuid() == 0;
        if (!foreignJournal) {
            QVERIFY(QFile::setPermissions(scratch.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                                              | QFile::ReadOther | QFile::ExeOther));
            QVERIFY(QFile::setPermissions(at, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther));
            if (root) QVERIFY(::setegid(65534) == 0 && ::seteuid(65534) == 0);
        }
        RadioDocument opened;
        opened.DocumentPath = at + "u.dat";
        const VersionList versions = acceptingV200();
        prompt.asked.clear();
        const OpenResult result = OpenDataFile(opened, {versions, prompt, 1, {}, {}});
        if (!foreignJournal) {
            if (root) QVERIFY(::seteuid(0) == 0 && ::setegid(0) == 0);
            QVERIFY(QFile::setPermissions(at, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        }
        QCOMPARE(result, OpenResult::Refused);
        QCOMPARE(prompt.texts(), QStringList{"file error."});
        const QString said = prompt.asked.value(0).detail;
        QVERIFY2(said.startsWith("An interrupted save of u.dat could not be completed " + reason), qPrintable(said));
        QVERIFY2(said.contains("The file is not opened") && said.contains(QDir::toNativeSeparators(journal)), qPrintable(said));
        QCOMPARE(QDir(at).entryList(QDir::Files), before);
        QCOMPARE(readFile(at + "u.dat"), oldDat);
    }

    // Where the file system has no hard links (FAT, exFAT), a save whose
    // second rename fails still leaves the old pair: the old channel file was
    // kept as a copy and goes back.
    void failedSecondRenameWithoutHardLinksKeepsOldPair()
    {
        RadioDocument doc = newDoc();
        doc.DocumentPath = path("fat.dat");
        test::ScriptedPrompt prompt;
        QVERIFY(SaveDataFile(doc, prompt, 1));
        const QByteArray oldDat = readFile(path("fat.dat")), oldFre = readFile(path("fat.fre"));
        AppendChannel(doc, 2, 0, 1, QStringLiteral("27.5"));
        const auto noLinks = [](const QString &, const QString &) {
            errno = EPERM;
            return false;
        };
        // The staged data file vanishes after the channel file was renamed: the data rename fails.
        const auto loseStagedData = [&](SaveStep s) {
            if (s == SaveStep::ChannelsRenamed) QFile::remove(StagedPath(path("fat.dat")));
            return true;
        };
        const PairSaveResult r = SaveFilePair(path("fat.dat"), toBytes(doc.rec), path("fat.fre"),
                                              ChannelFileBytes(doc.rec, doc.channels), loseStagedData,
                                              Privacy::Shared, noLinks);
        QVERIFY(!r.ok);
        QCOMPARE(readFile(path("fat.dat")), oldDat);
        QCOMPARE(readFile(path("fat.fre")), oldFre);
        QCOMPARE(QDir(dir.path()).entryList({"fat*"}, QDir::Files), (QStringList{"fat.dat", "fat.fre"}));
    }

    void tornJournalKeepsOldPair()
    {
        RadioDocument doc = newDoc();
        doc.DocumentPath = path("tj.dat");
        test::ScriptedPrompt prompt;
        QVERIFY(SaveDataFile(doc, prompt, 1));
        const QByteArray oldDat = readFile(path("tj.dat"));
        AppendChannel(doc, 2, 0, 1, QStringLiteral("27.5"));
        QVERIFY(!WriteDataPair(doc.DocumentPath, doc.rec, doc.channels, nullptr,
                               [](SaveStep s) { return s != SaveStep::JournalWritten; }));
        // The journal was cut while it was written: the renames never began.
        QFile journal(SaveJournalPath(path("tj.dat")));
        QVERIFY(journal.open(QIODevice::ReadWrite) && journal.resize(journal.size() / 2));
        journal.close();
        QVERIFY(RecoverInterruptedSave(path("tj.dat"), path("tj.fre")).message.isEmpty());
        QCOMPARE(readFile(path("tj.dat")), oldDat);
        QCOMPARE(QDir(dir.path()).entryList({"tj*"}, QDir::Files), (QStringList{"tj.dat", "tj.fre"}));
    }

    // Two programs save one pair at the same moment, 200 times: after each
    // round the pair is exactly one program's document (never one's data file
    // with the other's channel file), and a program that alone said it saved
    // finds its document there.
    void concurrentSavesLeaveOneWholePair()
    {
        const QString helper = QCoreApplication::applicationDirPath() + "/pair_saver";
        QVERIFY(QFileInfo(helper).isExecutable());
        // In memory where the system has it: the serialising is the point, and 2,400 syncs on a disk take long.
        const bool shm = QFileInfo(QStringLiteral("/dev/shm")).isWritable();
        QTemporaryDir race(shm ? QStringLiteral("/dev/shm/vl-race-XXXXXX") : dir.filePath("race-XXXXXX"));
        QVERIFY(race.isValid());
        const auto at = [&](const QString &name) { return race.filePath(name); };
        // A moves channels into group 1 of the HF bank, B into group 2: mixed halves shift every later group.
        RadioDocument a = newDoc(), b = newDoc();
        a.DocumentPath = at("a.dat");
        b.DocumentPath = at("b.dat");
        for (int n = 8; n <= 30; ++n) AppendChannel(a, n, 0, 1, QStringLiteral("27.%1").arg(100 + n));
        for (int n = 8; n <= 12; ++n) AppendChannel(b, n, 0, 2, QStringLiteral("28.%1").arg(100 + n));
        test::ScriptedPrompt prompt;
        QVERIFY(SaveDataFile(a, prompt, 1) && SaveDataFile(b, prompt, 1));
        const QByteArray pairs[2][2] = {{readFile(at("a.dat")), readFile(at("a.fre"))},
                                        {readFile(at("b.dat")), readFile(at("b.fre"))}};
        QVERIFY(pairs[0][0] != pairs[1][0] && pairs[0][1] != pairs[1][1]);
        const QString target = at("shared.dat");
        QVERIFY(QFile::copy(at("a.dat"), target) && QFile::copy(at("a.fre"), at("shared.fre")));

        int holds = 0; // which document the pair holds
        for (int round = 0; round < 200; ++round) {
            QProcess savers[2];
            const char *sources[2] = {"a.dat", "b.dat"};
            for (int i = 0; i < 2; ++i) {
                savers[i].start(helper, {at(sources[(i + round) % 2]), target});
                QVERIFY(savers[i].waitForStarted(10000));
            }
            for (QProcess &p : savers)
                while (!p.canReadLine()) QVERIFY2(p.waitForReadyRead(10000), p.readAllStandardError().constData());
            for (QProcess &p : savers) QVERIFY(p.write("go\n") == 3 && p.waitForBytesWritten(10000));
            bool saved[2] = {};
            for (int i = 0; i < 2; ++i) {
                QVERIFY(savers[i].waitForFinished(30000));
                saved[(i + round) % 2] = savers[i].exitCode() == 0;
            }
            const QByteArray dat = readFile(target), fre = readFile(at("shared.fre"));
            int now = -1;
            for (int d = 0; d < 2; ++d)
                if (dat == pairs[d][0] && fre == pairs[d][1]) now = d;
            QVERIFY2(now >= 0, qPrintable(QStringLiteral("round %1: a mixed pair").arg(round)));
            if (saved[0] != saved[1]) QCOMPARE(now, saved[0] ? 0 : 1);
            if (!saved[0] && !saved[1]) QCOMPARE(now, holds);
            holds = now;
            // One waits for the other; only a save still going on after seconds may make it give up (2).
            for (QProcess &p : savers) QVERIFY2(p.exitCode() != 1, p.readAllStandardError().constData());
        }
        QCOMPARE(QDir(race.path()).entryList({"shared*"}, QDir::Files | QDir::Hidden | QDir::System),
                 (QStringList{"shared.dat", "shared.fre"}));
    }

    // The window's Save while another program saves the pair: the user is
    // told who holds it (not "file error."), and the document stays changed.
    void saveWhileAnotherProgramSaves()
    {
        RadioDocument doc = newDoc();
        doc.DocumentPath = path("busy.dat");
        test::ScriptedPrompt prompt;
        QVERIFY(SaveDataFile(doc, prompt, 1));
        const QByteArray oldFre = readFile(path("busy.fre"));
        AppendChannel(doc, 2, 0, 1, QStringLiteral("27.5"));
        PairSaveLock held(ResolvedTarget(path("busy.dat")));
        QCOMPARE(held.acquire(0), PairSaveLock::State::Held);
        QVERIFY(!SaveDataFile(doc, prompt, 1));
        QCOMPARE(prompt.texts(), QStringList{QStringLiteral("busy.dat is being saved by another program "
                                                            "(test_datafiles, pid %1). Try again when it has finished.")
                                                 .arg(::getpid())});
        QVERIFY(IsDocumentChanged(doc));
        QCOMPARE(readFile(path("busy.fre")), oldFre);
        held.release();
        QVERIFY(SaveDataFile(doc, prompt, 1));
        QCOMPARE(QDir(dir.path()).entryList({"busy*"}, QDir::Files), (QStringList{"busy.dat", "busy.fre"}));
    }

    // Journals of the first format name no stage: their staged files have the
    // fixed names, and an interrupted save of an earlier version still
    // finishes. A journal that names no valid stage (a path) is unusable: the
    // old pair stays and no completion is claimed.
    void journalsOfEveryFormatRecover_data()
    {
        QTest::addColumn<QByteArray>("header");
        QTest::addColumn<QByteArray>("stageLine");
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<bool>("expectNew");
        QTest::newRow("first format, fixed names") << QByteArray("vl6200-save-journal 1") << QByteArray()
                                                   << ".save-new" << true;
        QTest::newRow("second format, staged by pid 4321")
            << QByteArray("vl6200-save-journal 2") << QByteArray("stage=4321-0badf00d\n") << ".save-new.4321-0badf00d"
            << true;
        QTest::newRow("second format without a stage") << QByteArray("vl6200-save-journal 2") << QByteArray()
                                                       << ".save-new" << false;
        QTest::newRow("stage that is a path") << QByteArray("vl6200-save-journal 2")
                                              << QByteArray("stage=..%2F4321-0badf00d\n") << ".save-new.4321-0badf00d"
                                              << false;
        QTest::newRow("a format to come") << QByteArray("vl6200-save-journal 3") << QByteArray("stage=4321-0badf00d\n")
                                          << ".save-new.4321-0badf00d" << false;
    }
    void journalsOfEveryFormatRecover()
    {
        QFETCH(QByteArray, header);
        QFETCH(QByteArray, stageLine);
        QFETCH(QString, suffix);
        QFETCH(bool, expectNew);
        QTemporaryDir scratch;
        const QString at = scratch.path() + "/in/";
        QVERIFY(QDir().mkpath(at));
        const QByteArray oldDat = "old data", oldFre = "old channels";
        const QByteArray newDat = "new data!", newFre = "new channels!!";
        QVERIFY(writeFile(at + "j.dat", oldDat) && writeFile(at + "j.fre", oldFre));
        // Both files staged, the journal synced, no rename done yet.
        QVERIFY(writeFile(at + "j.dat" + suffix, newDat) && writeFile(at + "j.fre" + suffix, newFre));
        const QByteArray journal = header + "\ndata=" + QFile::encodeName(at + "j.dat").toPercentEncoding()
                                   + "\nchannels=" + QFile::encodeName(at + "j.fre").toPercentEncoding()
                                   + "\ndataSize=9\nchannelsSize=14\n" + stageLine;
        QVERIFY(writeFile(at + "j.dat.save-journal", journal));

        const RecoveryResult r = RecoverInterruptedSave(at + "j.dat", at + "j.fre");
        QVERIFY(!r.blocked);
        QCOMPARE(readFile(at + "j.dat"), expectNew ? newDat : oldDat);
        QCOMPARE(readFile(at + "j.fre"), expectNew ? newFre : oldFre);
        QCOMPARE(r.message, expectNew ? QStringLiteral("An interrupted save of j.dat was completed.") : QString());
        QCOMPARE(QDir(at).entryList(QDir::Files), (QStringList{"j.dat", "j.fre"}));
    }

    void saveKeepsPermissionsAndLinks()
    {
        RadioDocument doc = newDoc();
        QDir(dir.path()).mkpath("real");
        doc.DocumentPath = path("real/r.dat");
        test::ScriptedPrompt prompt;
        QVERIFY(SaveDataFile(doc, prompt, 1));
        for (const char *f : {"real/r.dat", "real/r.fre"})
            QVERIFY(QFile::setPermissions(path(f), QFile::ReadOwner | QFile::WriteOwner));
        QVERIFY(QFile::link(path("real/r.dat"), path("l.dat")));
        QVERIFY(QFile::link(path("real/r.fre"), path("l.fre")));

        AppendChannel(doc, 2, 1, 3, QStringLiteral("29.1"));
        doc.DocumentPath = path("l.dat");
        QVERIFY(SaveDataFile(doc, prompt, 1));
        QVERIFY(QFileInfo(path("l.dat")).isSymLink());
        QVERIFY(QFileInfo(path("l.fre")).isSymLink());
        QCOMPARE(readFile(path("real/r.dat")), toBytes(doc.rec));
        QCOMPARE(readFile(path("real/r.fre")), ChannelFileBytes(doc.rec, doc.channels));
        for (const char *f : {"real/r.dat", "real/r.fre"})
            QCOMPARE(QFile::permissions(path(f)),
                     QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
    }

    // A target that exists and is not a regular file (here a pipe or a socket
    // in a scratch folder, in the field /dev/null) is never replaced, and a
    // name without ".dat" would make a stray channel file ("radio" -> "rafre"):
    // the save is refused and writes nothing at all.
    void saveRefusesWhatIsNotAFile_data()
    {
        QTest::addColumn<QString>("name"); // the data path given
        QTest::addColumn<QString>("node"); // file made first
        QTest::addColumn<QString>("kind"); // of that node
        QTest::newRow("data file a pipe") << "p.dat" << "p.dat" << "fifo";
        QTest::newRow("channel file a pipe") << "p.dat" << "p.fre" << "fifo";
        QTest::newRow("data file a socket") << "s.dat" << "s.dat" << "socket";
        QTest::newRow("channel file a socket") << "s.dat" << "s.fre" << "socket";
        QTest::newRow("link to a pipe") << "l.dat" << "target" << "fifo";
        QTest::newRow("name without .dat") << "radio" << "" << "";
        QTest::newRow("name .dat alone") << ".dat" << "" << "";
    }
    void saveRefusesWhatIsNotAFile()
    {
        QFETCH(QString, name);
        QFETCH(QString, node);
        QFETCH(QString, kind);
        const QString folder = path(QStringLiteral("nonfile_%1").arg(QTest::currentDataTag()).replace(' ', '_'));
        QVERIFY(QDir().mkpath(folder));
        if (!node.isEmpty()) QVERIFY(test::makeNode(folder + '/' + node, kind));
        if (node == "target") QVERIFY(QFile::link(folder + "/target", folder + '/' + name));
        const QStringList before = QDir(folder).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);

        RadioDocument doc = newDoc();
        doc.DocumentPath = folder + '/' + name;
        test::ScriptedPrompt prompt;
        QVERIFY(!SaveDataFile(doc, prompt, 1));
        QCOMPARE(prompt.texts(), QStringList{QStringLiteral("file error.")});
        QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot), before);
        if (!node.isEmpty()) QCOMPARE(test::nodeKind(folder + "/" + node), kind);
        QCOMPARE(doc.DocumentState, -1);
    }

    // The journal beside the data file is the save's own: a node there (a
    // pipe would hold the save for ever, a device would be written into) or
    // a link is refused before anything is written, and left as it is.
    void saveRefusesASideFileThatIsNotAFile_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("pipe") << "fifo";
        QTest::newRow("socket") << "socket";
        QTest::newRow("link to a device") << "device";
        QTest::newRow("link to a pipe") << "linked fifo";
    }
    void saveRefusesASideFileThatIsNotAFile()
    {
        QFETCH(QString, kind);
        const QString folder = path(QStringLiteral("side_%1").arg(QTest::currentDataTag()).replace(' ', '_'));
        QVERIFY(QDir().mkpath(folder));
        const QString journal = SaveJournalPath(folder + "/j.dat");
        if (kind == "device") QVERIFY(QFile::link("/dev/null", journal));
        else if (kind == "linked fifo") QVERIFY(test::makeNode(folder + "/pipe", "fifo") && QFile::link(folder + "/pipe", journal));
        else QVERIFY(test::makeNode(journal, kind));
        const QStringList before = QDir(folder).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);

        RadioDocument doc = newDoc();
        doc.DocumentPath = folder + "/j.dat";
        test::ScriptedPrompt prompt;
        QVERIFY(!SaveDataFile(doc, prompt, 1));
        QCOMPARE(prompt.texts(), QStringList{QStringLiteral("file error.")});
        QVERIFY2(prompt.asked.value(0).detail.contains("j.dat.save-journal: not a regular file"),
                 qPrintable(prompt.asked.value(0).detail));
        QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot), before);
        QCOMPARE(test::nodeKind(journal), kind == "fifo" || kind == "socket" ? kind : QStringLiteral("link"));
    }

    // What a killed save leaves beside the pair (its lock; the copy of a kept
    // file being written where the file system has no hard links) goes when
    // the pair is next opened or saved.
    void leftoversOfAKilledSaveGo_data()
    {
        QTest::addColumn<bool>("save");
        QTest::newRow("open") << false;
        QTest::newRow("save") << true;
    }
    void leftoversOfAKilledSaveGo()
    {
        QFETCH(bool, save);
        const QString folder = path(save ? "killed_save" : "killed_open");
        QVERIFY(QDir().mkpath(folder));
        RadioDocument doc = newDoc();
        doc.DocumentPath = folder + "/k.dat";
        test::ScriptedPrompt prompt;
        QVERIFY(SaveDataFile(doc, prompt, 1));
        for (const char *name : {"k.dat.lock", "k.dat.save-old.4321-0badc0de.4321-0.new",
                                 "k.fre.save-old.4321-0badc0de.4321-1.new"})
            QVERIFY(writeFile(folder + '/' + name, "left by a killed save"));
        QVERIFY(writeFile(folder + "/k.dat.other.new", "not the save's"));
        if (save) {
            AppendChannel(doc, 2, 0, 1, QStringLiteral("27.5"));
            QVERIFY(SaveDataFile(doc, prompt, 1));
        } else {
            RadioDocument opened;
            opened.DocumentPath = doc.DocumentPath;
            const VersionList versions = acceptingV200();
            QCOMPARE(OpenDataFile(opened, {versions, prompt, 1, {}, {}}), OpenResult::Opened);
        }
        QCOMPARE(prompt.texts(), QStringList{});
        QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot),
                 (QStringList{"k.dat", "k.dat.other.new", "k.fre"}));
    }

    // A lock file another user's killed save left, which this user may not
    // open: the save fails naming the lock, not the data file.
    void staleLockOfAnotherUserIsNamed()
    {
        if (::geteuid() != 0) QSKIP("only root can leave a lock another user may not open");
        const QString helper = QCoreApplication::applicationDirPath() + "/pair_saver";
        QTemporaryDir shared;
        QVERIFY(QFile::setPermissions(shared.path(), QFileDevice::Permissions(0x7777)));
        RadioDocument doc = newDoc();
        doc.DocumentPath = shared.filePath("src.dat");
        test::ScriptedPrompt prompt;
        QVERIFY(SaveDataFile(doc, prompt, 1));
        QVERIFY(writeFile(shared.filePath("t.dat.lock"), "1\nvl6200\nhost\n"));
        QVERIFY(QFile::setPermissions(shared.filePath("t.dat.lock"), QFile::ReadOwner | QFile::WriteOwner));
        QProcess saver;
        saver.start("setpriv", {"--reuid=65534", "--regid=65534", "--clear-groups", helper, shared.filePath("src.dat"),
                                shared.filePath("t.dat")});
        if (!saver.waitForStarted(10000)) QSKIP("setpriv is not available");
        QVERIFY(saver.waitForReadyRead(10000));
        saver.write("go\n");
        QVERIFY(saver.waitForFinished(30000));
        const QString err = QString::fromLocal8Bit(saver.readAllStandardError());
        QCOMPARE(saver.exitCode(), 1);
        QVERIFY2(err.contains(shared.filePath("t.dat.lock") + ": Permission denied"), qPrintable(err));
        QVERIFY(!QFileInfo::exists(shared.filePath("t.dat")));
    }

    // Another program opens the pair while a save has renamed the channel
    // file but not yet the data file: it waits for the save and reads the new
    // pair whole, never the old data file with the new channel file.
    void openDuringASaveReadsOneWholePair()
    {
        const QString helper = QCoreApplication::applicationDirPath() + "/pair_saver";
        RadioDocument doc = newDoc();
        doc.DocumentPath = path("mid.dat");
        test::ScriptedPrompt prompt;
        QVERIFY(SaveDataFile(doc, prompt, 1));
        AppendChannel(doc, 2, 0, 1, QStringLiteral("27.5"));
        AppendChannel(doc, 3, 0, 1, QStringLiteral("27.6"));
        QProcess reader; // reads the pair, then saves what it read as copy.dat once told
        bool readDuringTheSave = true;
        const auto midway = [&](SaveStep s) {
            if (s != SaveStep::ChannelsRenamed) return true;
            reader.start(helper, {path("mid.dat"), path("copy.dat")});
            readDuringTheSave = reader.waitForStarted(10000) && reader.waitForReadyRead(1500);
            return true;
        };
        QVERIFY(WriteDataPair(doc.DocumentPath, doc.rec, doc.channels, nullptr, midway));
        QVERIFY(!readDuringTheSave);
        while (!reader.canReadLine()) QVERIFY2(reader.waitForReadyRead(10000), reader.readAllStandardError().constData());
        QVERIFY(reader.write("go\n") == 3 && reader.waitForFinished(30000));
        QCOMPARE(reader.exitCode(), 0);
        QCOMPARE(readFile(path("copy.dat")), toBytes(doc.rec));
        QCOMPARE(readFile(path("copy.fre")), ChannelFileBytes(doc.rec, doc.channels));
    }

    // A save run as root over a user's pair leaves it the user's.
    void rootSaveKeepsOwner()
    {
        if (::geteuid() != 0) QSKIP("only root may give a file to another user");
        RadioDocument doc = newDoc();
        doc.DocumentPath = path("owned.dat");
        test::ScriptedPrompt prompt;
        QVERIFY(SaveDataFile(doc, prompt, 1));
        for (const char *f : {"owned.dat", "owned.fre"})
            QCOMPARE(::chown(QFile::encodeName(path(f)).constData(), 4321, 4322), 0);
        AppendChannel(doc, 2, 1, 3, QStringLiteral("29.1"));
        QVERIFY(SaveDataFile(doc, prompt, 1));
        QCOMPARE(readFile(path("owned.fre")), ChannelFileBytes(doc.rec, doc.channels));
        for (const char *f : {"owned.dat", "owned.fre"}) {
            struct stat st {};
            QCOMPARE(::stat(QFile::encodeName(path(f)).constData(), &st), 0);
            QCOMPARE(int(st.st_uid), 4321);
            QCOMPARE(int(st.st_gid), 4322);
        }
    }

    void failedSaveNamesFileAndReason()
    {
        RadioDocument doc = newDoc();
        QDir(dir.path()).mkpath("ro");
        QVERIFY(QFile::setPermissions(path("ro"), QFile::ReadOwner | QFile::ExeOwner));
        doc.DocumentPath = path("ro/x.dat");
        test::ScriptedPrompt prompt;
        const bool root = ::geteuid() == 0; // root writes anywhere
        QCOMPARE(SaveDataFile(doc, prompt, 1), root);
        if (!root) {
            QCOMPARE(prompt.asked.value(0).text, QStringLiteral("file error."));
            QCOMPARE(prompt.asked.value(0).detail, path("ro/x.dat") + ": Permission denied");
        }
        QFile::setPermissions(path("ro"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // A missing folder always fails, root or not.
        doc.DocumentPath = path("gone/x.dat");
        prompt.asked.clear();
        QVERIFY(!SaveDataFile(doc, prompt, 1));
        QCOMPARE(prompt.asked.value(0).detail, path("gone/x.dat") + ": No such file or directory");
    }

    void templatePair()
    {
        // A complete pair replaces the defaults.
        RadioDocument src = newDoc();
        src.rec.Setup.SwrMax = 123;
        AppendChannel(src, 7, 1, 10, "29.5");
        src.DocumentPath = path("tpl.dat");
        test::ScriptedPrompt prompt;
        QVERIFY(SaveDataFile(src, prompt, 1));
        RadioDocument doc;
        BuildNewDocument(doc, path("tpl.dat"), kToday);
        QCOMPARE(doc.rec.Setup.SwrMax, I16(123));
        QCOMPARE(doc.ChannelCount(1, 10), 8);
        QVERIFY(!IsDocumentChanged(doc));

        // A short data file or a missing channel file keeps the built-in defaults.
        QVERIFY(writeFile(path("short.dat"), readFile(path("tpl.dat")).left(1000)));
        QVERIFY(writeFile(path("short.fre"), readFile(path("tpl.fre"))));
        QVERIFY(QFile::copy(path("tpl.dat"), path("lonely.dat")));
        for (const QString &name : {QStringLiteral("short.dat"), QStringLiteral("lonely.dat"), QStringLiteral("none.dat")}) {
            RadioDocument d;
            BuildNewDocument(d, path(name), kToday);
            QCOMPARE(d.rec.Setup.SwrMax, I16(160));
            QCOMPARE(d.ChannelCount(1, 10), 7);
            QVERIFY(!IsDocumentChanged(d));
        }
    }

    void modelNameFromFile()
    {
        RadioDocument src = newDoc();
        src.DocumentPath = path("model.dat");
        test::ScriptedPrompt prompt;
        QVERIFY(SaveDataFile(src, prompt, 1));
        QByteArray rec = readFile(path("model.dat"));
        rec.replace(122, 7, "ZM31313");
        QVERIFY(writeFile(path("model.dat"), rec));
        RadioDocument doc;
        doc.DocumentPath = path("model.dat");
        const VersionList versions = acceptingV200();
        QCOMPARE(OpenDataFile(doc, {versions, prompt, 1, {}, {}}), OpenResult::Opened);
        QCOMPARE(doc.ModelCode, QStringLiteral("ZM6200"));
        QCOMPARE(doc.rec.RadioInfo.InfoName.raw(), std::string("ZM6200\0", 7));
        QVERIFY(prompt.texts().isEmpty());

        // Another model opens with a warning; the file keeps its model name.
        rec.replace(122, 7, QByteArray("ZM7000\0", 7));
        QVERIFY(writeFile(path("model.dat"), rec));
        QCOMPARE(OpenDataFile(doc, {versions, prompt, 1, {}, {}}), OpenResult::Opened);
        QCOMPARE(doc.ModelCode, QStringLiteral("ZM7000"));
        QCOMPARE(prompt.texts(), QStringList{OtherModelWarning("ZM7000")});
        QCOMPARE(prompt.asked.value(0).icon, Icon::Warning);
    }
};

QTEST_GUILESS_MAIN(TestDataFiles)
#include "test_datafiles.moc"
