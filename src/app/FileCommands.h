#pragma once
// The File menu's commands on the document: new, open (from the dialog, the
// recent files, a drop, the command line or a backup), save and save as,
// with the one question before unsaved changes are dropped and the one step
// that replaces the document shown. The main window wires its menus here
// and lends the few window steps the commands need.

#include "document/Prompt.h"
#include "document/ModVerionMana.h"
#include "state/AppState.h"

#include <QString>
#include <functional>

class QWidget;

namespace vl {

// The file dialogs' filter in that language.
QString DataFileFilter(int languageIndex);

class FileCommands {
public:
    // `window` parents the dialogs.
    FileCommands(AppState &state, Prompt &prompt, QWidget *window);

    // An edit still open in a window belongs to the document before it is saved or dropped.
    std::function<void()> commitEdits;
    // Before the document shown is replaced: its windows close.
    std::function<void()> closeWindows;
    // After: the windows show the document again; `replaced` (it is another
    // document) starts the undo history again from it.
    std::function<void(bool replaced)> showDocument;
    // The document's file name or saved state changed.
    std::function<void()> captionChanged;
    // Runs a change of the document that is no edit of its own (a save
    // refreshes the record's file identity); without it the change just runs.
    std::function<void(const std::function<void()> &)> outsideHistory;
    // A note for a finished action.
    std::function<void(const QString &)> status;
    // Another installed version has taken over: this one ends at once.
    std::function<void()> exitNow;
    // Starts another installed version (a file of another version).
    ProcessStarter startProcess = DetachedProcessStarter;

    void New();
    void Open();
    void Save();
    bool SaveAs();
    // File > Backups…: one of them opened as a document that belongs to no file.
    void Backups();
    // Opens `path` in place of the document, after the question when it has unsaved changes.
    void OpenFile(const QString &path);
    // The document of a new file, without a question; `fill` may put something in it first.
    void ReplaceWithNew(const std::function<void(RadioDocument &)> &fill = {});

    // The question before the document is dropped (Yes saves, No goes on). false: stop.
    bool AskToKeepChanges();

private:
    // The one way the document shown is replaced: `load` replaces it; true when it did.
    bool replaceDocument(const std::function<bool()> &load);
    void openDataFile(const QString &path);
    // Saves before the document is dropped: to its file, or through save as
    // when it has none. false when nothing was saved.
    bool saveForQuestion();
    void saved(const QString &path);
    // SaveDataFile, outside the undo history.
    bool store();

    AppState &state_;
    Prompt &prompt_;
    QWidget *window_;
};

} // namespace vl
