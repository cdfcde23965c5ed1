#pragma once
// What the system says about serial ports, users and processes, behind one
// small interface: the port diagnosis and the port listing read the world only
// through it, so that tests feed it.

#include "link/ModComm.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace vl {

// A serial device the system lists, with what the USB adapter says of itself.
struct SerialAdapter {
    QString device;       // /dev/ttyUSB0
    QString description;  // "FT232R USB UART"
    QString manufacturer; // "FTDI"
    QString serialNumber;
    bool hasIds = false;  // a USB adapter: vendorId and productId are known
    quint16 vendorId = 0;
    quint16 productId = 0;
    QString byId;         // its stable /dev/serial/by-id/... name, empty when there is none
    bool operator==(const SerialAdapter &) const = default;
};

struct DeviceNode {
    bool exists = false;
    bool isCharDevice = false;
    QString canonicalPath; // every link resolved
    uint mode = 0;         // st_mode: type and permission bits
    QString owner;         // user name (or number) of the owner
    QString group;         // group name (or number) of the group
    bool isTerminal = false; // a serial port or other terminal
};

struct UserAccount {
    QString name;
    bool root = false;
    QStringList sessionGroups; // the groups this process runs with
    QStringList accountGroups; // the groups the account belongs to now (what a new login gets)
};

struct ProcessInfo {
    qint64 pid = 0;
    QString name;            // /proc/<pid>/comm
    bool filesVisible = false; // its open files could be read
    QStringList openFiles;   // what its file descriptors point at
};

struct LockFile {
    QString path;      // /var/lock/LCK..ttyUSB0
    QByteArray content;
};

class PortFacts {
public:
    virtual ~PortFacts() = default;
    virtual QList<SerialAdapter> adapters() = 0;
    virtual DeviceNode node(const QString &path) = 0;
    // This process may open the device for reading and writing.
    virtual bool accessible(const QString &path) = 0;
    virtual UserAccount user() = 0;
    // Every process but this one.
    virtual QList<ProcessInfo> processes() = 0;
    // The UUCP-style lock files (LCK..<name>) of a device name such as ttyUSB0.
    virtual QList<LockFile> lockFiles(const QString &deviceName) = 0;
    // Opens the port as the link would and closes it again; empty when it
    // opened, otherwise why not.
    virtual QString tryOpen(const PortSettings &settings) = 0;
};

// The running system: QSerialPortInfo, /dev/serial/by-id, stat, the user
// database, /proc and the lock folders.
class SystemPortFacts : public PortFacts {
public:
    QList<SerialAdapter> adapters() override;
    DeviceNode node(const QString &path) override;
    bool accessible(const QString &path) override;
    UserAccount user() override;
    QList<ProcessInfo> processes() override;
    QList<LockFile> lockFiles(const QString &deviceName) override;
    QString tryOpen(const PortSettings &settings) override;
};

} // namespace vl
