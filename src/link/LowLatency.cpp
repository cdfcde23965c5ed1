#include "link/LowLatency.h"

#include <QFile>
#include <QFileInfo>

#include <linux/serial.h>
#include <sys/ioctl.h>

namespace vl {

bool KernelSerialFlagsIo::getFlags(int fd, int &flags)
{
    serial_struct ss{};
    if (::ioctl(fd, TIOCGSERIAL, &ss) != 0) return false;
    flags = ss.flags;
    return true;
}

bool KernelSerialFlagsIo::setFlags(int fd, int flags)
{
    serial_struct ss{};
    if (::ioctl(fd, TIOCGSERIAL, &ss) != 0) return false;
    ss.flags = flags;
    return ::ioctl(fd, TIOCSSERIAL, &ss) == 0;
}

bool LowLatencyRequest::request(int fd)
{
    restore();
    int flags = 0;
    if (fd < 0 || !io_.getFlags(fd, flags)) return false;
    if (flags & ASYNC_LOW_LATENCY) return true; // already so: nothing to put back
    if (!io_.setFlags(fd, flags | ASYNC_LOW_LATENCY)) return false;
    fd_ = fd;
    oldFlags_ = flags;
    changed_ = true;
    return true;
}

void LowLatencyRequest::restore()
{
    if (!changed_) return;
    io_.setFlags(fd_, oldFlags_);
    changed_ = false;
    fd_ = -1;
}

int AdapterLatencyTimerMs(const QString &devicePath, const QString &sysRoot)
{
    const QString name = QFileInfo(QFileInfo(devicePath).canonicalFilePath()).fileName();
    if (name.isEmpty()) return -1;
    QFile f(sysRoot + QStringLiteral("/class/tty/") + name + QStringLiteral("/device/latency_timer"));
    if (!f.open(QIODevice::ReadOnly)) return -1;
    bool ok = false;
    const int ms = f.readAll().trimmed().toInt(&ok);
    return ok ? ms : -1;
}

} // namespace vl
