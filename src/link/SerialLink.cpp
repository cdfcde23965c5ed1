#include "link/SerialLink.h"

#include <QDir>
#include <QFileInfo>
#include <QSerialPortInfo>
#include <QMap>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace vl {

namespace {

struct TableRange {
    int first;          // first port number
    const char *prefix; // device prefix, numbered from 0
};
constexpr TableRange kTable[] = {{1, "/dev/ttyS"}, {33, "/dev/ttyUSB"}, {65, "/dev/ttyACM"}};
constexpr int kRangeLength = 32;

QString bindingPath(int number, const QString &baseFolder)
{
    return PortsFolder(baseFolder) + QStringLiteral("/COM") + QString::number(number);
}

} // namespace

QString PortsFolder(const QString &baseFolder) { return baseFolder + QStringLiteral("/ports"); }

QString TablePortDevice(int number)
{
    for (const TableRange &r : kTable)
        if (number >= r.first && number < r.first + kRangeLength)
            return QString::fromLatin1(r.prefix) + QString::number(number - r.first);
    return {};
}

int TablePortNumber(const QString &devicePath)
{
    for (const TableRange &r : kTable) {
        const QString prefix = QString::fromLatin1(r.prefix);
        if (!devicePath.startsWith(prefix)) continue;
        bool ok = false;
        const int n = devicePath.mid(prefix.size()).toInt(&ok);
        if (ok && n >= 0 && n < kRangeLength && devicePath.mid(prefix.size()) == QString::number(n))
            return r.first + n;
    }
    return 0;
}

QString PortDevice(int number, const QString &baseFolder, const QString &userFolder)
{
    for (const QString &folder : {userFolder, baseFolder}) {
        if (folder.isEmpty()) continue;
        const QFileInfo binding(bindingPath(number, folder));
        if (binding.isSymLink()) return binding.symLinkTarget();
        if (binding.exists()) return binding.absoluteFilePath();
    }
    return TablePortDevice(number);
}

QList<AvailablePort> ListAvailablePorts(const QString &baseFolder, const QString &userFolder)
{
    QMap<int, AvailablePort> ports;
    for (const QSerialPortInfo &info : QSerialPortInfo::availablePorts()) {
        const int n = TablePortNumber(info.systemLocation());
        if (n > 0) ports.insert(n, {n, info.systemLocation(), info.description()});
    }
    const QMap<int, QString> bound = PortBindings(baseFolder, userFolder);
    for (auto it = bound.begin(); it != bound.end(); ++it)
        if (QFileInfo::exists(it.value())) ports.insert(it.key(), {it.key(), it.value(), QStringLiteral("bound")});
    return ports.values();
}

QMap<int, QString> PortBindings(const QString &baseFolder, const QString &userFolder)
{
    QMap<int, QString> out;
    for (const QString &folder : {userFolder, baseFolder}) {
        if (folder.isEmpty()) continue;
        const QDir dir(PortsFolder(folder));
        for (const QFileInfo &fi : dir.entryInfoList({QStringLiteral("COM*")}, QDir::System | QDir::Files | QDir::NoDotAndDotDot)) {
            bool ok = false;
            const int n = fi.fileName().mid(3).toInt(&ok);
            if (!ok || n < 1 || fi.fileName().mid(3) != QString::number(n) || out.contains(n)) continue;
            out.insert(n, fi.isSymLink() ? fi.symLinkTarget() : fi.absoluteFilePath());
        }
    }
    return out;
}

// ---------------------------------------------------------------------------

bool IsTerminalDevice(const QString &path)
{
    struct stat st {};
    const QByteArray p = QFile::encodeName(path);
    if (::stat(p.constData(), &st) != 0 || !S_ISCHR(st.st_mode)) return false;
    const int fd = ::open(p.constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return true; // busy or locked, not known to be something else
    const bool tty = ::isatty(fd) == 1;
    ::close(fd);
    return tty;
}

SerialLinkPort::SerialLinkPort(QObject *parent, SerialFlagsIo *flagsIo)
    : QObject(parent), lowLatency_(flagsIo ? *flagsIo : kernelFlags_)
{
    connect(&port_, &QSerialPort::readyRead, this, [this] {
        if (onReceive) onReceive();
    });
    connect(&port_, &QSerialPort::errorOccurred, this, &SerialLinkPort::handleError);
}

SerialLinkPort::~SerialLinkPort() { close(); }

bool SerialLinkPort::open(const PortSettings &s, QString *reason)
{
    auto fail = [&](const QString &why) {
        lowLatency_.restore();
        if (port_.isOpen()) port_.close();
        if (reason) *reason = why;
        return false;
    };
    close();

    const QString device = s.devicePath.isEmpty() ? PortDevice(s.ComPortNumber, s.baseFolder, s.userFolder) : s.devicePath;
    if (device.isEmpty())
        return fail(QStringLiteral("No device is assigned to port number %1.").arg(s.ComPortNumber));
    if (!QFileInfo::exists(device)) return fail(QStringLiteral("No such device: %1").arg(device));
    QSerialPort::StopBits stopBits;
    if (s.StopBits == 1) stopBits = QSerialPort::OneStop;
    else if (s.StopBits == 2) stopBits = QSerialPort::TwoStop;
    else return fail(QStringLiteral("Unsupported line settings \"%1\".").arg(s.lineSettings()));
    if (s.Handshaking < 0 || s.Handshaking > 3)
        return fail(QStringLiteral("Unsupported handshaking %1.").arg(s.Handshaking));

    const QString target = QFileInfo(device).canonicalFilePath();
    port_.setPortName(target);
    if (!port_.open(QIODevice::ReadWrite)) {
        // The port keeps only the device's base name: ask about the full path.
        const QByteArray path = QFile::encodeName(target);
        if (::access(path.constData(), R_OK | W_OK) != 0 && errno == EACCES)
            return fail(QStringLiteral("Permission denied: %1. The user must be a member of the dialout group "
                                       "(sudo usermod -aG dialout $USER) and log in again.")
                            .arg(device));
        if (port_.error() == QSerialPort::DeviceNotFoundError)
            return fail(QStringLiteral("No such device: %1").arg(device));
        if (!IsTerminalDevice(target)) return fail(QStringLiteral("%1 is not a serial port.").arg(device));
        return fail(QStringLiteral("The device %1 is busy or cannot be used (%2).").arg(device, port_.errorString()));
    }
    static const QSerialPort::FlowControl flows[] = {QSerialPort::NoFlowControl, QSerialPort::SoftwareControl,
                                                     QSerialPort::HardwareControl, QSerialPort::HardwareControl};
    const bool configured = port_.setBaudRate(9600) && port_.setDataBits(QSerialPort::Data8)
        && port_.setParity(QSerialPort::NoParity) && port_.setStopBits(stopBits)
        && port_.setFlowControl(flows[s.Handshaking]);
    if (!configured) return fail(QStringLiteral("Cannot configure %1 (%2).").arg(device, port_.errorString()));
    if (s.Handshaking == 3) {
        // RTS/CTS and XON/XOFF together: QSerialPort offers one or the other.
        termios tio{};
        const int fd = int(port_.handle());
        if (::tcgetattr(fd, &tio) != 0) return fail(QStringLiteral("Cannot configure %1.").arg(device));
        tio.c_iflag |= IXON | IXOFF;
        if (::tcsetattr(fd, TCSANOW, &tio) != 0) return fail(QStringLiteral("Cannot configure %1.").arg(device));
    }
    lowLatency_.request(int(port_.handle())); // a port without the request is used as it is
    port_.clear();
    port_.clearError();
    return true;
}

void SerialLinkPort::close()
{
    lowLatency_.restore();
    if (port_.isOpen()) port_.close();
}

bool SerialLinkPort::isOpen() const { return port_.isOpen(); }

void SerialLinkPort::clearBuffers()
{
    if (port_.isOpen()) port_.clear(QSerialPort::AllDirections);
}

bool SerialLinkPort::write(const QByteArray &bytes)
{
    if (!port_.isOpen() || port_.write(bytes) != bytes.size()) return false;
    port_.flush(); // hand the frame to the driver now, not on the next event-loop turn
    return true;
}

qint64 SerialLinkPort::bytesAvailable() const { return port_.isOpen() ? port_.bytesAvailable() : 0; }

QByteArray SerialLinkPort::readAll() { return port_.isOpen() ? port_.readAll() : QByteArray(); }

void SerialLinkPort::handleError(QSerialPort::SerialPortError error)
{
    // Only failures of an open port matter here; open() reports its own.
    if (!port_.isOpen()) return;
    switch (error) {
    case QSerialPort::NoError:
    case QSerialPort::TimeoutError:
    case QSerialPort::OpenError:
    case QSerialPort::UnsupportedOperationError:
        return;
    default:
        break;
    }
    const QString why = port_.errorString();
    port_.clearError();
    if (onError) onError(why);
}

// ---------------------------------------------------------------------------

QtReplyTimer::QtReplyTimer(QObject *parent) : QObject(parent)
{
    timer_.setSingleShot(true);
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, [this] {
        if (onExpired) onExpired();
    });
}

void QtReplyTimer::start(int milliseconds) { timer_.start(milliseconds); }

void QtReplyTimer::stop() { timer_.stop(); }

} // namespace vl
