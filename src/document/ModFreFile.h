#pragma once
// Data file pair (.dat record + .fre channels), the saved image and the
// changed-document test.

#include "document/ModVerionMana.h"
#include "document/PairSave.h"
#include "document/Prompt.h"
#include "document/RadioDocument.h"

namespace vl {

QString CompanionPath(const QString &dataPath); // last three characters replaced by "fre"
// Said when an opened file names another radio model.
QString OtherModelWarning(const QString &model);
// The second line of a failed save's message: which file, and why.
QString SaveFailureDetail(const QString &path, const QString &reason);

// Low-level pair access without the version rules (used by the open/save
// procedures, the template load and the command-line tool).
enum class PairError {
    None,
    DataUnreadable,     // data file cannot be opened or read
    DataLength,         // data file not exactly one record long
    BadCounts,          // a ChannelCount outside 0..99
    ChannelsUnreadable, // channel file missing or cannot be read
    ChannelsShort,      // channel file shorter than the counts require
    NotAFile,           // data or channel file is a folder, a pipe or a device: reading it could block for ever
    Busy,               // another program is saving the pair and did not finish in time
};
// Which file of the pair failed and why, for the detail of "file error.".
QString PairErrorDetail(PairError err, const QString &dataPath);
// true when path (after following links) is a regular file or does not exist.
bool IsRegularOrAbsent(const QString &path);
// true when the file name ends in ".dat" (any case) after a name of its own.
bool IsDataFileName(const QString &path);
bool CountsValid(const DocumentRecord &rec);
// 64 bytes per counted channel, bank 0 then 1, group 1..14, slot 1..count.
QByteArray ChannelFileBytes(const DocumentRecord &rec, const ChannelTable &channels);
// Parses a pair held in memory. On success rec and the counted slots of
// `channels` are replaced; on failure both are untouched.
PairError ParseDataPair(const QByteArray &dataBytes, const QByteArray &channelBytes, DocumentRecord &rec,
                        ChannelTable &channels);
PairError ReadDataPair(const QString &dataPath, DocumentRecord &rec, ChannelTable &channels);
// Writes both files beside their targets first and renames them into place
// only when both are complete, so a failed or interrupted save leaves the
// old pair intact (or, once both are staged, the new one). reason gets the
// system's reason for a failure. A data path whose name does not end in
// ".dat" is refused (its companion would be a stray name), as is a target
// that is not a regular file.
bool WriteDataPair(const QString &dataPath, const DocumentRecord &rec, const ChannelTable &channels,
                   QString *reason = nullptr, const SaveStepHook &hook = {}, Privacy privacy = Privacy::Shared);
// Why a pair cannot be saved at dataPath whatever it holds (a name without
// ".dat", a file of the pair that is a pipe, a device or a folder); empty
// when it may be. Checked before work whose result would have nowhere to go.
QString PairTargetRefusal(const QString &dataPath);
// The same with the whole result: busy when another program was saving the pair.
PairSaveResult SaveDataPair(const QString &dataPath, const DocumentRecord &rec, const ChannelTable &channels,
                            const SaveStepHook &hook = {}, Privacy privacy = Privacy::Shared);

void CopyToSavedImage(RadioDocument &doc);
void CopyFromSavedImage(RadioDocument &doc);
bool IsDocumentChanged(const RadioDocument &doc);

// Writes doc to doc.DocumentPath; on failure shows "file error." (with the
// path and the reason as detail), or that another program is saving the
// pair, and returns false.
bool SaveDataFile(RadioDocument &doc, Prompt &prompt, int languageIndex);

enum class OpenResult {
    Opened,     // document replaced; caller does the window steps (channel window, caption, cascade)
    Refused,    // a check failed and its message was shown; document unchanged
    ExitNow,    // another installed version was started; the caller ends the application at once
};
struct OpenContext {
    const VersionList &versions;
    Prompt &prompt;
    int languageIndex = 1;
    QString baseFolder;
    QString ownExecutableName;
    ProcessStarter startProcess = DetachedProcessStarter;
};
// The checks an open runs before reading: a regular file, a known and
// compatible data version (asking to start the matching installed version),
// one record long. Opened when they pass; each refusal has told the user why.
OpenResult CheckDataFile(const QString &path, const OpenContext &ctx);
// Reads doc.DocumentPath after the version, compatibility and length checks.
// A save of that pair that was interrupted is finished first, and the user told.
OpenResult OpenDataFile(RadioDocument &doc, const OpenContext &ctx);

// Reads a pair without checks; when it cannot be read completely, the
// current document stays and is copied to the saved image instead.
bool LoadTemplate(RadioDocument &doc, const QString &path);

} // namespace vl
