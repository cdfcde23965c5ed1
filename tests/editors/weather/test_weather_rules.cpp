// The weather table's rules without a window: the frequency check and
// raster, the row texts, the current-channel list and what a commit stores.

#include "document/ModTVCH.h"

#include <QtTest>

using namespace vl;

class TestWeatherRules : public QObject {
    Q_OBJECT

private slots:
    void checkFrequency_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("result");
        QTest::newRow("on the 5 kHz raster") << "162.4" << "162.4";
        QTest::newRow("6.25 kHz step stays") << "162.5375" << "162.5375";
        QTest::newRow("6.25 kHz, five decimals") << "162.00625" << "162.00625";
        QTest::newRow("cut down to 5 kHz") << "162.401" << "162.4";
        QTest::newRow("cut, not rounded") << "162.5399" << "162.535";
        QTest::newRow("just below the top") << "173.99999" << "173.995";
        QTest::newRow("below the band") << "100" << "136";
        QTest::newRow("above the band") << "200" << "174";
        QTest::newRow("limit not put on the raster") << "135.9999" << "136";
        QTest::newRow("lower limit") << "136" << "136";
        QTest::newRow("upper limit") << "174" << "174";
        QTest::newRow("surrounding spaces") << " 162.55 " << "162.55";
        QTest::newRow("empty") << "" << "";
        QTest::newRow("point only") << "." << "";
        QTest::newRow("two points") << "1..2" << "";
        QTest::newRow("letters") << "16x" << "";
        QTest::newRow("comma separator") << "162,4" << "";
    }
    void checkFrequency()
    {
        QFETCH(QString, typed);
        QTEST(TV_CH_CheckFre(typed), "result");
    }

    void stepKeepsWhatRoundsOntoTheRaster()
    {
        // Within 5 Hz of the raster counts as on it and is kept as typed; off it, cut down.
        QCOMPARE(TV_CH_Step(162.4000001), 162.4000001);
        QCOMPARE(TV_CH_Step(150.0037), 150.0);
    }

    void frequencyText_data()
    {
        QTest::addColumn<double>("mhz");
        QTest::addColumn<QString>("text");
        QTest::newRow("five decimals") << 162.55 << "162.55000";
        QTest::newRow("6.25 kHz") << 162.5375 << "162.53750";
        QTest::newRow("padded") << 9.5 << "009.50000";
        QTest::newRow("zero") << 0.0 << "000.00000";
        QTest::newRow("not finite") << qQNaN() << "";
    }
    void frequencyText()
    {
        QFETCH(double, mhz);
        QTEST(WxFrequencyText(mhz), "text");
    }

    void rowTexts_data()
    {
        QTest::addColumn<int>("inUse");
        QTest::addColumn<int>("bandwidth");
        QTest::addColumn<int>("scan");
        QTest::addColumn<int>("language");
        QTest::addColumn<QStringList>("texts");
        QTest::newRow("wide, scanned") << 1 << 1 << 1 << 1 << QStringList{"162.55000", "", "Wide", "Add"};
        QTest::newRow("narrow, skipped") << 1 << 0 << 0 << 1 << QStringList{"162.55000", "", "Narrow", "Del"};
        QTest::newRow("out of range shows first") << 1 << 5 << 0 << 1 << QStringList{"162.55000", "", "Narrow", "Del"};
        // The radio keeps the scan flag in one bit: any value but 0 is sent as Add.
        QTest::newRow("scan 256 as sent") << 1 << 1 << 256 << 1 << QStringList{"162.55000", "", "Wide", "Add"};
        QTest::newRow("scan 2 as sent") << 1 << 1 << 2 << 1 << QStringList{"162.55000", "", "Wide", "Add"};
        QTest::newRow("scan -1 as sent") << 1 << 1 << -1 << 1 << QStringList{"162.55000", "", "Wide", "Add"};
        QTest::newRow("Chinese") << 1 << 1 << 1 << 2 << QStringList{"162.55000", "", "宽带", "添加"};
        QTest::newRow("not in use") << 0 << 1 << 1 << 1 << QStringList{"", "", "", ""};
        QTest::newRow("in use only when 1") << 2 << 1 << 1 << 1 << QStringList{"", "", "", ""};
    }
    void rowTexts()
    {
        QFETCH(int, inUse);
        QFETCH(int, bandwidth);
        QFETCH(int, scan);
        QFETCH(int, language);
        BroadcastChannelEntry e;
        e.InUse = I16(inUse);
        e.Frequency = 162.55;
        e.Bandwidth = I16(bandwidth);
        e.ScanAdd = I16(scan);
        QTEST(WxRowTexts(e, language), "texts");
    }

    void currentChannelList()
    {
        DocumentRecord rec;
        for (int i : {40, 3, 1, 41}) rec.BroadcastChannel(i).InUse = 1;
        rec.BroadcastChannel(5).InUse = 2;
        QCOMPARE(WxChannelNumbers(rec), (QStringList{"1", "3", "40"})); // the VFO is never listed
        StoreCurrentWxChannel(rec, QStringLiteral("40"));
        QCOMPARE(rec.Setup.WxChannel, I16(39));
        StoreCurrentWxChannel(rec, QStringLiteral("x"));
        QCOMPARE(rec.Setup.WxChannel, I16(0));
    }

    // Each row: the entry before the commit, the text typed, the entry after.
    void commitFrequency_data()
    {
        QTest::addColumn<int>("entry");
        QTest::addColumn<int>("inUse");
        QTest::addColumn<int>("bandwidth");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("inUseAfter");
        QTest::addColumn<int>("bandwidthAfter");
        QTest::addColumn<int>("wordAfter");
        QTest::addColumn<double>("frequencyAfter");
        QTest::newRow("new entry becomes Wide") << 7 << 0 << 0 << "162.4" << 1 << 1 << 0 << 162.4;
        QTest::newRow("unknown in-use value counts as empty") << 7 << 3 << 0 << "150" << 1 << 1 << 0 << 150.0;
        QTest::newRow("used Narrow stays Narrow") << 7 << 1 << 0 << "162.55" << 1 << 0 << 0 << 162.55;
        QTest::newRow("used Wide stays Wide") << 7 << 1 << 1 << "100" << 1 << 1 << 0 << 136.0;
        QTest::newRow("VFO entry") << 41 << 1 << 0 << "162.5399" << 1 << 0 << 0 << 162.535;
        QTest::newRow("not a number empties") << 7 << 1 << 0 << "" << 0 << 0 << 1 << 150.5;
        QTest::newRow("empty stays empty") << 7 << 0 << 0 << "." << 0 << 0 << 1 << 150.5;
    }
    void commitFrequency()
    {
        QFETCH(int, entry);
        QFETCH(int, inUse);
        QFETCH(int, bandwidth);
        QFETCH(QString, typed);
        DocumentRecord rec;
        BroadcastChannelEntry &e = rec.BroadcastChannel(entry);
        e.InUse = I16(inUse);
        e.Bandwidth = I16(bandwidth);
        e.EntryWordA = 1;
        e.ScanAdd = 1;
        e.Frequency = 150.5;
        QVERIFY(CommitWxFrequency(rec, entry, typed));
        QTEST(int(e.InUse), "inUseAfter");
        QTEST(int(e.Bandwidth), "bandwidthAfter");
        QTEST(int(e.EntryWordA), "wordAfter");
        QTEST(e.Frequency, "frequencyAfter");
        QCOMPARE(e.ScanAdd, I16(1)); // never touched by a frequency
    }

    // The shown text committed again: an off-raster frequency stays, and so does EntryWordA.
    void unchangedTextStoresNothing()
    {
        DocumentRecord rec;
        BroadcastChannelEntry &e = rec.BroadcastChannel(3);
        e = {1, 162.4025, 1, 0, 1};
        const DocumentRecord before = rec;
        QVERIFY(!CommitWxFrequency(rec, 3, QStringLiteral("162.40250")));
        QVERIFY(rec == before);
        QVERIFY(CommitWxFrequency(rec, 3, QStringLiteral("162.4025"))); // typed differently: checked and stored
        QCOMPARE(e.Frequency, 162.4);
        QCOMPARE(int(e.EntryWordA), 0);
        // An empty row committed empty (in use or not by some other value) stays as it is.
        for (int inUse : {0, 2}) {
            rec.BroadcastChannel(9).InUse = I16(inUse);
            const DocumentRecord was = rec;
            QVERIFY(!CommitWxFrequency(rec, 9, QString()));
            QVERIFY(!CommitWxFrequency(rec, 9, QStringLiteral("  ")));
            QVERIFY(rec == was);
        }
    }

    void commitsOutsideTheTableChangeNothing()
    {
        DocumentRecord rec;
        const DocumentRecord before = rec;
        QVERIFY(!CommitWxFrequency(rec, 0, QStringLiteral("162.4")));
        QVERIFY(!CommitWxFrequency(rec, 42, QStringLiteral("162.4")));
        QVERIFY(!CommitWxColumn(rec, 42, 3, 1));
        QVERIFY(!CommitWxColumn(rec, 1, 1, 1));
        QVERIFY(!CommitWxColumn(rec, 1, 5, 1));
        QVERIFY(!CommitWxColumn(rec, 1, 3, -1));
        QVERIFY(rec == before);

        QVERIFY(CommitWxColumn(rec, 41, 2, 1));
        QVERIFY(CommitWxColumn(rec, 41, 3, 1));
        QVERIFY(CommitWxColumn(rec, 41, 4, 1));
        const BroadcastChannelEntry &vfo = rec.BroadcastChannel(41);
        QCOMPARE(vfo.EntryWordA, I16(1));
        QCOMPARE(vfo.Bandwidth, I16(1));
        QCOMPARE(vfo.ScanAdd, I16(1));
        QCOMPARE(vfo.InUse, I16(0)); // a list never puts an entry in use
    }

    void settingFields()
    {
        DocumentRecord rec;
        const std::pair<int, I16 *> fields[] = {{1, &rec.Setup.WxAlert},   {2, &rec.Setup.WxScan},
                                                {3, &rec.Setup.WxVfo},     {4, &rec.Setup.WxDisplay},
                                                {5, &rec.WxSql}};
        for (auto [k, field] : fields) QCOMPARE(WxSettingField(rec, k), field);
        QCOMPARE(WxSettingField(rec, 0), nullptr);
        QCOMPARE(WxSettingField(rec, 6), nullptr);
        QCOMPARE(WxSettingItems(5, 2), (QStringList{"Off", "1", "2", "3", "4", "5", "6", "7", "8", "9"}));
        QCOMPARE(WxSettingItems(4, 2), (QStringList{"FRQ", "CH"}));
        QCOMPARE(WxSettingItems(1, 2), (QStringList{"关", "开"}));
    }
};

QTEST_GUILESS_MAIN(TestWeatherRules)
#include "test_weather_rules.moc"
