// ports / doctor: which adapter is behind each port number, and why a port
// does not work.
#include "Commands.h"

#include "link/PortDoctor.h"
#include "link/SerialLink.h"

#include <QCoreApplication>
#include <cstdio>

namespace vlcli {

int cmdPorts(const QStringList &args)
{
    QString base;
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == "--base-folder" && i + 1 < args.size()) {
            base = args[++i];
        } else if (args[i] == "--help" || args[i] == "-h") {
            return help("ports");
        } else {
            return badArgument("ports", args[i]);
        }
    }
    const vl::AppFolders folders = ProgramFolders(base);
    vl::SystemPortFacts facts;
    const QList<vl::PortListing> ports = vl::ListPorts(folders.base, facts, folders.user);
    if (ports.isEmpty()) {
        std::fputs("No serial port found.\n", stderr);
        return 0;
    }
    for (const vl::PortListing &p : ports) {
        QString head = QStringLiteral("COM%1").arg(p.number).leftJustified(7) + p.device;
        if (p.bound)
            head += QStringLiteral("  [bound in ports/COM%1%2]")
                        .arg(p.number)
                        .arg(p.present ? QString() : QStringLiteral(", device missing"));
        std::printf("%s\n", qPrintable(head));
        if (!p.listed) continue;
        QString what = vl::DescribeAdapter(p.adapter);
        if (p.adapter.device != p.device) what += (what.isEmpty() ? "" : " ") + QStringLiteral("(%1)").arg(p.adapter.device);
        if (!what.isEmpty()) std::printf("       %s\n", qPrintable(what));
        if (!p.adapter.byId.isEmpty() && p.adapter.byId != p.device)
            std::printf("       stable name: %s\n", qPrintable(p.adapter.byId));
    }
    return 0;
}

int cmdDoctor(const QStringList &args)
{
    int port = 0;
    QString device, base;
    bool probe = false;
    for (int i = 0; i < args.size(); ++i) {
        const QString &a = args[i];
        bool ok = true;
        if (a == "--port" && i + 1 < args.size()) {
            port = args[++i].toInt(&ok);
            ok = ok && port >= 1;
        } else if (a == "--device" && i + 1 < args.size()) {
            device = args[++i];
        } else if (a == "--base-folder" && i + 1 < args.size()) {
            base = args[++i];
        } else if (a == "--probe") {
            probe = true;
        } else if (a == "--help" || a == "-h") {
            return help("doctor");
        } else {
            ok = false;
        }
        if (!ok) return badArgument("doctor", a);
    }
    if (port > 0 && !device.isEmpty()) return usage("doctor", QStringLiteral("give --port or --device, not both"));
    const vl::AppFolders folders = ProgramFolders(base);
    const vl::Settings settings = ProgramSettings(folders);
    vl::PortSettings s;
    s.ComPortNumber = port > 0 ? port : settings.ComPortNumber;
    s.Handshaking = settings.Handshaking;
    s.StopBits = settings.StopBits;
    s.baseFolder = folders.base;
    s.userFolder = folders.user;
    s.devicePath = device;

    vl::SystemPortFacts facts;
    const vl::PortDiagnosis d = vl::DiagnosePort(s, facts, probe ? vl::RadioProbe(vl::ProbeRadio) : vl::RadioProbe());
    std::printf("%s\n", qPrintable(d.text()));
    return d.ok() ? 0 : 1;
}

} // namespace vlcli
