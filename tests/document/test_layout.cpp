#include "document/Records.h"

#include <QtTest>

using namespace vl;

class TestLayout : public QObject {
    Q_OBJECT
private slots:
    void recordSizes()
    {
        QCOMPARE(recordSize<DocumentRecord>(), std::size_t(kDocumentRecordSize));
        QCOMPARE(recordSize<ChannelRecord>(), std::size_t(kChannelRecordSize));
        QCOMPARE(recordSize<RadioInfo>(), std::size_t(34));
        QCOMPARE(recordSize<Setup>(), std::size_t(631));
        QCOMPARE(recordSize<RogerBeepPattern>(), std::size_t(60));
        QCOMPARE(recordSize<BroadcastChannelEntry>(), std::size_t(16));
    }
    void firstIndexVariesFastest()
    {
        DocumentRecord r;
        r.SelectedChannel(1, 1) = 0x0102; // second entry in file order
        r.SelectedChannel(0, 2) = 0x0304; // third
        const QByteArray b = toBytes(r);
        QCOMPARE(quint8(b[10 + 2]), quint8(0x02));
        QCOMPARE(quint8(b[10 + 3]), quint8(0x01));
        QCOMPARE(quint8(b[10 + 4]), quint8(0x04));
    }
    void outOfRangeIndexThrows()
    {
        DocumentRecord r;
        QVERIFY_THROWS_EXCEPTION(std::out_of_range, r.ChannelCount(2, 1));
        QVERIFY_THROWS_EXCEPTION(std::out_of_range, r.ChannelCount(0, 15));
        ChannelTable t;
        QVERIFY_THROWS_EXCEPTION(std::out_of_range, t.at(0, 100, 1));
    }
};

QTEST_GUILESS_MAIN(TestLayout)
#include "test_layout.moc"
