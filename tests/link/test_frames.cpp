// Frames, checksum, the recognition of answers and the rounding of progress.

#include "link/Frames.h"

#include <QtTest>

using namespace vl;

namespace {
QByteArray hex(const char *h) { return QByteArray::fromHex(h); }
QByteArray dataFrame(int address, char fill)
{
    MemoryImage img;
    std::fill(img.bytes.begin(), img.bytes.end(), std::uint8_t(fill));
    return DataFrame(img, address);
}
} // namespace

class TestFrames : public QObject {
    Q_OBJECT
private slots:
    void requests();
    void dataFrameChecksum();
    void classify_data();
    void classify();
    void identity();
    void storeBlockStaysInsideTheImage();
    void percent_data();
    void percent();
};

void TestFrames::requests()
{
    QCOMPARE(ReadRequest(0x1230), hex("52123010"));
    QCOMPARE(ReadRequest(0x65F0), hex("5265F010"));
    QCOMPARE(HandshakeFrame(), QByteArray("PROGRAM"));
    QCOMPARE(IdentityRequest(), hex("02"));
    QCOMPARE(EndFrame(), hex("454E44"));
}

void TestFrames::dataFrameChecksum()
{
    const QByteArray f0 = dataFrame(0x0000, char(0xFF));
    QCOMPARE(f0.size(), 22);
    QCOMPARE(f0.left(4), hex("57000010"));
    QCOMPARE(f0.mid(4, 16), QByteArray(16, char(0xFF)));
    QCOMPARE(f0.right(2), hex("0006"));
    QCOMPARE(dataFrame(0x0010, char(0xFF)).right(2), hex("1006"));
    QCOMPARE(int(FrameChecksum(f0)), 0x00);

    MemoryImage img;
    for (int i = 0; i < 16; ++i) img.bytes[0x1230 + i] = std::uint8_t(i + 1); // 1+..+16 = 136
    const QByteArray f = DataFrame(img, 0x1230);
    QCOMPARE(quint8(f[20]), quint8((0x12 + 0x30 + 0x10 + 136) & 0xFF));
    // No frame for a block that would leave the transferred part.
    QVERIFY(DataFrame(img, 0x6600).isEmpty());
    QVERIFY(DataFrame(img, -16).isEmpty());
}

void TestFrames::classify_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("expectedAddress");
    QTest::addColumn<int>("kind");
    const QByteArray good = dataFrame(0x0010, 0x11);
    auto with = [&](int i, char c) { QByteArray b = good; b[i] = c; return b; };
    QByteArray identity(16, '\0');
    identity[0] = 'I';

    QTest::newRow("ack") << hex("06") << 0 << int(AnswerKind::Ack);
    QTest::newRow("two acks") << hex("0606") << 0 << int(AnswerKind::None);
    QTest::newRow("handshake reply") << QByteArray("ZM\x06") << 0 << int(AnswerKind::HandshakeReply);
    QTest::newRow("handshake reply, wrong end") << QByteArray("ZM\x07") << 0 << int(AnswerKind::None);
    QTest::newRow("identity") << identity << 0 << int(AnswerKind::IdentityReply);
    QTest::newRow("identity, 17 bytes") << identity + 'x' << 0 << int(AnswerKind::None);
    QTest::newRow("data frame") << good << 0x10 << int(AnswerKind::DataFrame);
    QTest::newRow("data frame, other address") << good << 0x20 << int(AnswerKind::None);
    QTest::newRow("data frame, 23 bytes") << good + '\x06' << 0x10 << int(AnswerKind::None);
    QTest::newRow("data frame, 21 bytes") << good.left(21) << 0x10 << int(AnswerKind::None);
    QTest::newRow("data frame, bad checksum") << with(20, char(good[20] + 1)) << 0x10 << int(AnswerKind::None);
    QTest::newRow("data frame, no trailing 06") << with(21, 0x05) << 0x10 << int(AnswerKind::None);
    QTest::newRow("data frame, block length 15") << with(3, 0x0F) << 0x10 << int(AnswerKind::None);
    QTest::newRow("W alone") << QByteArray("W") << 0 << int(AnswerKind::None);
    QTest::newRow("high address, no sign trouble") << dataFrame(0x65F0, 0) << 0x65F0 << int(AnswerKind::DataFrame);
    QTest::newRow("empty") << QByteArray() << 0 << int(AnswerKind::None);
}

void TestFrames::classify()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, expectedAddress);
    QFETCH(int, kind);
    QCOMPARE(int(ClassifyAnswer(bytes, expectedAddress)), kind);
}

void TestFrames::identity()
{
    QByteArray r = hex("49") + QByteArray("ZM6200") + hex("00") + hex("00") + QByteArray("V201") + hex("000000");
    QCOMPARE(r.size(), 16);
    RadioIdentity id = StoreIdentity(r);
    QCOMPARE(id.RadioModel, QStringLiteral("ZM6200"));
    QCOMPARE(id.DataVersionText, QStringLiteral("V201"));
    // Seven characters with trailing spaces: the spaces go, and the model is compared whole.
    r.replace(1, 7, "ZM62 \0 ", 7);
    QCOMPARE(StoreIdentity(r).RadioModel, QStringLiteral("ZM62 "));
    QCOMPARE(StoreIdentity(QByteArray(3, 'I')).RadioModel, QString());
}

void TestFrames::storeBlockStaysInsideTheImage()
{
    MemoryImage img;
    const QByteArray f = dataFrame(0x65F0, char(0xAB));
    QVERIFY(StoreBlock(f, img, 0x65F0));
    QCOMPARE(int(img.bytes[0x65FF]), 0xAB);
    QCOMPARE(int(img.bytes[0x6600]), 0);
    MemoryImage untouched;
    QVERIFY(!StoreBlock(f, untouched, 0x6600));
    QVERIFY(!StoreBlock(f, untouched, -16));
    QVERIFY(!StoreBlock(f.left(10), untouched, 0));
    QVERIFY(untouched.bytes == MemoryImage{}.bytes);
}

void TestFrames::percent_data()
{
    QTest::addColumn<int>("address");
    QTest::addColumn<int>("percent");
    QTest::newRow("0x0080 is 0.49") << 0x0080 << 0;
    QTest::newRow("0x0090 is 0.55") << 0x0090 << 1;
    QTest::newRow("0x0CC0 is 12.5, to even") << 0x0CC0 << 12;
    QTest::newRow("0x0CD0") << 0x0CD0 << 13;
    QTest::newRow("0x1980 is 25") << 0x1980 << 25;
    QTest::newRow("0x2640 is 37.5, to even") << 0x2640 << 38;
    QTest::newRow("0x65F0 is 99.94") << 0x65F0 << 100;
    QTest::newRow("-16") << -16 << 0;
}

void TestFrames::percent()
{
    QFETCH(int, address);
    QFETCH(int, percent);
    QCOMPARE(ProgressPercent(address), percent);
}

QTEST_GUILESS_MAIN(TestFrames)
#include "test_frames.moc"
