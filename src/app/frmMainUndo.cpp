// The main window's part of undo and redo: the Edit menu's entries, the
// editors' pending edits before a step is taken back, and the windows shown
// again after it.

#include "app/DocumentUndo.h"
#include "app/frmMain.h"

#include <QAction>
#include <QMdiArea>
#include <QMenu>

namespace vl {

void frmMain::wireUndo()
{
    Undo = new DocumentUndo(state_.doc, this);
    mnuEditUndo = Undo->undoAction();
    mnuEditRedo = Undo->redoAction();
    mnuEdit->insertAction(mnuChannelInfo, mnuEditUndo);
    mnuEdit->insertAction(mnuChannelInfo, mnuEditRedo);
    mnuEdit->insertSeparator(mnuChannelInfo);
    Undo->commitEditors = [this] { commitPendingEdits(); };
    Undo->documentRestored = [this] {
        ReshowChildren(*MdiArea, *this);
        RebuildCaption();
    };
    // The editors write into the document directly; every change they make
    // ends as a step here, so the marker follows each one.
    connect(Undo, &DocumentUndo::documentChanged, this, &frmMain::refreshModifiedMarker);
    Undo->WatchUserInput();
}

} // namespace vl
