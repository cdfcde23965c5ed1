#include "document/PairSave.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSet>
#include <QSysInfo>
#include <QThread>
#include <QUrl>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vl {

namespace {

QByteArray enc(const QString &path) { return QFile::encodeName(path); }
QString systemReason() { return QString::fromLocal8Bit(std::strerror(errno)); }

// The format a journal field first appeared in.
struct Since {
    int format;
};

// The journal: which pair was being saved, the stage name of the process
// that saved it (its staged files' suffix), and how long each staged file is.
// Its fields are listed once; writing and reading walk that list.
struct SaveJournal {
    QString data;
    QString channels;
    qint64 dataSize = -1;
    qint64 channelsSize = -1;
    QString stage; // empty in journals of the first format: the fixed staging names

    template <class V> void describe(V &v)
    {
        v("data", data);
        v("channels", channels);
        v("dataSize", dataSize);
        v("channelsSize", channelsSize);
        v("stage", stage, Since{2});
    }
};

constexpr const char *kJournalHeader = "vl6200-save-journal ";
constexpr int kJournalFormat = 2;
constexpr qint64 kMaxJournalBytes = 64 * 1024;

struct JournalWriter {
    QByteArray out;
    void operator()(const char *key, const QString &s, Since = {1})
    {
        out += QByteArray(key) + '=' + QUrl::toPercentEncoding(s) + '\n';
    }
    void operator()(const char *key, qint64 n) { out += QByteArray(key) + '=' + QByteArray::number(n) + '\n'; }
};

struct JournalReader {
    QHash<QByteArray, QByteArray> lines;
    int format = 1;
    bool ok = true;
    void operator()(const char *key, QString &s, Since since = {1})
    {
        if (since.format > format) return;
        if (!lines.contains(key)) ok = false;
        else s = QUrl::fromPercentEncoding(lines.value(key));
    }
    void operator()(const char *key, qint64 &n)
    {
        bool good = false;
        n = lines.value(key).toLongLong(&good);
        ok = ok && good;
    }
};

QByteArray journalBytes(SaveJournal j)
{
    JournalWriter w;
    w.out = QByteArray(kJournalHeader) + QByteArray::number(kJournalFormat) + '\n';
    j.describe(w);
    return w.out;
}

// The suffix a process gives its staged files: its pid and a random part, so
// that two processes (or a reused pid) never stage under the same name.
QString processStage()
{
    static const QString stage = QStringLiteral("%1-%2")
                                     .arg(qint64(::getpid()))
                                     .arg(QRandomGenerator::system()->generate(), 8, 16, QLatin1Char('0'));
    return stage;
}

// A stage read from a journal goes into file names: digits, a dash, eight hex digits, nothing else.
bool validStage(const QString &stage)
{
    const qsizetype dash = stage.indexOf(QLatin1Char('-'));
    if (dash < 1 || dash > 10 || stage.size() != dash + 9) return false;
    for (qsizetype i = 0; i < stage.size(); ++i) {
        const QChar c = stage[i];
        const bool digit = c >= QLatin1Char('0') && c <= QLatin1Char('9');
        const bool hex = digit || (c >= QLatin1Char('a') && c <= QLatin1Char('f'));
        if (i == dash ? c != QLatin1Char('-') : i < dash ? !digit : !hex) return false;
    }
    return true;
}

bool parseJournal(const QByteArray &bytes, SaveJournal &j)
{
    const QList<QByteArray> lines = bytes.split('\n');
    if (lines.isEmpty() || !lines.first().startsWith(kJournalHeader)) return false;
    bool numeric = false;
    JournalReader r;
    r.format = lines.first().mid(qsizetype(std::strlen(kJournalHeader))).toInt(&numeric);
    if (!numeric || r.format < 1 || r.format > kJournalFormat) return false;
    for (const QByteArray &line : lines.mid(1)) {
        const qsizetype eq = line.indexOf('=');
        if (eq > 0) r.lines.insert(line.left(eq), line.mid(eq + 1));
    }
    j.describe(r);
    return r.ok && !j.data.isEmpty() && !j.channels.isEmpty() && (r.format < 2 || validStage(j.stage));
}

QString stagedPathOf(const QString &target, const QString &stage)
{
    return target + QStringLiteral(".save-new") + (stage.isEmpty() ? QString() : QLatin1Char('.') + stage);
}
QString previousPathOf(const QString &target, const QString &stage)
{
    return target + QStringLiteral(".save-old") + (stage.isEmpty() ? QString() : QLatin1Char('.') + stage);
}

bool syncPath(const QString &path, int flags)
{
    const int fd = ::open(enc(path).constData(), flags | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

// The folder entries (renames, removals) of both targets reach the disk.
void syncFolders(const QString &a, const QString &b)
{
    const QString da = QFileInfo(a).absolutePath();
    const QString db = QFileInfo(b).absolutePath();
    syncPath(da, O_RDONLY | O_DIRECTORY);
    if (db != da) syncPath(db, O_RDONLY | O_DIRECTORY);
}

// Writes and syncs the bytes beside the target, with the target's permissions and owner when it exists.
bool writeStaged(const QString &target, const QByteArray &bytes, Privacy privacy, QString &reason)
{
    const QByteArray staged = enc(StagedPath(target));
    const int fd = ::open(staged.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC,
                          privacy == Privacy::Private ? 0600 : 0666);
    if (fd < 0) {
        reason = systemReason();
        return false;
    }
    struct stat st {};
    const bool existed = ::stat(enc(target).constData(), &st) == 0;
    if (privacy == Privacy::Private) ::fchmod(fd, 0600);
    else if (existed) ::fchmod(fd, st.st_mode & 07777);
    if (existed) KeepOwner(fd, target);
    bool ok = WriteAllBytes(fd, bytes) && ::fsync(fd) == 0;
    if (!ok) reason = systemReason();
    if (::close(fd) != 0 && ok) {
        reason = systemReason();
        ok = false;
    }
    if (!ok) ::unlink(staged.constData());
    return ok;
}

// What a side file of the save (its journal) is when it is anything but a
// regular file: a pipe would hold the save for ever, a device would be
// written into, a link would be written through. Empty when absent or regular.
QString sideFileRefusal(const QString &path)
{
    struct stat st {};
    if (::lstat(enc(path).constData(), &st) != 0 || S_ISREG(st.st_mode)) return {};
    const QString kind = S_ISLNK(st.st_mode)    ? QStringLiteral("a link")
                         : S_ISFIFO(st.st_mode) ? QStringLiteral("a pipe")
                         : S_ISSOCK(st.st_mode) ? QStringLiteral("a socket")
                         : S_ISDIR(st.st_mode)  ? QStringLiteral("a folder")
                         : S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode) ? QStringLiteral("a device")
                                                                       : QStringLiteral("not a regular file");
    return QDir::toNativeSeparators(path) + QStringLiteral(": not a regular file (%1); nothing was saved").arg(kind);
}

// Removes a side file only while it is a regular file this save may have made.
void removeSideFile(const QString &path)
{
    if (sideFileRefusal(path).isEmpty()) ::unlink(enc(path).constData());
}

bool writeJournal(const QString &path, const QByteArray &bytes, QString &reason)
{
    const int fd = ::open(enc(path).constData(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
    if (fd < 0) {
        reason = QDir::toNativeSeparators(path) + QStringLiteral(": ") + systemReason();
        return false;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        reason = sideFileRefusal(path);
        return false;
    }
    const bool ok = ::ftruncate(fd, 0) == 0 && WriteAllBytes(fd, bytes) && ::fsync(fd) == 0;
    if (!ok) reason = QDir::toNativeSeparators(path) + QStringLiteral(": ") + systemReason();
    ::close(fd);
    if (!ok) ::unlink(enc(path).constData());
    return ok;
}

bool renameOver(const QString &from, const QString &to) { return std::rename(enc(from).constData(), enc(to).constData()) == 0; }

// The same file, or the same name in the same folder, however the paths are spelt.
bool SameFile(const QString &a, const QString &b)
{
    if (QFileInfo(a).fileName() != QFileInfo(b).fileName()) return false;
    struct stat sa {}, sb {};
    return ::stat(enc(QFileInfo(a).absolutePath()).constData(), &sa) == 0
           && ::stat(enc(QFileInfo(b).absolutePath()).constData(), &sb) == 0 && sa.st_dev == sb.st_dev
           && sa.st_ino == sb.st_ino;
}

qint64 sizeOf(const QString &path)
{
    const QFileInfo fi(path);
    return fi.exists() ? fi.size() : -1;
}

enum class Kept { Absent, Kept, Failed };

// A second name for the file a save is about to replace, so that it can be
// put back; a copy where the file system has no hard links (FAT, exFAT). Made
// before the journal exists, so an interrupted copy is only a leftover.
Kept keepPrevious(const QString &target, const HardLink &hardLink, QString &reason)
{
    const QString previous = PreviousPath(target);
    ::unlink(enc(previous).constData());
    struct stat st {};
    if (::stat(enc(target).constData(), &st) != 0) return Kept::Absent;
    if (hardLink ? hardLink(target, previous) : ::link(enc(target).constData(), enc(previous).constData()) == 0)
        return Kept::Kept;
    QByteArray bytes;
    if (!ReadFileContents(target, std::numeric_limits<qint64>::max() / 2, bytes, &reason)
        || !WriteFileContents(previous, bytes, Privacy::Shared, &reason))
        return Kept::Failed;
    ::chmod(enc(previous).constData(), st.st_mode & 07777);
    return Kept::Kept;
}

// "<pid>-<n>.new": the name the whole-file writer stages a file under.
bool writerStage(const QString &rest)
{
    if (!rest.endsWith(QLatin1String(".new"))) return false;
    const QString core = rest.chopped(4);
    const qsizetype dash = core.indexOf(QLatin1Char('-'));
    if (dash < 1 || dash == core.size() - 1 || core.size() > 24) return false;
    for (qsizetype i = 0; i < core.size(); ++i)
        if (i != dash && !core[i].isDigit()) return false;
    return true;
}

// The staged and kept files of every process's save of the target: the
// fixed names of earlier versions, the names with a stage, and the copy of
// a kept file being written where the file system has no hard links.
QStringList leftoversOf(const QString &target)
{
    const QFileInfo fi(target);
    QStringList found;
    const QStringList names = QDir(fi.absolutePath()).entryList(QDir::Files | QDir::System | QDir::Hidden);
    for (const QString &name : names)
        for (const QString &kind : {QStringLiteral(".save-new"), QStringLiteral(".save-old")}) {
            const QString fixed = fi.fileName() + kind;
            if (name == fixed) {
                found << fi.absolutePath() + QLatin1Char('/') + name;
                continue;
            }
            if (!name.startsWith(fixed + QLatin1Char('.'))) continue;
            const QString rest = name.mid(fixed.size() + 1);
            const qsizetype dot = rest.indexOf(QLatin1Char('.'));
            const bool staged = validStage(rest)
                                || (kind == QLatin1String(".save-old") && dot > 0 && validStage(rest.left(dot))
                                    && writerStage(rest.mid(dot + 1)));
            if (staged) found << fi.absolutePath() + QLatin1Char('/') + name;
        }
    return found;
}

// Only while the pair's lock is held (or no lock can be had): another
// process's staged files are its save in progress.
void removeLeftovers(const QString &dat, const QString &fre)
{
    for (const QString &t : {dat, fre})
        for (const QString &f : leftoversOf(t)) QFile::remove(f);
}

} // namespace

QString SaveJournalPath(const QString &dataTarget) { return dataTarget + QStringLiteral(".save-journal"); }
QString StagedPath(const QString &target) { return stagedPathOf(target, processStage()); }
QString PreviousPath(const QString &target) { return previousPathOf(target, processStage()); }
QString SaveLockPath(const QString &dataTarget) { return dataTarget + QStringLiteral(".lock"); }

QString PairBusyMessage(const QString &dataPath, const QString &holder)
{
    const QString name = QFileInfo(dataPath).fileName();
    if (holder.isEmpty())
        return QStringLiteral("%1 is being saved by another program. Try again when it has finished.").arg(name);
    return QStringLiteral("%1 is being saved by another program (%2). Try again when it has finished.").arg(name, holder);
}

PairSaveLock::PairSaveLock(const QString &dataTarget) : path_(SaveLockPath(dataTarget)) {}

PairSaveLock::~PairSaveLock() { release(); }

namespace {

// Who holds a lock, as its holder wrote it: "pid\nprogram\nhost\n".
QString holderOf(int fd)
{
    char buf[256];
    const ssize_t n = ::pread(fd, buf, sizeof buf, 0);
    if (n <= 0) return {};
    const QList<QByteArray> parts = QByteArray(buf, int(n)).split('\n');
    if (parts.size() < 3) return {};
    bool numeric = false;
    const qint64 pid = parts[0].toLongLong(&numeric);
    QString program = QString::fromUtf8(parts[1]);
    const QString host = QString::fromUtf8(parts[2]);
    if (!numeric || pid <= 0 || program.isEmpty() || program.size() > 64
        || std::any_of(program.begin(), program.end(), [](QChar c) { return !c.isPrint(); }))
        return {};
    QString text = QStringLiteral("%1, pid %2").arg(program).arg(pid);
    if (!host.isEmpty() && host.size() <= 64 && host != QSysInfo::machineHostName()
        && std::all_of(host.begin(), host.end(), [](QChar c) { return c.isPrint(); }))
        text += QStringLiteral(" on ") + host;
    return text;
}

QByteArray holderRecord()
{
    return QByteArray::number(qint64(::getpid())) + '\n' + QByteArray(program_invocation_short_name) + '\n'
           + QSysInfo::machineHostName().toUtf8() + '\n';
}

} // namespace

PairSaveLock::State PairSaveLock::acquire(int waitMs)
{
    release();
    const QByteArray name = enc(path_);
    const QDeadlineTimer deadline(waitMs);
    int pause = 2;
    for (;;) {
        bool writable = true;
        int fd = ::open(name.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
        if (fd < 0 && (errno == EACCES || errno == EROFS)) {
            // A folder this process may not write: a lock another process made there still counts.
            const int denied = errno;
            writable = false;
            fd = ::open(name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
            if (fd < 0 && errno == ENOENT) errno = denied;
        }
        if (fd < 0) {
            // The folder's own reasons (not writable, not there, full) are the save's; any other is the lock
            // file's, and so is a lock this user may not open in a folder it may write (another user's).
            struct stat there {};
            const bool lockInTheWay = errno == EACCES && ::lstat(name.constData(), &there) == 0
                                      && ::access(enc(QFileInfo(path_).absolutePath()).constData(), W_OK) == 0;
            const bool folders = !lockInTheWay
                                 && (errno == EACCES || errno == EROFS || errno == ENOENT || errno == ENOTDIR
                                     || errno == ENOSPC || errno == EDQUOT);
            error_ = folders ? systemReason() : QDir::toNativeSeparators(path_) + QStringLiteral(": ") + systemReason();
            return State::Failed;
        }
        struct stat held {};
        if (::fstat(fd, &held) != 0 || !S_ISREG(held.st_mode)) {
            ::close(fd);
            error_ = QDir::toNativeSeparators(path_) + QStringLiteral(": not a regular file");
            return State::Failed;
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const int e = errno;
            holder_ = holderOf(fd);
            ::close(fd);
            if (e != EWOULDBLOCK && e != EINTR) {
                errno = e;
                error_ = QDir::toNativeSeparators(path_) + QStringLiteral(": ") + systemReason();
                return State::Failed;
            }
            if (deadline.hasExpired()) return State::Busy;
            QThread::msleep(ulong(std::min<qint64>(pause, std::max<qint64>(1, deadline.remainingTime()))));
            pause = std::min(pause * 2, 50);
            continue;
        }
        // The holder before removed the file as it let go: this lock is on a
        // name nobody else will find, so take the one now there.
        struct stat now {};
        if (::stat(name.constData(), &now) != 0 || now.st_dev != held.st_dev || now.st_ino != held.st_ino) {
            ::close(fd);
            continue;
        }
        if (writable) {
            const QByteArray me = holderRecord();
            if (::ftruncate(fd, 0) != 0 || ::pwrite(fd, me.constData(), size_t(me.size()), 0) != me.size()) {
                // Who holds it is only told to others; the lock itself holds.
            }
        }
        fd_ = fd;
        // Held, so nobody else is saving: a lock file left by a killed save
        // (another user's too, where the folder allows) goes with this one.
        owned_ = true;
        holder_.clear();
        error_.clear();
        return State::Held;
    }
}

void PairSaveLock::release()
{
    if (fd_ < 0) return;
    // Removed while still held, so that a process waiting on this file finds it gone and starts again.
    if (owned_) ::unlink(enc(path_).constData());
    ::close(fd_);
    fd_ = -1;
    owned_ = false;
}

namespace {

RecoveryResult recoverLocked(const QString &dataPath, const QString &dat, const QString &fre);

} // namespace

PairSaveResult SaveFilePair(const QString &dataPath, const QByteArray &dataBytes, const QString &channelPath,
                            const QByteArray &channelBytes, const SaveStepHook &hook, Privacy privacy,
                            const HardLink &hardLink)
{
    if (const QString refusal = WriteRefusal(dataPath); !refusal.isEmpty()) return {false, refusal};
    if (const QString refusal = WriteRefusal(channelPath); !refusal.isEmpty())
        return {false, channelPath + QStringLiteral(": ") + refusal};
    const QString dat = ResolvedTarget(dataPath);
    const QString fre = ResolvedTarget(channelPath);
    if (dat == fre) return {false, QStringLiteral("the data file and the channel file are the same file")};
    if (const QString refusal = sideFileRefusal(SaveJournalPath(dat)); !refusal.isEmpty()) return {false, refusal};
    // Held until the journal is gone: the staging, the journal and the renames are this save's alone.
    PairSaveLock lock(dat);
    switch (lock.acquire(kPairLockWaitMs)) {
    case PairSaveLock::State::Held: break;
    case PairSaveLock::State::Busy: return {false, PairBusyMessage(dataPath, lock.holder()), true};
    case PairSaveLock::State::Failed: return {false, lock.error()};
    }
    // What an interrupted save left is finished first; a save replaces the whole pair in any case.
    recoverLocked(dataPath, dat, fre);

    const QString journal = SaveJournalPath(dat);
    auto stopped = [&](SaveStep s) { return hook && !hook(s); };
    auto fail = [&](const QString &reason) {
        removeLeftovers(dat, fre);
        removeSideFile(journal);
        return PairSaveResult{false, reason};
    };
    const PairSaveResult crashed{false, QStringLiteral("stopped")};

    QString reason;
    if (!writeStaged(dat, dataBytes, privacy, reason)) return fail(reason);
    if (stopped(SaveStep::DataStaged)) return crashed;
    if (!writeStaged(fre, channelBytes, privacy, reason)) return fail(reason);
    if (stopped(SaveStep::ChannelsStaged)) return crashed;

    const Kept keptDat = keepPrevious(dat, hardLink, reason);
    const Kept keptFre = keptDat == Kept::Failed ? Kept::Failed : keepPrevious(fre, hardLink, reason);
    if (keptDat == Kept::Failed || keptFre == Kept::Failed) return fail(reason);
    const bool hadFre = keptFre == Kept::Kept;
    if (!writeJournal(journal, journalBytes({dat, fre, dataBytes.size(), channelBytes.size(), processStage()}),
                      reason))
        return fail(reason);
    syncFolders(dat, fre);
    if (stopped(SaveStep::JournalWritten)) return crashed;

    if (!renameOver(StagedPath(fre), fre)) return fail(systemReason());
    if (stopped(SaveStep::ChannelsRenamed)) return crashed;
    if (!renameOver(StagedPath(dat), dat)) {
        reason = systemReason();
        // No pair of new channels and old counts: the old channel file goes back.
        // Where even that fails, the journal stays: the next open finishes the save.
        if (hadFre && !renameOver(PreviousPath(fre), fre)) return {false, reason};
        if (!hadFre) QFile::remove(fre);
        syncFolders(dat, fre);
        return fail(reason);
    }
    if (stopped(SaveStep::DataRenamed)) return crashed;
    syncFolders(dat, fre);
    if (stopped(SaveStep::FolderSynced)) return crashed;

    removeSideFile(journal);
    syncFolders(dat, fre);
    if (stopped(SaveStep::JournalRemoved)) return crashed;
    removeLeftovers(dat, fre);
    return {true, {}};
}

RecoveryResult RecoverInterruptedSave(const QString &dataPath, const QString &channelPath)
{
    const QString dat = ResolvedTarget(dataPath);
    const QString fre = ResolvedTarget(channelPath);
    const QString journalPath = SaveJournalPath(dat);
    const bool journalThere = QFileInfo(journalPath).exists() || QFileInfo(journalPath).isSymLink();
    if (!journalThere && leftoversOf(dat).isEmpty() && leftoversOf(fre).isEmpty()) return {};
    // Staged files or a journal may be a save going on right now: wait for it.
    // Where no lock can be had (a folder this process may not write, where
    // nobody made one), nothing can be finished anyway and the recovery says why.
    PairSaveLock lock(dat);
    if (lock.acquire(kPairLockWaitMs) == PairSaveLock::State::Busy)
        return {true, true, PairBusyMessage(dataPath, lock.holder())};
    return recoverLocked(dataPath, dat, fre);
}

namespace {

RecoveryResult recoverLocked(const QString &dataPath, const QString &dat, const QString &fre)
{
    const QString journalPath = SaveJournalPath(dat);
    const QString name = QFileInfo(dataPath).fileName();
    const QString shownJournal = QDir::toNativeSeparators(journalPath);
    auto blocked = [&](const QString &why) {
        return RecoveryResult{true, false,
                              QStringLiteral("An interrupted save of %1 could not be completed (%2). The file is "
                                             "not opened, so that nothing of the save is lost: make its folder "
                                             "writable and open it again, or remove %3 to open the files as they "
                                             "are.")
                                  .arg(name, why, shownJournal)};
    };
    const bool journalThere = QFileInfo(journalPath).exists() || QFileInfo(journalPath).isSymLink();
    QByteArray journalText;
    QString unreadable;
    if (journalThere && !ReadFileContents(journalPath, kMaxJournalBytes, journalText, &unreadable))
        return blocked(unreadable);
    SaveJournal j;
    if (!journalThere || !parseJournal(journalText, j)) {
        // Stopped before its journal was complete and synced: the pair itself was never touched.
        const bool any = journalThere || !leftoversOf(dat).isEmpty() || !leftoversOf(fre).isEmpty();
        if (!any) return {};
        removeLeftovers(dat, fre);
        removeSideFile(journalPath);
        syncFolders(dat, fre);
        return {};
    }
    // Written by a save of another pair (a copied or moved journal): not this one's to finish or remove.
    if (!SameFile(j.data, dat) || !SameFile(j.channels, fre))
        return blocked(QStringLiteral("its journal names %1").arg(QDir::toNativeSeparators(j.data)));

    const QString stagedDat = stagedPathOf(dat, j.stage), stagedFre = stagedPathOf(fre, j.stage);
    const QString previousDat = previousPathOf(dat, j.stage), previousFre = previousPathOf(fre, j.stage);
    // The channel file is renamed first, so a staged data file without a
    // staged channel file is the one step left; both staged is both left.
    const qint64 sd = sizeOf(stagedDat);
    const qint64 sf = sizeOf(stagedFre);
    const bool datStaged = sd == j.dataSize;
    const bool freStaged = sf == j.channelsSize;
    const bool consistent = (sd < 0 || datStaged) && (sf < 0 || freStaged) && !(sf >= 0 && sd < 0);
    QString said;
    // Each failure leaves everything as it is, so that a later open can try again.
    if (consistent) {
        if (freStaged && !renameOver(stagedFre, fre)) return blocked(systemReason());
        if (datStaged && !renameOver(stagedDat, dat)) return blocked(systemReason());
        said = QStringLiteral("An interrupted save of %1 was completed.").arg(name);
    } else {
        if (QFileInfo::exists(previousDat) && !renameOver(previousDat, dat)) return blocked(systemReason());
        if (QFileInfo::exists(previousFre) && !renameOver(previousFre, fre)) return blocked(systemReason());
        said = QStringLiteral("An interrupted save of %1 could not be completed; the files as they were before it "
                              "are kept.")
                   .arg(name);
    }
    syncFolders(dat, fre);
    removeSideFile(journalPath);
    removeLeftovers(dat, fre);
    syncFolders(dat, fre);
    return {false, false, said};
}

} // namespace

} // namespace vl
