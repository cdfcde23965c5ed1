// What a roger-beep pattern sounds like: the preview's steps, the limits put
// on values from a file, and `vl6200-cli beep` measured with sox.
#include "common/TestIo.h"
#include "document/ModFreFile.h"
#include "document/ModInitV.h"
#include "document/ModRBTone.h"
#include "document/RadioDocument.h"

#include <QtTest>

using namespace vl;

Q_DECLARE_METATYPE(QVector<vl::BeepStep>)
Q_DECLARE_METATYPE(vl::RogerBeepPattern)

using vl::test::Run;
using vl::test::run;
using vl::test::cli;

namespace {

// A figure of `sox FILE -n trim START LEN stat`, e.g. "Rough   frequency".
double soxStat(const QString &file, double start, double length, const char *figure)
{
    const Run r = run("sox", {file, "-n", "trim", QString::number(start), QString::number(length), "stat"});
    for (const QByteArray &line : r.err.split('\n'))
        if (line.startsWith(figure)) return line.mid(line.indexOf(':') + 1).trimmed().toDouble();
    return -1;
}

QString soxInfo(const QString &file, const char *flag) { return QString::fromLatin1(run("sox", {"--i", flag, file}).out.trimmed()); }

} // namespace

class TestRbTone : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    QString path(const QString &n) const { return dir.filePath(n); }

    // Saves a new document whose pattern 8 is `p`.
    bool saveWithPattern(const QString &name, const RogerBeepPattern &p)
    {
        RadioDocument doc;
        BuildNewDocument(doc, QStringLiteral("/nonexistent/Init/none.dat"));
        doc.rec.RogerBeep(8) = p;
        return WriteDataPair(path(name), doc.rec, doc.channels);
    }

private slots:
    void sequence_data()
    {
        QTest::addColumn<RogerBeepPattern>("pattern");
        QTest::addColumn<QVector<BeepStep>>("steps");
        // PatternValueA 32767 plays the 255 passes its low byte gives the radio; a pause below 0 is none.
        QVector<BeepStep> filePasses;
        for (int pass = 0; pass < 255; ++pass) filePasses += {{2550, 2550}, {0, 100}, {250, 100}, {190, 100}};
        QVector<BeepStep> twelvePasses;
        for (int pass = 0; pass < 12; ++pass) twelvePasses += {{1000, 100}};
        QTest::newRow("all lengths 0") << MakeRogerBeepPattern({{100, 0}, {50, 0}}, 3, 10) << QVector<BeepStep>{};
        QTest::newRow("off with tones") << MakeRogerBeepPattern({{100, 10}}, 0, 10) << QVector<BeepStep>{};
        QTest::newRow("none tone is silence") << MakeRogerBeepPattern({{0, 10}}, 1, 0) << QVector<BeepStep>{{0, 100}};
        QTest::newRow("two passes, 500 ms pause")
            << MakeRogerBeepPattern({{100, 10}, {0, 0}, {40, 5}}, 2, 50)
            << QVector<BeepStep>{{1000, 100}, {400, 50}, {0, 500}, {1000, 100}, {400, 50}, {0, 500}};
        // Values the lists do not offer sound as the radio plays them.
        QTest::newRow("stored 1..39") << MakeRogerBeepPattern({{39, 10}, {5, 10}, {4, 10}, {1, 10}}, 1, 0)
                                      << QVector<BeepStep>{{390, 100}, {50, 100}, {0, 100}, {0, 100}};
        QTest::newRow("file values beyond the lists")
            << MakeRogerBeepPattern({{32767, 30000}, {-5, 10}, {25, 10}, {19, 10}}, 32767, -1) << filePasses;
        QTest::newRow("12 passes beyond the list's 10") << MakeRogerBeepPattern({{100, 10}}, 12, 0) << twelvePasses;
    }
    void sequence()
    {
        QFETCH(RogerBeepPattern, pattern);
        QFETCH(QVector<BeepStep>, steps);
        QCOMPARE(PreviewSequence(pattern), steps);
    }

    void totalLength_data()
    {
        QTest::addColumn<RogerBeepPattern>("pattern");
        QTest::addColumn<int>("ms");
        QTest::newRow("empty") << MakeRogerBeepPattern({}, 1, 0) << 0;
        QTest::newRow("two tones") << MakeRogerBeepPattern({{100, 10}, {0, 3}}, 0, 0) << 130;
        QTest::newRow("lengths from a file") << MakeRogerBeepPattern({{0, 30000}, {0, -7}}, 1, 0) << 2550;
    }
    void totalLength()
    {
        QFETCH(RogerBeepPattern, pattern);
        QFETCH(int, ms);
        QCOMPARE(TotalLength(pattern), ms);
    }

    void wavHeader()
    {
        const QByteArray pcm(8, '\x11');
        const QByteArray wav = WavFile(pcm, 44100);
        const QByteArray header = QByteArray::fromHex("52494646" "2c000000" "57415645" "666d7420" "10000000" "0100" "0100"
                                                      "44ac0000" "88580100" "0200" "1000" "64617461" "08000000");
        QCOMPARE(wav.left(44), header);
        QCOMPARE(wav.mid(44), pcm);
    }

    // Tones fade in and out: no step at either end of a tone.
    void toneFades()
    {
        const QByteArray pcm = RenderTone(1000, 100, 44100);
        QCOMPARE(pcm.size(), 4410 * 2);
        auto sample = [&](int i) { return qFromLittleEndian<qint16>(pcm.constData() + 2 * i); };
        QCOMPARE(sample(0), qint16(0));
        QCOMPARE(sample(4409), qint16(0));
        QVERIFY(std::abs(sample(1)) < 200);
        QVERIFY(std::abs(sample(4408)) < 200);
    }

    // Pattern 4 of a new document: 640, 940, 1340, 1630 and 1920 Hz, 60 ms each.
    void defaultPatternWavMeasuredBySox()
    {
        QCOMPARE(cli({"new", path("d.dat")}).code, 0);
        QCOMPARE(cli({"beep", path("d.dat"), "4", "-o", path("p4.wav")}).code, 0);
        QCOMPARE(soxInfo(path("p4.wav"), "-r"), QStringLiteral("44100"));
        QCOMPARE(soxInfo(path("p4.wav"), "-c"), QStringLiteral("1"));
        QCOMPARE(soxInfo(path("p4.wav"), "-b"), QStringLiteral("16"));
        QCOMPARE(soxInfo(path("p4.wav"), "-s"), QStringLiteral("13230")); // 300 ms
        const double hz[] = {640, 940, 1340, 1630, 1920};
        for (int i = 0; i < 5; ++i) {
            const double f = soxStat(path("p4.wav"), 0.06 * i + 0.01, 0.04, "Rough   frequency");
            QVERIFY2(std::abs(f - hz[i]) < hz[i] * 0.03, qPrintable(QStringLiteral("tone %1: %2 Hz").arg(i + 1).arg(f)));
        }

        // Pattern 1: 2100 Hz for 100 ms, 100 ms of silence, ... seven steps.
        QCOMPARE(cli({"beep", path("d.dat"), "1", "-o", path("p1.wav")}).code, 0);
        QCOMPARE(soxInfo(path("p1.wav"), "-s"), QStringLiteral("30870")); // 700 ms
        for (int i = 0; i < 7; ++i) {
            const double start = 0.1 * i;
            const double rms = soxStat(path("p1.wav"), start + 0.01, 0.08, "RMS     amplitude");
            const double edge = soxStat(path("p1.wav"), start + 0.09, 0.0095, "Maximum amplitude");
            if (i % 2 == 0) {
                QVERIFY2(rms > 0.3, qPrintable(QString::number(rms)));
                QVERIFY(edge > 0.1); // the tone lasts to the end of its 100 ms
                const double f = soxStat(path("p1.wav"), start + 0.01, 0.08, "Rough   frequency");
                QVERIFY2(std::abs(f - 2100) < 2100 * 0.03, qPrintable(QString::number(f)));
            } else {
                QCOMPARE(soxStat(path("p1.wav"), start, 0.1, "Maximum amplitude"), 0.0);
            }
        }
    }

    void beepClampsValuesFromTheFile()
    {
        QVERIFY(saveWithPattern("big.dat", MakeRogerBeepPattern({{32767, 30000}}, 1, 0)));
        QCOMPARE(cli({"beep", path("big.dat"), "8", "-o", path("big.wav")}).code, 0);
        QCOMPARE(soxInfo(path("big.wav"), "-s"), QStringLiteral("112455")); // 2550 ms
        const double f = soxStat(path("big.wav"), 1.0, 0.2, "Rough   frequency");
        QVERIFY2(std::abs(f - 2550) < 2550 * 0.03, qPrintable(QString::number(f)));
    }

    void beepRefusals_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::newRow("pattern 0") << QStringList{"beep", "@/d.dat", "0", "-o", "@/o.wav"};
        QTest::newRow("pattern 9") << QStringList{"beep", "@/d.dat", "9", "-o", "@/o.wav"};
        QTest::newRow("not a number") << QStringList{"beep", "@/d.dat", "two", "-o", "@/o.wav"};
        QTest::newRow("no output") << QStringList{"beep", "@/d.dat", "1"};
        QTest::newRow("missing file") << QStringList{"beep", "@/none.dat", "1", "-o", "@/o.wav"};
    }
    void beepRefusals()
    {
        QFETCH(QStringList, args);
        QCOMPARE(cli({"new", path("d.dat")}).code, 0);
        for (QString &a : args) a.replace("@", dir.path());
        const Run r = cli(args);
        QVERIFY(r.code > 0);
        QVERIFY(!r.err.isEmpty());
        QVERIFY(!QFileInfo::exists(path("o.wav")));
    }
};

QTEST_GUILESS_MAIN(TestRbTone)
#include "test_rb_tone.moc"
