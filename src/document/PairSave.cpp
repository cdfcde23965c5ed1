#include "document/PairSave.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QUrl>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vl {

namespace {

QByteArray enc(const QString &path) { return QFile::encodeName(path); }
QString systemReason() { return QString::fromLocal8Bit(std::strerror(errno)); }

// The journal: which pair was being saved and how long each staged file is.
// Its fields are listed once; writing and reading walk that list.
struct SaveJournal {
    QString data;
    QString channels;
    qint64 dataSize = -1;
    qint64 channelsSize = -1;

    template <class V> void describe(V &v)
    {
        v("data", data);
        v("channels", channels);
        v("dataSize", dataSize);
        v("channelsSize", channelsSize);
    }
};

constexpr const char *kJournalHeader = "vl6200-save-journal 1";
constexpr qint64 kMaxJournalBytes = 64 * 1024;

struct JournalWriter {
    QByteArray out;
    void operator()(const char *key, const QString &s) { out += QByteArray(key) + '=' + QUrl::toPercentEncoding(s) + '\n'; }
    void operator()(const char *key, qint64 n) { out += QByteArray(key) + '=' + QByteArray::number(n) + '\n'; }
};

struct JournalReader {
    QHash<QByteArray, QByteArray> lines;
    bool ok = true;
    void operator()(const char *key, QString &s)
    {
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
    w.out = QByteArray(kJournalHeader) + '\n';
    j.describe(w);
    return w.out;
}

bool parseJournal(const QByteArray &bytes, SaveJournal &j)
{
    const QList<QByteArray> lines = bytes.split('\n');
    if (lines.isEmpty() || lines.first() != kJournalHeader) return false;
    JournalReader r;
    for (const QByteArray &line : lines.mid(1)) {
        const qsizetype eq = line.indexOf('=');
        if (eq > 0) r.lines.insert(line.left(eq), line.mid(eq + 1));
    }
    j.describe(r);
    return r.ok && !j.data.isEmpty() && !j.channels.isEmpty();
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
    const int fd = ::open(staged.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC,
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
    qsizetype done = 0;
    bool ok = true;
    while (ok && done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) ok = false;
        else done += n;
    }
    ok = ok && ::fsync(fd) == 0;
    if (!ok) reason = systemReason();
    if (::close(fd) != 0 && ok) {
        reason = systemReason();
        ok = false;
    }
    if (!ok) ::unlink(staged.constData());
    return ok;
}

bool writeJournal(const QString &path, const QByteArray &bytes, QString &reason)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size() || !f.flush()
        || ::fsync(f.handle()) != 0) {
        reason = f.errorString();
        f.close();
        QFile::remove(path);
        return false;
    }
    f.close();
    return true;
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

void removeLeftovers(const QString &dat, const QString &fre)
{
    for (const QString &t : {dat, fre}) {
        QFile::remove(StagedPath(t));
        QFile::remove(PreviousPath(t));
    }
}

} // namespace

QString SaveJournalPath(const QString &dataTarget) { return dataTarget + QStringLiteral(".save-journal"); }
QString StagedPath(const QString &target) { return target + QStringLiteral(".save-new"); }
QString PreviousPath(const QString &target) { return target + QStringLiteral(".save-old"); }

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
    // What an interrupted save left is finished first; a save replaces the whole pair in any case.
    RecoverInterruptedSave(dataPath, channelPath);

    const QString journal = SaveJournalPath(dat);
    auto stopped = [&](SaveStep s) { return hook && !hook(s); };
    auto fail = [&](const QString &reason) {
        removeLeftovers(dat, fre);
        QFile::remove(journal);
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
    if (!writeJournal(journal, journalBytes({dat, fre, dataBytes.size(), channelBytes.size()}), reason))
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

    QFile::remove(journal);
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
    const QString name = QFileInfo(dataPath).fileName();
    const QString shownJournal = QDir::toNativeSeparators(journalPath);
    auto blocked = [&](const QString &why) {
        return RecoveryResult{true, QStringLiteral("An interrupted save of %1 could not be completed (%2). The file is "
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
        const bool any = journalThere || QFileInfo::exists(StagedPath(dat)) || QFileInfo::exists(StagedPath(fre))
                         || QFileInfo::exists(PreviousPath(dat)) || QFileInfo::exists(PreviousPath(fre));
        if (!any) return {};
        removeLeftovers(dat, fre);
        QFile::remove(journalPath);
        syncFolders(dat, fre);
        return {};
    }
    // Written by a save of another pair (a copied or moved journal): not this one's to finish or remove.
    if (!SameFile(j.data, dat) || !SameFile(j.channels, fre))
        return blocked(QStringLiteral("its journal names %1").arg(QDir::toNativeSeparators(j.data)));

    // The channel file is renamed first, so a staged data file without a
    // staged channel file is the one step left; both staged is both left.
    const qint64 sd = sizeOf(StagedPath(dat));
    const qint64 sf = sizeOf(StagedPath(fre));
    const bool datStaged = sd == j.dataSize;
    const bool freStaged = sf == j.channelsSize;
    const bool consistent = (sd < 0 || datStaged) && (sf < 0 || freStaged) && !(sf >= 0 && sd < 0);
    QString said;
    // Each failure leaves everything as it is, so that a later open can try again.
    if (consistent) {
        if (freStaged && !renameOver(StagedPath(fre), fre)) return blocked(systemReason());
        if (datStaged && !renameOver(StagedPath(dat), dat)) return blocked(systemReason());
        said = QStringLiteral("An interrupted save of %1 was completed.").arg(name);
    } else {
        if (QFileInfo::exists(PreviousPath(dat)) && !renameOver(PreviousPath(dat), dat)) return blocked(systemReason());
        if (QFileInfo::exists(PreviousPath(fre)) && !renameOver(PreviousPath(fre), fre)) return blocked(systemReason());
        said = QStringLiteral("An interrupted save of %1 could not be completed; the files as they were before it "
                              "are kept.")
                   .arg(name);
    }
    syncFolders(dat, fre);
    QFile::remove(journalPath);
    removeLeftovers(dat, fre);
    syncFolders(dat, fre);
    return {false, said};
}

} // namespace vl
