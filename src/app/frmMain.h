#pragma once
// The application's main window: a multiple-document frame with the menu
// bar, toolbar, navigation pane, status bar and the radio link's port and timers.

#include "state/AppState.h"
#include "app/ChildWindows.h"
#include "app/FileCommands.h"
#include "app/FrmComSet.h"
#include "app/FrmProgress.h"
#include "app/WriteSteps.h"
#include "document/Twips.h"
#include "link/SerialLink.h"
#include "link/TraceRecorder.h"

#include <QDesktopServices>
#include <QImage>
#include <QMainWindow>
#include <QPointer>
#include <QUrl>
#include <QVector>
#include <memory>

class QAction;
class QFrame;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QPushButton;
class QTimer;
class QToolBar;
class QTreeWidget;

namespace vl {

class DocumentUndo;


// The tiled background: the picture without its outer pixel columns,
// repeated across and down an area of the given size. Null when the picture
// is too small to tile.
QImage TileBackground(const QImage &picture, const QSize &area);

// Where a window with the stored geometry goes: on the screen that shows most
// of it (the first when none does), no larger than that screen and wholly on it.
// The rects give the frame's top-left and the client size; `frame` is the
// window manager's frame around the client, which has to fit as well.
QRect FitOnScreens(const QRect &wanted, const QList<QRect> &screens, const QMargins &frame = {});

class frmMain : public QMainWindow, public ChildHost {
    Q_OBJECT
public:
    frmMain(AppState &state, Prompt &prompt, QWidget *parent = nullptr);
    ~frmMain() override;

    // Which windows ShowChild makes (tests put their own in).
    void setChildFactory(ChildFactory f) { childFactory_ = std::move(f); }
    // Shows a modal dialog; tests replace it so that nothing blocks.
    std::function<int(QDialog &)> execDialog;
    // Shows a document in the desktop's viewer (the user guide).
    std::function<void(const QUrl &)> openUrl = [](const QUrl &url) { QDesktopServices::openUrl(url); };

    // Loading steps after construction (position, language, tree, new document).
    void Form_Load();
    // Opens the data file named on the command line in place of the new document.
    void OpenFileAtStart(const QString &dataPath);

    // Public window operations.
    void Change_Language();
    void LoadNewDoc();
    void LoadBKPic();
    void BuildTree();
    void RebuildCaption();
    QString WindowCaption() const;
    QWidget *ShowChild(const QString &formName) override;
    QWidget *FindChild(const QString &formName) const override;
    void CloseChild(const QString &formName) override;
    void ShowHelp(const QString &formName) override;
    void CloseAllChildren();
    void Cascade();
    // The activation step: applies a LanguageIndex changed from outside.
    void Form_Activate();
    int lastAppliedLanguage() const { return languageApplied_; }

    // Splitter: applies a drag of dx twips when the pane stays within its limits.
    bool MovePane(int dxTwips);
    int paneWidthTwips() const;

    // Handlers.
    void mnuFileNew_Click();
    void mnuFileOpen_Click();
    void mnuFileSave_Click();
    void mnuFileSaveAs_Click();
    void mnuFileExit_Click();
    void mnuFileBackups_Click();
    void mnuFilePrint_Click();
    void mnuFileExportCsv_Click();
    void mnuFileImportCsv_Click();
    void mnuFileNewFromPlan_Click();
    void mnuToolsCheckPlan_Click();
    void mnuChannelInfo_Click();
    void mnuTVChannel_Click();
    void mnuOptFeature_Click();
    void mnuToneTips_Click();
    void mnuReadFromRadio_Click();
    void mnuWriteToRadio_Click();
    void TimerWrite_Timer();
    void mnuComm_Click();
    void mnuLanguage_Click();
    void MnuInitial_Click();
    void mnuTreeView_Click();
    void mnuViewToolbar_Click();
    void mnuViewStatusBar_Click();
    void mnuWindowCascade_Click();
    void mnuCloseAll_Click();
    void mnuHelpContents_Click();
    void mnuHelpAbout_Click();
    void tbToolBar_ButtonClick(const QString &key);
    void Toolbar1_ButtonClick(const QString &key);
    void TreeView1_NodeClick(const QString &key);

    // Controls (names as objectName too).
    QMenu *mnuFile, *mnuEdit, *mnuProgram, *mnuSet, *mnuView, *mnuWindow, *mnuHelp;
    QAction *mnuFileNew, *mnuFileOpen, *mnuFileSave, *mnuFileSaveAs, *mnuFileExit;
    QAction *mnuFileBackups; // "Backups…": stored images of reads and writes
    QAction *mnuFilePrint;   // "Print…": print preview of the channel sheet
    QAction *mnuFileExportCsv; // "Export Channels (CSV)…"
    QAction *mnuFileImportCsv; // "Import Channels (CSV)…"
    QAction *mnuFileNewFromPlan = nullptr; // "New from Plan…": a new document with a starter channel list
    QMenu *mnuTools = nullptr;
    QAction *mnuToolsCheckPlan = nullptr;  // "Check Channel Plan": the findings window
    QAction *mnuChannelInfo, *mnuTVChannel, *mnuOptFeature, *mnuToneTips;
    QAction *mnuReadFromRadio, *mnuWriteToRadio;
    QAction *mnuComm, *mnuLanguage, *MnuInitial;
    QAction *mnuTreeView, *mnuViewToolbar, *mnuViewStatusBar;
    QAction *mnuWindowCascade, *mnuCloseAll, *mnuHelpAbout;
    QAction *mnuHelpContents; // "Contents": the user guide, at the section of the window in front (F1)
    QAction *mnuEditUndo = nullptr, *mnuEditRedo = nullptr; // "Undo <step>", "Redo <step>"
    // The channel window's row commands, enabled while it is the active window.
    QAction *mnuEditCut = nullptr, *mnuEditCopy = nullptr, *mnuEditPaste = nullptr, *mnuEditFind = nullptr;
    DocumentUndo *Undo = nullptr; // the document's undo history and its menu entries
    QToolBar *tbToolBar;
    QVector<QAction *> tbButtons; // index 1..14 as the toolbar's button indexes; separators included
    QFrame *Picture1;
    QToolBar *Toolbar1;
    QFrame *Frame1;
    QTreeWidget *TreeView1;
    QPushButton *CommandMove;
    QLabel *Label1;
    QLabel *sbPanel1, *sbPanel2, *sbPanel3;
    QMdiArea *MdiArea;
    QTimer *TimerWrite;

    SerialLinkPort MSComm1;
    QtReplyTimer WaitTimer;
    LinkEngine &link() { return *link_; }
    FrmProgress *progressWindow() const { return progress_; }
    WriteSteps &writeSteps() { return *writeSteps_; } // the reads before and after a write
    FileCommands &files() { return *files_; }

protected:
    void closeEvent(QCloseEvent *e) override;
    void showEvent(QShowEvent *e) override;
    void changeEvent(QEvent *e) override;
    void dragEnterEvent(QDragEnterEvent *e) override;
    void dropEvent(QDropEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    void buildMenus();
    void buildToolbar();
    void buildPane();
    void applyLanguageTexts();
    void restorePosition();
    // Grows the window until its children fit in the area maximised, as far as the screen
    // allows; on a first start (no stored size) also the largest editor, whichever opens later.
    void makeRoomForChildren();
    // The child in front, when it does not fit the area with its frame and
    // title bar, shows maximised (its title in the menu bar); the area
    // scrolls only what still does not fit.
    void maximiseWhatDoesNotFit();
    // Maximised, the child would show whole (a larger one would be cut off, where framed the area scrolls to it).
    bool fitsMaximised(const QMdiSubWindow &sub) const;
    // The frame around the client area; a typical one while the window manager has not framed it yet.
    QMargins frameMarginsOrGuess() const;
    // Once framed: the whole frame back on the screen (a title bar above it cannot be dragged).
    void keepFrameOnScreen();
    // The standard "*" of the caption while the document differs from its saved state.
    void refreshModifiedMarker();
    // A note for a finished action in the status bar's temporary message, for a few seconds.
    void showStatusNote(const QString &text);
    void fillRecentFilesMenu();
    void storePosition();
    void fillWindowMenu();
    void wireFiles();
    // After the document shown was replaced (or a replacement was refused):
    // the channel window, caption and language again; a replaced one starts
    // the undo history again.
    void showReplacedDocument(bool replaced);
    // Another installed version has taken over.
    void exitNow();
    // An edit still open in a child window belongs to the document before it is saved, compared or sent.
    void commitPendingEdits();
    // Before a write: what packing would skip or change, for the user to accept. false: stop.
    bool acceptPackWarnings();
public:
    // Before another installed version takes over: the modified question. false: keep running.
    bool confirmSwitchToOtherVersion();
private:
    // A modal dialog, through execDialog when a test has set it.
    int runDialog(QDialog &dlg);
    void startLinkOperation(LinkOperation op);
    // A trace of the transfer when the port dialog asked for one; ended with the transfer.
    void startTrace(LinkOperation op);
    void endTrace(bool success);
    void wireLink();
    void wireUndo(); // frmMainUndo.cpp
    void wireChannelRows(); // frmMainUndo.cpp
    template <typename F> void guarded(const char *what, F &&f);

    AppState &state_;
    Prompt &prompt_;
    ChildFactory childFactory_;
    PortLister portLister_;
    TracingPort tracePort_{MSComm1}; // the link's port: MSComm1, noted while a trace records
    std::unique_ptr<LinkEngine> link_;
    std::unique_ptr<TraceSession> trace_; // gone before the engine it hooks into
    std::unique_ptr<WriteSteps> writeSteps_; // gone before the port and engine it borrows
    std::unique_ptr<FileCommands> files_;
    QPointer<FrmProgress> progress_;
    int languageApplied_ = 1;
    bool moveTree_ = false;
    int dragStartX_ = 0;
    bool closingAccepted_ = false;
    bool shownOnce_ = false;
    bool sizeStored_ = false; // the settings store held a size of this window at start
    LinkOperation runningOperation_ = LinkOperation::None;
    bool writeCancelledByUser_ = false;
    // The background picture as decoded from bkPicturePath_: resizes only tile it again.
    bool firstFramePainted_ = false;
    QString bkPicturePath_;
    QImage bkPicture_;
public:
    QMenu *mnuRecentFiles = nullptr; // the last files opened or saved, above Exit
};

} // namespace vl
