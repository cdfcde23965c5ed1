// The port diagnosis from fed system facts, the link's probe (by hand and
// against the radio simulator on a pseudo-terminal), bindings that follow a
// renamed device link, and the doctor and ports commands.

#include "LinkFakes.h"
#include "PortFactsFake.h"
#include "common/RadioSimulator.h"
#include "common/ScriptedPrompt.h"
#include "common/TestIo.h"
#include "link/PortDoctor.h"
#include "link/SerialLink.h"

#include <QTemporaryDir>
#include <QtTest>

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>

using namespace vl;
using namespace vl::test;

namespace {

QString findingName(Finding f)
{
    switch (f) {
    case Finding::Port: return "Port";
    case Finding::NotAssigned: return "NotAssigned";
    case Finding::Missing: return "Missing";
    case Finding::Permission: return "Permission";
    case Finding::Holder: return "Holder";
    case Finding::LockFile: return "LockFile";
    case Finding::Service: return "Service";
    case Finding::OpenFailed: return "OpenFailed";
    case Finding::Opened: return "Opened";
    case Finding::Answered: return "Answered";
    case Finding::WrongModel: return "WrongModel";
    case Finding::NoAnswer: return "NoAnswer";
    }
    return "?";
}

QStringList findingNames(const PortDiagnosis &d)
{
    QStringList out;
    for (Finding f : d.findings()) out << findingName(f);
    return out;
}

SerialAdapter ftdi(const QString &device)
{
    SerialAdapter a;
    a.device = device;
    a.description = "FT232R USB UART";
    a.manufacturer = "FTDI";
    a.serialNumber = "A50285BI";
    a.hasIds = true;
    a.vendorId = 0x0403;
    a.productId = 0x6001;
    a.byId = "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0";
    return a;
}

// Engine and fakes for the probe by hand.
struct ProbeRig : LinkParts {
    FakePort port;
    FakeTimer timer;
    ScriptedRadio radio;
    LinkEngine engine{port, timer, context()};
    QList<bool> finished;
    ProbeRig()
    {
        engine.hooks.finished = [this](bool ok) { finished << ok; };
    }
};

} // namespace

class TestPortDoctor : public QObject {
    Q_OBJECT
private slots:
    void diagnosis_data();
    void diagnosis();
    void unassignedNumberAndMissingBinding();
    void probeByHand_data();
    void probeByHand();
    void probeAgainstSimulator_data();
    void probeAgainstSimulator();
    void boundNumberFollowsRenamedDeviceLink();
    void udevRuleNamesTheKernelDevice();
    void listingMarksBindingsAndIdentity();
    void doctorAndPortsCommands();
    void openFilesAreReadWithoutFollowingThem();
};

// Every stat of a path in this process is seen here first: a stat of a
// /proc/<pid>/fd entry follows it to the file, which on a stuck network or
// FUSE mount never returns.
namespace {
// Watched only around the call under test: a child being started shares
// this memory for a moment and must find nothing to do here.
bool g_watching = false;
QStringList g_statted;
void noteStat(const char *path)
{
    if (g_watching && path && std::strstr(path, "/fd/")) g_statted << QString::fromLocal8Bit(path);
}
template <class F> F realFunction(const char *name) { return reinterpret_cast<F>(::dlsym(RTLD_NEXT, name)); }
} // namespace
extern "C" {
int statx(int dirfd, const char *path, int flags, unsigned mask, struct statx *buf)
{
    if (!(flags & AT_SYMLINK_NOFOLLOW)) noteStat(path);
    static const auto real = realFunction<int (*)(int, const char *, int, unsigned, struct statx *)>("statx");
    return real(dirfd, path, flags, mask, buf);
}
}

// COM33 is /dev/ttyUSB0 by the table. Processes are "pid:name:open file"
// (an empty file: its open files are not visible).
void TestPortDoctor::diagnosis_data()
{
    QTest::addColumn<bool>("exists");
    QTest::addColumn<uint>("mode");
    QTest::addColumn<bool>("accessible");
    QTest::addColumn<QStringList>("accountGroups");
    QTest::addColumn<QStringList>("sessionGroups");
    QTest::addColumn<QStringList>("processes");
    QTest::addColumn<QByteArray>("lock");
    QTest::addColumn<QString>("openFailure");
    QTest::addColumn<QStringList>("findings");
    QTest::addColumn<QStringList>("phrases");

    const uint dialout = S_IFCHR | 0660;
    const QStringList alice{"alice"}, aliceDialout{"alice", "dialout"};
    const QString busy = "The device /dev/ttyUSB0 is busy or cannot be used (Permission error while locking the device).";

    QTest::newRow("device missing: the adapters present are named")
        << false << 0u << false << alice << alice << QStringList{} << QByteArray() << QString()
        << QStringList{"Port", "Missing"}
        << QStringList{"The device /dev/ttyUSB0 does not exist.",
                       "Serial devices present now: COM34 /dev/ttyUSB1 (FT232R USB UART, FTDI, serial A50285BI, VID:PID 0403:6001)."};
    QTest::newRow("device missing while brltty runs")
        << false << 0u << false << alice << alice << QStringList{"611:brltty:"} << QByteArray() << QString()
        << QStringList{"Port", "Missing", "Service"}
        << QStringList{"brltty (the braille display service) is running", "sudo apt remove brltty"};
    QTest::newRow("no permission, not in the group")
        << true << dialout << false << alice << alice << QStringList{} << QByteArray() << QString()
        << QStringList{"Port", "Permission"}
        << QStringList{"No permission to open /dev/ttyUSB0 (crw-rw---- root dialout): only members of the group dialout "
                       "may, and alice is not one.",
                       "sudo usermod -aG dialout alice", "log out and log in again"};
    QTest::newRow("no permission, member since this login")
        << true << dialout << false << aliceDialout << alice << QStringList{} << QByteArray() << QString()
        << QStringList{"Port", "Permission"}
        << QStringList{"alice is a member of the group dialout, but this login started before that.", "Log out and log in again"};
    QTest::newRow("no permission, only the owner may")
        << true << uint(S_IFCHR | 0600) << false << aliceDialout << aliceDialout << QStringList{} << QByteArray() << QString()
        << QStringList{"Port", "Permission"}
        << QStringList{"(crw------- root dialout): only its owner root may.",
                       "ATTRS{idVendor}==\"0403\", ATTRS{idProduct}==\"6001\", GROUP=\"dialout\", MODE=\"0660\""};
    QTest::newRow("held by a program")
        << true << dialout << true << aliceDialout << aliceDialout << QStringList{"4242:minicom:/dev/ttyUSB0", "77:bash:/dev/pts/1"}
        << QByteArray() << busy << QStringList{"Port", "Holder"}
        << QStringList{"minicom (process 4242) has /dev/ttyUSB0 open.", "kill 4242"};
    QTest::newRow("held by ModemManager")
        << true << dialout << true << aliceDialout << aliceDialout << QStringList{"700:ModemManager:/dev/ttyUSB0"}
        << QByteArray() << busy << QStringList{"Port", "Holder"}
        << QStringList{"ModemManager (process 700) has /dev/ttyUSB0 open",
                       "ATTRS{idVendor}==\"0403\", ATTRS{idProduct}==\"6001\", ENV{ID_MM_DEVICE_IGNORE}=\"1\"",
                       "sudo apt remove modemmanager"};
    QTest::newRow("lock file of a running program")
        << true << dialout << true << aliceDialout << aliceDialout << QStringList{"4242:minicom:"}
        << QByteArray("      4242\n") << busy << QStringList{"Port", "LockFile"}
        << QStringList{"The lock file /var/lock/LCK..ttyUSB0 says minicom (process 4242) uses the port."};
    QTest::newRow("lock file of a program that has ended")
        << true << dialout << true << aliceDialout << aliceDialout << QStringList{} << QByteArray("999\nminicom\nhost\n")
        << QString() << QStringList{"Port", "LockFile", "Opened"}
        << QStringList{"names process 999, which no longer runs", "sudo rm /var/lock/LCK..ttyUSB0",
                       "COM33 opens (9600,N,8,1, no handshaking)."};
    QTest::newRow("ModemManager running, holder unseen")
        << true << dialout << true << aliceDialout << aliceDialout << QStringList{"700:ModemManager:"} << QByteArray()
        << busy << QStringList{"Port", "OpenFailed", "Service"}
        << QStringList{"COM33 does not open: " + busy, "sudo fuser -v /dev/ttyUSB0", "ModemManager is running (process 700)",
                       "ENV{ID_MM_DEVICE_IGNORE}=\"1\""};
    QTest::newRow("ModemManager running, the port opens")
        << true << dialout << true << aliceDialout << aliceDialout << QStringList{"700:ModemManager:"} << QByteArray()
        << QString() << QStringList{"Port", "Opened"} << QStringList{"COM33 is /dev/ttyUSB0: FT232R USB UART"};
}

void TestPortDoctor::diagnosis()
{
    QFETCH(bool, exists);
    QFETCH(uint, mode);
    QFETCH(bool, accessible);
    QFETCH(QStringList, accountGroups);
    QFETCH(QStringList, sessionGroups);
    QFETCH(QStringList, processes);
    QFETCH(QByteArray, lock);
    QFETCH(QString, openFailure);

    FakePortFacts facts;
    facts.adapterList = {ftdi(exists ? "/dev/ttyUSB0" : "/dev/ttyUSB1")};
    const QString present = exists ? "/dev/ttyUSB0" : "/dev/ttyUSB1";
    facts.nodes[present] = {true, true, present, mode ? mode : uint(S_IFCHR | 0660), "root", "dialout", true};
    if (accessible) facts.accessiblePaths << "/dev/ttyUSB0";
    facts.account = {"alice", false, sessionGroups, accountGroups};
    for (const QString &p : processes) {
        const QStringList f = p.split(':');
        facts.processList.append({f[0].toLongLong(), f[1], !f[2].isEmpty(), f[2].isEmpty() ? QStringList{} : QStringList{f[2]}});
    }
    if (!lock.isEmpty()) facts.locks = {{"/var/lock/LCK..ttyUSB0", lock}};
    facts.openFailure = openFailure;

    PortSettings s;
    s.ComPortNumber = 33;
    const PortDiagnosis d = DiagnosePort(s, facts);
    QTEST(findingNames(d), "findings");
    const QString text = d.text();
    QFETCH(QStringList, phrases);
    for (const QString &p : phrases) QVERIFY2(text.contains(p), qPrintable(text));
    const bool expectOk = openFailure.isEmpty() && exists && accessible;
    QCOMPARE(d.ok(), expectOk);
    // Opening is tried only where the user may open the device.
    QCOMPARE(facts.opened.size(), exists && accessible ? 1 : 0);
}

// A device given by a link (/dev/serial/by-id/...) on an adapter without USB
// ids: udev's KERNEL is the device's own name, never the link's.
void TestPortDoctor::udevRuleNamesTheKernelDevice()
{
    FakePortFacts facts;
    SerialAdapter plain;
    plain.device = "/dev/ttyS4";
    facts.adapterList = {plain};
    const QString link = "/dev/serial/by-path/pci-0000:00:16.3";
    facts.nodes[link] = {true, true, "/dev/ttyS4", uint(S_IFCHR | 0600), "root", "dialout", true};
    facts.nodes["/dev/ttyS4"] = facts.nodes[link];
    facts.account = {"alice", false, {"alice", "dialout"}, {"alice", "dialout"}};
    PortSettings s;
    s.devicePath = link;
    const QString text = DiagnosePort(s, facts).text();
    QVERIFY2(text.contains("SUBSYSTEM==\"tty\", KERNEL==\"ttyS4\", GROUP=\"dialout\""), qPrintable(text));
    QVERIFY2(!text.contains("KERNEL==\"pci-"), qPrintable(text));
}

void TestPortDoctor::unassignedNumberAndMissingBinding()
{
    FakePortFacts facts;
    PortSettings s;
    s.ComPortNumber = 200;
    PortDiagnosis d = DiagnosePort(s, facts);
    QCOMPARE(findingNames(d), QStringList{"NotAssigned"});
    QVERIFY2(d.text().startsWith("No device is assigned to COM200."), qPrintable(d.text()));
    QVERIFY(d.text().contains("No serial adapter is present now."));

    QTemporaryDir base;
    QVERIFY(QDir().mkpath(base.filePath("ports")));
    const QString byId = "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0";
    QVERIFY(QFile::link(byId, base.filePath("ports/COM5")));
    s.ComPortNumber = 5;
    s.baseFolder = base.path();
    d = DiagnosePort(s, facts);
    QCOMPARE(findingNames(d), (QStringList{"Port", "Missing"}));
    QVERIFY2(d.text().contains("COM5 is bound to " + byId + ", which does not exist now"), qPrintable(d.text()));

    // A device that is no serial port: the programs that have it open are no holders.
    facts.nodes["/dev/null"] = {true, true, "/dev/null", S_IFCHR | 0666, "root", "root", false};
    facts.accessiblePaths << "/dev/null";
    facts.processList = {{77, "bash", true, {"/dev/null"}}};
    facts.openFailure = "/dev/null is not a serial port.";
    s.devicePath = "/dev/null";
    d = DiagnosePort(s, facts);
    QCOMPARE(findingNames(d), QStringList{"OpenFailed"});
    QCOMPARE(d.text(), QStringLiteral("/dev/null does not open: /dev/null is not a serial port.\n"
                                      "    Choose a serial port (or bind the number to one)."));
}

void TestPortDoctor::probeByHand_data()
{
    QTest::addColumn<int>("silentHandshakes");
    QTest::addColumn<int>("silentIdentities");
    QTest::addColumn<QByteArray>("model");
    QTest::addColumn<bool>("ackEnd");
    QTest::addColumn<QByteArrayList>("frames");
    QTest::addColumn<bool>("answered");
    const QByteArray id(1, '\x02');
    QTest::newRow("answers") << 0 << 0 << QByteArray("ZM6200") << true << QByteArrayList{"PROGRAM", id, "END"} << true;
    QTest::newRow("answers on the second handshake")
        << 1 << 0 << QByteArray("ZM6200") << true << QByteArrayList{"PROGRAM", "PROGRAM", id, "END"} << true;
    QTest::newRow("END unanswered") << 0 << 0 << QByteArray("ZM6200") << false << QByteArrayList{"PROGRAM", id, "END"} << true;
    // Asked twice: a name that is not ours is believed once the radio repeats it.
    QTest::newRow("wrong model: said, not judged")
        << 0 << 0 << QByteArray("XY1234") << true << QByteArrayList{"PROGRAM", id, id, "END"} << true;
    QTest::newRow("silent") << 9 << 0 << QByteArray("ZM6200") << true << QByteArrayList{"PROGRAM", "PROGRAM"} << false;
    QTest::newRow("no identity") << 0 << 9 << QByteArray("ZM6200") << true << QByteArrayList{"PROGRAM", id, id} << false;
}

// The probe writes the handshake, the identity request and END, nothing
// else, and asks nothing, whatever the radio does.
void TestPortDoctor::probeByHand()
{
    QFETCH(int, silentHandshakes);
    QFETCH(int, silentIdentities);
    QFETCH(QByteArray, model);
    QFETCH(bool, ackEnd);
    ProbeRig r;
    r.radio.silentHandshakes = silentHandshakes;
    r.radio.silentIdentities = silentIdentities;
    r.radio.model = model;
    r.radio.ackEnd = ackEnd;
    const RadioDocument before = r.doc;
    QVERIFY(r.engine.StartProbe());
    r.radio.run(r.port, r.timer, [&] { return r.engine.running(); });
    QVERIFY(!r.engine.running());
    QVERIFY(!r.port.isOpen());
    QTEST(r.port.written, "frames");
    QFETCH(bool, answered);
    QCOMPARE(r.finished, QList<bool>{answered});
    if (answered) {
        QCOMPARE(r.engine.RadioModel(), QString::fromLatin1(model));
        QCOMPARE(r.engine.DataVersionText(), QStringLiteral("V200"));
    }
    QVERIFY(r.prompt.asked.isEmpty());
    QCOMPARE(r.messages.count(), 0);
    QVERIFY(r.radio.readAddresses.isEmpty() && r.radio.writeAddresses.isEmpty());
    QCOMPARE(r.doc.DocumentPath, before.DocumentPath);
}

void TestPortDoctor::probeAgainstSimulator_data()
{
    QTest::addColumn<QStringList>("simArgs");
    QTest::addColumn<QStringList>("findings");
    QTest::addColumn<QString>("phrase");
    QTest::newRow("answers") << QStringList{} << QStringList{"Opened", "Answered"}
                             << "The radio answered: model ZM6200, firmware V200.";
    QTest::newRow("silent") << QStringList{"--silent-handshakes", "9"} << QStringList{"Opened", "NoAnswer"}
                            << "No answer: check the cable, that the radio is switched on and in programming mode, and the "
                               "stop bits/handshaking setting.\n    The port was opened with 9600,N,8,2, RTS/CTS handshaking";
    QTest::newRow("wrong model") << QStringList{"--model", "XY1234", "--firmware", "V310"}
                                 << QStringList{"Opened", "Answered", "WrongModel"}
                                 << "The radio answered: model XY1234, firmware V310.\n"
                                    "This program is for the model ZM6200, not XY1234.";
}

// The whole diagnosis on the running system, with the simulator as the radio:
// it must end with the probe's verdict and leave the radio's memory as it was.
void TestPortDoctor::probeAgainstSimulator()
{
    QFETCH(QStringList, simArgs);
    QTemporaryDir dir;
    QByteArray memory(kImageSize, '\0');
    for (int i = 0; i < kImageSize; ++i) memory[i] = char(i * 13 + 5);
    QFile raw(dir.filePath("radio.raw"));
    QVERIFY(raw.open(QIODevice::WriteOnly) && raw.write(memory) == kImageSize);
    raw.close();
    RadioSimulator sim;
    QVERIFY(sim.start(simArgs + QStringList{"--image", dir.filePath("radio.raw"), "--save", dir.filePath("after.raw")}));

    PortSettings s;
    s.devicePath = sim.device;
    s.StopBits = 2;
    s.Handshaking = 2;
    SystemPortFacts facts;
    const PortDiagnosis d = DiagnosePort(s, facts, ProbeRadio);
    QTEST(findingNames(d), "findings");
    QFETCH(QString, phrase);
    QVERIFY2(d.text().contains(phrase), qPrintable(d.text()));
    sim.stop();
    const QByteArray after = readFile(dir.filePath("after.raw"));
    QCOMPARE(after.size(), kImageSize);
    QVERIFY(after == memory);
}

// Which processes hold a port is learnt from the links in /proc/<pid>/fd,
// read as links: none of them is followed.
void TestPortDoctor::openFilesAreReadWithoutFollowingThem()
{
    QTemporaryDir dir;
    QVERIFY(writeFile(dir.filePath("held"), "x"));
    QProcess holder; // a process with a file open
    holder.start("/bin/sh", {"-c", "exec 7<\"$0\"; echo open; read line", dir.filePath("held")});
    QVERIFY(holder.waitForStarted(10000) && holder.waitForReadyRead(10000));
    const qint64 pid = holder.processId();
    SystemPortFacts facts;
    g_statted.clear();
    g_watching = true;
    const QList<ProcessInfo> found = facts.processes();
    g_watching = false;
    holder.write("\n");
    holder.waitForFinished(10000);
    const bool seen = std::any_of(found.begin(), found.end(), [&](const ProcessInfo &p) {
        return p.pid == pid && p.openFiles.contains(dir.filePath("held"));
    });
    QVERIFY(seen);
    QVERIFY2(g_statted.isEmpty(), qPrintable(g_statted.mid(0, 5).join(' ')));
}

// A number bound to an adapter's stable name reaches the adapter under
// whatever device name it has now.
void TestPortDoctor::boundNumberFollowsRenamedDeviceLink()
{
    QTemporaryDir base;
    QVERIFY(QDir().mkpath(base.filePath("by-id")));
    const QString stable = base.filePath("by-id/usb-radio-cable");
    QString why;
    QVERIFY2(BindPort(5, stable, base.path(), &why), qPrintable(why));
    QCOMPARE(QFileInfo(base.filePath("ports/COM5")).symLinkTarget(), stable);
    QCOMPARE(PortDevice(5, base.path()), stable);

    PortSettings s;
    s.ComPortNumber = 5;
    s.baseFolder = base.path();
    RadioSimulator sim;
    QVERIFY(sim.start({}, stable));
    ProbeResult r = ProbeRadio(s);
    QVERIFY2(r.answered, qPrintable(r.openFailure));
    QCOMPARE(r.firmware, QStringLiteral("V200"));
    // The adapter comes back under another device name (started while the
    // first still holds its own), and its stable link moves with it.
    RadioSimulator again;
    QVERIFY(again.start({"--firmware", "V300"}));
    QVERIFY(again.device != sim.device);
    sim.stop(); // takes its link away
    QVERIFY(QFile::link(again.device, stable));
    r = ProbeRadio(s);
    QVERIFY2(r.answered, qPrintable(r.openFailure));
    QCOMPARE(r.firmware, QStringLiteral("V300"));

    // Binding again replaces the link; a number out of range or an empty target is refused.
    QVERIFY(BindPort(5, again.device, base.path(), &why));
    QCOMPARE(PortDevice(5, base.path()), again.device);
    QVERIFY(!BindPort(0, stable, base.path(), &why));
    QVERIFY(!BindPort(6, QString(), base.path(), &why));
    QVERIFY(!QFileInfo::exists(base.filePath("ports/COM6")));
}

void TestPortDoctor::listingMarksBindingsAndIdentity()
{
    QTemporaryDir base;
    QVERIFY(QDir().mkpath(base.filePath("ports")));
    const SerialAdapter a = ftdi("/dev/ttyUSB0");
    QVERIFY(QFile::link(a.byId, base.filePath("ports/COM5")));
    QVERIFY(QFile::link("/dev/ttyUSB7", base.filePath("ports/COM6")));
    FakePortFacts facts;
    facts.adapterList = {a, {"/dev/ttyS0", "n/a", "", "", false, 0, 0, ""}, {"/dev/ttyUSB40", "", "", "", false, 0, 0, ""}};
    facts.nodes["/dev/ttyUSB0"] = {true, true, "/dev/ttyUSB0", S_IFCHR | 0660, "root", "dialout"};
    facts.nodes[a.byId] = facts.nodes["/dev/ttyUSB0"];

    const QList<PortListing> ports = ListPorts(base.path(), facts);
    QStringList got;
    for (const PortListing &p : ports)
        got << QStringLiteral("%1 %2 bound=%3 present=%4 [%5]")
                   .arg(p.number)
                   .arg(p.device)
                   .arg(p.bound)
                   .arg(p.present)
                   .arg(p.listed ? DescribeAdapter(p.adapter) : "-");
    QCOMPARE(got, (QStringList{"1 /dev/ttyS0 bound=0 present=1 []",
                               "5 " + a.byId + " bound=1 present=1 [FT232R USB UART, FTDI, serial A50285BI, VID:PID 0403:6001]",
                               "6 /dev/ttyUSB7 bound=1 present=0 [-]",
                               "33 /dev/ttyUSB0 bound=0 present=1 [FT232R USB UART, FTDI, serial A50285BI, VID:PID 0403:6001]"}));
}

void TestPortDoctor::doctorAndPortsCommands()
{
    QTemporaryDir base;
    QVERIFY(QDir().mkpath(base.filePath("ports")));
    QVERIFY(QFile::link("/dev/does-not-exist", base.filePath("ports/COM6")));
    RadioSimulator sim;
    QVERIFY(sim.start({}, base.filePath("ports/COM5")));
    auto cli = [&](const QStringList &args, QString *out) {
        const Run r = run(cliPath(), args + QStringList{"--base-folder", base.path()});
        *out = QString::fromUtf8(r.out);
        return r.code;
    };
    QString out;
    QCOMPARE(cli({"doctor", "--port", "5", "--probe"}, &out), 0);
    QVERIFY2(out.contains("COM5 is bound to " + sim.device + " (ports/COM5).\nCOM5 opens (9600,N,8,1, no handshaking).\n"
                          "The radio answered: model ZM6200, firmware V200."),
             qPrintable(out));
    QCOMPARE(cli({"doctor", "--port", "6"}, &out), 1);
    QVERIFY2(out.contains("COM6 is bound to /dev/does-not-exist, which does not exist now"), qPrintable(out));
    QCOMPARE(cli({"doctor", "--port", "5", "--device", sim.device}, &out), 2);

    QCOMPARE(cli({"ports"}, &out), 0);
    QVERIFY2(out.contains("COM5   " + sim.device + "  [bound in ports/COM5]\n"), qPrintable(out));
    QVERIFY2(out.contains("COM6   /dev/does-not-exist  [bound in ports/COM6, device missing]\n"), qPrintable(out));
}

QTEST_GUILESS_MAIN(TestPortDoctor)
#include "test_port_doctor.moc"
