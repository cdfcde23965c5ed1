// Port numbers and devices, bindings in ports/, and why a port does not open.

#include "link/SerialLink.h"

#include <QTemporaryDir>
#include <QtTest>

#include <fcntl.h>
#include <linux/serial.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <stdlib.h>
#include <unistd.h>

using namespace vl;

namespace {
// A pseudo-terminal for the test's lifetime; device() is its far end.
struct Pty {
    int master = posix_openpt(O_RDWR | O_NOCTTY);
    Pty()
    {
        if (master >= 0) {
            grantpt(master);
            unlockpt(master);
        }
    }
    ~Pty()
    {
        if (master >= 0) ::close(master);
    }
    QString device() const { return master >= 0 ? QString::fromLatin1(ptsname(master)) : QString(); }
};
} // namespace

class TestSerialLink : public QObject {
    Q_OBJECT
private slots:
    void table_data();
    void table();
    void bindingOverridesTableAndIsListed();
    void openFailureReasons();
    void permissionDeniedNamesTheDialoutGroup();
    void lowLatencyWhileOpen_data();
    void lowLatencyWhileOpen();
    void adapterLatencyTimer();
};

void TestSerialLink::table_data()
{
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("device");
    QTest::newRow("COM1") << 1 << "/dev/ttyS0";
    QTest::newRow("COM32") << 32 << "/dev/ttyS31";
    QTest::newRow("COM33") << 33 << "/dev/ttyUSB0";
    QTest::newRow("COM64") << 64 << "/dev/ttyUSB31";
    QTest::newRow("COM65") << 65 << "/dev/ttyACM0";
    QTest::newRow("COM96") << 96 << "/dev/ttyACM31";
    QTest::newRow("COM97") << 97 << "";
    QTest::newRow("COM0") << 0 << "";
}

void TestSerialLink::table()
{
    QFETCH(int, number);
    QFETCH(QString, device);
    QCOMPARE(TablePortDevice(number), device);
    if (!device.isEmpty()) QCOMPARE(TablePortNumber(device), number);
}

void TestSerialLink::bindingOverridesTableAndIsListed()
{
    QCOMPARE(TablePortNumber("/dev/ttyUSB32"), 0);
    QCOMPARE(TablePortNumber("/dev/ttyS01"), 0);
    QCOMPARE(TablePortNumber("/dev/ttyUSB"), 0);

    Pty pty;
    QVERIFY(!pty.device().isEmpty());
    QTemporaryDir base;
    QVERIFY(QDir().mkpath(PortsFolder(base.path())));
    QVERIFY(QFile::link(pty.device(), PortsFolder(base.path()) + "/COM3"));
    QVERIFY(QFile::link("/dev/does-not-exist", PortsFolder(base.path()) + "/COM4"));
    QVERIFY(QFile::link(pty.device(), PortsFolder(base.path()) + "/COMX"));

    QCOMPARE(PortDevice(3, base.path()), pty.device());
    QCOMPARE(PortDevice(2, base.path()), QStringLiteral("/dev/ttyS1"));
    const QList<AvailablePort> ports = ListAvailablePorts(base.path());
    const auto bound = std::find_if(ports.begin(), ports.end(), [](const AvailablePort &p) { return p.number == 3; });
    QVERIFY(bound != ports.end());
    QCOMPARE(bound->devicePath, pty.device());
    for (const AvailablePort &p : ports) QVERIFY(p.number >= 1 && p.number != 4); // dangling binding left out
}

void TestSerialLink::openFailureReasons()
{
    Pty pty;
    SerialLinkPort port;
    PortSettings s;
    QString reason;
    s.devicePath = "/dev/does-not-exist";
    QVERIFY(!port.open(s, &reason));
    QVERIFY2(reason.startsWith("No such device"), qPrintable(reason));

    s.devicePath = pty.device();
    s.StopBits = 0;
    QVERIFY(!port.open(s, &reason));
    QVERIFY2(reason.contains("9600,N,8,0"), qPrintable(reason));

    s.StopBits = 2;
    s.Handshaking = 3;
    QVERIFY2(port.open(s, &reason), qPrintable(reason));
    QVERIFY(port.isOpen());

    SerialLinkPort second;
    QVERIFY(!second.open(s, &reason));
    QVERIFY2(reason.contains("busy"), qPrintable(reason));
    port.close();
    QVERIFY(!port.isOpen());

    // Devices that are no serial port at all.
    QTemporaryDir dir;
    QVERIFY(QFile(dir.filePath("plain")).open(QIODevice::WriteOnly));
    for (const QString &device : {QStringLiteral("/dev/null"), dir.filePath("plain")}) {
        s.devicePath = device;
        QVERIFY(!second.open(s, &reason));
        QVERIFY2(reason == device + " is not a serial port.", qPrintable(reason));
    }
}

// A port the user may not open says how to get access, whoever runs the test:
// as root the check runs in a child that has dropped to an unprivileged user.
void TestSerialLink::permissionDeniedNamesTheDialoutGroup()
{
    Pty pty;
    QVERIFY(::chmod(QFile::encodeName(pty.device()).constData(), 0) == 0);
    int fds[2];
    QVERIFY(::pipe(fds) == 0);
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(fds[0]);
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(2);
        SerialLinkPort port;
        PortSettings s;
        s.devicePath = pty.device();
        QString reason;
        port.open(s, &reason);
        const QByteArray out = reason.toUtf8();
        const bool written = ::write(fds[1], out.constData(), size_t(out.size())) == out.size();
        ::_exit(written ? 0 : 1);
    }
    ::close(fds[1]);
    QByteArray said;
    char buf[512];
    for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;) said.append(buf, n);
    ::close(fds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    QCOMPARE(WEXITSTATUS(status), 0);
    QVERIFY2(said.startsWith("Permission denied: " + QFile::encodeName(pty.device())), said.constData());
    QVERIFY(said.contains("dialout"));
}

namespace {
// The driver's serial flags, as a USB adapter's or a port without them.
struct FakeFlags : SerialFlagsIo {
    bool supported = true;
    int flags = 0x10;
    QList<int> set; // every value written
    bool getFlags(int, int &f) override { return supported && (f = flags, true); }
    bool setFlags(int, int f) override
    {
        if (!supported) return false;
        set << f;
        flags = f;
        return true;
    }
};
} // namespace

// Low latency is asked for while the port is open and the driver's flags come
// back on close; a port that does not know the request still opens.
void TestSerialLink::lowLatencyWhileOpen_data()
{
    QTest::addColumn<bool>("supported");
    QTest::addColumn<int>("before");
    QTest::addColumn<QList<int>>("written");
    QTest::newRow("adapter") << true << 0x10 << QList<int>{int(0x10 | ASYNC_LOW_LATENCY), 0x10};
    QTest::newRow("already low latency") << true << int(0x10 | ASYNC_LOW_LATENCY) << QList<int>{};
    QTest::newRow("not supported") << false << 0x10 << QList<int>{};
}
void TestSerialLink::lowLatencyWhileOpen()
{
    QFETCH(bool, supported);
    QFETCH(int, before);
    QFETCH(QList<int>, written);
    Pty pty;
    FakeFlags io;
    io.supported = supported;
    io.flags = before;
    SerialLinkPort port(nullptr, &io);
    PortSettings s;
    s.devicePath = pty.device();
    QString reason;
    QVERIFY2(port.open(s, &reason), qPrintable(reason));
    QCOMPARE(io.set, written.mid(0, 1));
    port.close();
    QCOMPARE(io.set, written);
    QCOMPARE(io.flags, before);
}

void TestSerialLink::adapterLatencyTimer()
{
    QTemporaryDir dir;
    const QString device = dir.filePath("ttyUSB3");
    QVERIFY(QFile(device).open(QIODevice::WriteOnly));
    QCOMPARE(AdapterLatencyTimerMs(device, dir.path()), -1);
    QVERIFY(QDir().mkpath(dir.filePath("class/tty/ttyUSB3/device")));
    QFile t(dir.filePath("class/tty/ttyUSB3/device/latency_timer"));
    QVERIFY(t.open(QIODevice::WriteOnly) && t.write("16\n") == 3);
    t.close();
    QCOMPARE(AdapterLatencyTimerMs(device, dir.path()), 16);
}

QTEST_GUILESS_MAIN(TestSerialLink)
#include "test_serial_link.moc"
