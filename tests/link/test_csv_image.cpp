// Our own channel list loses nothing the radio receives: export, then import
// into the same document, and the image a write would send is the same byte
// for byte — for random documents, for documents rebuilt from random radio
// images and for a new document.
#include "common/RandomDocument.h"
#include "document/ChannelCsv.h"
#include "document/ModFun.h"
#include "document/ModInitV.h"
#include "link/ImageDiff.h"
#include "link/ModCommFun.h"

#include <QtTest>

using namespace vl;

namespace {

MemoryImage randomImage(QRandomGenerator &rng)
{
    MemoryImage img;
    for (auto &b : img.bytes) b = std::uint8_t(rng.bounded(256));
    return img;
}

// What a write sends, stated as the first differing address and the rows naming it.
QString firstDifference(const MemoryImage &a, const MemoryImage &b, const RadioDocument &doc)
{
    for (int i = 0; i < kTransferEnd; ++i)
        if (a.bytes[std::size_t(i)] != b.bytes[std::size_t(i)]) {
            QStringList rows;
            for (const DiffRow &r : DiffImages(a, b, doc)) rows << r.text();
            return QStringLiteral("0x%1: %2").arg(i, 4, 16, QLatin1Char('0')).arg(rows.join(QStringLiteral("; ")));
        }
    return {};
}

// The random values a radio read or a data file gives that an import writes
// differently from a window: tones kept while the switch is off, the pattern
// of a roger beep switched off, the direction bits 0 and 3, no transmit
// frequency as zeros or eight F, 10 Hz digits.
void likeARadioRead(RadioDocument &doc, QRandomGenerator &rng)
{
    for (int bank = 0; bank < kBanks; ++bank)
        for (int group = 1; group <= GroupsInBank(bank); ++group)
            for (int s = 1; s <= doc.rec.ChannelCount(bank, group); ++s) {
                ChannelRecord &c = doc.channels.at(bank, s, group);
                c.ToneOn = I16(rng.bounded(2));
                if (c.RogerOn == 0) c.RogerPattern = I16(rng.bounded(16));
                c.ShiftDirection = I16(rng.bounded(4));
                if (rng.bounded(4) == 0) c.TxFreq = rng.bounded(2) ? "00000000" : "FFFFFFFF";
                // A 10 Hz digit a data file may hold (the radio drops it).
                if (rng.bounded(8) == 0) {
                    std::string rx = c.RxFreq.raw();
                    rx[6] = char('0' + rng.bounded(10));
                    c.RxFreq = rx;
                }
                // Values a window would not offer: a mode switched off or not
                // in any list, a roger pattern switched off.
                if (rng.bounded(8) == 0) c.ChannelMode = I16(rng.bounded(256));
                if (rng.bounded(8) == 0) {
                    c.RogerOn = 1;
                    c.RogerPattern = I16(rng.bounded(16));
                }
            }
    Setup &s = doc.rec.Setup;
    for (I16 *mode : {&s.ModeFM, &s.ModeAM, &s.ModeUSB, &s.ModeLSB, &s.ModePA}) *mode = I16(rng.bounded(2));
    if (rng.bounded(2)) doc.rec.RogerBeep(1 + int(rng.bounded(8))).PatternValueA = 0;
}

// Random bytes as a radio read leaves them: half of the channel entries carry
// BCD frequencies (in the bank or not, 0 MHz too), everything else as drawn.
RadioDocument asARadioReadLeavesIt(quint32 seed)
{
    QRandomGenerator rng(seed);
    MemoryImage raw = randomImage(rng);
    auto bcd = [&] { return std::uint8_t(rng.bounded(10) * 16 + rng.bounded(10)); };
    for (int bank = 0; bank < kBanks; ++bank)
        for (int group = 1; group <= GroupsInBank(bank); ++group)
            for (int n = 1; n <= GroupCapacity(bank, group); ++n) {
                const int e = ChannelEntryAddress(bank, group, n);
                if (rng.bounded(2) == 0) continue;
                for (int k : {0, 1, 2, 12, 13, 14}) raw.bytes[std::size_t(e + k)] = bcd();
                if (rng.bounded(4) == 0) raw.bytes[std::size_t(e)] = raw.bytes[std::size_t(e + 1)] = raw.bytes[std::size_t(e + 2)] = 0;
            }
    RadioDocument doc;
    ImageToDocument(raw, doc);
    return doc;
}

// A radio image of random bytes whose channel entries hold what a radio
// holds: frequencies in the bank at its 100 Hz step, a channel mode, tones
// of the tables; everything else (options, references, patterns) as drawn.
RadioDocument fromRandomImage(quint32 seed)
{
    QRandomGenerator rng(seed);
    const MemoryImage raw = randomImage(rng);
    RadioDocument doc;
    ImageToDocument(raw, doc);
    for (int bank = 0; bank < kBanks; ++bank) {
        const long long low = bank == 0 ? 24715000 : 28000000, high = bank == 0 ? 30105000 : 29700000;
        auto frequency = [&] { return vl::test::storedText(low + 100 * rng.bounded(int((high - low) / 100) + 1)); };
        for (int group = 1; group <= GroupsInBank(bank); ++group)
            for (int s = 1; s <= doc.rec.ChannelCount(bank, group); ++s) {
                ChannelRecord &c = doc.channels.at(bank, s, group);
                c.RxFreq = frequency();
                const int tx = int(rng.bounded(4));
                c.TxFreq = tx == 0 ? QStringLiteral("00000000") : tx == 1 ? QStringLiteral("FFFFFFFF") : frequency();
                c.ChannelMode = I16(rng.bounded(group == MemGroup(bank) ? 4 : 5));
                if (c.RxTone > 142) c.RxTone = I16(rng.bounded(143));
                if (c.TxTone > 142) c.TxTone = I16(rng.bounded(143));
                if (c.RogerOn != 0) c.RogerPattern = I16(1 + rng.bounded(8));
            }
    }
    MemoryImage img = raw;
    DocumentToImage(doc, img);
    RadioDocument rebuilt;
    ImageToDocument(img, rebuilt);
    return rebuilt;
}

} // namespace

class TestCsvImage : public QObject {
    Q_OBJECT

    static void roundTripKeepsTheImage(const RadioDocument &doc, quint32 seed)
    {
        QRandomGenerator rng(seed ^ 0x5a5a5a5au);
        const MemoryImage base = randomImage(rng);
        const MemoryImage before = ImageToWrite(doc, base);
        RadioDocument after = doc;
        const CsvImportResult r = ImportChannelCsv(after, ExportChannelCsv(doc));
        QVERIFY2(r.ok(), qPrintable(r.errors.mid(0, 5).join('\n')));
        const QString diff = firstDifference(before, ImageToWrite(after, base), after);
        QVERIFY2(diff.isEmpty(), qPrintable(QStringLiteral("seed %1: %2").arg(seed).arg(diff)));
        // Nor does the document change: every channel comes back as it was.
        for (int bank = 0; bank < kBanks; ++bank)
            for (int group = 1; group <= GroupsInBank(bank); ++group) {
                QCOMPARE(after.ChannelCount(bank, group), doc.ChannelCount(bank, group));
                for (int s = 1; s <= doc.ChannelCount(bank, group); ++s)
                    QVERIFY2(after.Channel(bank, s, group) == doc.Channel(bank, s, group),
                             qPrintable(QStringLiteral("seed %1: %2 %3 slot %4").arg(seed).arg(bank).arg(group).arg(s)));
            }
        QVERIFY(after.rec == doc.rec);
    }

private slots:
    void randomDocuments()
    {
        for (quint32 seed = 1; seed <= 150; ++seed) {
            RadioDocument doc = vl::test::randomDocument(seed);
            QRandomGenerator rng(seed);
            likeARadioRead(doc, rng);
            roundTripKeepsTheImage(doc, seed);
            if (QTest::currentTestFailed()) return;
        }
    }

    void documentsAsARadioReadLeavesThem()
    {
        for (quint32 seed = 1; seed <= 60; ++seed) {
            roundTripKeepsTheImage(asARadioReadLeavesIt(seed), seed);
            if (QTest::currentTestFailed()) return;
        }
    }

    void documentsFromRandomRadioImages()
    {
        for (quint32 seed = 1; seed <= 150; ++seed) {
            roundTripKeepsTheImage(fromRandomImage(seed), seed);
            if (QTest::currentTestFailed()) return;
        }
    }

    // A radio read gives each VFO entry, also one at 0 MHz, which the export
    // writes without a receive frequency: it comes back as it is.
    void vfoEntryWithoutFrequencyComesBack()
    {
        RadioDocument doc;
        BuildNewDocument(doc, QString());
        MemoryImage img;
        PrefillImage(img);
        DocumentToImage(doc, img);
        for (int a : {0x5F00, 0x5F01, 0x5F02, 0x5F10, 0x5F11, 0x5F12}) img.bytes[std::size_t(a)] = 0;
        ImageToDocument(img, doc);
        QCOMPARE(TrimNul(doc.channels.at(1, 1, VfoGroup(1)).RxFreq.str()), QStringLiteral("00000000"));
        const QByteArray file = ExportChannelCsv(doc);
        QVERIFY2(file.contains("\r\nHAM,VFO,1,,"), file.constData());
        RadioDocument back = doc;
        const CsvImportResult r = ImportChannelCsv(back, file);
        QVERIFY2(r.ok(), qPrintable(r.errors.join('\n')));
        QVERIFY(back.channels == doc.channels);
        // Into a document without such an entry the row is refused as before.
        RadioDocument fresh;
        BuildNewDocument(fresh, QString());
        QVERIFY(!ImportChannelCsv(fresh, file).ok());
    }

    void newDocument()
    {
        RadioDocument doc;
        BuildNewDocument(doc, QString());
        roundTripKeepsTheImage(doc, 1);
    }
};

QTEST_GUILESS_MAIN(TestCsvImage)
#include "test_csv_image.moc"
