// Operations on many channels of a group: a details choice for several
// channels, copy and paste as text and as records, clearing, inserting,
// deleting, moving and sorting rows with the group's references, copying a
// group, finding a frequency.
#include "common/GroupChannels.h"
#include "document/ChannelCsv.h"
#include "document/ChannelEdits.h"
#include "document/ModFun.h"
#include "document/ModPubFun.h"
#include "document/ModShowFreFun.h"
#include "document/RadioLimits.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

using namespace vl;

namespace {

// Bank indexes passed as the bank argument of every call below. The expected texts name bank HAM
// with groups as letters: group 1 as "A", 2 as "B" and 4 as "D".
constexpr int HF = 0;
constexpr int HAM = 1;

// "1=28.1 2=28.2" appends those channels to a valid group.
void fill(RadioDocument &doc, int bank, int group, const QString &channels)
{
    // The valid flag is set only for groups that HasGroupSettings accepts, but the channels are
    // appended either way. An empty channels string therefore only prepares the group, as
    // pasteRecordsKeepsEveryField does for its empty target groups.
    if (HasGroupSettings(group)) doc.rec.Setup.GroupValid(bank, group) = 1;
    // Each "n=freq" token is split at its first '=': "5=28.55" appends channel 5 at 28.55. A
    // QVERIFY failure returns from fill only, so the failure is recorded but the calling test
    // keeps running.
    for (const QString &c : channels.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        QVERIFY(AppendChannel(doc, c.section(QLatin1Char('='), 0, 0).toInt(), bank, group, c.section(QLatin1Char('='), 1)) > 0);
}

// Returns null when FindChannel gives 0 for channel number n. Every caller here dereferences the
// result at once, so it must only be asked for channels that exist.
ChannelRecord *at(RadioDocument &doc, int bank, int group, int n)
{
    // FindChannel yields a slot, not the channel number. Channel takes that slot, and slot 0
    // stands for absent.
    const int s = doc.FindChannel(bank, group, n);
    return s ? &doc.Channel(bank, s, group) : nullptr;
}

// "1=28.1000 2=28.2000" in number order, as the grid shows the group.
QString shown(const RadioDocument &doc, int bank, int group)
{
    // Sorting makes the text independent of the order numbersOf returns. So fill "3=28.5 1=24.9"
    // still reads back as "1=... 3=...".
    QList<int> numbers = numbersOf(doc, bank, group);
    std::sort(numbers.begin(), numbers.end());
    QStringList out;
    for (int n : numbers)
        out << QStringLiteral("%1=%2").arg(n).arg(CsvFrequencyText(doc.Channel(bank, doc.FindChannel(bank, group, n), group).RxFreq.str()));
    return out.join(QLatin1Char(' '));
}

// Emergency 1, Emergency 2, work channel of a group.
QList<int> references(const RadioDocument &doc, int bank, int group)
{
    const Setup &s = doc.rec.Setup;
    // The order is Emergency 1 (index 0), Emergency 2 (index 1), then the work channel. The refs
    // column of rows_data compares against this order.
    return {s.EmgChannel(bank, group, 0), s.EmgChannel(bank, group, 1), s.WorkChannel(bank, group)};
}

void setReferences(RadioDocument &doc, int bank, int group, QList<int> r)
{
    Setup &s = doc.rec.Setup;
    // r must hold at least three values, in the same order references returns them; each is
    // narrowed to I16.
    s.EmgChannel(bank, group, 0) = I16(r[0]);
    s.EmgChannel(bank, group, 1) = I16(r[1]);
    s.WorkChannel(bank, group) = I16(r[2]);
}

// Differing fields of two channels, "name: a / b", for a readable failure.
QString differences(const ChannelRecord &a, const ChannelRecord &b)
{
    // Both records go through ChannelRecordsData as one-row JSON arrays built with identical row
    // values. Any difference therefore comes from a record field the record format writes.
    const QJsonObject x = QJsonDocument::fromJson(ChannelRecordsData({ChannelRow{0, 0, 1, a}})).array().at(0).toObject();
    const QJsonObject y = QJsonDocument::fromJson(ChannelRecordsData({ChannelRow{0, 0, 1, b}})).array().at(0).toObject();
    QStringList out;
    // Only the keys of x are walked, so a key present only in y would not be reported.
    for (const QString &k : x.keys())
        if (x.value(k) != y.value(k))
            out << k + QStringLiteral(": ") + x.value(k).toVariant().toString() + QStringLiteral(" / ") + y.value(k).toVariant().toString();
    // An empty string means no field differs, which the tests compare against QString().
    return out.join(QStringLiteral(", "));
}

} // namespace

// Every slot builds its own RadioDocument, so no state carries from one test or data row to the
// next.
class TestChannelEdits : public QObject {
    Q_OBJECT
private slots:

    // One choice for several channels changes exactly those that can take it.
    void applyChoice_data()
    {
        // "refused" is a count of refused channels, and "field" names the one record member
        // checked on every changed channel.
        QTest::addColumn<int>("choice");
        QTest::addColumn<int>("value");
        QTest::addColumn<QList<int>>("publicOn"); // channels using the public settings
        QTest::addColumn<QList<int>>("changed");
        QTest::addColumn<int>("refused");
        QTest::addColumn<QString>("field"); // "name=value" of every changed channel

        // The selection is always 2, 3, 4 and 9. Channel 9 does not exist, and it shows up neither
        // as changed nor as refused. Here the public channels 1 and 5 are unselected, so all three
        // selected channels change.
        QTest::newRow("mode AM on private channels")
            << int(ChannelChoice::Mode) << 1 << QList<int>{1, 5} << QList<int>{2, 3, 4} << 0 << "ChannelMode=1";
        // Channels 2 and 4 use the public settings, so the mode choice is refused for them and
        // only 3 changes.
        QTest::newRow("mode refused where public")
            << int(ChannelChoice::Mode) << 1 << QList<int>{2, 4} << QList<int>{3} << 2 << "ChannelMode=1";
        // applyChoice sets ModePA to 0, so value 4, which the row name calls PA, is refused on all
        // three existing selected channels.
        QTest::newRow("PA not enabled: refused everywhere")
            << int(ChannelChoice::Mode) << 4 << QList<int>{} << QList<int>{} << 3 << "";
        // Busy lock changes 2, 3 and 4 even though all three use the public settings.
        QTest::newRow("busy lock ignores public") << int(ChannelChoice::Busy) << 1 << QList<int>{2, 3, 4} << QList<int>{2, 3, 4} << 0
                                                  << "BusyLock=1";
        QTest::newRow("scan delete") << int(ChannelChoice::Scan) << 0 << QList<int>{} << QList<int>{2, 3, 4} << 0 << "ScanAdd=0";
        QTest::newRow("shift minus") << int(ChannelChoice::Shift) << 2 << QList<int>{} << QList<int>{2, 3, 4} << 0
                                     << "ShiftDirection=2";
        // Choosing receive kind 2 also writes RxTone 39 into each changed channel.
        QTest::newRow("receive DCS takes the first DQT code")
            << int(ChannelChoice::RxKind) << 2 << QList<int>{} << QList<int>{2, 3, 4} << 0 << "RxTone=39";
        QTest::newRow("roger pattern 3") << int(ChannelChoice::Roger) << 3 << QList<int>{} << QList<int>{2, 3, 4} << 0
                                         << "RogerPattern=3";
        // Pattern 7 has PatternValueA 0 in applyChoice, so it is refused on all three channels.
        // Pattern 3 is one of the patterns given a value there.
        QTest::newRow("roger pattern switched off") << int(ChannelChoice::Roger) << 7 << QList<int>{} << QList<int>{}
                                                    << 3 << "";
    }
    void applyChoice()
    {
        QFETCH(int, choice);
        QFETCH(int, value);
        QFETCH(QList<int>, publicOn);
        QFETCH(QList<int>, changed);
        QFETCH(int, refused);
        QFETCH(QString, field);
        RadioDocument doc;
        doc.rec.Setup.ModeFM = doc.rec.Setup.ModeAM = 1;
        doc.rec.Setup.ModePA = 0;
        // Roger patterns 1 to 5 get a pattern value and a first tone length, while pattern 7 is
        // cleared. The two roger rows depend on this difference.
        for (int p = 1; p <= 5; ++p) {
            doc.rec.RogerBeep(p).PatternValueA = 1;
            doc.rec.RogerBeep(p).Tone.v[0].ToneLength = 1;
        }
        doc.rec.RogerBeep(7).PatternValueA = 0;
        fill(doc, HAM, 1, QStringLiteral("1=28.1 2=28.2 3=28.3 4=28.4 5=28.5"));
        // PublicChannel is written on all five channels, including the unselected 1 and 5.
        for (int n = 1; n <= 5; ++n) at(doc, HAM, 1, n)->PublicChannel = I16(publicOn.contains(n));
        // Copies are taken before the edit, so the comparisons below prove that unselected
        // channels stay untouched.
        const ChannelRecord one = *at(doc, HAM, 1, 1), five = *at(doc, HAM, 1, 5);

        const ChannelEditOutcome out = ApplyChannelChoice(doc, HAM, 1, {2, 3, 4, 9}, ChannelChoice(choice), value);
        QCOMPARE(out.changed, changed);
        QCOMPARE(out.refused.size(), refused);
        QCOMPARE(*at(doc, HAM, 1, 1), one); // not selected
        QCOMPARE(*at(doc, HAM, 1, 5), five);
        // An empty field gives an empty name, which falls through to RogerPattern. Such rows also
        // have an empty changed list, so the loop never reads it.
        const QString name = field.section(QLatin1Char('='), 0, 0);
        const int expected = field.section(QLatin1Char('='), 1).toInt();
        for (int n : changed) {
            const ChannelRecord &c = *at(doc, HAM, 1, n);
            // Any name not matched earlier reads RogerPattern.
            const int got = name == "ChannelMode" ? c.ChannelMode : name == "BusyLock" ? c.BusyLock : name == "ScanAdd" ? c.ScanAdd
                : name == "ShiftDirection" ? c.ShiftDirection : name == "RxTone" ? c.RxTone : c.RogerPattern;
            QCOMPARE(got, expected);
        }
    }

    // Copied rows read back by the CSV import give the same channels.
    void copiedTextImportsBack()
    {
        RadioDocument doc;
        fill(doc, HAM, 2, QStringLiteral("1=28.100000 5=28.550000 7=29.600000"));
        // Channel 5 gets private settings, mode 2, chosen tones and a separate transmit frequency.
        // This way the exported line carries values that differ from what fill produces.
        ChannelRecord &c = *at(doc, HAM, 2, 5);
        c.PublicChannel = 0;
        c.ChannelMode = 2;
        ChooseChannelTone(c, true, ToneList::Kind, 1);
        ChooseChannelTone(c, true, ToneList::Qt, 5);
        c.TxFreq = StoredFromDisplay(doc, QStringLiteral("28.650000"));
        // Channels are asked for as {7, 5}. The checks below look for the header and a substring,
        // so they do not depend on the row order.
        const QByteArray text = ChannelRowsText(doc, ChannelRowsOf(doc, HAM, 2, {7, 5}));
        // Everything up to the first '\r' must be exactly the tab-joined column names, so the
        // header line ends in "\r".
        QCOMPARE(text.left(text.indexOf('\r')), ChannelCsvColumns().join(QLatin1Char('\t')).toUtf8());
        // The expected line shows channel 5 as bank HAM, group B, receive 28.5500, transmit
        // 28.6500, mode USB, followed by its tone.
        QVERIFY(text.contains("HAM\tB\t5\t28.5500\t28.6500\tUSB\tC_005("));

        RadioDocument back;
        // back has only group 1 prepared, yet the import places both channels in group 2. The bank
        // and group come from each line's own columns.
        fill(back, HAM, 1, QStringLiteral("1=28.1"));
        const CsvImportResult r = ImportChannelCsv(back, text);
        QVERIFY2(r.ok(), qPrintable(r.errors.join('\n')));
        QCOMPARE(numbersOf(back, HAM, 2), (QList<int>{5, 7}));
        // Each imported channel is compared field by field with its source, so any field lost on
        // the text round trip names itself in the failure.
        for (int n : {5, 7}) QCOMPARE(differences(*at(back, HAM, 2, n), *at(doc, HAM, 2, n)), QString());
    }

    // Paste fills free rows from the chosen one on, checks every value for the
    // place it goes to and lists the rows it refuses.
    void paste_data()
    {
        // "before" is a fill string, "from" the first row tried, "after" the shown() result, and
        // "skipped" a count.
        QTest::addColumn<int>("bank");
        QTest::addColumn<QString>("before");
        QTest::addColumn<int>("from");
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("after");
        QTest::addColumn<QStringList>("refused");
        QTest::addColumn<int>("skipped");

        // The header is written as ChannelRowsText writes it, ending in "\r\n", while the data
        // lines below end in a bare "\n".
        const QByteArray header = ChannelCsvColumns().join(QLatin1Char('\t')).toUtf8() + "\r\n";
        QTest::newRow("own rows into HAM, one out of its range")
            << HAM << "1=28.1" << 3
            << header + "HF\tA\t1\t28.2000\t\tFM\n" + "HF\tA\t2\t24.9000\t\tFM\n" + "HF\tA\t3\t29.5000\t\tAM\n"
            << "1=28.1000 3=28.2000 4=29.5000"
            << QStringList{"line 3, column RxMHz: 24.9000 is outside the HAM range 28.0000 - 29.7000 MHz"} << 0;
        // With no header each line is just a frequency. Rows 2 and 4 are occupied, so 28.2 goes to
        // 3 and 28.4 to 5, and skipped counts the two rows passed over.
        QTest::newRow("occupied rows are passed over, never overwritten")
            << HAM << "1=28.1 2=28.15 4=28.3" << 2 << QByteArray("28.2\n28.4\n")
            << "1=28.1000 2=28.1500 3=28.2000 4=28.3000 5=28.4000" << QStringList{} << 2;
        // The header is comma-separated, with its columns in another order. The message lists all
        // four modes because paste() enables each of them.
        QTest::newRow("spreadsheet columns by name, in any order")
            << HF << "" << 1 << QByteArray("Mode,RxMHz\nAM,24.8\nXX,25\n")
            << "1=24.8000" << QStringList{"line 3, column Mode: mode \"XX\" is not one of the enabled modes FM/AM/USB/LSB here"} << 0;
        QTest::newRow("no free row left")
            << HAM << "59=28.1" << 59 << QByteArray("28.2\n28.3\n")
            << "59=28.1000 60=28.2000" << QStringList{"line 2: no free row left in HAM A"} << 1;
        QTest::newRow("no free row left for several")
            << HAM << "" << 60 << QByteArray("28.2\n28.3\n28.4\n28.5\n")
            << "60=28.2000" << QStringList{"line 2: no free row left in HAM A", "... and 2 more rows"} << 0;
        QByteArray wrong;
        // All 150 lines are 31.0, above the 29.7000 top of the HAM range. The list keeps the first
        // 100 messages plus "... and 50 more" for the remaining 150 − 100.
        for (int i = 0; i < 150; ++i) wrong += "31.0\n";
        QStringList first100;
        for (int i = 1; i <= 100; ++i) first100 << QStringLiteral("line %1, column RxMHz: 31.0 is outside the HAM range 28.0000 - 29.7000 MHz").arg(i);
        QTest::newRow("a long list of wrong rows is cut")
            << HAM << "1=28.1" << 1 << wrong << "1=28.1000" << (first100 << "... and 50 more") << 0;
    }
    void paste()
    {
        QFETCH(int, bank);
        QFETCH(QString, before);
        QFETCH(int, from);
        QFETCH(QByteArray, text);
        QFETCH(QString, after);
        QFETCH(QStringList, refused);
        QFETCH(int, skipped);
        RadioDocument doc;
        // All four modes are enabled, so only the range, the parsing and the free rows decide each
        // line.
        doc.rec.Setup.ModeFM = doc.rec.Setup.ModeAM = doc.rec.Setup.ModeUSB = doc.rec.Setup.ModeLSB = 1;
        fill(doc, bank, 1, before);
        // The records argument is empty here, so the text is what gets pasted.
        const PasteOutcome out = PasteChannels(doc, bank, 1, from, {}, text);
        // Joining with '|' makes the comparison cover both the order and the count of messages.
        QCOMPARE(out.refused.join('|'), refused.join('|'));
        QCOMPARE(shown(doc, bank, 1), after);
        QCOMPARE(out.skipped, skipped);
    }

    // The program's own records keep every field, checked like text.
    void pasteRecordsKeepsEveryField()
    {
        RadioDocument doc;
        fill(doc, HF, 1, QStringLiteral("1=24.800000 2=29.900000"));
        ChannelRecord &c = *at(doc, HF, 1, 1);
        // Unusual values are stored here: a spare word, a roger pattern with roger off, and a
        // receive tone with the tone switch off. The record data must carry all of them through
        // unchanged.
        c.SpareWord = 77;
        c.RogerOn = 0;
        c.RogerPattern = 4;
        c.ToneOn = 0;
        c.RxToneKind = 1;
        c.RxTone = 12; // held while the tone switch is off
        const QByteArray records = ChannelRecordsData(ChannelRowsOf(doc, HF, 1, {1, 2}));
        fill(doc, HF, 2, QString());
        // Records are given alongside the text "garbage". Rows 10 and 11 are filled, so the
        // records are pasted and the text is not used.
        const PasteOutcome out = PasteChannels(doc, HF, 2, 10, records, "garbage");
        QCOMPARE(out.changed, (QList<int>{10, 11}));
        // The pasted copy must equal channel 1 in every field except ChannelNo.
        ChannelRecord expected = c;
        expected.ChannelNo = 10;
        QCOMPARE(differences(*at(doc, HF, 2, 10), expected), QString());

        // In HAM the 24.8 MHz channel is refused, the other lands in the first free row.
        fill(doc, HAM, 3, QString());
        const PasteOutcome ham = PasteChannels(doc, HAM, 3, 1, records, {});
        // 24.8 is below HAM's 28.0000 and 29.9 above its 29.7000, so both records are refused and
        // the group stays empty.
        QCOMPARE(shown(doc, HAM, 3), QStringLiteral(""));
        QCOMPARE(ham.refused.size(), 2);
        QList<ChannelRecord> none;
        // A ChannelNo given as a string is rejected, and so is a JSON object in place of an array.
        QVERIFY(!ChannelRecordsFromData("[{\"ChannelNo\":\"x\"}]", none));
        QVERIFY(!ChannelRecordsFromData("{}", none));
    }

    // Rows move with their channels; the group's references follow them, or
    // are fixed by the group's rule and listed when their channel went.
    void rows_data()
    {
        QTest::addColumn<QString>("op");
        QTest::addColumn<QString>("after");
        QTest::addColumn<QList<int>>("refs"); // Emergency 1, Emergency 2, work channel
        QTest::addColumn<int>("listed");      // references fixed

        // Before: 1=28.3 2=28.1 4=28.2 45=28.9, references 1, 4, 2.
        QTest::newRow("insert at 2") << "insert 2" << "1=28.3000 3=28.1000 5=28.2000 46=28.9000" << QList<int>{1, 5, 3} << 0;
        // No channel sits at row 60, so inserting there moves nothing.
        QTest::newRow("insert at 60: last row free") << "insert 60" << "1=28.3000 2=28.1000 4=28.2000 45=28.9000"
                                                     << QList<int>{1, 4, 2} << 0;
        // Deleting row 2 shifts 4→3 and 45→44. The work channel pointed at the deleted channel 2,
        // so it is set to 1, the lowest remaining number, and listed.
        QTest::newRow("delete row 2") << "delete 2" << "1=28.3000 3=28.2000 44=28.9000" << QList<int>{1, 3, 1} << 1;
        // Row 3 holds no channel, but the rows below still shift up; Emergency 2 follows from 4 to
        // 3.
        QTest::newRow("delete empty row 3") << "delete 3" << "1=28.3000 2=28.1000 3=28.2000 44=28.9000" << QList<int>{1, 3, 2} << 0;
        // Channels 1 and 2 swap places, and Emergency 1 and the work channel swap with them.
        QTest::newRow("move 1 down") << "down 1" << "1=28.1000 2=28.3000 4=28.2000 45=28.9000" << QList<int>{2, 4, 1} << 0;
        QTest::newRow("move 4 up into an empty row") << "up 4" << "1=28.3000 2=28.1000 3=28.2000 45=28.9000" << QList<int>{1, 3, 2} << 0;
        // The numbers 1, 2, 4 and 45 stay, while the frequencies are reordered upward. The
        // references follow their frequencies: 28.3 moves from 1 to 4, 28.2 from 4 to 2, and 28.1
        // from 2 to 1, giving {4, 2, 1}.
        QTest::newRow("sort") << "sort 0" << "1=28.1000 2=28.2000 4=28.3000 45=28.9000" << QList<int>{4, 2, 1} << 0;
    }
    void rows()
    {
        QFETCH(QString, op);
        QFETCH(QString, after);
        QFETCH(QList<int>, refs);
        QFETCH(int, listed);
        RadioDocument doc;
        fill(doc, HAM, 1, QStringLiteral("1=28.3 2=28.1 4=28.2 45=28.9"));
        setReferences(doc, HAM, 1, {1, 4, 2});
        const QString what = op.section(' ', 0, 0);
        const int n = op.section(' ', 1).toInt();
        // Any word other than insert, delete, down or up sorts the group, and sort ignores n. A
        // move uses +1 for down and −1 for up.
        const ChannelEditOutcome out = what == "insert" ? InsertChannelRow(doc, HAM, 1, n)
            : what == "delete"                          ? DeleteChannelRow(doc, HAM, 1, n)
            : what == "down"                            ? MoveChannelRow(doc, HAM, 1, n, 1)
            : what == "up"                              ? MoveChannelRow(doc, HAM, 1, n, -1)
                                                        : SortGroupByFrequency(doc, HAM, 1);
        QCOMPARE(shown(doc, HAM, 1), after);
        QCOMPARE(references(doc, HAM, 1), refs);
        QCOMPARE(out.references.size(), listed);
        QVERIFY(out.refused.isEmpty());
    }

    void rowLimits()
    {
        RadioDocument doc;
        fill(doc, HAM, 1, QStringLiteral("5=28.1 60=28.2"));
        // Inserting at 3 would push channel 60 past the last row, so the insert is refused and
        // nothing moves.
        QCOMPARE(InsertChannelRow(doc, HAM, 1, 3).refused, QStringList{"HAM A channel 60: the last row holds a channel"});
        QCOMPARE(shown(doc, HAM, 1), QStringLiteral("5=28.1000 60=28.2000"));
        // The last low channel of the bank's valid groups stays.
        QCOMPARE(DeleteChannelRow(doc, HAM, 1, 5).refused.size(), 1);
        // Channel 5 is the only one in 1..40, so the same rule keeps it and only 60 is cleared.
        QCOMPARE(ClearChannels(doc, HAM, 1, {5, 60}).changed, QList<int>{60});
        QCOMPARE(shown(doc, HAM, 1), QStringLiteral("5=28.1000"));
        // Row 1 has nothing above it, and group 99 does not exist; neither call changes anything.
        QVERIFY(MoveChannelRow(doc, HAM, 1, 1, -1).changed.isEmpty());
        QVERIFY(InsertChannelRow(doc, HAM, 99, 1).changed.isEmpty());
    }

    // A group copied to another bank: each channel checked for the target.
    void copyGroup()
    {
        RadioDocument doc;
        fill(doc, HF, 2, QStringLiteral("1=24.9 2=28.5 3=29.1"));
        setReferences(doc, HF, 2, {1, 3, 2});
        fill(doc, HAM, 4, QStringLiteral("7=28.0"));
        const ChannelEditOutcome out = CopyGroup(doc, HF, 2, HAM, 4);
        // The target's old channel 7 is gone, so the copy replaces the target group's channels
        // while keeping the source numbers. 24.9 is refused as out of range.
        QCOMPARE(shown(doc, HAM, 4), QStringLiteral("2=28.5000 3=29.1000"));
        QCOMPARE(out.refused, QStringList{"HF B channel 1: 24.9000 is outside the HAM range 28.0000 - 29.7000 MHz"});
        // Emergency 1 named the refused channel: fixed to the first one and listed.
        QCOMPARE(references(doc, HAM, 4), (QList<int>{2, 3, 2}));
        QCOMPARE(out.references, QStringList{"Emergency 1 of HAM D: 1 -> 2"});
        // The source group is left untouched by the copy.
        QCOMPARE(shown(doc, HF, 2), QStringLiteral("1=24.9000 2=28.5000 3=29.1000"));

        // A copy that would leave the target without a low channel changes nothing.
        fill(doc, HF, 5, QStringLiteral("41=28.1 50=28.2"));
        // HF 5 holds only channels 41 and 50, so the copy is refused as a whole and HAM D keeps
        // its 2 and 3.
        const ChannelEditOutcome none = CopyGroup(doc, HF, 5, HAM, 4);
        QCOMPARE(none.refused, QStringList{"HAM D: would be left without a channel 1..40; nothing copied"});
        QCOMPARE(shown(doc, HAM, 4), QStringLiteral("2=28.5000 3=29.1000"));
    }

    void findFrequency_data()
    {
        QTest::addColumn<QString>("text");
        // A search starts after this bank, group and number; {0, 0, 0} comes before every channel.
        QTest::addColumn<QList<int>>("after"); // bank, group, number
        QTest::addColumn<QList<int>>("found"); // empty: none
        QTest::newRow("first") << "28.5" << QList<int>{0, 0, 0} << QList<int>{HF, 2, 3};
        // Matching is by text, so "28.5" is also found within HAM 1 channel 7's 28.5500.
        QTest::newRow("next across banks") << "28.5" << QList<int>{HF, 2, 3} << QList<int>{HAM, 1, 7};
        // No match follows HAM 1 channel 7, so the search wraps round to the first match again.
        QTest::newRow("wraps round") << "28.5" << QList<int>{HAM, 1, 7} << QList<int>{HF, 2, 3};
        QTest::newRow("part of the decimals") << "125" << QList<int>{0, 0, 0} << QList<int>{HAM, 3, 2};
        // 29.6 is only the transmit frequency of HAM 1 channel 7, whose receive frequency is
        // 28.55.
        QTest::newRow("transmit frequency") << "29.6" << QList<int>{0, 0, 0} << QList<int>{HAM, 1, 7};
        QTest::newRow("nothing") << "27.1" << QList<int>{0, 0, 0} << QList<int>{};
        // A text of one space finds nothing, rather than matching every channel.
        QTest::newRow("empty text") << " " << QList<int>{0, 0, 0} << QList<int>{};
    }
    void findFrequency()
    {
        QFETCH(QString, text);
        QFETCH(QList<int>, after);
        QFETCH(QList<int>, found);
        RadioDocument doc;
        fill(doc, HF, 2, QStringLiteral("3=28.5 1=24.9"));
        fill(doc, HAM, 1, QStringLiteral("7=28.55"));
        // Only this channel has a transmit frequency set apart from what fill gives it.
        at(doc, HAM, 1, 7)->TxFreq = StoredFromDisplay(doc, QStringLiteral("29.6000"));
        fill(doc, HAM, 3, QStringLiteral("2=28.0125"));
        const auto hit = FindFrequency(doc, text, {after[0], after[1], after[2]});
        QCOMPARE(hit.has_value(), !found.isEmpty());
        if (hit) QCOMPARE((QList<int>{hit->bank, hit->group, hit->number}), found);
    }
};

// QTEST_GUILESS_MAIN runs the slots without a GUI application. The moc include supplies the
// Q_OBJECT code for a class declared in this .cpp.
QTEST_GUILESS_MAIN(TestChannelEdits)
#include "test_channel_edits.moc"
