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

// Journal of a data file (resolved), and the names the save stages beside each target.
QString SaveJournalPath(const QString &dataTarget);
QString StagedPath(const QString &target);
QString PreviousPath(const QString &target);

struct PairSaveResult {
    bool ok = false;
    QString reason; // the system's reason when !ok, may be empty
};

// Replaces the pair (dataPath, channelPath) with the given bytes. Links are
// written through to their targets; a replaced file keeps its permissions and,
// where the process may, its owner. A target that is not a regular file is
// refused before anything is written.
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
    QString message; // for the user (what happened, or what to do); empty when there was nothing to finish
};
// Finishes a save of this data file that was interrupted, and removes staged
// files an interrupted save left behind. The journal is matched to the pair by
// folder identity, so any spelling of the path (links, "..") finds it; a
// journal is removed only once its save is finished or undone.
RecoveryResult RecoverInterruptedSave(const QString &dataPath, const QString &channelPath);

} // namespace vl
