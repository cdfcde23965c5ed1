#pragma once
// Data file pair (.dat record + .fre channels), the saved image and the
// changed-document test.

#include "document/ModVerionMana.h"
#include "document/Prompt.h"
#include "document/RadioDocument.h"

namespace vl {

QString CompanionPath(const QString &dataPath); // last three characters replaced by "fre"

// Low-level pair access without the version rules (used by the open/save
// procedures, the template load and the command-line tool).
enum class PairError {
    None,
    DataUnreadable,     // data file cannot be opened or read
    DataLength,         // data file not exactly one record long
    BadCounts,          // a ChannelCount outside 0..99
    ChannelsUnreadable, // channel file missing or cannot be read
    ChannelsShort,      // channel file shorter than the counts require
};
bool CountsValid(const DocumentRecord &rec);
// 64 bytes per counted channel, bank 0 then 1, group 1..14, slot 1..count.
QByteArray ChannelFileBytes(const DocumentRecord &rec, const ChannelTable &channels);
// Parses a pair held in memory. On success rec and the counted slots of
// `channels` are replaced; on failure both are untouched.
PairError ParseDataPair(const QByteArray &dataBytes, const QByteArray &channelBytes, DocumentRecord &rec,
                        ChannelTable &channels);
PairError ReadDataPair(const QString &dataPath, DocumentRecord &rec, ChannelTable &channels);
// Writes both files beside their targets first and renames them into place
// only when both are complete, so a failed save leaves the old pair intact.
bool WriteDataPair(const QString &dataPath, const DocumentRecord &rec, const ChannelTable &channels);

void CopyToSavedImage(RadioDocument &doc);
void CopyFromSavedImage(RadioDocument &doc);
bool IsDocumentChanged(const RadioDocument &doc);

// Writes doc to doc.DocumentPath; on failure shows "file error." and returns false.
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
// Reads doc.DocumentPath after the version, compatibility and length checks.
OpenResult OpenDataFile(RadioDocument &doc, const OpenContext &ctx);

// Reads a pair without checks; when it cannot be read completely, the
// current document stays and is copied to the saved image instead.
bool LoadTemplate(RadioDocument &doc, const QString &path);

} // namespace vl
