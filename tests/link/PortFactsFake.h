#pragma once
// System facts for the port diagnosis, fed by the test.

#include "link/PortFacts.h"

#include <QMap>

namespace vl::test {

class FakePortFacts : public PortFacts {
public:
    QList<SerialAdapter> adapterList;
    QMap<QString, DeviceNode> nodes; // by path; a path not here does not exist
    QStringList accessiblePaths;
    UserAccount account;
    QList<ProcessInfo> processList;
    QList<LockFile> locks; // returned for any device name
    QString openFailure;   // what tryOpen says
    QStringList opened;    // devices tryOpen was asked for

    QList<SerialAdapter> adapters() override { return adapterList; }
    DeviceNode node(const QString &path) override { return nodes.value(path); }
    bool accessible(const QString &path) override { return accessiblePaths.contains(path); }
    UserAccount user() override { return account; }
    QList<ProcessInfo> processes() override { return processList; }
    QList<LockFile> lockFiles(const QString &) override { return locks; }
    QString tryOpen(const PortSettings &s) override
    {
        opened << (s.devicePath.isEmpty() ? QStringLiteral("COM%1").arg(s.ComPortNumber) : s.devicePath);
        return openFailure;
    }
};

} // namespace vl::test
