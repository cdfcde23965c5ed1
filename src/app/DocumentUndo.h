#pragma once
// Undo and redo for every edit of every window. No window records its own
// steps: each user input event of the application (a key, a click, a wheel
// turn) opens an action, and once the event loop has finished with it
// (and with any dialog it opened) whatever the document then holds
// differently becomes one step of the DocumentHistory. A commit point such
// as a cell editor's focus-out therefore belongs to the click that caused it,
// and the cascades of one choice to that choice.

#include "document/DocumentHistory.h"

#include <QObject>
#include <functional>

class QAction;
class QMdiArea;

namespace vl {

class ChildHost;

class DocumentUndo : public QObject {
    Q_OBJECT
public:
    DocumentUndo(RadioDocument &doc, QObject *parent = nullptr);

    DocumentHistory &history() { return history_; }
    // The Edit menu's entries: "Undo <step>" (Ctrl+Z) and "Redo <step>" (Ctrl+Shift+Z, Ctrl+Y).
    QAction *undoAction() const { return undo_; }
    QAction *redoAction() const { return redo_; }
    void ApplyLanguage(int languageIndex);

    // Starts watching the application's input events.
    void WatchUserInput();
    // What the document holds differently now is recorded as a step.
    void Commit();
    // Whatever changed before is recorded first; then `change` is made to the
    // document and recorded as one step called `name`, and every open window
    // shows the document again.
    void RecordChange(const QString &name, const std::function<void()> &change);
    // Whatever changed before is recorded first; `change` then is no step
    // (a save refreshes the record's file identity).
    void Untracked(const std::function<void()> &change);
    // The document was replaced (new, open, read): the history starts again from it.
    void Reset();
    void Undo();
    void Redo();

    // Stores what an editor still holds before a step is taken back.
    std::function<void()> commitEditors;
    // Every open window shows the document again after an undo or redo.
    std::function<void()> documentRestored;

signals:
    // The document holds something else now: an edit recorded as a step, an
    // undo or redo, or another document (new, open, read).
    void documentChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void finishAction();
    void afterStep();
    void updateActions();

    RadioDocument &doc_;
    DocumentHistory history_;
    QAction *undo_;
    QAction *redo_;
    int languageIndex_ = 1;
    bool actionOpen_ = false; // an input event is being handled; its step is recorded once it is over
    int actionLoopLevel_ = 0; // event-loop depth where it began: deeper means a dialog it opened is still up
    bool stepping_ = false;   // an undo or redo is re-showing the windows
};

// Closes the open child windows and opens them again on the document as it
// now is, each at its place, the active one active again.
void ReopenChildren(QMdiArea &area, ChildHost &host);
// Shows the document again in the open child windows: each editor in place,
// keeping what it shows; a window that cannot is opened again.
void ReshowChildren(QMdiArea &area, ChildHost &host);

} // namespace vl
