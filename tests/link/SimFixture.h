#pragma once
// A private base folder with the radio simulator bound as port 5 through
// ports/, and the command-line tool run against it; its backups stay in the
// folder.

#include "common/RadioSimulator.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace vl::test {

struct SimFixture {
    QTemporaryDir dir;
    RadioSimulator sim;
    QString simErrors; // the simulator's stderr, once stopped
    QString lastOut;   // stdout of the last cli()

    SimFixture()
    {
        QDir().mkpath(dir.filePath("ports"));
        QFile::copy(qEnvironmentVariable("VL_SOURCE_DIR") + "/resources/Version.ini", dir.filePath("Version.ini"));
    }
    QString path(const QString &name) const { return dir.filePath(name); }
    QString backups() const { return dir.filePath("data/vl6200/backups"); }
    // false when it did not come up.
    bool startSim(const QStringList &args) { return sim.start(args, dir.filePath("ports/COM5")); }
    // The simulator's exit code (-1: it did not end normally); its stderr in simErrors.
    int stopSim()
    {
        const int rc = sim.stop();
        simErrors = sim.errors;
        return rc;
    }
    // Runs the command-line tool on port 5; its exit code, stderr in `err`.
    int cli(QStringList args, QString *err = nullptr)
    {
        QProcess p;
        args << "--port" << "5" << "--base-folder" << dir.path() << "--yes";
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("XDG_DATA_HOME", dir.filePath("data"));
        p.setProcessEnvironment(env);
        p.start(stageBin() + "/vl6200-cli", args);
        if (!p.waitForFinished(60000)) {
            p.kill();
            p.waitForFinished();
            return -1;
        }
        if (err) *err = QString::fromUtf8(p.readAllStandardError());
        lastOut = QString::fromUtf8(p.readAllStandardOutput());
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    }
};

} // namespace vl::test
