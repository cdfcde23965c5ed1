// The document side of the option window, without widgets: the bank-wide
// public flag, the channel modes after a mode change, the number boxes'
// leave rules and the start-text keys.

#include "document/ModInitV.h"
#include "editors/options/ModShowOptFun.h"

#include <QtTest>

using namespace vl;

namespace {

// HF and HAM are the bank indices passed first to Channel, ChannelCount and ApplyPublicFlagToBank;
// the public-flag test reaches the other bank as 1 - bank.
constexpr int HF = 0;
constexpr int HAM = 1;

// Every test starts from what BuildNewDocument builds for this init path, so the expected counts
// and modes below rest on that starting document.
RadioDocument newDocument()
{
    RadioDocument doc;
    BuildNewDocument(doc, QStringLiteral("/nonexistent/Init/none.dat"));
    return doc;
}

// Writes every slot from 1 to kSlots in every group of both banks, not just the counted channels,
// so positions that ApplyPublicFlagToBank skips keep a known value.
void setAllPublic(RadioDocument &doc, int value)
{
    for (int b = 0; b <= 1; ++b)
        for (int g = 1; g <= kGroups; ++g)
            for (int s = 1; s <= kSlots; ++s) doc.Channel(b, s, g).PublicChannel = I16(value);
}

// Sums the flags instead of testing them, so the result is a count only while each flag is 0 or 1;
// slots past the group's channel count are summed too.
int countPublic(const RadioDocument &doc, int bank, int group)
{
    int n = 0;
    for (int s = 1; s <= kSlots; ++s) n += doc.Channel(bank, s, group).PublicChannel;
    return n;
}

} // namespace

class TestOptionRules : public QObject {
    Q_OBJECT

private slots:
    // Every position a group can hold, free ones included, and nothing beyond or in the other bank;
    // the new document's six HAM VFO channels all (the radio gets the last of them).
    void publicFlagReachesEveryPositionOfTheBank_data()
    {
        QTest::addColumn<int>("bank");
        QTest::addColumn<QList<int>>("perGroup"); // positions set in groups 1..14
        // HF: groups 1 to 12 take 60 positions each, group 13 takes 99 and group 14 takes 1, which
        // is 12 * 60 + 99 + 1 = 820 in all.
        QTest::newRow("HF") << HF << QList<int>{60, 60, 60, 60, 60, 60, 60, 60, 60, 60, 60, 60, 99, 1};
        // HAM: groups 1 to 9 take 60 each, group 10 takes 99, group 11 takes the six VFO channels,
        // and groups 12 to 14 take none.
        QTest::newRow("HAM") << HAM << QList<int>{60, 60, 60, 60, 60, 60, 60, 60, 60, 99, 6, 0, 0, 0};
    }
    void publicFlagReachesEveryPositionOfTheBank()
    {
        QFETCH(int, bank);
        QFETCH(QList<int>, perGroup);
        RadioDocument doc = newDocument();
        // Clearing first means each flag counted after the apply was set by ApplyPublicFlagToBank
        // itself.
        setAllPublic(doc, 0);
        ApplyPublicFlagToBank(doc, bank, 1);
        for (int g = 1; g <= kGroups; ++g) {
            QCOMPARE(countPublic(doc, bank, g), perGroup[g - 1]);
            // The other bank must stay at zero in every group.
            QCOMPARE(countPublic(doc, 1 - bank, g), 0);
            // The count already equals perGroup, so finding slots 1..n all set also proves that no
            // slot beyond n was set.
            for (int s = 1; s <= perGroup[g - 1]; ++s) QCOMPARE(doc.Channel(bank, s, g).PublicChannel, I16(1));
        }
        // Applying 0 must clear the same positions again, leaving no flag behind in any group.
        ApplyPublicFlagToBank(doc, bank, 0);
        for (int g = 1; g <= kGroups; ++g) QCOMPARE(countPublic(doc, bank, g), 0);
    }

    void channelModesRevalidatedInEveryGroup_data()
    {
        QTest::addColumn<int>("bank");
        QTest::addColumn<int>("group");
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("expected");
        // PA disabled, FM..LSB enabled: PA and CW channels fall back to FM.
        QTest::newRow("HF A PA") << HF << 1 << 4 << 0;
        QTest::newRow("HF K PA") << HF << 11 << 4 << 0;
        QTest::newRow("HF L PA") << HF << 12 << 4 << 0;
        QTest::newRow("HF MEM PA") << HF << 13 << 4 << 0;
        QTest::newRow("HF VFO CW") << HF << 14 << 5 << 0;
        QTest::newRow("HAM I PA") << HAM << 9 << 4 << 0;
        QTest::newRow("HAM MEM CW") << HAM << 10 << 5 << 0;
        QTest::newRow("HAM VFO PA") << HAM << 11 << 4 << 0;
        // A mode that is still enabled is left as it is.
        QTest::newRow("HF K LSB kept") << HF << 11 << 3 << 3;
        // A value outside 0..5 falls back to FM in the same way as a disabled mode.
        QTest::newRow("HAM MEM out of range") << HAM << 10 << 9 << 0;
    }
    void channelModesRevalidatedInEveryGroup()
    {
        QFETCH(int, bank);
        QFETCH(int, group);
        QFETCH(int, mode);
        QFETCH(int, expected);
        RadioDocument doc = newDocument();
        // Only PA is disabled. CW is expected to fall back as well, so it is taken to be off in
        // the new document.
        doc.rec.Setup.ModePA = 0;
        // A count of 1 makes slot 1 the group's only channel, and slot 2 lies past the count.
        doc.rec.ChannelCount(bank, group) = 1;
        doc.Channel(bank, 1, group).ChannelMode = I16(mode);
        // A slot past the count is no channel and keeps its mode.
        doc.Channel(bank, 2, group).ChannelMode = 4;
        RevalidateChannelModes(doc);
        QCOMPARE(int(doc.Channel(bank, 1, group).ChannelMode), expected);
        // Slot 2 still holding PA shows that revalidation visits only the slots within the channel
        // count.
        QCOMPARE(int(doc.Channel(bank, 2, group).ChannelMode), 4);
    }

    // Emergency and dual-watch modes move off a disabled mode as the channels do.
    void emergencyAndDualWatchModesRevalidated()
    {
        RadioDocument doc = newDocument();
        Setup &s = doc.rec.Setup;
        // The three arguments pick bank, group and entry; FM is disabled below, so an FM entry
        // must move.
        s.EmgMode(HF, 1, 0) = 0;  // FM
        s.EmgMode(HF, 12, 1) = 5; // CW, not enabled
        s.EmgMode(HAM, 10, 0) = 3;
        doc.rec.HfDwMode = 0;
        doc.rec.HamDwMode = 2;
        s.ModeFM = 0;
        // With FM off, both the FM entry and the CW entry go to AM (1), the first mode still
        // enabled; LSB and USB values stay.
        RevalidateChannelModes(doc);
        QCOMPARE(int(s.EmgMode(HF, 1, 0)), 1);
        QCOMPARE(int(s.EmgMode(HF, 12, 1)), 1);
        QCOMPARE(int(s.EmgMode(HAM, 10, 0)), 3);
        QCOMPARE(int(doc.rec.HfDwMode), 1);
        QCOMPARE(int(doc.rec.HamDwMode), 2);
        // Row 53 is the HF dual-watch mode list. PA is not offered there, and neither is FM while
        // it is disabled.
        const OptRow *hfDw = FindOptRow(53);
        QVERIFY(hfDw);
        QCOMPARE(OptRowItems(*hfDw, doc.rec, 1), (QStringList{"AM", "USB", "LSB"}));
        s.ModeCW = 1;
        // Once ModeCW is set, CW is offered after LSB.
        QCOMPARE(OptRowItems(*hfDw, doc.rec, 1), (QStringList{"AM", "USB", "LSB", "CW"}));
    }

    void onlyUsbAndLsbLeft()
    {
        RadioDocument doc = newDocument();
        Setup &s = doc.rec.Setup;
        // With FM, AM and PA off, an FM channel goes to USB (2), the first of the enabled modes in
        // FM..LSB order, and an LSB channel keeps its mode.
        s.ModeFM = s.ModeAM = s.ModePA = 0;
        doc.Channel(HF, 1, 11).ChannelMode = 0;
        doc.Channel(HF, 2, 11).ChannelMode = 3;
        RevalidateChannelModes(doc);
        QCOMPARE(int(doc.Channel(HF, 1, 11).ChannelMode), 2);
        QCOMPARE(int(doc.Channel(HF, 2, 11).ChannelMode), 3);
    }

    void leaveRules_data()
    {
        // SWR Max is stored in tenths and shown with one decimal; Tx Offset is stored in units of
        // 0.0001 and shown with four decimals.
        QTest::addColumn<bool>("max"); // true "Max", false "Tx Offset"
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("stored");
        // Values below the range are raised to 1.2 (12), values above it are lowered to 20.0
        // (200), and empty or malformed text also gives 20.0.
        QTest::newRow("max 0.5") << true << "0.5" << "1.2" << 12;
        QTest::newRow("max 25") << true << "25" << "20.0" << 200;
        QTest::newRow("max empty") << true << "" << "20.0" << 200;
        QTest::newRow("max two points") << true << "1.2.3" << "20.0" << 200;
        // 3.45 is rounded to one decimal: 3.5, stored as 35.
        QTest::newRow("max 3.45") << true << "3.45" << "3.5" << 35;
        QTest::newRow("max 16") << true << "16" << "16.0" << 160;
        // 0 is raised to the smallest step, 0.0001 (1); 6 and a lone point both give 5.0000
        // (50000).
        QTest::newRow("offset 0") << false << "0" << "0.0001" << 1;
        QTest::newRow("offset 6") << false << "6" << "5.0000" << 50000;
        QTest::newRow("offset point") << false << "." << "5.0000" << 50000;
        QTest::newRow("offset 0.6") << false << "0.6" << "0.6000" << 6000;
        // A trailing point reads as a whole number: "1." gives 1.0000, stored as 10000.
        QTest::newRow("offset 1.") << false << "1." << "1.0000" << 10000;
    }
    void leaveRules()
    {
        QFETCH(bool, max);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(int, stored);
        // A default-constructed record for each row. The leave functions return the text to show
        // and write the clamped value into the record they are given.
        DocumentRecord rec;
        if (max) {
            QCOMPARE(LeaveSwrMax(typed, rec.Setup), shown);
            QCOMPARE(int(rec.Setup.SwrMax), stored);
        } else {
            QCOMPARE(LeaveTxOffset(typed, rec), shown);
            QCOMPARE(int(rec.TxOffset), stored);
        }
    }

    void startTextFiltered_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("kept");
        // Lower-case letters come back upper-case, and letters outside ASCII are dropped.
        QTest::newRow("small letter") << "a" << "A";
        QTest::newRow("CJK dropped") << QString::fromUtf8("中") << "";
        QTest::newRow("accented dropped") << QString::fromUtf8("é") << "";
        // From "x.1 -\t中" the point, the space, the tab and the CJK character are dropped, leaving
        // "X1-": letters, digits and the minus sign remain.
        QTest::newRow("mixed") << QString::fromUtf8("x.1 -\t中") << "X1-";
    }
    void startTextFiltered()
    {
        QFETCH(QString, text);
        QTEST(StartTextFiltered(text), "kept");
    }

    void startTextKeys_data()
    {
        // StartTextKeyFilter returns the character to insert, or 0 to swallow the key.
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("typed");
        QTest::newRow("a capitalised") << int('a') << int('A');
        QTest::newRow("z capitalised") << int('z') << int('Z');
        QTest::newRow("Q") << int('Q') << int('Q');
        QTest::newRow("7") << int('7') << int('7');
        QTest::newRow("minus") << int('-') << int('-');
        QTest::newRow("space dropped") << int(' ') << 0;
        QTest::newRow("point dropped") << int('.') << 0;
        // Backspace (8) and 127 pass unchanged, so the box can still be edited.
        QTest::newRow("backspace") << 8 << 8;
        QTest::newRow("127") << 127 << 127;
        // The control codes 22, 3 and 24 are swallowed like any other character that is not
        // allowed.
        QTest::newRow("paste") << 22 << 0;
        QTest::newRow("copy") << 3 << 0;
        QTest::newRow("cut") << 24 << 0;
        QTest::newRow("beyond ASCII") << 0xE9 << 0;
    }
    void startTextKeys()
    {
        QFETCH(int, key);
        QFETCH(int, typed);
        QCOMPARE(StartTextKeyFilter(key), typed);
    }

    void startTextShownAndStored()
    {
        Setup s;
        // Five raw bytes, three of them NUL; the shown text turns each NUL into a space.
        s.StartText.setRaw(std::string("AB\0\0\0", 5));
        QCOMPARE(StartTextShown(s), QStringLiteral("AB   "));
        // One string for each of the five boxes; an empty box is stored as a space, so {"6", "",
        // "0", "0", ""} becomes "6 00 ".
        StoreStartText(s, {"6", "", "0", "0", ""});
        QCOMPARE(QString::fromStdString(s.StartText.raw()), QStringLiteral("6 00 "));
    }

    void keepOneModeEnabled_data()
    {
        // Six flags in the order FM, AM, USB, LSB, PA, CW; changed is the index of the box just
        // clicked, and result is whether that box must end up ticked.
        QTest::addColumn<QList<bool>>("ticked");
        QTest::addColumn<int>("changed");
        QTest::addColumn<bool>("result");
        QTest::newRow("last cleared ticks again") << QList<bool>{false, false, false, false, false, false} << 0 << true;
        // CW is no channel mode: a channel could not be stored in it.
        QTest::newRow("cleared with only CW left ticks again") << QList<bool>{false, false, false, false, false, true} << 0 << true;
        // Clearing PA while only CW is ticked re-ticks PA, because CW does not count as a mode a
        // channel can hold.
        QTest::newRow("PA cleared with only CW left ticks again") << QList<bool>{false, false, false, false, false, true} << 4 << true;
        QTest::newRow("cleared with AM left") << QList<bool>{false, true, false, false, false, true} << 0 << false;
        QTest::newRow("ticked stays") << QList<bool>{true, true, false, false, false, false} << 1 << true;
        QTest::newRow("CW cleared with FM left") << QList<bool>{true, false, false, false, false, false} << 5 << false;
        // Clearing CW is never undone, even when nothing else is left ticked.
        QTest::newRow("CW cleared with nothing left") << QList<bool>{false, false, false, false, false, false} << 5 << false;
    }
    void keepOneModeEnabled()
    {
        QFETCH(QList<bool>, ticked);
        QFETCH(int, changed);
        QFETCH(bool, result);
        // The QList row is copied into the fixed six-element array that KeepOneModeEnabled takes.
        std::array<bool, 6> t{};
        for (int i = 0; i < 6; ++i) t[std::size_t(i)] = ticked[i];
        QCOMPARE(KeepOneModeEnabled(t, changed), result);
    }
};

QTEST_GUILESS_MAIN(TestOptionRules)
#include "test_option_rules.moc"
