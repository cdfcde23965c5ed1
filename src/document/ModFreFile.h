#pragma once
// Data file pair (.dat record + .fre channels), the saved image and the
// changed-document test.

#include "document/ModVerionMana.h"
#include "document/Prompt.h"
#include "document/RadioDocument.h"

namespace vl {

QString CompanionPath(const QString &dataPath); // last three characters replaced by "fre"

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
