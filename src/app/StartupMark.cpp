#include "app/StartupMark.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QPixmap>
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

// Watches for the window's first expose; the expose handler paints and
// flushes the frame, and the work queued here follows it.
class AfterFirstFrame : public QObject {
public:
    AfterFirstFrame(QWidget &window, std::function<void()> work)
        : QObject(&window), window_(window), work_(std::move(work))
    {
    }

    bool eventFilter(QObject *watched, QEvent *e) override
    {
        if (e->type() == QEvent::Expose && watched == window_.windowHandle() && window_.windowHandle()->isExposed()) {
            QCoreApplication::instance()->removeEventFilter(this);
            QMetaObject::invokeMethod(this, [this] {
                const auto work = std::move(work_);
                deleteLater();
                work();
            }, Qt::QueuedConnection);
        }
        return false;
    }

private:
    QWidget &window_;
    std::function<void()> work_;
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

void RunAfterFirstFrame(QWidget &window, std::function<void()> work)
{
    if (!QCoreApplication::instance()) return;
    QCoreApplication::instance()->installEventFilter(new AfterFirstFrame(window, std::move(work)));
}

void InstallStartupMark(QWidget &mainWindow)
{
    if (LaunchNs() == 0) return;
    RunAfterFirstFrame(mainWindow, [&mainWindow] {
        if (const QByteArray to = qgetenv("VL_STARTUP_SMAPS"); !to.isEmpty()) {
            QFile in(QStringLiteral("/proc/self/smaps")), out(QString::fromLocal8Bit(to));
            if (in.open(QIODevice::ReadOnly) && out.open(QIODevice::WriteOnly)) out.write(in.readAll());
        }
        // The frame as drawn, also where no screen can be photographed (offscreen, under an emulator).
        if (const QByteArray shot = qgetenv("VL_STARTUP_SHOT"); !shot.isEmpty()) mainWindow.grab().save(QString::fromLocal8Bit(shot));
        std::printf("startup-mark ms=%.2f rss_kb=%ld size=%dx%d\n", MsSinceLaunch(), ResidentKb(),
                    mainWindow.width(), mainWindow.height());
        std::fflush(stdout);
        std::_Exit(0);
    });
}

void StartupTrace(const char *step)
{
    static const bool on = qEnvironmentVariableIsSet("VL_STARTUP_TRACE");
    if (!on) return;
    std::fprintf(stderr, "startup %9.2f ms  %s  rss_kb=%ld\n", MsSinceLaunch(), step, ResidentKb());
}

} // namespace vl
