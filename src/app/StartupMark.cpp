#include "app/StartupMark.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QWidget>
#include <QWindow>

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace vl {

namespace {

qint64 MonotonicNs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return qint64(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

// Launch time handed over by the benchmark; 0 when there is none.
qint64 LaunchNs()
{
    bool ok = false;
    const qint64 v = qEnvironmentVariable("VL_STARTUP_MARK").toLongLong(&ok);
    return ok && v > 0 ? v : 0;
}

double MsSinceLaunch() { return double(MonotonicNs() - LaunchNs()) / 1e6; }

class FirstFrameMark : public QObject {
public:
    FirstFrameMark(QWidget &window) : QObject(&window), window_(window) {}

    bool eventFilter(QObject *watched, QEvent *e) override
    {
        if (!armed_ && e->type() == QEvent::Expose && watched == window_.windowHandle() &&
            window_.windowHandle()->isExposed()) {
            armed_ = true;
            // The expose handler paints and flushes the frame; the mark follows it.
            QMetaObject::invokeMethod(this, [] {
                std::printf("startup-mark ms=%.2f rss_kb=%ld\n", MsSinceLaunch(), ResidentKb());
                std::fflush(stdout);
                std::_Exit(0);
            }, Qt::QueuedConnection);
        }
        return false;
    }

private:
    QWidget &window_;
    bool armed_ = false;
};

} // namespace

long ResidentKb()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
}

void InstallStartupMark(QWidget &mainWindow)
{
    if (LaunchNs() == 0 || !QCoreApplication::instance()) return;
    QCoreApplication::instance()->installEventFilter(new FirstFrameMark(mainWindow));
}

void StartupTrace(const char *step)
{
    static const bool on = qEnvironmentVariableIsSet("VL_STARTUP_TRACE");
    if (!on) return;
    std::fprintf(stderr, "startup %9.2f ms  %s  rss_kb=%ld\n", MsSinceLaunch(), step, ResidentKb());
}

} // namespace vl
