// Where the programs find their files: staged, unpacked and installed
// layouts, and the user's own settings and port bindings.
#include "common/ScriptedPrompt.h"
#include "common/TestIo.h"
#include "document/AppFolders.h"
#include "document/ModInitV.h"
#include "document/Settings.h"
#include "link/PortDoctor.h"
#include "link/SerialLink.h"

#include <QtTest>
#include <unistd.h>

using namespace vl;
using vl::test::ScriptedPrompt;

using vl::test::writeFile;
using vl::test::readFile;

namespace {

// Every file below root with its size, to see that nothing changed.
QStringList listing(const QString &root)
{
    QStringList out;
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        out << it.filePath().mid(root.size()) + QLatin1Char(' ') + QString::number(it.fileInfo().size());
    }
    out.sort();
    return out;
}

const QByteArray kDefault = "[language]\nIsFirstRun=1\ncomPort=7\nHandshaking=0\nStopBit=1\n";

} // namespace

class TestAppFolders : public QObject {
    Q_OBJECT

private slots:
    void layouts_data()
    {
        // files: made below the scratch folder ("dir/" a folder, "-w" a folder made read-only);
        // paths in the expected values are relative to it, "<cfg>" is the user's folder.
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QString>("exe");
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("resources");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("settingsFile");
        QTest::addColumn<bool>("installed");

        QTest::newRow("staged build") << QStringList{"stage/Version.ini", "stage/language/mysetup.ini", "stage/bin/"}
                                      << "stage/bin" << "stage" << "stage/bin" << "" << "stage/language/mysetup.ini" << false;
        QTest::newRow("unpacked, no settings yet") << QStringList{"vl/Version.ini", "vl/bin/"} << "vl/bin" << "vl"
                                                   << "vl/bin" << "" << "vl/language/mysetup.ini" << false;
        QTest::newRow("installed") << QStringList{"usr/share/vl6200/Version.ini", "usr/share/vl6200/language/mysetup.ini",
                                                  "usr/bin/"}
                                   << "usr/bin" << "usr/share/vl6200" << "usr/share/vl6200" << "<cfg>"
                                   << "<cfg>/mysetup.ini" << true;
        QTest::newRow("installed without settings default")
            << QStringList{"opt/x/share/vl6200/", "opt/x/bin/"} << "opt/x/bin" << "opt/x/share/vl6200"
            << "opt/x/share/vl6200" << "<cfg>" << "<cfg>/mysetup.ini" << true;
        QTest::newRow("unpacked folder that holds a share folder")
            << QStringList{"u/Version.ini", "u/share/vl6200/Version.ini", "u/bin/"} << "u/bin" << "u" << "u/bin" << ""
            << "u/language/mysetup.ini" << false;
        QTest::newRow("nothing beside the program") << QStringList{"bare/bin/"} << "bare/bin" << "bare" << "bare/bin"
                                                    << "" << "bare/language/mysetup.ini" << false;
        QTest::newRow("unpacked, settings folder read-only")
            << QStringList{"ro/Version.ini", "ro/language/mysetup.ini", "ro/language-w", "ro/bin/"} << "ro/bin" << "ro"
            << "ro/bin" << "<cfg>" << "<cfg>/mysetup.ini" << false;
        QTest::newRow("unpacked, settings file read-only")
            << QStringList{"rf/Version.ini", "rf/language/mysetup.ini-w", "rf/bin/"} << "rf/bin" << "rf" << "rf/bin"
            << "<cfg>" << "<cfg>/mysetup.ini" << false;
    }

    void layouts()
    {
        QFETCH(QStringList, files);
        QFETCH(QString, exe);
        QFETCH(QString, base);
        QFETCH(QString, resources);
        QFETCH(QString, user);
        QFETCH(QString, settingsFile);
        QFETCH(bool, installed);

        QTemporaryDir tmp;
        const QString root = tmp.path() + QLatin1Char('/');
        const QString cfg = root + QStringLiteral("home/.config/vl6200");
        bool readOnly = false;
        // Give the read-only folders back so the scratch folder can go.
        const auto restore = qScopeGuard([&] {
            for (const QString &f : files)
                if (f.endsWith(QLatin1String("-w")))
                    QFile::setPermissions(root + f.chopped(2), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        });
        for (const QString &f : files) {
            if (f.endsWith(QLatin1String("-w"))) {
                const QString path = root + f.chopped(2);
                QVERIFY(QFileInfo(path).isDir() || writeFile(path, kDefault));
                QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ReadOther));
                readOnly = true;
            } else if (f.endsWith(QLatin1Char('/'))) {
                QVERIFY(QDir().mkpath(root + f));
            } else {
                QVERIFY(writeFile(root + f, kDefault));
            }
        }
        if (readOnly && ::geteuid() == 0) QSKIP("root may write read-only folders");

        const AppFolders f = ResolveAppFolders(root + exe, cfg);
        auto expand = [&](const QString &p) {
            return p.isEmpty() ? p : p.startsWith(QLatin1String("<cfg>")) ? cfg + p.mid(5) : root + p;
        };
        QCOMPARE(f.base, expand(base));
        QCOMPARE(f.resources, expand(resources));
        QCOMPARE(f.user, expand(user));
        QCOMPARE(f.settingsFile(), expand(settingsFile));
        QCOMPARE(f.installed, installed);
        QCOMPARE(TemplatePath(root + exe), expand(resources) + QStringLiteral("/Init/ZM3131N_New.dat"));
    }

    // First run of an installed program: the user's settings come from the
    // installed default, later runs keep the user's values, and nothing is
    // written below the prefix.
    void userSettingsFromInstalledDefault()
    {
        QTemporaryDir tmp;
        const QString prefix = tmp.path() + QStringLiteral("/usr");
        const QString cfg = tmp.path() + QStringLiteral("/home/.config/vl6200");
        const QString def = prefix + QStringLiteral("/share/vl6200/language/mysetup.ini");
        QVERIFY(writeFile(prefix + QStringLiteral("/share/vl6200/Version.ini"), "[Version]\n"));
        QVERIFY(writeFile(def, kDefault));
        QVERIFY(QFile::setPermissions(def, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
        QVERIFY(QDir().mkpath(prefix + QStringLiteral("/bin")));
        const QStringList before = listing(prefix);

        const AppFolders f = ResolveAppFolders(prefix + QStringLiteral("/bin"), cfg);
        QString why;
        QVERIFY2(PrepareUserSettings(f, &why), qPrintable(why));
        QCOMPARE(readFile(cfg + QStringLiteral("/mysetup.ini")), kDefault);

        Settings s(f.base);
        s.userFolder = f.user;
        ScriptedPrompt prompt;
        s.load(prompt);
        QCOMPARE(s.ComPortNumber, 7);
        QVERIFY(s.firstRun);
        QVERIFY(s.writeKey(QStringLiteral("comPort"), QStringLiteral("12")));

        QVERIFY(PrepareUserSettings(f, &why)); // a second run keeps the user's file
        Settings again(f.base);
        again.userFolder = f.user;
        again.load(prompt);
        QCOMPARE(again.ComPortNumber, 12);
        QVERIFY(!again.firstRun);
        QCOMPARE(prompt.asked.size(), 0);
        QCOMPARE(listing(prefix), before);
        QCOMPARE(readFile(def), kDefault);
    }

    // A default that is no regular file (a pipe, whose open would wait for a
    // writer for ever; a device without end) is refused at once, and the
    // user's settings are not made from it.
    void userSettingsDefaultNotAFile_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("pipe") << "fifo";
        QTest::newRow("socket") << "socket";
        QTest::newRow("link to a device") << "device";
    }
    void userSettingsDefaultNotAFile()
    {
        QFETCH(QString, kind);
        QTemporaryDir tmp;
        const QString prefix = tmp.path() + QStringLiteral("/usr");
        const QString cfg = tmp.path() + QStringLiteral("/home/.config/vl6200");
        const QString def = prefix + QStringLiteral("/share/vl6200/language/mysetup.ini");
        QVERIFY(writeFile(prefix + QStringLiteral("/share/vl6200/Version.ini"), "[Version]\n"));
        QVERIFY(QDir().mkpath(prefix + QStringLiteral("/share/vl6200/language")));
        QVERIFY(QDir().mkpath(prefix + QStringLiteral("/bin")));
        if (kind == "device") QVERIFY(QFile::link(QStringLiteral("/dev/zero"), def));
        else QVERIFY(test::makeNode(def, kind));

        const AppFolders f = ResolveAppFolders(prefix + QStringLiteral("/bin"), cfg);
        QString why;
        QVERIFY(!PrepareUserSettings(f, &why));
        QVERIFY2(why.contains(def) && why.contains(QLatin1String("not a regular file")), qPrintable(why));
        QVERIFY(!QFileInfo::exists(cfg + QStringLiteral("/mysetup.ini")));
        QCOMPARE(test::nodeKind(def), kind == "device" ? QStringLiteral("link") : kind);
    }

    void userFolderCannotBeMade()
    {
        QTemporaryDir tmp;
        QVERIFY(writeFile(tmp.path() + QStringLiteral("/blocker"), "a file, not a folder"));
        AppFolders f;
        f.base = tmp.path();
        f.user = tmp.path() + QStringLiteral("/blocker/vl6200");
        QString why;
        QVERIFY(!PrepareUserSettings(f, &why));
        QVERIFY2(why.contains(QLatin1String("blocker/vl6200")), qPrintable(why));
    }

    // Bindings are found in the user's ports/ and in the base folder's; the
    // user's wins, and a new binding goes to the user's folder.
    void portsInBothFolders()
    {
        QTemporaryDir tmp;
        const QString base = tmp.path() + QStringLiteral("/share");
        const QString user = tmp.path() + QStringLiteral("/cfg");
        QVERIFY(QDir().mkpath(base + QStringLiteral("/ports")));
        QVERIFY(QDir().mkpath(user + QStringLiteral("/ports")));
        QVERIFY(QFile::link(QStringLiteral("/dev/base3"), base + QStringLiteral("/ports/COM3")));
        QVERIFY(QFile::link(QStringLiteral("/dev/user3"), user + QStringLiteral("/ports/COM3")));
        QVERIFY(QFile::link(QStringLiteral("/dev/user4"), user + QStringLiteral("/ports/COM4")));

        QVERIFY(QFile::link(QStringLiteral("/dev/base6"), base + QStringLiteral("/ports/COM6")));
        QCOMPARE(PortDevice(3, base, user), QStringLiteral("/dev/user3"));
        QCOMPARE(PortDevice(6, base, user), QStringLiteral("/dev/base6"));
        QCOMPARE(PortDevice(4, base, user), QStringLiteral("/dev/user4"));
        QCOMPARE(PortDevice(4, base), QStringLiteral("/dev/ttyS3"));
        const QMap<int, QString> bound = PortBindings(base, user);
        QCOMPARE(bound.keys(), (QList<int>{3, 4, 6}));
        QCOMPARE(bound.value(3), QStringLiteral("/dev/user3"));

        QString why;
        QVERIFY2(BindPort(5, QStringLiteral("/dev/user5"), base, &why, user), qPrintable(why));
        QCOMPARE(QFileInfo(user + QStringLiteral("/ports/COM5")).symLinkTarget(), QStringLiteral("/dev/user5"));
        QVERIFY(!QFileInfo(base + QStringLiteral("/ports/COM5")).isSymLink());
    }
};

QTEST_GUILESS_MAIN(TestAppFolders)
#include "test_app_folders.moc"
