#include "link/PortDoctor.h"

#include "document/ModVerionMana.h"
#include "document/RadioDocument.h"
#include "document/Settings.h"
#include "link/SerialLink.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QSet>
#include <QtEndian>

#include <algorithm>

#include <sys/stat.h>

namespace vl {

// ---------------------------------------------------------------------------
// Probe

namespace {

// Records what the link says; a probe asks nothing, so every question is cancelled.
class ProbePrompt : public Prompt {
public:
    QStringList said;
    Answer ask(const PromptRequest &req) override
    {
        said << (req.detail.isEmpty() ? req.text : req.text + QLatin1Char(' ') + req.detail);
        return req.buttons == Buttons::OK ? Answer::OK : Answer::Cancel;
    }
    using Prompt::ask;
    QString openFileName(const QString &, const QString &, const QString &) override { return {}; }
    QString saveFileName(const QString &, const QString &, const QString &) override { return {}; }
};

} // namespace

ProbeResult ProbeRadio(const PortSettings &s)
{
    SerialLinkPort port;
    QtReplyTimer timer;
    RadioDocument doc;
    MemoryImage image;
    MessageQueue messages;
    ProbePrompt prompt;
    VersionList versions;
    Settings settings(s.baseFolder);
    settings.userFolder = s.userFolder;
    settings.ComPortNumber = s.ComPortNumber;
    settings.Handshaking = s.Handshaking;
    settings.StopBits = s.StopBits;
    LinkEngine link(port, timer, {doc, image, messages, prompt, versions, settings});
    link.devicePath = s.devicePath;

    ProbeResult r;
    QEventLoop loop;
    link.hooks.finished = [&](bool answered) {
        r.answered = answered;
        loop.quit();
    };
    r.opened = link.StartProbe(&r.openFailure);
    if (link.running()) loop.exec();
    if (r.answered) {
        r.model = link.RadioModel();
        r.firmware = link.DataVersionText();
    }
    r.messages = prompt.said;
    return r;
}

// ---------------------------------------------------------------------------
// Diagnosis

bool PortDiagnosis::ok() const
{
    return std::none_of(lines.begin(), lines.end(), [](const DiagnosisLine &l) { return l.severity == Severity::Problem; });
}

QString PortDiagnosis::text() const
{
    QStringList out;
    for (const DiagnosisLine &l : lines) {
        QString s = l.text;
        if (!l.remedy.isEmpty()) s += QStringLiteral("\n    ") + QString(l.remedy).replace(QLatin1Char('\n'), QStringLiteral("\n    "));
        out << s;
    }
    return out.join(QLatin1Char('\n'));
}

QList<Finding> PortDiagnosis::findings() const
{
    QList<Finding> out;
    for (const DiagnosisLine &l : lines) out << l.finding;
    return out;
}

QString DescribeAdapter(const SerialAdapter &a)
{
    QStringList parts;
    if (!a.description.isEmpty() && a.description != QLatin1String("n/a")) parts << a.description;
    if (!a.manufacturer.isEmpty()) parts << a.manufacturer;
    if (!a.serialNumber.isEmpty()) parts << QStringLiteral("serial ") + a.serialNumber;
    if (a.hasIds)
        parts << QStringLiteral("VID:PID %1:%2")
                     .arg(a.vendorId, 4, 16, QLatin1Char('0'))
                     .arg(a.productId, 4, 16, QLatin1Char('0'));
    return parts.join(QStringLiteral(", "));
}

namespace {

QString modeString(uint mode)
{
    QString s = S_ISCHR(mode) ? QStringLiteral("c") : S_ISDIR(mode) ? QStringLiteral("d") : S_ISREG(mode) ? QStringLiteral("-") : QStringLiteral("?");
    const char *rwx = "rwxrwxrwx";
    for (int i = 0; i < 9; ++i) s += (mode & (0400u >> i)) ? QLatin1Char(rwx[i]) : QLatin1Char('-');
    return s;
}

QString handshakingName(int h)
{
    switch (h) {
    case 0: return QStringLiteral("no handshaking");
    case 1: return QStringLiteral("XON/XOFF handshaking");
    case 2: return QStringLiteral("RTS/CTS handshaking");
    case 3: return QStringLiteral("RTS/CTS and XON/XOFF handshaking");
    default: return QStringLiteral("handshaking %1").arg(h);
    }
}

bool isService(const ProcessInfo &p, const char *name) { return p.name.compare(QLatin1String(name), Qt::CaseInsensitive) == 0; }

// A udev rule matching this adapter, or the device's kernel name when the
// adapter has no USB ids. device: the node with every link resolved, the
// name udev knows (a by-id or by-path link is not one).
QString udevMatch(const SerialAdapter *a, const QString &device)
{
    if (a && a->hasIds)
        return QStringLiteral("ATTRS{idVendor}==\"%1\", ATTRS{idProduct}==\"%2\"")
            .arg(a->vendorId, 4, 16, QLatin1Char('0'))
            .arg(a->productId, 4, 16, QLatin1Char('0'));
    return QStringLiteral("KERNEL==\"%1\"").arg(QFileInfo(device).fileName());
}

QString modemManagerRemedy(const SerialAdapter *a, const QString &device)
{
    return QStringLiteral("Tell it to leave the adapter alone: put the line\n"
                          "  %1, ENV{ID_MM_DEVICE_IGNORE}=\"1\"\n"
                          "into /etc/udev/rules.d/99-vl6200.rules, run sudo udevadm control --reload-rules and plug the "
                          "adapter in again. Without a modem on this computer: sudo apt remove modemmanager")
        .arg(udevMatch(a, device));
}

QString brlttyRemedy()
{
    return QStringLiteral("Without a braille display: sudo apt remove brltty, then plug the adapter in again. "
                          "With one: sudo systemctl mask brltty-udev.service keeps it from taking adapters.");
}

// The process number a lock file names: text (UUCP and Qt) or a 4-byte binary number.
qint64 lockOwner(const QByteArray &content)
{
    const QByteArray first = content.split('\n').value(0).trimmed();
    bool ok = false;
    const qint64 pid = first.toLongLong(&ok);
    if (ok && pid > 0) return pid;
    if (content.size() == 4) {
        const qint32 binary = qFromLittleEndian<qint32>(content.constData());
        if (binary > 0) return binary;
    }
    return 0;
}

bool isUsbSerialName(const QString &device)
{
    const QString name = QFileInfo(device).fileName();
    return name.startsWith(QLatin1String("ttyUSB")) || name.startsWith(QLatin1String("ttyACM"));
}

struct Diagnoser {
    Diagnoser(const PortSettings &settings, PortFacts &f) : s(settings), facts(f) {}
    const PortSettings &s;
    PortFacts &facts;
    PortDiagnosis d;
    QString device;     // as the number or --device names it
    QString shown;      // how the lines name the port
    DeviceNode node;
    QList<SerialAdapter> adapters;
    const SerialAdapter *adapter = nullptr; // the adapter behind the device, when the system lists it
    QList<ProcessInfo> procs;
    bool procsRead = false;

    void add(Finding f, Severity sev, const QString &text, const QString &remedy = {})
    {
        d.lines.append({f, sev, text, remedy});
    }
    const QList<ProcessInfo> &processes()
    {
        if (!procsRead) procs = facts.processes();
        procsRead = true;
        return procs;
    }
    const ProcessInfo *running(const char *name)
    {
        for (const ProcessInfo &p : processes())
            if (isService(p, name)) return &p;
        return nullptr;
    }
    QString kernelDevice() const { return node.canonicalPath.isEmpty() ? device : node.canonicalPath; }
    bool usbAdapter() const { return (adapter && adapter->hasIds) || isUsbSerialName(node.canonicalPath) || isUsbSerialName(device); }

    QString adapterList()
    {
        QStringList present;
        for (const SerialAdapter &a : adapters) {
            const int n = TablePortNumber(a.device);
            const QString what = DescribeAdapter(a);
            QString line = (n > 0 ? QStringLiteral("COM%1 ").arg(n) : QString()) + a.device;
            if (!what.isEmpty()) line += QStringLiteral(" (") + what + QLatin1Char(')');
            present << line;
        }
        if (present.isEmpty()) return QStringLiteral("No serial adapter is present now.");
        return QStringLiteral("Serial devices present now: ") + present.join(QStringLiteral("; ")) + QLatin1Char('.');
    }

    void portLine(const QString &binding)
    {
        const bool byHand = !s.devicePath.isEmpty();
        QString text = byHand ? device : binding.isEmpty() ? shown + QStringLiteral(" is ") + device
                                                          : shown + QStringLiteral(" is bound to ") + device + QStringLiteral(" (") + binding + QLatin1Char(')');
        const bool renamed = node.exists && !node.canonicalPath.isEmpty() && node.canonicalPath != device;
        if (renamed) text += (byHand ? QStringLiteral(" is ") : QStringLiteral(", now ")) + node.canonicalPath;
        const QString what = adapter ? DescribeAdapter(*adapter) : QString();
        if (byHand && !renamed && what.isEmpty()) return; // nothing to say beyond the path given
        text += what.isEmpty() ? QStringLiteral(".") : QStringLiteral(": ") + what + QLatin1Char('.');
        add(Finding::Port, Severity::Info, text);
    }

    void findAdapter()
    {
        for (const SerialAdapter &a : adapters) {
            if (a.device == device || a.byId == device || (!node.canonicalPath.isEmpty() && (a.device == node.canonicalPath
                                                                                            || facts.node(a.device).canonicalPath == node.canonicalPath))) {
                adapter = &a;
                return;
            }
        }
    }

    void missing(const QString &binding)
    {
        const QString text = binding.isEmpty()
            ? QStringLiteral("The device %1 does not exist.").arg(device)
            : QStringLiteral("%1 is bound to %2, which does not exist now: the adapter is unplugged or has another name.").arg(shown, device);
        add(Finding::Missing, Severity::Problem, text,
            QStringLiteral("Plug the adapter in, or choose the port it has now. ") + adapterList());
        if (running("brltty"))
            add(Finding::Service, Severity::Note,
                QStringLiteral("brltty (the braille display service) is running: it takes some USB serial adapters "
                               "(CH340, CP210x and others) as soon as they are plugged in, and their device vanishes."),
                brlttyRemedy());
    }

    bool permission()
    {
        if (facts.accessible(device)) return true;
        const UserAccount u = facts.user();
        const QString where = QStringLiteral("%1 (%2 %3 %4)").arg(device, modeString(node.mode), node.owner, node.group);
        const bool groupMay = (node.mode & 060) == 060;
        if (!groupMay) {
            add(Finding::Permission, Severity::Problem,
                QStringLiteral("No permission to open %1: only its owner %2 may.").arg(where, node.owner),
                QStringLiteral("Give the device to the dialout group: put the line\n"
                               "  SUBSYSTEM==\"tty\", %1, GROUP=\"dialout\", MODE=\"0660\"\n"
                               "into /etc/udev/rules.d/99-vl6200.rules, run sudo udevadm control --reload-rules and plug the "
                               "adapter in again; then make sure %2 is in dialout (sudo usermod -aG dialout %2, and log in again).")
                    .arg(udevMatch(adapter, kernelDevice()), u.name));
        } else if (!u.accountGroups.contains(node.group)) {
            add(Finding::Permission, Severity::Problem,
                QStringLiteral("No permission to open %1: only members of the group %2 may, and %3 is not one.")
                    .arg(where, node.group, u.name),
                QStringLiteral("Run  sudo usermod -aG %1 %2  and then log out and log in again: the membership counts only "
                               "from a new login.")
                    .arg(node.group, u.name));
        } else if (!u.sessionGroups.contains(node.group)) {
            add(Finding::Permission, Severity::Problem,
                QStringLiteral("No permission to open %1: %2 is a member of the group %3, but this login started before that.")
                    .arg(where, u.name, node.group),
                QStringLiteral("Log out and log in again (or restart the computer) so that the membership counts."));
        } else {
            add(Finding::Permission, Severity::Problem,
                QStringLiteral("No permission to open %1, although %2 is in its group %3.").arg(where, u.name, node.group),
                QStringLiteral("An access list or a security policy refuses it: getfacl %1 shows the access list.").arg(device));
        }
        return false;
    }

    // Holders and lock files; true when one of them was named.
    bool busy()
    {
        bool found = false;
        QSet<qint64> named;
        // Only a serial port is held against others; the program at the far
        // end of a pseudo-terminal keeps it open by design.
        const bool pty = (node.canonicalPath.isEmpty() ? device : node.canonicalPath).startsWith(QLatin1String("/dev/pts/"));
        for (const ProcessInfo &p : pty || !node.isTerminal ? QList<ProcessInfo>{} : processes()) {
            if (!p.openFiles.contains(node.canonicalPath) && !p.openFiles.contains(device)) continue;
            named.insert(p.pid);
            found = true;
            const QString who = QStringLiteral("%1 (process %2)").arg(p.name).arg(p.pid);
            if (isService(p, "ModemManager"))
                add(Finding::Holder, Severity::Problem,
                    QStringLiteral("%1 has %2 open: it opens serial adapters to look for modems.").arg(who, device),
                    modemManagerRemedy(adapter, kernelDevice()));
            else if (isService(p, "brltty"))
                add(Finding::Holder, Severity::Problem,
                    QStringLiteral("%1, the braille display service, has %2 open.").arg(who, device), brlttyRemedy());
            else
                add(Finding::Holder, Severity::Problem, QStringLiteral("%1 has %2 open.").arg(who, device),
                    QStringLiteral("Close that program (or end it: kill %1).").arg(p.pid));
        }
        const QString name = QFileInfo(node.canonicalPath.isEmpty() ? device : node.canonicalPath).fileName();
        for (const LockFile &l : facts.lockFiles(name)) {
            const qint64 pid = lockOwner(l.content);
            if (pid > 0 && named.contains(pid)) continue;
            const auto owner = std::find_if(processes().begin(), processes().end(), [pid](const ProcessInfo &p) { return p.pid == pid; });
            if (pid > 0 && owner != processes().end()) {
                found = true;
                add(Finding::LockFile, Severity::Problem,
                    QStringLiteral("The lock file %1 says %2 (process %3) uses the port.").arg(l.path, owner->name).arg(pid),
                    QStringLiteral("Close that program (or end it: kill %1).").arg(pid));
            } else if (pid > 0) {
                add(Finding::LockFile, Severity::Note,
                    QStringLiteral("The lock file %1 names process %2, which no longer runs.").arg(l.path).arg(pid),
                    QStringLiteral("Programs that honour lock files refuse the port while it is there: sudo rm %1").arg(l.path));
            } else {
                add(Finding::LockFile, Severity::Note, QStringLiteral("There is a lock file %1.").arg(l.path),
                    QStringLiteral("If no program uses the port, remove it: sudo rm %1").arg(l.path));
            }
        }
        return found;
    }

    // ModemManager and brltty take USB serial adapters for themselves; said
    // when they run and the port misbehaves without them being seen as holders.
    void services()
    {
        if (!usbAdapter()) return;
        for (const DiagnosisLine &l : d.lines)
            if (l.finding == Finding::Holder || l.finding == Finding::Service) return;
        if (const ProcessInfo *mm = running("ModemManager"))
            add(Finding::Service, Severity::Note,
                QStringLiteral("ModemManager is running (process %1): it opens USB serial adapters for a while after they "
                               "are plugged in to look for modems, and may hold or disturb this one.")
                    .arg(mm->pid),
                modemManagerRemedy(adapter, kernelDevice()));
        if (const ProcessInfo *brl = running("brltty"))
            add(Finding::Service, Severity::Note,
                QStringLiteral("brltty (the braille display service, process %1) is running: it takes some USB serial "
                               "adapters (CH340, CP210x and others) for itself.")
                    .arg(brl->pid),
                brlttyRemedy());
    }

    QString lineSettings() const
    {
        return s.lineSettings() + QStringLiteral(", ") + handshakingName(s.Handshaking);
    }

    void run(const RadioProbe &probe)
    {
        const QMap<int, QString> bindings = s.devicePath.isEmpty() ? PortBindings(s.baseFolder, s.userFolder) : QMap<int, QString>{};
        const QString binding = bindings.contains(s.ComPortNumber)
            ? QDir::toNativeSeparators(QStringLiteral("ports/COM%1").arg(s.ComPortNumber))
            : QString();
        device = s.devicePath.isEmpty() ? PortDevice(s.ComPortNumber, s.baseFolder, s.userFolder) : s.devicePath;
        shown = s.devicePath.isEmpty() ? QStringLiteral("COM%1").arg(s.ComPortNumber) : s.devicePath;
        d.device = device;
        if (device.isEmpty()) {
            add(Finding::NotAssigned, Severity::Problem, QStringLiteral("No device is assigned to %1.").arg(shown),
                QStringLiteral("Choose a listed port, or bind the number to a device with a link %1. ")
                        .arg(QDir::toNativeSeparators(PortsFolder(s.userFolder.isEmpty() ? s.baseFolder : s.userFolder) + QStringLiteral("/COM%1").arg(s.ComPortNumber)))
                    + adapterListNow());
            return;
        }
        node = facts.node(device);
        adapters = facts.adapters();
        findAdapter();
        portLine(binding);
        if (!node.exists) {
            missing(binding);
            return;
        }
        const bool mayOpen = permission();
        const bool held = busy();
        QString openFailure;
        if (mayOpen) {
            openFailure = facts.tryOpen(s);
            if (openFailure.isEmpty()) {
                add(Finding::Opened, Severity::Info, QStringLiteral("%1 opens (%2).").arg(shown, lineSettings()));
            } else if (!held) {
                add(Finding::OpenFailed, Severity::Problem, QStringLiteral("%1 does not open: %2").arg(shown, openFailure),
                    node.isTerminal ? QStringLiteral("A program this user cannot see may hold it: sudo fuser -v %1 names it.")
                                            .arg(node.canonicalPath.isEmpty() ? device : node.canonicalPath)
                                      : QStringLiteral("Choose a serial port (or bind the number to one)."));
            }
        }
        if (!mayOpen || !openFailure.isEmpty()) {
            services();
            return;
        }
        if (!probe) return;
        const ProbeResult r = probe(s);
        if (!r.opened) {
            add(Finding::OpenFailed, Severity::Problem, QStringLiteral("%1 does not open: %2").arg(shown, r.openFailure));
        } else if (r.answered) {
            add(Finding::Answered, Severity::Info, QStringLiteral("The radio answered: model %1, firmware %2.").arg(r.model, r.firmware));
            if (r.model != kAppModelCode)
                add(Finding::WrongModel, Severity::Problem,
                    QStringLiteral("This program is for the model %1, not %2.").arg(kAppModelCode, r.model),
                    QStringLiteral("Use the programming software made for the %1.").arg(r.model));
        } else {
            add(Finding::NoAnswer, Severity::Problem,
                QStringLiteral("No answer: check the cable, that the radio is switched on and in programming mode, and the "
                               "stop bits/handshaking setting."),
                QStringLiteral("The port was opened with %1 (StopBit and Handshaking in the settings file).").arg(lineSettings())
                    + (r.messages.isEmpty() ? QString() : QLatin1Char(' ') + r.messages.join(QLatin1Char(' '))));
            services();
        }
    }

    QString adapterListNow()
    {
        adapters = facts.adapters();
        return adapterList();
    }
};

} // namespace

PortDiagnosis DiagnosePort(const PortSettings &settings, PortFacts &facts, const RadioProbe &probe)
{
    Diagnoser d(settings, facts);
    d.run(probe);
    return d.d;
}

// ---------------------------------------------------------------------------
// Listing and binding

QList<PortListing> ListPorts(const QString &baseFolder, PortFacts &facts, const QString &userFolder)
{
    QMap<int, PortListing> out;
    const QList<SerialAdapter> adapters = facts.adapters();
    QMap<QString, int> byCanonical; // canonical device -> index in adapters
    for (int i = 0; i < adapters.size(); ++i) {
        const SerialAdapter &a = adapters[i];
        const QString canonical = facts.node(a.device).canonicalPath;
        byCanonical.insert(canonical.isEmpty() ? a.device : canonical, i);
        const int n = TablePortNumber(a.device);
        if (n > 0) out.insert(n, {n, a.device, false, true, true, a});
    }
    const QMap<int, QString> bindings = PortBindings(baseFolder, userFolder);
    for (auto it = bindings.begin(); it != bindings.end(); ++it) {
        PortListing p{it.key(), it.value(), true, false, false, {}};
        const DeviceNode node = facts.node(p.device);
        p.present = node.exists;
        const int i = node.exists ? byCanonical.value(node.canonicalPath, -1) : -1;
        if (i >= 0) {
            p.listed = true;
            p.adapter = adapters[i];
        }
        out.insert(p.number, p);
    }
    return out.values();
}

bool BindPort(int number, const QString &target, const QString &baseFolder, QString *reason, const QString &userFolder)
{
    auto fail = [&](const QString &why) {
        if (reason) *reason = why;
        return false;
    };
    if (number < 1 || number > 999) return fail(QStringLiteral("COM%1 cannot be bound.").arg(number));
    if (target.isEmpty()) return fail(QStringLiteral("Nothing to bind COM%1 to.").arg(number));
    const QString folder = PortsFolder(userFolder.isEmpty() ? baseFolder : userFolder);
    if (!QDir().mkpath(folder)) return fail(QStringLiteral("Cannot create the folder %1.").arg(QDir::toNativeSeparators(folder)));
    const QString link = folder + QStringLiteral("/COM%1").arg(number);
    const QFileInfo existing(link);
    if (existing.isSymLink() || existing.exists()) {
        if (!existing.isSymLink() && !existing.isFile())
            return fail(QStringLiteral("%1 is in the way; remove it first.").arg(QDir::toNativeSeparators(link)));
        if (!QFile::remove(link)) return fail(QStringLiteral("Cannot replace %1.").arg(QDir::toNativeSeparators(link)));
    }
    if (!QFile::link(target, link))
        return fail(QStringLiteral("Cannot create the link %1 (is the folder writable?).").arg(QDir::toNativeSeparators(link)));
    return true;
}

} // namespace vl
