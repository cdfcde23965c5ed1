// The settings file and the version list.
#include "common/ScriptedPrompt.h"
#include "common/TestIo.h"
#include "document/IniFile.h"
#include "document/ModVerionMana.h"
#include "document/Settings.h"

#include <QtTest>

using namespace vl;

using vl::test::writeFile;
using vl::test::readFile;

namespace {

} // namespace

class TestSettings : public QObject {
    Q_OBJECT

private slots:
    void startValues_data()
    {
        QTest::addColumn<QByteArray>("file"); // "<none>": no file
        QTest::addColumn<int>("port");
        QTest::addColumn<int>("handshake");
        QTest::addColumn<int>("stopBits");
        QTest::addColumn<bool>("firstRun");
        QTest::addColumn<bool>("message");
        QTest::addColumn<int>("resends");
        QTest::newRow("complete") << QByteArray("[language]\r\nIsFirstRun=1\r\ncomPort= 3 \r\nHandshaking=2\r\nStopBit=2\r\n")
                                  << 3 << 2 << 2 << true << false << 2;
        QTest::newRow("case and spaces") << QByteArray("[Language]\nisfirstrun = 0\nCOMPORT=4\nHandshaking=0\nStopBit=1\n")
                                         << 4 << 0 << 1 << false << false << 2;
        QTest::newRow("missing file") << QByteArray("<none>") << 1 << 0 << 1 << false << true << 2;
        QTest::newRow("missing key") << QByteArray("[language]\nIsFirstRun=0\ncomPort=5\nHandshaking=1\n")
                                     << 5 << 1 << 1 << false << true << 2;
        QTest::newRow("stop bit 0") << QByteArray("[language]\nIsFirstRun=0\ncomPort=2\nHandshaking=0\nStopBit=0\n")
                                    << 2 << 0 << 1 << false << true << 2;
        QTest::newRow("not a number") << QByteArray("[language]\nIsFirstRun=x\ncomPort=COM3\nHandshaking=0\nStopBit=1\n")
                                      << 1 << 0 << 1 << false << true << 2;
        QTest::newRow("other section") << QByteArray("[other]\ncomPort=7\n[language]\nIsFirstRun=0\ncomPort=6\nHandshaking=0\nStopBit=1\n")
                                       << 6 << 0 << 1 << false << false << 2;
        const QByteArray ok = "[language]\nIsFirstRun=0\ncomPort=2\nHandshaking=0\nStopBit=1\n";
        QTest::newRow("resends off") << ok + "BlockResends=0\n" << 2 << 0 << 1 << false << false << 0;
        QTest::newRow("resends 5") << ok + "BlockResends=5\n" << 2 << 0 << 1 << false << false << 5;
        QTest::newRow("resends 6") << ok + "BlockResends=6\n" << 2 << 0 << 1 << false << true << 2;
        QTest::newRow("resends not a number") << ok + "BlockResends=x\n" << 2 << 0 << 1 << false << true << 2;
    }

    void startValues()
    {
        QFETCH(QByteArray, file);
        QFETCH(int, port);
        QFETCH(int, handshake);
        QFETCH(int, stopBits);
        QFETCH(bool, firstRun);
        QFETCH(bool, message);
        QFETCH(int, resends);
        QTemporaryDir dir;
        Settings s(dir.path());
        if (file != "<none>") QVERIFY(writeFile(s.settingsFilePath(), file));
        s.ComPortNumber = 9;
        s.LanguageIndex = 2;
        // The tools' reading first: it writes nothing.
        Settings tool(dir.path());
        const Settings::Check check = tool.read();
        QCOMPARE(QFileInfo::exists(s.settingsFilePath()), file != "<none>");
        if (file != "<none>") QCOMPARE(readFile(s.settingsFilePath()), file);
        test::ScriptedPrompt prompt;
        s.load(prompt);
        QCOMPARE(s.ComPortNumber, port);
        QCOMPARE(s.Handshaking, handshake);
        QCOMPARE(s.StopBits, stopBits);
        QCOMPARE(s.firstRun, firstRun);
        QCOMPARE(s.BlockResends, resends);
        QCOMPARE(s.LanguageIndex, 1);
        QCOMPARE(prompt.asked.size(), message ? 1 : 0);
        // ...and finds what start-up finds.
        QCOMPARE(check.message().isEmpty(), !message);
        if (message) QCOMPARE(check.message(), prompt.asked[0].text);
        for (auto value : {&Settings::ComPortNumber, &Settings::Handshaking, &Settings::StopBits, &Settings::BlockResends,
                           &Settings::BackupsKept})
            QCOMPARE(tool.*value, s.*value);
        if (message) // a missing file is named as such, though start-up has just created it
            QCOMPARE(prompt.asked[0].text.contains(QStringLiteral("was not found")), file == "<none>");
        // comPort is written back on every start; the first-run flag is cleared.
        QCOMPARE(s.readKey(QStringLiteral("comPort")), QString::number(port));
        if (firstRun) QCOMPARE(s.readKey(QStringLiteral("IsFirstRun")), QStringLiteral("0"));
    }

    void checkPlans_data()
    {
        QTest::addColumn<QByteArray>("line"); // after a complete [language] section
        QTest::addColumn<QStringList>("plans");
        QTest::addColumn<bool>("invalid");
        QTest::newRow("absent") << QByteArray() << QStringList{"iaru-r1", "cept-cb"} << false;
        QTest::newRow("two") << QByteArray("CheckPlans=us-general, us-cb\n") << QStringList{"us-general", "us-cb"} << false;
        QTest::newRow("a user's own") << QByteArray("CheckPlans=my_club-2\n") << QStringList{"my_club-2"} << false;
        QTest::newRow("empty") << QByteArray("CheckPlans=\n") << QStringList{"iaru-r1", "cept-cb"} << true;
        QTest::newRow("a path") << QByteArray("CheckPlans=iaru-r1,../x\n") << QStringList{"iaru-r1", "cept-cb"} << true;
    }

    void checkPlans()
    {
        QFETCH(QByteArray, line);
        QFETCH(QStringList, plans);
        QFETCH(bool, invalid);
        QTemporaryDir dir;
        Settings s(dir.path());
        QVERIFY(writeFile(s.settingsFilePath(), "[language]\nIsFirstRun=0\ncomPort=2\nHandshaking=0\nStopBit=1\n" + line));
        const Settings::Check check = s.read();
        QCOMPARE(s.CheckPlans, plans);
        QCOMPARE(check.invalid.contains(QStringLiteral("CheckPlans")), invalid);
    }

    // A settings file that is a pipe: start-up reads the defaults at once
    // (a blocking read would hang it) and never replaces the pipe.
    void settingsFileThatIsAPipe()
    {
        QTemporaryDir dir;
        Settings s(dir.path());
        QVERIFY(QDir().mkpath(QFileInfo(s.settingsFilePath()).absolutePath()));
        QVERIFY(test::makeNode(s.settingsFilePath(), "fifo"));
        test::ScriptedPrompt prompt;
        s.load(prompt);
        QCOMPARE(s.ComPortNumber, 1);
        QVERIFY(!s.writeKey(QStringLiteral("comPort"), QStringLiteral("4")));
        QCOMPARE(test::nodeKind(s.settingsFilePath()), QStringLiteral("fifo"));
    }

    void writeKeepsOtherLines()
    {
        QTemporaryDir dir;
        Settings s(dir.path());
        const QByteArray before = "; comment\r\n[language]\r\nIsFirstRun=0\r\ncomPort=1\r\nHandshaking = 0\r\n"
                                  "StopBit=1\r\nCurrentLanguage=1\r\n\r\n[extra]\r\ncomPort=8\r\n";
        QVERIFY(writeFile(s.settingsFilePath(), before));
        QVERIFY(s.writeKey(QStringLiteral("comPort"), QStringLiteral("12")));
        QByteArray expected = before;
        expected.replace("comPort=1\r\n", "comPort=12\r\n");
        QCOMPARE(readFile(s.settingsFilePath()), expected);
        // A new key joins the end of its section.
        QVERIFY(s.writeKey(QStringLiteral("NewKey"), QStringLiteral("x")));
        expected.replace("CurrentLanguage=1\r\n", "CurrentLanguage=1\r\nNewKey=x\r\n");
        QCOMPARE(readFile(s.settingsFilePath()), expected);
    }

    void iniFileReadOnceWriteOnce()
    {
        // Every key of a file read once, keys set in memory seen at once and
        // by the next reader after one save, all other bytes as they were.
        QTemporaryDir dir;
        const QString path = dir.filePath("a.ini");
        const QByteArray before = "top=0\n[A]\nx = 1\n;x=9\n[b]\nX=2\ny=\n[a]\nx=3\nz=4\n";
        QVERIFY(writeFile(path, before));
        IniFile f(path);
        QVERIFY(f.existed());
        QCOMPARE(f.value("a", "X"), QStringLiteral("1")); // first of the name, case ignored
        QCOMPARE(f.value("A", "z"), QStringLiteral("4")); // a repeated section counts too
        QCOMPARE(f.value("B", "x"), QStringLiteral("2"));
        QCOMPARE(f.value("b", "y"), QStringLiteral(""));
        QVERIFY(!f.value("b", "y").isNull());
        QVERIFY(f.value("", "top").isNull()); // keys before any section belong to none
        QVERIFY(f.value("c", "x").isNull());

        f.setValue("a", "x", "5");
        f.setValue("B", "w", "6");
        f.setValue("new", "k", "7");
        QCOMPARE(f.value("A", "x"), QStringLiteral("5"));
        QCOMPARE(f.value("b", "w"), QStringLiteral("6"));
        QCOMPARE(f.value("new", "k"), QStringLiteral("7"));
        QCOMPARE(readFile(path), before); // nothing written before save()
        QVERIFY(f.save());
        QCOMPARE(readFile(path), QByteArray("top=0\n[A]\nx=5\n;x=9\n[b]\nX=2\ny=\nw=6\n[a]\nx=3\nz=4\n[new]\nk=7\n"));
        QCOMPARE(IniReadKey(path, "b", "w"), QStringLiteral("6"));

        QVERIFY(!IniFile(dir.filePath("none.ini")).existed());

        // Storing what the file already holds leaves it untouched.
        const QDateTime old = QDateTime::currentDateTimeUtc().addDays(-30);
        QFile touched(path);
        QVERIFY(touched.open(QIODevice::ReadWrite) && touched.setFileTime(old, QFileDevice::FileModificationTime));
        touched.close();
        IniFile same(path);
        same.setValue("a", "x", "5");
        QVERIFY(same.save());
        QCOMPARE(QFileInfo(path).lastModified().toSecsSinceEpoch(), old.toSecsSinceEpoch());
        IniFile changed(path);
        changed.setValue("a", "x", "6");
        QVERIFY(changed.save());
        QVERIFY(QFileInfo(path).lastModified() > old.addDays(1));
    }

    void writeCreatesFileAndSection()
    {
        QTemporaryDir dir;
        Settings s(dir.path());
        QVERIFY(s.writeKey(QStringLiteral("CurrentLanguage"), QStringLiteral("1")));
        QCOMPARE(s.readKey(QStringLiteral("CurrentLanguage")), QStringLiteral("1"));
        QVERIFY(s.readKey(QStringLiteral("comPort")).isNull());
        QVERIFY(QFileInfo(dir.filePath(QStringLiteral("language/mysetup.ini"))).isFile());
    }

    void versionList()
    {
        QTemporaryDir dir;
        QVERIFY(writeFile(dir.filePath("Version.ini"),
                          "[Version]\nCurrentVersion=V200\nSoftVersionCount=2\nFirmVersionCount=3\n"
                          "[Soft]\nVersion0=V100\nVersion1=V200\n"
                          "[Firm]\nFirm0=V200V200\nFirm1=V150V100\nFirm2= V160V100 \n"));
        VersionList v;
        v.load(dir.path());
        QVERIFY(v.IsCompatible("V200", "V200"));
        QVERIFY(!v.IsCompatible("V200", "V100"));
        QVERIFY(!v.IsCompatible("V100", "V200")); // order matters
        QCOMPARE(v.MatchingSoftware("V100"), QStringLiteral("V150")); // first entry decides
        QVERIFY(v.MatchingSoftware("V300").isNull());

        QVERIFY(v.complete);

        // Incomplete or missing lists are empty: only the application's own
        // version still agrees with itself.
        QVERIFY(writeFile(dir.filePath("Version.ini"), "[Version]\nCurrentVersion=V200\nFirmVersionCount=1\n[Firm]\nFirm0=V200V200\n"));
        v.load(dir.path());
        QVERIFY(v.Firm.isEmpty());
        QVERIFY(!v.complete);
        QVERIFY(QFile::remove(dir.filePath("Version.ini")));
        v.load(dir.path());
        QVERIFY(!v.complete);
        QVERIFY(v.IsCompatible("V200", "V200"));
        QVERIFY(!v.IsCompatible("V150", "V150"));
        QVERIFY(!v.IsCompatible("V200", "V100"));
    }

    void versionTexts()
    {
        QVERIFY(IsVersionText("V200"));
        QVERIFY(IsVersionText(QStringLiteral("V100  ")));
        QVERIFY(!IsVersionText("v200"));
        QVERIFY(!IsVersionText("V20"));
        QVERIFY(!IsVersionText("VABC"));
        QVERIFY(!IsVersionText("V2000"));
        QCOMPARE(ShowVersion("V200"), QStringLiteral("V2.00"));
        QCOMPARE(IncompatibleMessage("V200", "V105", 0, 1),
                 QStringLiteral("incompatible version. It may cause unknown error.To start the corresponding software "
                                "version, or not?\r\nFirmware version is V1.05\r\nprogramming software is V2.00"));
        QVERIFY(IncompatibleMessage("V200", "V105", 7, 1).endsWith(QStringLiteral("or not?V1.05\r\nprogramming software is V2.00")));
    }

    void startMatchingVersion()
    {
        VersionList v;
        v.Firm = {{"V150", "V100"}};
        test::ScriptedPrompt prompt;
        QString started;
        auto starter = [&](const QString &p) { started = p; return true; };
        QVERIFY(StartMatchingVersion(v, "V100", "/opt/vl", "vl6200", prompt, 1, starter));
        QCOMPARE(started, QStringLiteral("/opt/vl/V150/vl6200"));
        QVERIFY(prompt.asked.isEmpty());
        started.clear();
        QVERIFY(!StartMatchingVersion(v, "V300", "/opt/vl", "vl6200", prompt, 1, starter));
        QVERIFY(started.isEmpty());
        QCOMPARE(prompt.texts(), QStringList{"Fail to start the software. This version does not exist."});
    }
};

QTEST_GUILESS_MAIN(TestSettings)
#include "test_settings.moc"
