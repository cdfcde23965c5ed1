// The program's command line before any window exists: help and version
// without a display, and a start without a display that explains itself.

#include "app/StartOptions.h"
#include "common/TestIo.h"

#include <QTest>

using namespace vl;

class TestStartOptions : public QObject {
    Q_OBJECT

    static QString program() { return qEnvironmentVariable("VL_STAGE_DIR") + QStringLiteral("/bin/vl6200"); }

private slots:
    // The staged program itself, in an environment with no display at all.
    void withoutDisplay_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("out");
        QTest::addColumn<QString>("err");
        QTest::newRow("help") << QStringList{"--help"} << 0 << "Usage: vl6200 [options] [FILE.dat]\n" << "";
        QTest::newRow("short help") << QStringList{"-h"} << 0 << "Usage: vl6200 [options] [FILE.dat]\n" << "";
        QTest::newRow("version") << QStringList{"--version"} << 0 << "vl6200 " VL_VERSION_TEXT "\n" << "";
        QTest::newRow("no display") << QStringList{} << 1 << "" << "xvfb-run -a vl6200 (xvfb-run is in the package xvfb)\n";
    }
    void withoutDisplay()
    {
        QFETCH(QStringList, args);
        QFETCH(int, code);
        QFETCH(QString, out);
        QFETCH(QString, err);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) env.remove(QString::fromLatin1(name));
        const test::Run r = test::run(program(), args, env);
        QCOMPARE(r.code, code);
        if (out.isEmpty()) QVERIFY(r.out.isEmpty());
        else QVERIFY2(QString::fromUtf8(r.out).startsWith(out), r.out.constData());
        if (err.isEmpty()) {
            QVERIFY2(r.err.isEmpty(), r.err.constData());
        } else {
            QCOMPARE(r.err.count('\n'), 1); // one line
            QVERIFY2(QString::fromUtf8(r.err).endsWith(err), r.err.constData());
        }
    }

    void platformChoice_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("platform");
        QTest::addColumn<QString>("display");
        QTest::addColumn<QString>("wayland");
        QTest::addColumn<bool>("runs");
        QTest::newRow("X11 session") << QStringList{} << "" << ":0" << "" << true;
        QTest::newRow("Wayland session") << QStringList{} << "" << "" << "wayland-0" << true;
        QTest::newRow("offscreen by variable") << QStringList{} << "offscreen" << "" << "" << true;
        QTest::newRow("offscreen by argument") << QStringList{"-platform", "offscreen"} << "" << "" << "" << true;
        QTest::newRow("argument wins over variable") << QStringList{"-platform", "xcb"} << "offscreen" << "" << "" << false;
        QTest::newRow("xcb asked, Wayland only") << QStringList{} << "xcb" << "" << "wayland-0" << false;
        QTest::newRow("wayland asked, X11 only") << QStringList{} << "wayland" << ":0" << "" << false;
    }
    void platformChoice()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, platform);
        QFETCH(QString, display);
        QFETCH(QString, wayland);
        QFETCH(bool, runs);
        const StartDecision d = DecideStart(args, {platform, display, wayland});
        QCOMPARE(d.action == StartDecision::Run, runs);
        if (!runs) QCOMPARE(d.action, StartDecision::Fail);
    }

    void dataFileArgument_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QStringList>("ignored");
        QTest::newRow("none") << QStringList{} << "" << QStringList{};
        QTest::newRow("data file") << QStringList{"/x/radio.dat"} << "/x/radio.dat" << QStringList{};
        QTest::newRow("channel file") << QStringList{"radio.fre"} << "radio.dat" << QStringList{};
        QTest::newRow("upper-case channel file") << QStringList{"RADIO.FRE"} << "RADIO.DAT" << QStringList{};
        QTest::newRow("options are not files") << QStringList{"--reverse", "a.dat"} << "a.dat" << QStringList{};
        QTest::newRow("one per window") << QStringList{"a.dat", "b.dat", "c.fre"} << "a.dat" << QStringList{"b.dat", "c.fre"};
    }
    void dataFileArgument()
    {
        QFETCH(QStringList, args);
        QStringList ignored;
        QTEST(DataFileFromArguments(args, &ignored), "file");
        QTEST(ignored, "ignored");
    }
};

QTEST_GUILESS_MAIN(TestStartOptions)
#include "test_start_options.moc"
