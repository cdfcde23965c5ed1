#include "link/PortFacts.h"

#include "document/FileAccess.h"

#include "link/SerialLink.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSerialPortInfo>
#include <QSet>

#include <algorithm>
#include <dirent.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace vl {

namespace {

QString groupName(gid_t gid)
{
    std::vector<char> buf(4096);
    group g{};
    group *found = nullptr;
    if (::getgrgid_r(gid, &g, buf.data(), buf.size(), &found) == 0 && found) return QString::fromLocal8Bit(g.gr_name);
    return QString::number(gid);
}

QString userName(uid_t uid)
{
    std::vector<char> buf(4096);
    passwd p{};
    passwd *found = nullptr;
    if (::getpwuid_r(uid, &p, buf.data(), buf.size(), &found) == 0 && found) return QString::fromLocal8Bit(p.pw_name);
    return QString::number(uid);
}

QStringList groupNames(const gid_t *gids, int count)
{
    QStringList out;
    for (int i = 0; i < count; ++i) {
        const QString name = groupName(gids[i]);
        if (!out.contains(name)) out << name;
    }
    return out;
}

} // namespace

QList<SerialAdapter> SystemPortFacts::adapters()
{
    // The stable names point at the devices: look them up backwards.
    QHash<QString, QString> byId;
    const QDir ids(QStringLiteral("/dev/serial/by-id"));
    for (const QFileInfo &fi : ids.entryInfoList(QDir::System | QDir::Files | QDir::NoDotAndDotDot, QDir::Name)) {
        const QString target = fi.canonicalFilePath();
        if (!target.isEmpty() && !byId.contains(target)) byId.insert(target, fi.absoluteFilePath());
    }
    QList<SerialAdapter> out;
    for (const QSerialPortInfo &info : QSerialPortInfo::availablePorts()) {
        SerialAdapter a;
        a.device = info.systemLocation();
        a.description = info.description();
        a.manufacturer = info.manufacturer();
        a.serialNumber = info.serialNumber();
        a.hasIds = info.hasVendorIdentifier() && info.hasProductIdentifier();
        a.vendorId = info.vendorIdentifier();
        a.productId = info.productIdentifier();
        a.byId = byId.value(QFileInfo(a.device).canonicalFilePath());
        out << a;
    }
    return out;
}

DeviceNode SystemPortFacts::node(const QString &path)
{
    DeviceNode n;
    struct stat st {};
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &st) != 0) return n;
    n.exists = true;
    n.isCharDevice = S_ISCHR(st.st_mode);
    n.canonicalPath = QFileInfo(path).canonicalFilePath();
    n.mode = st.st_mode;
    n.owner = userName(st.st_uid);
    n.group = groupName(st.st_gid);
    n.isTerminal = n.isCharDevice && IsTerminalDevice(path);
    return n;
}

bool SystemPortFacts::accessible(const QString &path)
{
    return ::access(QFile::encodeName(path).constData(), R_OK | W_OK) == 0;
}

UserAccount SystemPortFacts::user()
{
    UserAccount u;
    const uid_t uid = ::geteuid();
    u.root = uid == 0;
    u.name = userName(uid);
    const int n = ::getgroups(0, nullptr);
    if (n > 0) {
        std::vector<gid_t> gids(size_t(n) + 1);
        const int got = ::getgroups(n, gids.data());
        if (got >= 0) {
            gids[size_t(got)] = ::getegid();
            u.sessionGroups = groupNames(gids.data(), got + 1);
        }
    } else {
        const gid_t g = ::getegid();
        u.sessionGroups = groupNames(&g, 1);
    }
    std::vector<char> buf(4096);
    passwd p{};
    passwd *found = nullptr;
    if (::getpwuid_r(uid, &p, buf.data(), buf.size(), &found) == 0 && found) {
        int count = 64;
        std::vector<gid_t> gids(static_cast<size_t>(count));
        if (::getgrouplist(p.pw_name, p.pw_gid, gids.data(), &count) < 0 && count > 0) {
            gids.resize(size_t(count));
            ::getgrouplist(p.pw_name, p.pw_gid, gids.data(), &count);
        }
        u.accountGroups = groupNames(gids.data(), std::min(count, int(gids.size())));
    }
    return u;
}

QList<ProcessInfo> SystemPortFacts::processes()
{
    QList<ProcessInfo> out;
    const qint64 self = ::getpid();
    const QDir proc(QStringLiteral("/proc"));
    for (const QString &entry : proc.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool ok = false;
        const qint64 pid = entry.toLongLong(&ok);
        if (!ok || pid == self) continue;
        ProcessInfo p;
        p.pid = pid;
        QFile comm(proc.filePath(entry + QStringLiteral("/comm")));
        if (comm.open(QIODevice::ReadOnly)) p.name = QString::fromLocal8Bit(comm.readAll()).trimmed();
        const QByteArray fdPath = QFile::encodeName(proc.filePath(entry + QStringLiteral("/fd")));
        // The entries are read as links and never followed: a stat of one
        // whose file lies on a stuck network or FUSE mount never returns.
        if (DIR *fds = ::opendir(fdPath.constData())) {
            p.filesVisible = true;
            while (const dirent *d = ::readdir(fds)) {
                if (d->d_name[0] == '.') continue;
                char target[4096];
                const QByteArray link = fdPath + '/' + d->d_name;
                const ssize_t len = ::readlink(link.constData(), target, sizeof target);
                if (len > 0) p.openFiles << QFile::decodeName(QByteArray(target, int(len)));
            }
            ::closedir(fds);
        }
        out << p;
    }
    return out;
}

QList<LockFile> SystemPortFacts::lockFiles(const QString &deviceName)
{
    QList<LockFile> out;
    QSet<QString> seen; // /var/lock is often a link to /run/lock
    for (const char *dir : {"/var/lock", "/run/lock", "/var/spool/uucp", "/var/spool/locks"}) {
        const QString folder = QFileInfo(QString::fromLatin1(dir)).canonicalFilePath();
        if (folder.isEmpty() || seen.contains(folder)) continue;
        seen.insert(folder);
        const QString path = QString::fromLatin1(dir) + QStringLiteral("/LCK..") + deviceName;
        if (!QFileInfo::exists(path)) continue;
        LockFile l;
        l.path = path;
        QFile f;
        if (OpenForReading(f, path, 4096)) l.content = f.read(256);
        out << l;
    }
    return out;
}

QString SystemPortFacts::tryOpen(const PortSettings &settings)
{
    SerialLinkPort port;
    QString reason;
    if (!port.open(settings, &reason)) return reason.isEmpty() ? QStringLiteral("unknown error") : reason;
    port.close();
    return {};
}

} // namespace vl
