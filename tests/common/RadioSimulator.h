#pragma once
// The staged radio simulator (vl6200-radio-sim) on a pseudo-terminal, for
// every test that talks to a radio over a real port. It ends with the test.

#include <QProcess>
#include <QString>
#include <QStringList>

namespace vl::test {

inline QString stageBin() { return qEnvironmentVariable("VL_STAGE_DIR") + QStringLiteral("/bin"); }

struct RadioSimulator {
    QProcess process;
    QString device; // the pseudo-terminal, once started
    QString errors; // what it said on stderr, once stopped

    RadioSimulator() = default;
    RadioSimulator(const RadioSimulator &) = delete;
    RadioSimulator &operator=(const RadioSimulator &) = delete;
    ~RadioSimulator() { stop(); }

    // Stops one already running first. link: where the simulator binds its
    // device (ports/COM<n> of a base folder), empty for none. false when it
    // did not come up (then stop() gives its exit code and errors).
    bool start(const QStringList &args, const QString &link = {})
    {
        stop();
        device.clear();
        errors.clear();
        process.start(stageBin() + QStringLiteral("/vl6200-radio-sim"),
                      link.isEmpty() ? args : args + QStringList{QStringLiteral("--link"), link});
        if (!process.waitForStarted(5000) || !process.waitForReadyRead(5000)) return false;
        device = QString::fromLatin1(process.readLine()).trimmed();
        return device.startsWith(QStringLiteral("/dev/"));
    }

    // The exit code (-1: it did not end normally or could not start); the memory
    // given with --save is on disk once this returns.
    int stop()
    {
        if (process.state() != QProcess::NotRunning) {
            process.terminate();
            if (!process.waitForFinished(5000)) {
                process.kill();
                process.waitForFinished();
            }
        }
        errors += QString::fromUtf8(process.readAllStandardError());
        if (process.exitStatus() != QProcess::NormalExit || process.error() == QProcess::FailedToStart) return -1;
        return process.exitCode();
    }
};

} // namespace vl::test
