#pragma once
// Every file the programs read or write whole goes through here.
//
// Reading takes only a regular file (or a link to one) of at most a given
// size: a pipe would block for ever, a device or an endless file would never
// end. Writing refuses a target that exists and is not a regular file (a
// device, a pipe, a socket, a folder) and writes nothing at all then; a
// regular target is replaced whole, keeping its permissions and, where the
// process may, its owner.

#include <QByteArray>
#include <QString>

class QFile;

namespace vl {

// Private: what holds the radio's memory (backups, traces): folders 0700,
// files 0600, whatever the umask.
enum class Privacy { Shared, Private };

// The file a path names, canonical: links followed, in the file and in its folders.
QString ResolvedTarget(const QString &path);

// Empty when path may be written (absent, a regular file or a link to one,
// also a dangling link); otherwise why not ("not a regular file (a pipe)").
QString WriteRefusal(const QString &path);

// Opens path for reading into f (unbuffered position 0). Refuses what is
// not a regular file and what is longer than maxBytes; reason says why.
bool OpenForReading(QFile &f, const QString &path, qint64 maxBytes, QString *reason = nullptr);
// The whole content under the same rules.
bool ReadFileContents(const QString &path, qint64 maxBytes, QByteArray &out, QString *reason = nullptr);

// Every byte to the descriptor, through interrupted and partial writes.
bool WriteAllBytes(int fd, const QByteArray &bytes);

// Replaces path (through a link, its target) with bytes: written beside it
// under a name of this process, synced, then renamed into place.
bool WriteFileContents(const QString &path, const QByteArray &bytes, Privacy privacy, QString *reason = nullptr);
// Opens path for writing from its start (a file written as it goes, like a trace).
bool OpenForWriting(QFile &f, const QString &path, Privacy privacy, QString *reason = nullptr);
// Creates the folder and its parents; a private folder itself gets 0700.
bool MakeFolder(const QString &path, Privacy privacy, QString *reason = nullptr);

// Gives a file written in place of another that file's owner and group, where
// the process may (a save run as root over a user's file stays the user's).
void KeepOwner(int fd, const QString &previous);

} // namespace vl
