// Shared text/path/mode helpers and the frequency-text and channel-list operations.
#include "common/GroupChannels.h"
#include "common/ScriptedPrompt.h"
#include "document/ModFun.h"
#include "document/ModMsg.h"
#include "document/ModPubFun.h"
#include "document/ModShowFreFun.h"
#include "document/Twips.h"
#include "document/Utf8Locale.h"

#include <QtTest>

using namespace vl;

namespace {

// A group filled with the given channel numbers (frequency 28.1 each).
void fillGroup(RadioDocument &doc, int bank, int group, std::initializer_list<int> numbers)
{
    doc.rec.ChannelCount(bank, group) = 0;
    for (int n : numbers) QVERIFY(AppendChannel(doc, n, bank, group, QStringLiteral("28.1")) > 0);
}

} // namespace

class TestConversions : public QObject {
    Q_OBJECT
private slots:
    void trimNul_data()
    {
        QTest::addColumn<QString>("in");
        QTest::addColumn<QString>("out");
        QTest::newRow("nul then spaces") << QString::fromLatin1("A\0  ", 4) << "A";
        QTest::newRow("all nul") << QString(8, QChar(0)) << "";
        QTest::newRow("trailing spaces") << "ABC  " << "ABC";
        QTest::newRow("space before nul kept") << QString::fromLatin1("A \0B", 4) << "A ";
        QTest::newRow("leading spaces kept") << "  A" << "  A";
    }
    void trimNul()
    {
        QFETCH(QString, in);
        QFETCH(QString, out);
        QCOMPARE(TrimNul(in), out);
    }

    void paths()
    {
        QCOMPARE(FileNameOf(QStringLiteral("C:\\data\\radio\\a.dat")), QStringLiteral("a.dat"));
        QCOMPARE(FileNameOf(QStringLiteral("/home/u/a.dat")), QStringLiteral("a.dat"));
        QCOMPARE(FileNameOf(QStringLiteral("new.dat")), QStringLiteral("new.dat"));
        QCOMPARE(ParentFolder(QStringLiteral("C:\\Program\\VL")), QStringLiteral("C:\\Program"));
        QCOMPARE(ParentFolder(QStringLiteral("C:\\")), QStringLiteral("C:"));
        QCOMPARE(ParentFolder(QStringLiteral("\\x")), QStringLiteral("\\x"));
        QCOMPARE(ParentFolder(QStringLiteral("/opt/vl/bin")), QStringLiteral("/opt/vl"));
        QCOMPARE(BaseFolder(QStringLiteral("/opt/vl/bin")), QStringLiteral("/opt/vl"));
    }

    void numbers_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("expected");
        QTest::newRow("plain") << "12" << 12;
        QTest::newRow("spaces") << " 7 " << 7;
        QTest::newRow("half to even down") << "2.5" << 2;
        QTest::newRow("half to even up") << "3.5" << 4;
        QTest::newRow("comma is no separator") << "1,5" << -1;
        QTest::newRow("text") << "abc" << -1;
        QTest::newRow("nan") << "nan" << -1;
        QTest::newRow("overflow") << "40000" << -1;
        QTest::newRow("empty") << "" << -1;
    }
    void numbers()
    {
        QFETCH(QString, text);
        QFETCH(int, expected);
        QCOMPARE(NumberOr(text, -1), expected);
    }

    void splitOptional()
    {
        int flag = 9, value = 9;
        SplitOptional(0, flag, value);
        QCOMPARE(flag, 0);
        QCOMPARE(value, 9);
        SplitOptional(5, flag, value);
        QCOMPARE(flag, 1);
        QCOMPARE(value, 5);
    }

    void modes()
    {
        Setup s;
        QCOMPARE(ValidMode(s, 3), 0); // nothing offered
        s.ModeUSB = 1;
        s.ModeLSB = 1;
        QCOMPARE(ValidMode(s, 0), 2);
        QCOMPARE(ValidMode(s, 3), 3);
        QCOMPARE(ValidMode(s, 5), 2); // CW never kept
        QCOMPARE(ValidMode(s, -1), 2);
        s.ModePA = 1;
        s.ModeCW = 1;
        QCOMPARE(ValidMode(s, 4), 4);
        QCOMPARE(ModeList(s, 0), (QStringList{"USB", "LSB", "PA", "CW"}));
        QCOMPARE(ModeList(s, 1), (QStringList{"USB", "LSB", "CW"}));
        QCOMPARE(ModeNames(), (QStringList{"FM", "AM", "USB", "LSB", "PA", "CW"}));
    }

    void selection()
    {
        const QStringList l{"5", "10", "15"};
        QCOMPARE(SelectText(l, "10"), 1);
        QCOMPARE(SelectText(l, "99"), 0);
        QCOMPARE(SelectText({}, "10"), -1);
        QCOMPARE(SelectIndex(l, 2), 2);
        QCOMPARE(SelectIndex(l, 3), 0);
        QCOMPARE(SelectIndex(l, -1), 0);
        QCOMPARE(SelectIndex({}, 0), -1);
        QCOMPARE(SelectValue(l, 1, 15), 2);
        QCOMPARE(SelectValue(l, 0, 15), 0);
        QCOMPARE(SelectPosition(l, 1, 1), 1);
        QCOMPARE(SelectPosition(l, 0, 1), 0);
        QCOMPARE(SelectPosition({}, 1, 1), -1);
    }

    void captionButtons()
    {
        QObject window;
        for (const char *name : {"CommandOK", "CommandCancel", "Command1", "Command2", "CommandClose", "CommandHelp"}) {
            auto *child = new QObject(&window);
            child->setObjectName(QLatin1String(name));
        }
        auto text = [&](const char *name) {
            return window.findChild<QObject *>(QLatin1String(name))->property("text").toString();
        };
        CaptionDialogButtons(window, 1, 1);
        QCOMPARE(text("CommandOK"), QStringLiteral("&OK"));
        QCOMPARE(text("CommandCancel"), QStringLiteral("&Cancel"));
        QCOMPARE(text("Command1"), QString());
        CaptionDialogButtons(window, 2, 2);
        QCOMPARE(text("Command1"), QString::fromUtf16(u"确定(&O)"));
        QCOMPARE(text("Command2"), QString::fromUtf16(u"取消(&C)"));
        CaptionEditorButtons(window, 1);
        QCOMPARE(text("CommandClose"), QStringLiteral("&Close"));
        QCOMPARE(text("CommandHelp"), QStringLiteral("He&lp"));
        CaptionEditorButtons(window, 0); // slot 0 of every table is empty
        QCOMPARE(text("CommandClose"), QString());
        QObject bare;
        CaptionEditorButtons(bare, 1); // no such buttons: nothing to do
    }

    void storedFromDisplay_data()
    {
        QTest::addColumn<int>("bank");
        QTest::addColumn<QString>("in");
        QTest::addColumn<QString>("out");
        QTest::newRow("four decimals") << 1 << "28.0150" << "280150";
        QTest::newRow("six decimals") << 1 << "28.015000" << "28015000";
        QTest::newRow("one-digit MHz") << 1 << "8.5" << "085";
        QTest::newRow("no point") << 1 << "28" << "28";
        QTest::newRow("empty") << 1 << "" << "";
        QTest::newRow("not numeric, HAM") << 1 << "abc" << "28";
        QTest::newRow("not numeric, HF") << 0 << "abc" << "24715";
    }
    void storedFromDisplay()
    {
        QFETCH(int, bank);
        QFETCH(QString, in);
        QFETCH(QString, out);
        RadioDocument doc;
        doc.rec.ActiveBank = I16(bank);
        doc.SetBandRangeFromActiveBank();
        QCOMPARE(StoredFromDisplay(doc, in), out);
    }

    void displayFromStored_data()
    {
        QTest::addColumn<QString>("in");
        QTest::addColumn<QString>("out");
        QTest::addColumn<bool>("warns");
        QTest::newRow("six digits") << "280150  " << "28.0150" << false;
        QTest::newRow("eight digits") << "28015000" << "28.0150" << false;
        QTest::newRow("rounds to four") << "28015060" << "28.0151" << false;
        QTest::newRow("half rounds up") << "28123450" << "28.1235" << false;
        QTest::newRow("half rounds up, other side") << "28012350" << "28.0124" << false;
        QTest::newRow("rounds into the next MHz") << "29999950" << "30.0000" << false;
        QTest::newRow("unset FFs") << "FFFFFFFF" << "" << false;
        QTest::newRow("empty") << "" << "" << false;
        QTest::newRow("never assigned") << QString(8, QChar(0)) << "" << false;
        QTest::newRow("zeros: a blank from the radio") << "00000000" << "" << false;
        QTest::newRow("garbage") << "28X15000" << "28" << true;
    }
    void displayFromStored()
    {
        QFETCH(QString, in);
        QFETCH(QString, out);
        QFETCH(bool, warns);
        RadioDocument doc;
        test::ScriptedPrompt prompt;
        QCOMPARE(DisplayFromStored({doc, &prompt, 1}, in), out);
        QCOMPARE(prompt.texts(), warns ? QStringList{"Not IsNumeric"} : QStringList{});
    }

    void normalise_data()
    {
        QTest::addColumn<int>("bank");
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("clamp");
        QTest::addColumn<QString>("out");
        QTest::addColumn<int>("messages");
        QTest::newRow("below, no clamp") << 1 << "27.9" << false << "" << 1;
        QTest::newRow("above, clamp") << 1 << "29.8" << true << "29.7000" << 1;
        QTest::newRow("lower limit") << 1 << "28.0" << false << "28.0000" << 0;
        QTest::newRow("upper limit") << 1 << "29.7" << false << "29.7000" << 0;
        QTest::newRow("snapped to 10 Hz") << 1 << "28.123456" << false << "28.1235" << 0;
        QTest::newRow("snapped below a half") << 1 << "28.123449" << false << "28.1234" << 0;
        QTest::newRow("smallest step") << 1 << "28.00005" << false << "28.0001" << 0;
        QTest::newRow("below, clamp") << 0 << "20" << true << "24.7150" << 1;
        QTest::newRow("HF snap from odd limit") << 0 << "24.71501" << false << "24.7150" << 0;
        QTest::newRow("not a number, clamp") << 1 << "x" << true << "28.0000" << 1;
        QTest::newRow("not a number") << 1 << "x" << false << "" << 1;
    }
    void normalise()
    {
        QFETCH(int, bank);
        QFETCH(QString, value);
        QFETCH(bool, clamp);
        QFETCH(QString, out);
        QFETCH(int, messages);
        RadioDocument doc;
        doc.rec.ActiveBank = I16(bank);
        doc.SetBandRangeFromActiveBank();
        test::ScriptedPrompt prompt;
        QCOMPARE(NormaliseFrequency({doc, &prompt, 1}, value, clamp, true), out);
        QCOMPARE(prompt.asked.size(), messages);
        if (messages) {
            QCOMPARE(prompt.asked[0].text, QStringLiteral("Frequency is out of range."));
            QCOMPARE(prompt.asked[0].icon, Icon::Exclamation);
        }
        prompt.asked.clear();
        NormaliseFrequency({doc, &prompt, 1}, value, clamp, false);
        QVERIFY(prompt.asked.isEmpty());
    }

    void snapping()
    {
        RadioDocument doc; // HAM: lower limit 28.0
        QCOMPARE(SnapFrequency(doc, 28.000019), 28.00001);
        QCOMPARE(SnapFrequency(doc, 28.00001), 28.00001);
        doc.rec.ActiveBank = 0;
        doc.SetBandRangeFromActiveBank(); // 24.715: steps counted from the limit
        QCOMPARE(SnapFrequency(doc, 24.715015), 24.71501);
    }

    void storeChannelField()
    {
        RadioDocument doc;
        ChannelRecord c;
        StoreChannelField(doc, c, 1, QStringLiteral("28.5000"));
        StoreChannelField(doc, c, 2, QStringLiteral("29.1000"));
        StoreChannelField(doc, c, 3, QStringLiteral("29.2000"));
        QCOMPARE(c.RxFreq.str(), QStringLiteral("285000  "));
        QCOMPARE(c.TxFreq.str(), QStringLiteral("291000  "));
        QCOMPARE(c.RxFreqCopy.str(), QString(8, QChar(0)));
    }

    void appendChannel()
    {
        RadioDocument doc;
        ChannelRecord &slot = doc.Channel(0, 1, 3);
        slot.RxTone = 7;
        slot.TxToneKind = 2;
        slot.ChannelMode = 3;
        slot.RogerOn = 1;
        doc.rec.HfPublic = 1;
        QCOMPARE(AppendChannel(doc, 41, 0, 3, QStringLiteral("28.015000")), 1);
        const ChannelRecord &c = doc.Channel(0, 1, 3);
        QCOMPARE(doc.ChannelCount(0, 3), 1);
        QCOMPARE(c.ChannelNo, I16(41));
        QCOMPARE(c.RxFreq.str(), QStringLiteral("28015000"));
        QCOMPARE(c.RxFreqCopy.str(), QStringLiteral("28015000"));
        QCOMPARE(c.ChannelUsed, I16(1));
        QCOMPARE(c.ScanAdd, I16(1));
        QCOMPARE(c.NbAnl, I16(1));
        QCOMPARE(c.RogerPattern, I16(1));
        QCOMPARE(c.ShiftDirection, I16(1));
        QCOMPARE(c.PublicChannel, I16(1)); // the bank's flag
        QCOMPARE(c.ChannelMode, I16(0));
        QCOMPARE(c.RogerOn, I16(0));
        QCOMPARE(c.RxTone, I16(7));      // kept from the slot
        QCOMPARE(c.TxToneKind, I16(2));  // kept from the slot
        QCOMPARE(c.TxFreq.str(), QStringLiteral("        ")); // starts empty, not code-0 bytes
        doc.rec.HamPublic = 0;
        QCOMPARE(AppendChannel(doc, 5, 1, 3, QStringLiteral("28.5")), 1);
        QCOMPARE(doc.Channel(1, 1, 3).PublicChannel, I16(0));
    }

    void appendRefusesOutsideStorage()
    {
        RadioDocument doc;
        doc.rec.ChannelCount(0, 13) = 99;
        QCOMPARE(AppendChannel(doc, 1, 0, 13, QStringLiteral("28.1")), 0);
        QCOMPARE(doc.ChannelCount(0, 13), 99);
        QCOMPARE(AppendChannel(doc, 1, 2, 1, QStringLiteral("28.1")), 0);
        QCOMPARE(AppendChannel(doc, 1, 0, 15, QStringLiteral("28.1")), 0);
        doc.rec.ChannelCount(0, 1) = -3; // as a bad file could carry
        QCOMPARE(AppendChannel(doc, 1, 0, 1, QStringLiteral("28.1")), 0);
    }

    void deleteChannel()
    {
        RadioDocument doc;
        fillGroup(doc, 1, 2, {1, 2, 3, 4, 5});
        QVERIFY(DeleteChannel(doc, 1, 2, 3));
        QCOMPARE(numbersOf(doc, 1, 2), (QList<int>{1, 2, 4, 5}));
        QCOMPARE(doc.Channel(1, 5, 2).ChannelNo, I16(5)); // stale copy beyond the count
        QVERIFY(!DeleteChannel(doc, 1, 2, 5));
        QVERIFY(!DeleteChannel(doc, 1, 2, 0));
        QCOMPARE(doc.ChannelCount(1, 2), 4);
    }

    void lowChannelCounts()
    {
        RadioDocument doc;
        for (int g = 1; g <= 12; ++g) doc.rec.Setup.GroupValid(1, g) = 1;
        fillGroup(doc, 1, 1, {40, 39, 41, 1});
        fillGroup(doc, 1, 2, {5, 45});
        fillGroup(doc, 1, 10, {3}); // MEM of HAM: not counted
        QCOMPARE(CountLowChannels(doc, 1, 1), 3);
        // below 40 only; the given channel of the given group excluded
        QCOMPARE(CountOtherLowChannels(doc, 1, 1, 39), 2);
        QCOMPARE(CountOtherLowChannels(doc, 1, 2, 39), 3);
        doc.rec.Setup.GroupValid(1, 2) = 0;
        QCOMPARE(CountOtherLowChannels(doc, 1, 1, 39), 1);
    }

    void references()
    {
        RadioDocument doc;
        fillGroup(doc, 0, 4, {45, 7, 3, 41});
        QCOMPARE(ValidReference(doc, 0, 4, 3), 3);
        QCOMPARE(ValidReference(doc, 0, 4, 9), 7);   // gone: first low channel
        QCOMPARE(ValidReference(doc, 0, 4, 50), 45); // gone: first high channel
        QCOMPARE(ValidReference(doc, 0, 4, 40), 7);  // 40 is low
        fillGroup(doc, 0, 5, {45});
        QCOMPARE(ValidReference(doc, 0, 5, 1), 0);

        Setup &s = doc.rec.Setup;
        s.EmgChannel(0, 4, 0) = 9;
        s.EmgChannel(0, 4, 1) = 41;
        s.WorkChannel(0, 4) = 60;
        s.DwChannel(0, 4, 0) = 3;
        s.DwChannel(0, 4, 1) = 1;
        QStringList calls;
        ChannelWindowHooks hooks;
        hooks.InitValidComboList = [&] { calls << "init"; };
        hooks.ShowValidComboText = [&] { calls << "show"; };
        FixGroupReferences(doc, 0, 4, &hooks);
        QCOMPARE(s.EmgChannel(0, 4, 0), I16(7));
        QCOMPARE(s.EmgChannel(0, 4, 1), I16(41));
        QCOMPARE(s.WorkChannel(0, 4), I16(45));
        QCOMPARE(s.DwChannel(0, 4, 0), I16(3));
        QCOMPARE(s.DwChannel(0, 4, 1), I16(7));
        QCOMPARE(calls, (QStringList{"init", "show"}));
        FixGroupReferences(doc, 0, 14); // VFO group has no references: no throw
    }

    // One rounding wherever twips become pixels: to the nearest, halves away from zero.
    // The locale a program starts with when the environment names none.
    void utf8Locale_data()
    {
        QTest::addColumn<QStringList>("given"); // LC_ALL, LC_CTYPE, LANG ("" unset)
        QTest::addColumn<QStringList>("after");
        QTest::newRow("nothing set") << QStringList{"", "", ""} << QStringList{"", "C.UTF-8", ""};
        QTest::newRow("LANG=C") << QStringList{"", "", "C"} << QStringList{"", "C.UTF-8", "C"};
        QTest::newRow("LC_ALL=POSIX") << QStringList{"POSIX", "", "de_DE.UTF-8"} << QStringList{"C.UTF-8", "", "de_DE.UTF-8"};
        QTest::newRow("LANG named") << QStringList{"", "", "pl_PL.UTF-8"} << QStringList{"", "", "pl_PL.UTF-8"};
        QTest::newRow("LC_CTYPE named") << QStringList{"", "en_GB.UTF-8", "C"} << QStringList{"", "en_GB.UTF-8", "C"};
        QTest::newRow("LC_ALL named") << QStringList{"fr_FR.ISO-8859-1", "", ""} << QStringList{"fr_FR.ISO-8859-1", "", ""};
    }
    void utf8Locale()
    {
        QFETCH(QStringList, given);
        QFETCH(QStringList, after);
        const char *names[] = {"LC_ALL", "LC_CTYPE", "LANG"};
        QByteArray saved[3];
        for (int i = 0; i < 3; ++i) {
            saved[i] = qgetenv(names[i]);
            if (given[i].isEmpty()) qunsetenv(names[i]);
            else qputenv(names[i], given[i].toLatin1());
        }
        const bool changed = ChooseUtf8LocaleWhenUnset();
        QStringList now;
        for (const char *n : names) now << qEnvironmentVariable(n);
        for (int i = 0; i < 3; ++i) {
            if (saved[i].isEmpty()) qunsetenv(names[i]);
            else qputenv(names[i], saved[i]);
        }
        QCOMPARE(now, after);
        QCOMPARE(changed, now != given);
    }

    void twipsToPixels_data()
    {
        QTest::addColumn<int>("twips");
        QTest::addColumn<int>("pixels");
        QTest::newRow("zero") << 0 << 0;
        QTest::newRow("under half") << 7 << 0;
        QTest::newRow("over half") << 8 << 1;
        QTest::newRow("stored window width") << 14500 << 967;
        QTest::newRow("left of the first screen") << -1500 << -100;
        QTest::newRow("negative, over half") << -8 << -1;
    }
    void twipsToPixels()
    {
        QFETCH(int, twips);
        QFETCH(int, pixels);
        QCOMPARE(TwipsToPixels(twips), pixels);
        QCOMPARE(TwipsToPixels(PixelsToTwips(pixels)), pixels);
    }

    void channelLists()
    {
        RadioDocument doc;
        fillGroup(doc, 0, 1, {45, 12, 2, 41, 40, 59, 30, 42});
        QStringList l{"stale"};
        FillChannelList(doc, 0, 1, l, 0);
        QCOMPARE(l, (QStringList{"2", "12", "30", "40"}));
        FillChannelList(doc, 0, 1, l, 1);
        QCOMPARE(l, (QStringList{"M1", "M2", "M5", "M19"}));
    }
};

QTEST_GUILESS_MAIN(TestConversions)
#include "test_conversions.moc"
