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
        ReopenChildren(*MdiArea, *this);
        RebuildCaption();
    };
    Undo->WatchUserInput();
}

} // namespace vl
