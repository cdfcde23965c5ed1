#include "document/FileAccess.h"

#include <QAtomicInt>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vl {

namespace {

QByteArray enc(const QString &path) { return QFile::encodeName(path); }
QString systemReason() { return QString::fromLocal8Bit(std::strerror(errno)); }

bool fail(QString *reason, const QString &why)
{
    if (reason) *reason = why;
    return false;
}

QString kindOf(mode_t m)
{
    if (S_ISDIR(m)) return QStringLiteral("a folder");
    if (S_ISFIFO(m)) return QStringLiteral("a pipe");
    if (S_ISSOCK(m)) return QStringLiteral("a socket");
    if (S_ISCHR(m) || S_ISBLK(m)) return QStringLiteral("a device");
    return QStringLiteral("not a regular file");
}

QString sizeText(qint64 bytes)
{
    if (bytes % (1024 * 1024) == 0) return QStringLiteral("%1 MiB").arg(bytes / (1024 * 1024));
    if (bytes % 1024 == 0) return QStringLiteral("%1 KiB").arg(bytes / 1024);
    return QStringLiteral("%1 bytes").arg(bytes);
}

QString tooLarge(const QString &path, qint64 maxBytes)
{
    return QDir::toNativeSeparators(path) + QStringLiteral(": larger than ") + sizeText(maxBytes);
}

QString notRegular(mode_t m) { return QStringLiteral("not a regular file (%1)").arg(kindOf(m)); }

QString withPath(const QString &path, const QString &why) { return QDir::toNativeSeparators(path) + QStringLiteral(": ") + why; }

// A name beside target that no other process and no other call of this one uses.
QString stagingName(const QString &target)
{
    static QAtomicInt counter;
    return QStringLiteral("%1.%2-%3.new").arg(target).arg(qint64(::getpid())).arg(counter.fetchAndAddRelaxed(1));
}

// Opens without blocking on a pipe, and gives the descriptor to f only when it is a regular file.
// A file it creates gets createMode from the start: narrowed later, another
// user could open it in between and keep reading.
bool openRegular(QFile &f, const QString &path, int flags, QString *reason, struct stat &st, mode_t createMode = 0666)
{
    const int fd = ::open(enc(path).constData(), flags | O_NONBLOCK | O_CLOEXEC, createMode);
    if (fd < 0) {
        // A pipe without a reader, or a device without its driver.
        if (errno == ENXIO || errno == ENODEV) return fail(reason, withPath(path, QStringLiteral("not a regular file")));
        return fail(reason, withPath(path, systemReason()));
    }
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        const QString why = withPath(path, S_ISREG(st.st_mode) ? systemReason() : notRegular(st.st_mode));
        ::close(fd);
        return fail(reason, why);
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    f.setFileName(path);
    const QIODevice::OpenMode mode = (flags & O_ACCMODE) == O_RDONLY ? QIODevice::ReadOnly : QIODevice::WriteOnly;
    if (!f.open(fd, mode | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return fail(reason, withPath(path, f.errorString()));
    }
    return true;
}

} // namespace

bool WriteAllBytes(int fd, const QByteArray &bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += n;
    }
    return true;
}


QString ResolvedTarget(const QString &path)
{
    const QFileInfo fi(path);
    const QString canonical = fi.canonicalFilePath();
    if (!canonical.isEmpty()) return canonical;
    // Not there yet, or a dangling link (the file it names is created): its folder's canonical path and its name.
    const QFileInfo target(fi.isSymLink() ? fi.symLinkTarget() : fi.absoluteFilePath());
    const QString folder = QFileInfo(target.absolutePath()).canonicalFilePath();
    return folder.isEmpty() ? target.absoluteFilePath() : folder + QLatin1Char('/') + target.fileName();
}

QString WriteRefusal(const QString &path)
{
    struct stat st {};
    if (::stat(enc(path).constData(), &st) != 0 || S_ISREG(st.st_mode)) return {};
    return notRegular(st.st_mode);
}

bool OpenForReading(QFile &f, const QString &path, qint64 maxBytes, QString *reason)
{
    struct stat st {};
    if (!openRegular(f, path, O_RDONLY, reason, st)) return false;
    if (st.st_size > maxBytes) {
        f.close();
        return fail(reason, tooLarge(path, maxBytes));
    }
    return true;
}

bool ReadFileContents(const QString &path, qint64 maxBytes, QByteArray &out, QString *reason)
{
    QFile f;
    if (!OpenForReading(f, path, maxBytes, reason)) return false;
    // Read in pieces up to one byte more than allowed, which tells a file that grew since from one that fits.
    QByteArray bytes;
    for (;;) {
        const QByteArray piece = f.read(std::min<qint64>(1 << 20, maxBytes + 1 - bytes.size()));
        bytes += piece;
        if (piece.isEmpty() || bytes.size() > maxBytes) break;
    }
    if (f.error() != QFileDevice::NoError)
        return fail(reason, withPath(path, f.errorString()));
    if (bytes.size() > maxBytes)
        return fail(reason, tooLarge(path, maxBytes));
    out = bytes;
    return true;
}

void KeepOwner(int fd, const QString &previous)
{
    struct stat st {};
    if (::stat(enc(previous).constData(), &st) != 0) return;
    if (st.st_uid == ::geteuid() && st.st_gid == ::getegid()) return;
    // Refused unless the process may (root, or a group of its own): the file then stays the process's.
    if (::fchown(fd, st.st_uid, st.st_gid) != 0) (void)::fchown(fd, uid_t(-1), st.st_gid);
}

bool WriteFileContents(const QString &path, const QByteArray &bytes, Privacy privacy, QString *reason)
{
    const QString refusal = WriteRefusal(path);
    if (!refusal.isEmpty()) return fail(reason, withPath(path, refusal));
    const QString target = ResolvedTarget(path);
    const QString staged = stagingName(target);
    const QByteArray stagedName = enc(staged);
    const int fd = ::open(stagedName.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                          privacy == Privacy::Private ? 0600 : 0666);
    if (fd < 0) return fail(reason, withPath(path, systemReason()));
    struct stat st {};
    const bool existed = ::stat(enc(target).constData(), &st) == 0;
    if (privacy == Privacy::Private) ::fchmod(fd, 0600);
    else if (existed) ::fchmod(fd, st.st_mode & 07777);
    if (existed) KeepOwner(fd, target);
    bool ok = WriteAllBytes(fd, bytes) && ::fsync(fd) == 0;
    QString why = ok ? QString() : systemReason();
    if (::close(fd) != 0 && ok) {
        ok = false;
        why = systemReason();
    }
    if (ok && std::rename(stagedName.constData(), enc(target).constData()) != 0) {
        ok = false;
        why = systemReason();
    }
    if (!ok) {
        ::unlink(stagedName.constData());
        return fail(reason, withPath(path, why));
    }
    const int dir = ::open(enc(QFileInfo(target).absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

bool OpenForWriting(QFile &f, const QString &path, Privacy privacy, QString *reason)
{
    struct stat st {};
    // Not truncated before it is known to be a regular file.
    if (!openRegular(f, path, O_WRONLY | O_CREAT, reason, st, privacy == Privacy::Private ? 0600 : 0666)) return false;
    const int fd = f.handle();
    if (privacy == Privacy::Private) ::fchmod(fd, 0600);
    if (::ftruncate(fd, 0) != 0) {
        f.close();
        return fail(reason, withPath(path, systemReason()));
    }
    return true;
}

bool MakeFolder(const QString &path, Privacy privacy, QString *reason)
{
    const QFileInfo fi(path);
    if ((fi.exists() && !fi.isDir()) || !QDir().mkpath(path))
        return fail(reason, QStringLiteral("Cannot create the folder %1.").arg(QDir::toNativeSeparators(path)));
    // A link the user put there names a folder of their choosing, whose mode
    // is theirs to set: it is used as it is.
    struct stat st {};
    if (::lstat(enc(path).constData(), &st) == 0 && S_ISLNK(st.st_mode)) return true;
    if (privacy == Privacy::Private && ::chmod(enc(path).constData(), 0700) != 0)
        return fail(reason, QStringLiteral("Cannot make the folder %1 private.").arg(QDir::toNativeSeparators(path)));
    return true;
}

} // namespace vl
