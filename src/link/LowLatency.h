#pragma once
// Most radio cables are USB-serial adapters whose driver holds received bytes
// back for up to 16 ms; with one reply per 16-byte block that timer alone can
// add half a minute to a transfer. The link asks the driver for low latency
// while it holds the port (ASYNC_LOW_LATENCY, which drivers such as ftdi_sio
// turn into a 1 ms timer) and puts the flag back on close. Ports that do not
// know the request (pseudo-terminals, built-in UARTs) are used as they are.

#include <QString>

namespace vl {

// The two driver requests, behind a seam for the tests.
class SerialFlagsIo {
public:
    virtual ~SerialFlagsIo() = default;
    virtual bool getFlags(int fd, int &flags) = 0;
    virtual bool setFlags(int fd, int flags) = 0;
};

// TIOCGSERIAL / TIOCSSERIAL on the real device.
class KernelSerialFlagsIo : public SerialFlagsIo {
public:
    bool getFlags(int fd, int &flags) override;
    bool setFlags(int fd, int flags) override;
};

class LowLatencyRequest {
public:
    explicit LowLatencyRequest(SerialFlagsIo &io) : io_(io) {}
    // Sets the low-latency flag of fd; false when the driver does not take it.
    bool request(int fd);
    // Puts back the flags the port had (only when request changed them).
    void restore();
    bool active() const { return changed_; }

private:
    SerialFlagsIo &io_;
    int fd_ = -1;
    int oldFlags_ = 0;
    bool changed_ = false;
};

// The adapter's latency timer in ms as its driver reports it (sysfs), or -1
// where there is none (not a USB adapter, or a driver without the setting).
int AdapterLatencyTimerMs(const QString &devicePath, const QString &sysRoot = QStringLiteral("/sys"));

} // namespace vl
