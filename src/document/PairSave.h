#pragma once
// Saving a data file pair so that a crash at any moment leaves exactly the
// old pair or exactly the new one. The file format has no room for a marker
// that would tie a channel file to its data file, so the save itself is made
// recoverable: both new files are staged and synced, a journal naming them
// is synced, and only then are they renamed into place. Opening a pair whose
// journal is still there finishes (or undoes) the interrupted save first.

#include "document/FileAccess.h"

#include <QString>
#include <functional>

namespace vl {

// Points of a save at which a test can stop it as a crash would.
enum class SaveStep {
    DataStaged,
    ChannelsStaged,
    JournalWritten,
    ChannelsRenamed,
    DataRenamed,
    FolderSynced,
    JournalRemoved,
};
// Returns false to stop the save right there, leaving everything as a killed process would.
using SaveStepHook = std::function<bool(SaveStep)>;

// Journal of a data file (resolved), and the names this process stages beside each target.
QString SaveJournalPath(const QString &dataTarget);
QString StagedPath(const QString &target);
QString PreviousPath(const QString &target);
// The lock file beside a data file (resolved) that serialises the saves of its pair.
QString SaveLockPath(const QString &dataTarget);

// How long a save or a recovery waits for another program's save of the same pair.
constexpr int kPairLockWaitMs = 3000;

// Saves (and recoveries) of one pair by several processes, one at a time:
// an advisory lock on a file beside the data file, which says who holds it.
// The lock ends with the process, so a killed save leaves no stale lock.
class PairSaveLock {
public:
    enum class State { Held, Busy, Failed };
    explicit PairSaveLock(const QString &dataTarget);
    ~PairSaveLock();
    PairSaveLock(const PairSaveLock &) = delete;
    PairSaveLock &operator=(const PairSaveLock &) = delete;

    // Waits up to waitMs for a lock another process holds.
    State acquire(int waitMs);
    void release();
    // Busy: "vl6200-cli, pid 1234" as the holder wrote it (empty when unreadable).
    QString holder() const { return holder_; }
    // Failed: why the lock file could not be used.
    QString error() const { return error_; }

private:
    QString path_;
    QString holder_;
    QString error_;
    int fd_ = -1;
    bool owned_ = false; // held: the file is removed on release
};

// What the user is told when another program is saving the pair named dataPath.
QString PairBusyMessage(const QString &dataPath, const QString &holder);

struct PairSaveResult {
    bool ok = false;
    QString reason; // the system's reason when !ok, may be empty
    bool busy = false; // another program is saving the pair: reason is the whole message for the user
};

// Replaces the pair (dataPath, channelPath) with the given bytes. Links are
// written through to their targets; a replaced file keeps its permissions and,
// where the process may, its owner. A target that is not a regular file is
// refused before anything is written. Another program's save of the same
// pair is waited for briefly; still going on, the save fails busy.
// Makes a second name (a hard link) for a file; false with errno set where the
// file system has none. Empty: the system's link().
using HardLink = std::function<bool(const QString &from, const QString &to)>;

PairSaveResult SaveFilePair(const QString &dataPath, const QByteArray &dataBytes, const QString &channelPath,
                            const QByteArray &channelBytes, const SaveStepHook &hook = {},
                            Privacy privacy = Privacy::Shared, const HardLink &hardLink = {});

struct RecoveryResult {
    // The interrupted save could be neither finished nor undone (or its journal
    // cannot be read): the pair on disk may be torn and must not be opened.
    bool blocked = false;
    bool busy = false; // blocked because another program is saving the pair right now
    QString message; // for the user (what happened, or what to do); empty when there was nothing to finish
};
// Finishes a save of this data file that was interrupted, and removes staged
// files an interrupted save left behind. The journal is matched to the pair by
// folder identity, so any spelling of the path (links, "..") finds it; a
// journal is removed only once its save is finished or undone. A save that
// another live process is doing is waited for, not recovered.
RecoveryResult RecoverInterruptedSave(const QString &dataPath, const QString &channelPath);

} // namespace vl
