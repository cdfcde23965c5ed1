#pragma once
// A private base folder with the radio simulator bound as port 5 through
// ports/, and the command-line tool run against it.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace vl::test {

inline QString stageBin() { return qEnvironmentVariable("VL_STAGE_DIR") + "/bin"; }

struct SimFixture {
    QTemporaryDir dir;
    QProcess sim;
    QString simErrors; // the simulator's stderr, once stopped

    SimFixture()
    {
        QDir().mkpath(dir.filePath("ports"));
        QFile::copy(qEnvironmentVariable("VL_SOURCE_DIR") + "/resources/Version.ini", dir.filePath("Version.ini"));
    }
    ~SimFixture()
    {
        if (sim.state() != QProcess::NotRunning) {
            sim.terminate();
            sim.waitForFinished(5000);
        }
    }
    QString path(const QString &name) const { return dir.filePath(name); }
    // false when it did not come up.
    bool startSim(QStringList args)
    {
        args << "--link" << dir.filePath("ports/COM5");
        sim.start(stageBin() + "/vl6200-radio-sim", args);
        return sim.waitForStarted(5000) && sim.waitForReadyRead(5000) && sim.readLine().startsWith("/dev/");
    }
    // The simulator's exit code (-1: it did not end normally); its stderr in simErrors.
    int stopSim()
    {
        sim.terminate();
        if (!sim.waitForFinished(5000)) {
            sim.kill();
            sim.waitForFinished();
        }
        simErrors = QString::fromUtf8(sim.readAllStandardError());
        return sim.exitStatus() == QProcess::NormalExit ? sim.exitCode() : -1;
    }
    // Runs the command-line tool on port 5; its exit code, stderr in `err`.
    int cli(QStringList args, QString *err = nullptr)
    {
        QProcess p;
        args << "--port" << "5" << "--base-folder" << dir.path() << "--yes";
        p.start(stageBin() + "/vl6200-cli", args);
        if (!p.waitForFinished(60000)) {
            p.kill();
            p.waitForFinished();
            return -1;
        }
        if (err) *err = QString::fromUtf8(p.readAllStandardError());
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    }
};

} // namespace vl::test
