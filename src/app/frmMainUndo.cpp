// The main window's part of undo and redo: the Edit menu's entries, the
// editors' pending edits before a step is taken back, and the windows shown
// again after it; and the Edit menu's entries of the channel window's rows.

#include "app/DocumentUndo.h"
#include "app/frmMain.h"
#include "editors/channels/frmCommChInfo.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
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

void frmMain::wireChannelRows()
{
    // The keys are the grid's own (Ctrl+C in a text box copies its text):
    // the entries carry no shortcut and act on the active channel window.
    auto entry = [this](QAction *&a, const char *name, const QString &text, QAction *frmCommChInfo::*command) {
        a = new QAction(text, this);
        a->setObjectName(QLatin1String(name));
        a->setEnabled(false);
        connect(a, &QAction::triggered, this, [this, command] {
            QMdiSubWindow *sub = MdiArea->activeSubWindow();
            if (auto *w = sub ? qobject_cast<frmCommChInfo *>(sub->widget()) : nullptr) (w->*command)->trigger();
        });
        mnuEdit->insertAction(mnuChannelInfo, a);
    };
    entry(mnuEditCut, "mnuEditCut", QStringLiteral("Cut channels"), &frmCommChInfo::actCut);
    entry(mnuEditCopy, "mnuEditCopy", QStringLiteral("Copy channels"), &frmCommChInfo::actCopy);
    entry(mnuEditPaste, "mnuEditPaste", QStringLiteral("Paste channels"), &frmCommChInfo::actPaste);
    entry(mnuEditFind, "mnuEditFind", QStringLiteral("Find frequency"), &frmCommChInfo::actFind);
    mnuEdit->insertSeparator(mnuChannelInfo);
    connect(MdiArea, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow *sub) {
        const bool channels = sub && qobject_cast<frmCommChInfo *>(sub->widget());
        for (QAction *a : {mnuEditCut, mnuEditCopy, mnuEditPaste, mnuEditFind}) a->setEnabled(channels);
    });
}

} // namespace vl
