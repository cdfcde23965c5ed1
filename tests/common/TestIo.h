#pragma once
// Files and child programs in the tests: write and read a whole file, run a
// program (the staged vl6200-cli above all) and keep its exit code and output.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace vl::test {

// A node that is not a regular file, made where a test may: "fifo" or "socket".
inline bool makeNode(const QString &path, const QString &kind)
{
    const QByteArray name = QFile::encodeName(path);
    if (kind == QLatin1String("fifo")) return ::mkfifo(name.constData(), 0600) == 0;
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    if (size_t(name.size()) >= sizeof addr.sun_path) return false;
    std::memcpy(addr.sun_path, name.constData(), size_t(name.size()));
    const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
    const bool ok = s >= 0 && ::bind(s, reinterpret_cast<sockaddr *>(&addr), sizeof addr) == 0;
    if (s >= 0) ::close(s);
    return ok;
}

// What kind of node path is, not following a link: "fifo", "socket", "link", "file", "folder", "" when absent.
inline QString nodeKind(const QString &path)
{
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0) return {};
    if (S_ISFIFO(st.st_mode)) return QStringLiteral("fifo");
    if (S_ISSOCK(st.st_mode)) return QStringLiteral("socket");
    if (S_ISLNK(st.st_mode)) return QStringLiteral("link");
    if (S_ISDIR(st.st_mode)) return QStringLiteral("folder");
    return QStringLiteral("file");
}

inline bool writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// Empty when the file cannot be read.
inline QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

struct Run {
    int code = -1; // -1: did not finish in time, or crashed
    QByteArray out, err;
};

inline Run run(const QString &program, const QStringList &args,
               const QProcessEnvironment &env = QProcessEnvironment::systemEnvironment())
{
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(program, args);
    Run r;
    if (!p.waitForFinished(60000)) return r;
    r.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = p.readAllStandardOutput();
    r.err = p.readAllStandardError();
    return r;
}

inline QString cliPath() { return qEnvironmentVariable("VL_STAGE_DIR") + QStringLiteral("/bin/vl6200-cli"); }

inline Run cli(const QStringList &args) { return run(cliPath(), args); }

} // namespace vl::test
