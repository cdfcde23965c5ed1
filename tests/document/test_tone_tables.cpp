// Tone tables and the roger-beep pattern-validity rule.

#include "document/ModRBPattern.h"
#include "document/ModToneTable.h"

#include <QtTest>

using namespace vl;

class TestToneTables : public QObject {
    Q_OBJECT
private slots:
    void listTexts_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("text");
        QTest::newRow("off") << 0 << "Off";
        QTest::newRow("first QT") << 1 << "C_001(67.0Hz)";
        QTest::newRow("QT 100 Hz") << 12 << "C_012(100.0Hz)";
        QTest::newRow("QT after the gap") << 32 << "C_032(203.5Hz)";
        QTest::newRow("last QT") << 38 << "C_038(250.3Hz)";
        QTest::newRow("first DQT") << 39 << "D_001(023N)";
        QTest::newRow("DQT 114") << 38 + 17 << "D_017(114N)";
        QTest::newRow("last DQT") << 142 << "D_104(754N)";
    }
    void listTexts()
    {
        QFETCH(int, code);
        QFETCH(QString, text);
        const QStringList all = ToneCodeTexts(QStringLiteral("Off"));
        QCOMPARE(all.size(), kToneCodeCount);
        QCOMPARE(all.at(code), text);
    }

    void tablesAreStrictlyAscendingAndUnique()
    {
        for (int p = 2; p <= kQtToneCount; ++p) QVERIFY(QtToneTenthsHz(p) > QtToneTenthsHz(p - 1));
        for (int p = 2; p <= kDqtCodeCount; ++p) QVERIFY(DqtCodeOctal(p) > DqtCodeOctal(p - 1));
        // Octal codes only: no digit 8 or 9.
        for (int p = 1; p <= kDqtCodeCount; ++p)
            QVERIFY2(!QString::number(DqtCodeOctal(p)).contains(QRegularExpression("[89]")), qPrintable(DqtCodeText(p)));
        for (int absent : {693, 1598, 1655, 1713, 1773, 1835, 1899, 1966, 1995, 2065, 2291, 2541})
            for (int p = 1; p <= kQtToneCount; ++p) QVERIFY(QtToneTenthsHz(p) != absent);
        QCOMPARE(QtToneTenthsHz(0), 0);
        QCOMPARE(DqtCodeText(105), QString());
    }

    void patternValidity()
    {
        DocumentRecord rec;
        QCOMPARE(CountValidPatterns(rec), 0);
        QCOMPARE(FirstValidPattern(rec), 1); // none valid: 1
        QCOMPARE(ValidPatternOr(rec, 0), 1);

        // Pattern 3: plays once, one tone with a length -> valid.
        rec.RogerBeep(3).PatternValueA = 1;
        rec.RogerBeep(3).Tone(14).ToneLength = 5;
        // Pattern 5: tones with length but never played -> not valid.
        rec.RogerBeep(5).Tone(1).ToneLength = 5;
        // Pattern 6: played but all lengths 0 (a frequency alone does not count).
        rec.RogerBeep(6).PatternValueA = 10;
        rec.RogerBeep(6).Tone(1).ToneFreq = 40;
        QCOMPARE(CountValidPatterns(rec), 1);
        QCOMPARE(FirstValidPattern(rec), 3);
        QCOMPARE(ValidPatternOr(rec, 3), 3);
        QCOMPARE(ValidPatternOr(rec, 5), 3);
        QCOMPARE(ValidPatternOr(rec, 0), 3);
        QCOMPARE(ValidPatternOr(rec, 9), 3);
        QVERIFY(!IsValidPattern(rec, -1));

        rec.RogerBeep(8) = rec.RogerBeep(3);
        QCOMPARE(CountValidPatterns(rec), 2);
        QCOMPARE(ValidPatternOr(rec, 8), 8);
    }
};

QTEST_GUILESS_MAIN(TestToneTables)
#include "test_tone_tables.moc"
