// The channel window's document rules without the window: clearing a
// channel, the Group Valid choice and the tone lists; and the bank table
// that the window, the imports and the packer read.
#include "common/GroupChannels.h"
#include "document/ModShowFreFun.h"
#include "document/RadioLimits.h"

#include <QtTest>

using namespace vl;

namespace {

// "A:1,2 B:7" fills groups by label with those channel numbers (28.1 MHz
// each); a label ending in "-" is a group that is not valid, every other
// named group is valid. Groups not named stay empty and not valid.
void build(RadioDocument &doc, int bank, const QString &groups)
{
    for (const QString &group : groups.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        QString label = group.section(QLatin1Char(':'), 0, 0);
        const bool valid = !label.endsWith(QLatin1Char('-'));
        if (!valid) label.chop(1);
        const int g = GroupNumber(bank, label);
        QVERIFY2(g > 0, qPrintable(label));
        if (HasGroupSettings(g)) doc.rec.Setup.GroupValid(bank, g) = I16(valid ? 1 : 0);
        for (const QString &n : group.section(QLatin1Char(':'), 1).split(QLatin1Char(','), Qt::SkipEmptyParts))
            QVERIFY(AppendChannel(doc, n.toInt(), bank, g, QStringLiteral("28.1")) > 0);
    }
}

} // namespace

class TestChannelRules : public QObject {
    Q_OBJECT
private slots:

    // A cleared channel goes only while a low channel stays somewhere.
    void clearChannel_data()
    {
        QTest::addColumn<int>("bank");
        QTest::addColumn<QString>("groups");
        QTest::addColumn<QString>("group"); // the group cleared in
        QTest::addColumn<int>("slot");
        QTest::addColumn<bool>("cleared");
        QTest::addColumn<QList<int>>("left");
        QTest::addColumn<int>("valid"); // GroupValid of the group afterwards

        QTest::newRow("one of two low channels") << 1 << "A:1,2" << "A" << 1 << true << QList<int>{2} << 1;
        QTest::newRow("a high channel beside a low one") << 1 << "A:1,45" << "A" << 2 << true << QList<int>{1} << 1;
        QTest::newRow("the low one beside a high one") << 1 << "A:1,45" << "A" << 1 << false << QList<int>{1, 45} << 1;
        QTest::newRow("last low channel, another valid group has one")
            << 1 << "A:5 B:7" << "A" << 1 << true << QList<int>{} << 0;
        QTest::newRow("other group's channel is 40, not below")
            << 1 << "A:5 B:40" << "A" << 1 << false << QList<int>{5} << 1;
        QTest::newRow("other group not valid") << 1 << "A:5 B-:7" << "A" << 1 << false << QList<int>{5} << 1;
        QTest::newRow("HAM I counts") << 1 << "A:5 I:7" << "A" << 1 << true << QList<int>{} << 0;
        QTest::newRow("HAM MEM does not count") << 1 << "A:5 MEM:7" << "A" << 1 << false << QList<int>{5} << 1;
        QTest::newRow("HF J counts") << 0 << "A:5 J:7" << "A" << 1 << true << QList<int>{} << 0;
        QTest::newRow("HF K does not count") << 0 << "A:5 K:7" << "A" << 1 << false << QList<int>{5} << 1;
        QTest::newRow("slot past the count") << 1 << "A:1,2" << "A" << 3 << false << QList<int>{1, 2} << 1;
        // The HF VFO has no Group Valid of its own to clear.
        QTest::newRow("HF VFO") << 0 << "VFO:1 A:7" << "VFO" << 1 << true << QList<int>{} << -1;
    }
    void clearChannel()
    {
        QFETCH(int, bank);
        QFETCH(QString, groups);
        QFETCH(QString, group);
        QFETCH(int, slot);
        QFETCH(bool, cleared);
        QFETCH(QList<int>, left);
        QFETCH(int, valid);
        RadioDocument doc;
        build(doc, bank, groups);
        const int g = GroupNumber(bank, group);
        QCOMPARE(ClearChannel(doc, bank, g, slot), cleared);
        QCOMPARE(numbersOf(doc, bank, g), left);
        if (valid >= 0) QCOMPARE(int(doc.rec.Setup.GroupValid(bank, g)), valid);
    }

    // References name channels that exist after a clear; the window hears of it.
    void clearChannelRenewsReferences()
    {
        RadioDocument doc;
        build(doc, 1, QStringLiteral("A:3,7,45"));
        doc.rec.Setup.EmgChannel(1, 1, 0) = 3;
        doc.rec.Setup.WorkChannel(1, 1) = 45;
        int refreshed = 0;
        ChannelWindowHooks hooks;
        hooks.ShowValidComboText = [&] { ++refreshed; };
        QVERIFY(ClearChannel(doc, 1, 1, 1, &hooks));
        QCOMPARE(int(doc.rec.Setup.EmgChannel(1, 1, 0)), 7);
        QCOMPARE(int(doc.rec.Setup.WorkChannel(1, 1)), 45);
        QCOMPARE(refreshed, 1);
    }

    void groupValid_data()
    {
        QTest::addColumn<int>("bank");
        QTest::addColumn<QString>("groups");
        QTest::addColumn<QString>("group");
        QTest::addColumn<int>("chosen");
        QTest::addColumn<int>("outcome"); // GroupValidOutcome
        QTest::addColumn<int>("valid");
        QTest::addColumn<QList<int>>("channels");
        const int refused = int(GroupValidOutcome::Refused);
        const int stored = int(GroupValidOutcome::Stored);
        const int added = int(GroupValidOutcome::DefaultChannelAdded);

        QTest::newRow("off: another valid group") << 1 << "A:1 B:2" << "A" << 0 << stored << 0 << QList<int>{1};
        QTest::newRow("off: the last valid group") << 1 << "A:1 B-:2" << "A" << 0 << refused << 1 << QList<int>{1};
        QTest::newRow("off: HAM MEM does not count") << 1 << "A:1 MEM:2" << "A" << 0 << refused << 1 << QList<int>{1};
        QTest::newRow("off: HF K and L do not count") << 0 << "A:1 K:2 L:3" << "A" << 0 << refused << 1 << QList<int>{1};
        QTest::newRow("off: HF J counts") << 0 << "A:1 J:2" << "A" << 0 << stored << 0 << QList<int>{1};
        QTest::newRow("on without a low channel") << 1 << "A:1 B-:45" << "B" << 1 << added << 1 << QList<int>{45, 1};
        QTest::newRow("on with a low channel") << 1 << "A:1 B-:3" << "B" << 1 << stored << 1 << QList<int>{3};
        QTest::newRow("on when already on") << 1 << "A:1 B:45" << "B" << 1 << stored << 1 << QList<int>{45};
        QTest::newRow("on: HF K has no default channel") << 0 << "A:1 K-:45" << "K" << 1 << stored << 1 << QList<int>{45};
        QTest::newRow("MEM is no lettered group") << 0 << "A:1 MEM:2" << "MEM" << 0 << refused << 1 << QList<int>{2};
    }
    void groupValid()
    {
        QFETCH(int, bank);
        QFETCH(QString, groups);
        QFETCH(QString, group);
        QFETCH(int, chosen);
        QFETCH(int, outcome);
        QFETCH(int, valid);
        QFETCH(QList<int>, channels);
        RadioDocument doc;
        build(doc, bank, groups);
        const int g = GroupNumber(bank, group);
        doc.rec.Setup.EmgChannel(bank, g, 0) = 0; // as a deletion left it
        QCOMPARE(int(ChooseGroupValid(doc, bank, g, chosen)), outcome);
        QCOMPARE(int(doc.rec.Setup.GroupValid(bank, g)), valid);
        QCOMPARE(numbersOf(doc, bank, g), channels);
        // A default channel is named by the references again.
        if (outcome == int(GroupValidOutcome::DefaultChannelAdded)) QCOMPARE(int(doc.rec.Setup.EmgChannel(bank, g, 0)), 1);
    }

    // start: RxTone, TxTone, ToneOn, RxToneKind, TxToneKind; then the same afterwards.
    void chooseTone_data()
    {
        QTest::addColumn<QList<int>>("start");
        QTest::addColumn<bool>("receive");
        QTest::addColumn<int>("list");
        QTest::addColumn<int>("position");
        QTest::addColumn<QList<int>>("after");
        const int kind = int(ToneList::Kind), qt = int(ToneList::Qt), dqt = int(ToneList::Dqt), code = int(ToneList::Code);

        QTest::newRow("DCS while tones are off") << QList<int>{5, 7, 0, 1, 1} << true << kind << 2
                                                 << QList<int>{39, 0, 1, 2, 0};
        QTest::newRow("CTC keeps the other side on") << QList<int>{5, 7, 1, 1, 1} << true << kind << 1
                                                     << QList<int>{0, 7, 1, 1, 1};
        QTest::newRow("kind Off on the last tone") << QList<int>{0, 7, 1, 0, 1} << false << kind << 0
                                                   << QList<int>{0, 0, 0, 0, 0};
        QTest::newRow("QT while tones are off") << QList<int>{9, 0, 0, 0, 0} << false << qt << 5
                                                << QList<int>{0, 5, 1, 0, 0};
        QTest::newRow("last QT") << QList<int>{0, 0, 0, 0, 0} << true << qt << 38 << QList<int>{38, 0, 1, 0, 0};
        QTest::newRow("first DQT") << QList<int>{0, 0, 0, 0, 0} << true << dqt << 0 << QList<int>{39, 0, 1, 0, 0};
        QTest::newRow("last DQT") << QList<int>{0, 0, 0, 0, 0} << false << dqt << 103 << QList<int>{0, 142, 1, 0, 0};
        QTest::newRow("past the DQT list") << QList<int>{3, 4, 1, 1, 1} << false << dqt << 104
                                           << QList<int>{3, 4, 1, 1, 1};
        QTest::newRow("last code") << QList<int>{0, 0, 0, 0, 0} << true << code << 142 << QList<int>{142, 0, 1, 0, 0};
        QTest::newRow("past the codes") << QList<int>{3, 4, 1, 1, 1} << true << code << 143 << QList<int>{3, 4, 1, 1, 1};
        QTest::newRow("past the kinds") << QList<int>{3, 4, 1, 1, 1} << true << kind << 3 << QList<int>{3, 4, 1, 1, 1};
    }
    void chooseTone()
    {
        QFETCH(QList<int>, start);
        QFETCH(bool, receive);
        QFETCH(int, list);
        QFETCH(int, position);
        QFETCH(QList<int>, after);
        ChannelRecord c;
        c.RxTone = I16(start[0]);
        c.TxTone = I16(start[1]);
        c.ToneOn = I16(start[2]);
        c.RxToneKind = I16(start[3]);
        c.TxToneKind = I16(start[4]);
        ChooseChannelTone(c, receive, ToneList(list), position);
        QCOMPARE((QList<int>{c.RxTone, c.TxTone, c.ToneOn, c.RxToneKind, c.TxToneKind}), after);
    }

    // The range text a bank shows and the limits it is checked against are
    // one; the groups follow the label rule.
    void bankTable_data()
    {
        QTest::addColumn<int>("bank");
        QTest::addColumn<double>("low");
        QTest::addColumn<double>("high");
        QTest::addColumn<QStringList>("labels");
        QTest::addColumn<QList<int>>("capacities");
        QTest::newRow("HF") << 0 << 24.715 << 30.105
                            << QStringList{"A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "MEM", "VFO"}
                            << QList<int>{60, 60, 60, 60, 60, 60, 60, 60, 60, 60, 60, 60, 99, 1};
        QTest::newRow("HAM") << 1 << 28.0 << 29.7 << QStringList{"A", "B", "C", "D", "E", "F", "G", "H", "I", "MEM", "VFO"}
                             << QList<int>{60, 60, 60, 60, 60, 60, 60, 60, 60, 99, 1};
    }
    void bankTable()
    {
        QFETCH(int, bank);
        QFETCH(double, low);
        QFETCH(double, high);
        QFETCH(QStringList, labels);
        QFETCH(QList<int>, capacities);
        double textLow = 0, textHigh = 0;
        ParseBandRange(BankRangeText(bank), textLow, textHigh);
        QCOMPARE(textLow, low);
        QCOMPARE(textHigh, high);
        QCOMPARE(BankLowMHz(bank), low);
        QCOMPARE(BankHighMHz(bank), high);
        QStringList shown;
        QList<int> held;
        for (int g = 1; g <= GroupsInBank(bank); ++g) {
            shown << GroupLabel(bank, g);
            held << GroupCapacity(bank, g);
        }
        QCOMPARE(shown, labels);
        QCOMPARE(held, capacities);
        QCOMPARE(GroupCapacity(bank, GroupsInBank(bank) + 1), 0);
    }
};

QTEST_GUILESS_MAIN(TestChannelRules)
#include "test_channel_rules.moc"
