#pragma once
// The link's port and reply timer on QSerialPort and QTimer, and the mapping
// between port numbers (ComPortNumber) and device paths.
//
// Port numbers map to devices by a fixed table:
//   COM1..32  -> /dev/ttyS0..31
//   COM33..64 -> /dev/ttyUSB0..31
//   COM65..96 -> /dev/ttyACM0..31
// A symlink <base folder>/ports/COM<n> binds number n to whatever it points
// at (any device, a pseudo-terminal, ...) and overrides the table. Where the
// user has a folder of their own (installed program), its ports/ is searched
// first, so the user's own bindings win.
// userFolder below: that folder, or empty.

#include "link/LowLatency.h"
#include "link/ModComm.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QSerialPort>
#include <QTimer>

namespace vl {

QString PortsFolder(const QString &baseFolder); // <base>/ports
// The fixed table only; empty for a number outside 1..96.
QString TablePortDevice(int number);
// 0 when the device is not in the table.
int TablePortNumber(const QString &devicePath);
// The binding in ports/ when there is one, otherwise the table.
QString PortDevice(int number, const QString &baseFolder, const QString &userFolder = {});
// A character device that is a terminal (true too when it cannot be opened to tell).
bool IsTerminalDevice(const QString &path);

// The numbers bound in ports/ and what each link names (absolute), whether
// that exists or not.
QMap<int, QString> PortBindings(const QString &baseFolder, const QString &userFolder = {});

struct AvailablePort {
    int number = 0;
    QString devicePath;
    QString description; // "bound" for a ports/ binding, otherwise the system's description
};
// Ports the system lists (mapped back through the table) plus every number
// bound in ports/; sorted by number, a binding wins over the table.
QList<AvailablePort> ListAvailablePorts(const QString &baseFolder, const QString &userFolder = {});

class SerialLinkPort : public QObject, public LinkPort {
    Q_OBJECT
public:
    // flagsIo: the driver requests for low latency (tests pass a fake; null: the kernel's).
    explicit SerialLinkPort(QObject *parent = nullptr, SerialFlagsIo *flagsIo = nullptr);
    ~SerialLinkPort() override;

    bool open(const PortSettings &settings, QString *reason) override;
    void close() override;
    bool isOpen() const override;
    void clearBuffers() override;
    bool write(const QByteArray &bytes) override;
    qint64 bytesAvailable() const override;
    QByteArray readAll() override;

private:
    void handleError(QSerialPort::SerialPortError error);
    QSerialPort port_;
    KernelSerialFlagsIo kernelFlags_;
    LowLatencyRequest lowLatency_;
};

class QtReplyTimer : public QObject, public ReplyTimer {
    Q_OBJECT
public:
    explicit QtReplyTimer(QObject *parent = nullptr);
    void start(int milliseconds) override;
    void stop() override;

private:
    QTimer timer_;
};

} // namespace vl
