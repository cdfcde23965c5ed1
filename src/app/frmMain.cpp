#include "app/frmMain.h"

#include "app/DesktopCaptions.h"
#include "app/UserGuide.h"
#include "app/FrmAbout2.h"
#include "app/CsvExchange.h"
#include "app/FrmBackups.h"
#include "app/FrmNewFromPlan.h"
#include "app/FrmPlanCheck.h"
#include "app/PrintSheet.h"
#include "app/WriteSafety.h"
#include "app/FrmProgress.h"
#include "app/FrmSetLanguage.h"
#include "app/MainCaptions.h"
#include "app/frmAbout.h"
#include "app/ModMain.h"
#include "app/StartupMark.h"
#include "app/ToolbarImages.h"
#include "app/DocumentUndo.h"
#include "app/ModRecent.h"
#include "document/AppFolders.h"
#include "document/ModFreFile.h"
#include "document/ModFun.h"
#include "document/ModInitV.h"
#include "document/StarterPlans.h"
#include "editors/common/EditorKit.h"
#include "link/PortDoctor.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QShowEvent>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QRegularExpression>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

#include <exception>
#include <optional>

namespace vl {

namespace {

constexpr int kPaneMinTwips = 300;
constexpr int kPaneStartTwips = 3000;

QList<QRect> AvailableScreens()
{
    QList<QRect> screens;
    for (const QScreen *sc : QGuiApplication::screens()) screens.append(sc->availableGeometry());
    return screens;
}

QString PortPanelText(const Settings &settings)
{
    return Cap::PortLabel(settings.LanguageIndex) + QString::number(settings.ComPortNumber);
}

} // namespace

QImage TileBackground(const QImage &picture, const QSize &area)
{
    const int w = picture.width() - 2;
    const int h = picture.height() - 2;
    if (w <= 0 || h <= 0 || area.isEmpty()) return {};
    // One column wider than the area: the band copied down starts at column 1
    // and must not pull in an undrawn column at the right edge.
    QImage out(area.width() + 1, area.height(), QImage::Format_RGB32);
    out.fill(Qt::black);
    QPainter p(&out);
    // Across: the picture without its outer columns.
    for (int x = 0; x <= out.width(); x += w) p.drawImage(QPoint(x, 0), picture, QRect(1, 0, w, h + 2));
    // Down: the first band without its outer rows, from column 1.
    const QImage band = out.copy(1, 1, area.width(), h);
    for (int y = h; y <= area.height(); y += h) p.drawImage(QPoint(0, y), band);
    p.end();
    return out.copy(0, 0, area.width(), area.height());
}

QRect FitOnScreens(const QRect &wanted, const QList<QRect> &screens, const QMargins &frame)
{
    if (screens.isEmpty()) return wanted;
    const QSize decoration(frame.left() + frame.right(), frame.top() + frame.bottom());
    const QRect outer(wanted.topLeft(), wanted.size() + decoration);
    // The screen that shows most of the window; none (a monitor that is gone): the first.
    QRect home = screens.first();
    qint64 best = 0;
    for (const QRect &sc : screens) {
        const QRect common = sc.intersected(outer);
        const qint64 area = qint64(common.width()) * common.height();
        if (area > best) {
            best = area;
            home = sc;
        }
    }
    const QSize size = outer.size().boundedTo(home.size());
    const int x = std::clamp(outer.x(), home.left(), home.left() + home.width() - size.width());
    const int y = std::clamp(outer.y(), home.top(), home.top() + home.height() - size.height());
    return QRect(QPoint(x, y), (size - decoration).expandedTo(QSize(1, 1)));
}

template <typename F> void frmMain::guarded(const char *what, F &&f)
{
    try {
        f();
    } catch (const std::exception &) {
        try {
            prompt_.tell(QStringLiteral("frmMain_") + QLatin1String(what), Icon::Critical);
        } catch (...) {
        }
    } catch (...) {
    }
}

frmMain::frmMain(AppState &state, Prompt &prompt, QWidget *parent)
    : QMainWindow(parent), state_(state), prompt_(prompt)
{
    setObjectName(QStringLiteral("frmMain"));
    MSComm1.setObjectName(QStringLiteral("MSComm1"));
    WaitTimer.setObjectName(QStringLiteral("WaitTimer"));
    setContextMenuPolicy(Qt::PreventContextMenu); // toolbar visibility follows the View menu only
    childFactory_ = DefaultChildFactory(state_, prompt_, this);
    const QString base = state_.settings.baseFolder;
    const QString user = state_.settings.userFolder;
    portLister_ = [base, user] {
        SystemPortFacts facts;
        return PortEntries(ListPorts(base, facts, user));
    };

    MdiArea = new QMdiArea(this);
    MdiArea->setObjectName(QStringLiteral("MdiArea"));
    MdiArea->viewport()->installEventFilter(this);
    // A child larger than the area scrolls there instead of making the frame
    // too large for a small screen.
    MdiArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    MdiArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);

    StartupTrace("ctor: mdi");
    buildMenus();
    StartupTrace("ctor: menus");
    wireUndo();
    wireChannelRows();
    wireFiles();
    StartupTrace("ctor: undo");
    buildToolbar();
    StartupTrace("ctor: toolbar");
    buildPane();
    StartupTrace("ctor: pane");

    auto *central = new QWidget(this);
    auto *row = new QHBoxLayout(central);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(Picture1);
    row->addWidget(CommandMove);
    row->addWidget(MdiArea, 1);
    setCentralWidget(central);

    StartupTrace("ctor: central");
    auto *sb = statusBar();
    sb->setObjectName(QStringLiteral("sbStatusBar"));
    sbPanel1 = new QLabel(sb);
    sbPanel1->setObjectName(QStringLiteral("Panel1"));
    sbPanel2 = new QLabel(sb);
    sbPanel2->setObjectName(QStringLiteral("Panel2"));
    sbPanel3 = new QLabel(sb);
    sbPanel3->setObjectName(QStringLiteral("Panel3"));
    sb->addWidget(sbPanel1, 1);
    sb->addPermanentWidget(sbPanel2);
    sb->addPermanentWidget(sbPanel3);

    StartupTrace("ctor: status bar");
    TimerWrite = new QTimer(this);
    TimerWrite->setObjectName(QStringLiteral("TimerWrite"));
    TimerWrite->setInterval(20);
    TimerWrite->setSingleShot(true);
    connect(TimerWrite, &QTimer::timeout, this, &frmMain::TimerWrite_Timer);

    link_ = std::make_unique<LinkEngine>(
        tracePort_, WaitTimer,
        LinkContext{state_.doc, state_.image, state_.messages, prompt_, state_.versions, state_.settings,
                    state_.executableName});
    StartupTrace("ctor: link");
    StartupTrace("ctor: engine");
    wireLink();
    WireWriteSafety(*link_, state_, [this](const QString &text) { ShowStatus(statusBar(), text, 15000); });
    writeSteps_ = std::make_unique<WriteSteps>(state_, prompt_, *link_, tracePort_, WaitTimer, this);
    writeSteps_->startWrite = [this] { startLinkOperation(LinkOperation::Write); };
    writeSteps_->status = [this](const QString &text) { ShowStatus(statusBar(), text, 15000); };
    writeSteps_->recordChange = [this](const QString &name, const std::function<void()> &change) {
        Undo->RecordChange(name, change);
    };

    state_.doc.onCaptionChanged = [this] { RebuildCaption(); };
    languageApplied_ = state_.settings.LanguageIndex;

    setAcceptDrops(true);
}

frmMain::~frmMain()
{
    state_.doc.onCaptionChanged = nullptr;
    if (link_ && link_->running()) link_->Cancel();
}

void frmMain::buildMenus()
{
    auto *bar = menuBar();
    auto menu = [&](QMenu *&m, const char *name) {
        m = bar->addMenu(QString());
        m->setObjectName(QLatin1String(name));
    };
    auto item = [&](QMenu *m, QAction *&a, const char *name, void (frmMain::*slot)()) {
        a = m->addAction(QString());
        a->setObjectName(QLatin1String(name));
        connect(a, &QAction::triggered, this, slot);
    };
    menu(mnuFile, "mnuFile");
    item(mnuFile, mnuFileNew, "mnuFileNew", &frmMain::mnuFileNew_Click);
    mnuFileNew->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
    item(mnuFile, mnuFileNewFromPlan, "mnuFileNewFromPlan", &frmMain::mnuFileNewFromPlan_Click);
    mnuFileNewFromPlan->setText(QStringLiteral("New from P&lan…"));
    item(mnuFile, mnuFileOpen, "mnuFileOpen", &frmMain::mnuFileOpen_Click);
    mnuFileOpen->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    item(mnuFile, mnuFileSave, "mnuFileSave", &frmMain::mnuFileSave_Click);
    mnuFileSave->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    item(mnuFile, mnuFileSaveAs, "mnuFileSaveAs", &frmMain::mnuFileSaveAs_Click);
    mnuFileSaveAs->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    item(mnuFile, mnuFilePrint, "mnuFilePrint", &frmMain::mnuFilePrint_Click);
    mnuFilePrint->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    item(mnuFile, mnuFileBackups, "mnuFileBackups", &frmMain::mnuFileBackups_Click);
    item(mnuFile, mnuFileExportCsv, "mnuFileExportCsv", &frmMain::mnuFileExportCsv_Click);
    item(mnuFile, mnuFileImportCsv, "mnuFileImportCsv", &frmMain::mnuFileImportCsv_Click);
    item(mnuFile, mnuFileExit, "mnuFileExit", &frmMain::mnuFileExit_Click);
    mnuFileExit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    mnuRecentFiles = new QMenu(mnuFile);
    mnuRecentFiles->setObjectName(QStringLiteral("mnuRecentFiles"));
    mnuRecentFiles->menuAction()->setObjectName(QStringLiteral("mnuRecentFiles"));
    mnuFile->insertMenu(mnuFileExit, mnuRecentFiles);
    mnuFile->insertSeparator(mnuFileExit);
    connect(mnuRecentFiles, &QMenu::aboutToShow, this, &frmMain::fillRecentFilesMenu);

    menu(mnuEdit, "mnuEdit");
    item(mnuEdit, mnuChannelInfo, "mnuChannelInfo", &frmMain::mnuChannelInfo_Click);
    mnuEdit->addSeparator();
    item(mnuEdit, mnuTVChannel, "mnuTVChannel", &frmMain::mnuTVChannel_Click);
    mnuEdit->addSeparator();
    item(mnuEdit, mnuOptFeature, "mnuOptFeature", &frmMain::mnuOptFeature_Click);
    item(mnuEdit, mnuToneTips, "mnuToneTips", &frmMain::mnuToneTips_Click);

    menu(mnuProgram, "mnuProgram");
    item(mnuProgram, mnuReadFromRadio, "mnuReadFromRadio", &frmMain::mnuReadFromRadio_Click);
    item(mnuProgram, mnuWriteToRadio, "mnuWriteToRadio", &frmMain::mnuWriteToRadio_Click);
    // Ctrl+R reloads and Ctrl+W closes a window in desktop programs: these take Shift as well.
    mnuReadFromRadio->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_R));
    mnuWriteToRadio->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_W));

    menu(mnuSet, "mnuSet");
    item(mnuSet, mnuComm, "mnuComm", &frmMain::mnuComm_Click);
    item(mnuSet, mnuLanguage, "mnuLanguage", &frmMain::mnuLanguage_Click);
    item(mnuSet, MnuInitial, "MnuInitial", &frmMain::MnuInitial_Click);

    menu(mnuTools, "mnuTools");
    mnuTools->setTitle(QStringLiteral("&Tools"));
    item(mnuTools, mnuToolsCheckPlan, "mnuToolsCheckPlan", &frmMain::mnuToolsCheckPlan_Click);
    mnuToolsCheckPlan->setText(QStringLiteral("Check Channel &Plan"));

    menu(mnuView, "mnuView");
    item(mnuView, mnuTreeView, "mnuTreeView", &frmMain::mnuTreeView_Click);
    mnuView->addSeparator();
    item(mnuView, mnuViewToolbar, "mnuViewToolbar", &frmMain::mnuViewToolbar_Click);
    item(mnuView, mnuViewStatusBar, "mnuViewStatusBar", &frmMain::mnuViewStatusBar_Click);
    for (QAction *a : {mnuTreeView, mnuViewToolbar, mnuViewStatusBar}) {
        a->setCheckable(true);
        a->setChecked(true);
    }

    menu(mnuWindow, "mnuWindow");
    item(mnuWindow, mnuWindowCascade, "mnuWindowCascade", &frmMain::mnuWindowCascade_Click);
    mnuWindow->addSeparator();
    item(mnuWindow, mnuCloseAll, "mnuCloseAll", &frmMain::mnuCloseAll_Click);
    mnuWindow->addSeparator();
    connect(mnuWindow, &QMenu::aboutToShow, this, &frmMain::fillWindowMenu);

    menu(mnuHelp, "mnuHelp");
    item(mnuHelp, mnuHelpContents, "mnuHelpContents", &frmMain::mnuHelpContents_Click);
    mnuHelpContents->setShortcut(QKeySequence(Qt::Key_F1));
    mnuHelp->addSeparator();
    item(mnuHelp, mnuHelpAbout, "mnuHelpAbout", &frmMain::mnuHelpAbout_Click);
}

void frmMain::fillWindowMenu()
{
    // Everything after the last separator lists the open child windows.
    const QList<QAction *> actions = mnuWindow->actions();
    int last = -1;
    for (int i = 0; i < actions.size(); ++i)
        if (actions[i]->isSeparator()) last = i;
    for (int i = last + 1; i < actions.size(); ++i) {
        mnuWindow->removeAction(actions[i]);
        actions[i]->deleteLater();
    }
    int n = 0;
    for (QMdiSubWindow *sub : MdiArea->subWindowList()) {
        QAction *a = mnuWindow->addAction(QStringLiteral("&%1 %2").arg(++n).arg(sub->windowTitle()));
        a->setObjectName(QStringLiteral("mnuWindowChild"));
        a->setCheckable(true);
        a->setChecked(sub == MdiArea->activeSubWindow());
        QPointer<QMdiSubWindow> target(sub);
        connect(a, &QAction::triggered, this, [this, target] {
            if (target) MdiArea->setActiveSubWindow(target);
        });
    }
}

void frmMain::buildToolbar()
{
    tbToolBar = addToolBar(QStringLiteral("tbToolBar"));
    tbToolBar->setObjectName(QStringLiteral("tbToolBar"));
    tbToolBar->setMovable(false);
    struct Button { int index; const char *key; std::optional<ToolbarImage> image; };
    const Button buttons[] = {
        {1, "新建", ToolbarImage::New},
        {2, "打开", ToolbarImage::Open},
        {3, "保存", ToolbarImage::Save},
        {5, "打印", ToolbarImage::Print},
        {7, "ReadRadio", ToolbarImage::Read},
        {8, "CommSet", ToolbarImage::Comm},
        {9, "WriteRadio", ToolbarImage::Write},
        {11, "", std::nullopt},
        {13, "About", ToolbarImage::Help},
    };
    tbButtons.fill(nullptr, 15);
    int next = 0;
    for (const Button &b : buttons) {
        while (++next < b.index) tbButtons[next] = tbToolBar->addSeparator();
        QAction *a = tbToolBar->addAction(QString());
        const QString key = QString::fromUtf8(b.key);
        a->setData(key);
        a->setObjectName(QStringLiteral("tbButton%1").arg(b.index));
        if (b.image)
            a->setIcon(ToolbarIcon(*b.image));
        else
            a->setVisible(false); // button 11 is never shown
        connect(a, &QAction::triggered, this, [this, key] { tbToolBar_ButtonClick(key); });
        tbButtons[b.index] = a;
    }
    tbButtons[14] = tbToolBar->addSeparator();
}

void frmMain::buildPane()
{
    Picture1 = new QFrame(this);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture1->setFixedWidth(TwipsToPixels(kPaneStartTwips));
    auto *v = new QVBoxLayout(Picture1);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);

    Toolbar1 = new QToolBar(Picture1);
    Toolbar1->setObjectName(QStringLiteral("Toolbar1"));
    Toolbar1->setIconSize(QSize(12, 12));
    auto *spacer = new QWidget(Toolbar1);
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    Toolbar1->addWidget(spacer);
    QAction *close = Toolbar1->addAction(ToolbarIcon(ToolbarImage::Close), QStringLiteral("关闭"));
    close->setData(QStringLiteral("删除"));
    close->setToolTip(QStringLiteral("关闭"));
    connect(close, &QAction::triggered, this, [this] { Toolbar1_ButtonClick(QStringLiteral("删除")); });
    v->addWidget(Toolbar1);

    Frame1 = new QFrame(Picture1);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    auto *fv = new QVBoxLayout(Frame1);
    fv->setContentsMargins(2, 2, 2, 2);
    TreeView1 = new QTreeWidget(Frame1);
    TreeView1->setObjectName(QStringLiteral("TreeView1"));
    TreeView1->setHeaderHidden(true);
    fv->addWidget(TreeView1);
    v->addWidget(Frame1, 1);
    connect(TreeView1, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *item, int) {
        if (item) TreeView1_NodeClick(item->data(0, Qt::UserRole).toString());
    });

    Label1 = new QLabel(Cap::kProductName, this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->hide();

    CommandMove = new QPushButton(this);
    CommandMove->setObjectName(QStringLiteral("CommandMove"));
    CommandMove->setFixedWidth(5);
    CommandMove->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    CommandMove->setFocusPolicy(Qt::NoFocus);
    CommandMove->setCursor(Qt::SizeHorCursor);
    CommandMove->setFlat(true);
    CommandMove->installEventFilter(this);
}

void frmMain::Form_Load()
{
    guarded("Form_Load", [&] {
        restorePosition();
        StartupTrace("Form_Load: position");
        Change_Language();
        LoadNewDoc();
    });
}

void frmMain::restorePosition()
{
    QSettings s(Cap::kAppTitle, Cap::kAppTitle);
    s.beginGroup(QStringLiteral("Settings"));
    sizeStored_ = s.contains(QStringLiteral("MainWidth")) && s.contains(QStringLiteral("MainHeight"));
    const int left = s.value(QStringLiteral("MainLeft"), 100).toInt();
    const int top = s.value(QStringLiteral("MainTop"), 100).toInt();
    const int width = std::max(s.value(QStringLiteral("MainWidth"), 14500).toInt(), 3000);
    const int height = std::max(s.value(QStringLiteral("MainHeight"), 10500).toInt(), 3000);
    const QRect r = FitOnScreens(
        QRect(TwipsToPixels(left), TwipsToPixels(top), TwipsToPixels(width), TwipsToPixels(height)),
        AvailableScreens(), frameMarginsOrGuess());
    move(r.topLeft());
    resize(r.size());
}

QMargins frmMain::frameMarginsOrGuess() const
{
    const QRect f = frameGeometry();
    const QRect g = geometry();
    if (f != g) return QMargins(g.left() - f.left(), g.top() - f.top(), f.right() - g.right(), f.bottom() - g.bottom());
    const QString platform = QGuiApplication::platformName();
    if (platform == QLatin1String("offscreen") || platform == QLatin1String("minimal")) return {};
    const int border = 4;
    const int title = std::max(style()->pixelMetric(QStyle::PM_TitleBarHeight), 28);
    return QMargins(border, title + border, border, border);
}

void frmMain::keepFrameOnScreen()
{
    if (isMaximized() || isFullScreen() || isMinimized()) return;
    const QRect r = FitOnScreens(QRect(frameGeometry().topLeft(), size()), AvailableScreens(), frameMarginsOrGuess());
    if (r.topLeft() != frameGeometry().topLeft()) move(r.topLeft());
    if (r.size() != size()) resize(r.size());
}

void frmMain::makeRoomForChildren()
{
    // Room for each child maximised, without the frame and title bar: a child
    // that does not fit with them opens so (maximiseWhatDoesNotFit). The window
    // then fits a 768-line screen below a panel with the largest editor whole.
    QSize need;
    for (const QMdiSubWindow *sub : MdiArea->subWindowList())
        if (const QWidget *content = sub->widget())
            need = need.expandedTo(content->minimumSizeHint().expandedTo(content->minimumSize()));
    if (!sizeStored_) need = need.expandedTo(LargestEditorSize());
    const QSize area = MdiArea->viewport()->size();
    if (!need.isValid() || (need.width() <= area.width() && need.height() <= area.height())) return;
    const QList<QRect> screens = AvailableScreens();
    const QMargins margins = frameMarginsOrGuess();
    const QPoint framePos = frameGeometry().topLeft();
    const QSize client = size();
    auto fit = [&](const QSize &wanted) {
        return FitOnScreens(QRect(framePos, client + (wanted - area).expandedTo(QSize(0, 0))), screens, margins);
    };
    QRect r = fit(need);
    QSize reached = area + (r.size() - client);
    if (reached.width() < need.width() || reached.height() < need.height()) {
        // Too large to show maximised on this screen: it stays framed, as Cascade sizes it.
        const QMdiSubWindow probe;
        const int frame = style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, &probe);
        const int title = style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &probe);
        need += QSize(2 * frame, title + frame);
        r = fit(need);
        reached = area + (r.size() - client);
        // A direction that still does not fit gets a scroll bar, which takes room from the other.
        const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, MdiArea);
        if (reached.width() < need.width()) need.rheight() += bar;
        if (reached.height() < need.height()) need.rwidth() += bar;
        r = fit(need);
    }
    move(r.topLeft());
    resize(r.size());
    Cascade();
}

void frmMain::showEvent(QShowEvent *e)
{
    QMainWindow::showEvent(e);
    if (shownOnce_) return;
    shownOnce_ = true;
    // The stored or default size may be too small for the channel window that opens with it.
    makeRoomForChildren();
    maximiseWhatDoesNotFit();
    // The window manager frames the window a moment after it is shown.
    QTimer::singleShot(300, this, [this] { keepFrameOnScreen(); });
}

void frmMain::storePosition()
{
    QSettings s(Cap::kAppTitle, Cap::kAppTitle);
    s.beginGroup(QStringLiteral("Settings"));
    s.setValue(QStringLiteral("MainLeft"), PixelsToTwips(x()));
    s.setValue(QStringLiteral("MainTop"), PixelsToTwips(y()));
    s.setValue(QStringLiteral("MainWidth"), PixelsToTwips(width()));
    s.setValue(QStringLiteral("MainHeight"), PixelsToTwips(height()));
}

QString frmMain::WindowCaption() const
{
    const int L = state_.settings.LanguageIndex;
    return Cap::kProductName + QLatin1Char('[') + state_.doc.BandRangeText() + QStringLiteral("][") +
           Cap::FileNameLabel(L) + QLatin1Char(':') + FileNameOf(state_.doc.DocumentPath) + QLatin1Char(']');
}

void frmMain::RebuildCaption()
{
    setWindowTitle(WindowCaption() + QStringLiteral("[*]"));
    // The bank in front, wherever the document changed it (New from Plan, a read).
    sbPanel2->setText(Cap::kProductName + QLatin1Char('[') + state_.doc.BandRangeText() + QLatin1Char(']'));
    refreshModifiedMarker();
}

void frmMain::refreshModifiedMarker()
{
    setWindowModified(IsDocumentChanged(state_.doc));
}

void frmMain::showStatusNote(const QString &text)
{
    ShowStatus(statusBar(), text, 4000);
}

void frmMain::applyLanguageTexts()
{
    const int L = state_.settings.LanguageIndex;
    if (L == 2) InstallCjkFont();
    sbPanel3->setText(PortPanelText(state_.settings));
    LoadBKPic();
    RebuildCaption();

    const std::pair<QMenu *, const Caption *> menus[] = {
        {mnuFile, &Cap::mnuFile}, {mnuEdit, &Cap::mnuEdit}, {mnuProgram, &Cap::mnuProgram},
        {mnuSet, &Cap::mnuSet},   {mnuView, &Cap::mnuView}, {mnuWindow, &Cap::mnuWindow},
        {mnuHelp, &Cap::mnuHelp}};
    for (const auto &[m, c] : menus) m->setTitle((*c)(L));
    // The tree has no caption of its own: the menu entry that shows it names it.
    TreeView1->setAccessibleName(Cap::mnuTreeView(L).remove(QRegularExpression(QStringLiteral("\\(&.\\)|&"))));
    const std::pair<QAction *, const Caption *> items[] = {
        {mnuFileNew, &Cap::mnuFileNew},
        {mnuFileOpen, &Cap::mnuFileOpen},
        {mnuFileSave, &Cap::mnuFileSave},
        {mnuFileSaveAs, &Cap::mnuFileSaveAs},
        {mnuFilePrint, &Cap::mnuFilePrint},
        {mnuFileBackups, &Cap::mnuFileBackups},
        {mnuFileExportCsv, &Cap::mnuFileExportCsv},
        {mnuFileImportCsv, &Cap::mnuFileImportCsv},
        {mnuFileExit, &Cap::mnuFileExit},
        {mnuChannelInfo, &Cap::mnuChannelInfo},
        {mnuTVChannel, &Cap::mnuTVChannel},
        {mnuOptFeature, &Cap::mnuOptFeature},
        {mnuToneTips, &Cap::mnuToneTips},
        {mnuReadFromRadio, &Cap::mnuReadFromRadio},
        {mnuWriteToRadio, &Cap::mnuWriteToRadio},
        {mnuComm, &Cap::mnuComm},
        {mnuLanguage, &Cap::mnuLanguage},
        {MnuInitial, &Cap::MnuInitial},
        {mnuTreeView, &Cap::mnuTreeView},
        {mnuViewToolbar, &Cap::mnuViewToolbar},
        {mnuViewStatusBar, &Cap::mnuViewStatusBar},
        {mnuWindowCascade, &Cap::mnuWindowCascade},
        {mnuCloseAll, &Cap::mnuCloseAll},
        {mnuHelpContents, &Cap::mnuHelpContents},
        {mnuHelpAbout, &Cap::mnuHelpAbout}};
    for (const auto &[a, c] : items) a->setText((*c)(L));
    Undo->ApplyLanguage(L);

    const std::pair<int, QAction *> tips[] = {{1, mnuFileNew},       {2, mnuFileOpen}, {3, mnuFileSave},
                                              {7, mnuReadFromRadio}, {8, mnuComm},     {9, mnuWriteToRadio},
                                              {13, mnuHelpAbout}};
    for (const auto &[i, a] : tips) {
        tbButtons[i]->setText(WithoutAccelerator(a->text()));
        tbButtons[i]->setToolTip(WithoutAccelerator(a->text()));
    }
    tbButtons[5]->setText(WithoutAccelerator(Cap::PrintButton(L)));
    tbButtons[5]->setToolTip(WithoutAccelerator(Cap::PrintButton(L)));
    mnuRecentFiles->setTitle(Cap::mnuRecentFiles(L));
}

void frmMain::Change_Language()
{
    languageApplied_ = state_.settings.LanguageIndex;
    applyLanguageTexts();
    BuildTree();
}

void frmMain::BuildTree()
{
    const int L = state_.settings.LanguageIndex;
    TreeView1->clear();
    auto *root = new QTreeWidgetItem(TreeView1, QStringList(Label1->text()));
    root->setData(0, Qt::UserRole, QStringLiteral("N0"));
    // The menu captions without their access-key marks: a tree shows no underlines.
    const std::pair<const char *, QString> nodes[] = {
        {"N1", WithoutAccelerator(mnuChannelInfo->text())},
        {"N2", WithoutAccelerator(mnuOptFeature->text())},
        {"N12", Cap::RogerBeepNode(L)},
        {"N13", WithoutAccelerator(mnuTVChannel->text())}};
    for (const auto &[key, text] : nodes) {
        auto *n = new QTreeWidgetItem(root, QStringList(text));
        n->setData(0, Qt::UserRole, QLatin1String(key));
    }
    root->setExpanded(true);
    // A large desktop font must not cut the captions off: the pane widens to hold them.
    const QFontMetrics fm(TreeView1->font());
    int widest = 0;
    for (QTreeWidgetItemIterator it(TreeView1); *it; ++it) {
        int depth = TreeView1->rootIsDecorated() ? 1 : 0;
        for (QTreeWidgetItem *p = (*it)->parent(); p; p = p->parent()) ++depth;
        widest = std::max(widest, depth * TreeView1->indentation() + fm.horizontalAdvance((*it)->text(0)));
    }
    const QMargins m = Frame1->contentsMargins();
    const int textMargins = 2 * (TreeView1->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, TreeView1) + 1);
    // The frames around the tree, and a character's width for the style's own padding.
    const int frames = 2 * (TreeView1->frameWidth() + Frame1->frameWidth() + Picture1->frameWidth());
    const int needed = widest + textMargins + frames + m.left() + m.right() + fm.averageCharWidth();
    if (Picture1->minimumWidth() < needed) Picture1->setFixedWidth(needed);
}

void frmMain::LoadBKPic()
{
    // The first frame shows the area's plain background; the picture follows it.
    if (!firstFramePainted_) return;
    const QString path = ResolveAppFolders(state_.executableFolder, {}).resources + QStringLiteral("/PIC/BK_") +
                         QString::number(state_.settings.LanguageIndex) + QStringLiteral(".jpg");
    if (path != bkPicturePath_) {
        bkPicture_ = QImage(path);
        bkPicturePath_ = path;
    }
    const QImage tiled = bkPicture_.isNull() ? QImage() : TileBackground(bkPicture_, MdiArea->viewport()->size());
    if (tiled.isNull()) MdiArea->setBackground(palette().brush(QPalette::Dark));
    else MdiArea->setBackground(QBrush(QPixmap::fromImage(tiled)));
}

bool frmMain::eventFilter(QObject *watched, QEvent *e)
{
    // Every way a child closes (its close button, Close All Windows, a new
    // document, the main window closing) passes here first.
    if (e->type() == QEvent::Close)
        if (auto *sub = qobject_cast<QMdiSubWindow *>(watched)) CommitPendingEdit(sub->widget());
    if (watched == MdiArea->viewport() && e->type() == QEvent::Paint && !firstFramePainted_) {
        firstFramePainted_ = true;
        QMetaObject::invokeMethod(this, [this] { guarded("LoadBKPic", [&] { LoadBKPic(); }); }, Qt::QueuedConnection);
    } else if (watched == MdiArea->viewport() && e->type() == QEvent::Resize) {
        // The reply timer keeps running: stopping it here would leave a transfer
        // waiting for ever on a radio that has stopped answering.
        LoadBKPic();
    } else if (watched == CommandMove) {
        switch (e->type()) {
        case QEvent::MouseButtonPress:
            moveTree_ = true;
            dragStartX_ = int(static_cast<QMouseEvent *>(e)->position().x());
            return true;
        case QEvent::MouseButtonRelease:
            moveTree_ = false;
            return true;
        case QEvent::MouseMove:
            if (moveTree_) {
                const int dx = int(static_cast<QMouseEvent *>(e)->position().x()) - dragStartX_;
                if (dx != 0) MovePane(PixelsToTwips(dx));
            }
            return true;
        default: break;
        }
    }
    return QMainWindow::eventFilter(watched, e);
}

int frmMain::paneWidthTwips() const
{
    return PixelsToTwips(Picture1->width() > 0 && Picture1->isVisible() ? Picture1->width()
                                                                         : Picture1->minimumWidth());
}

bool frmMain::MovePane(int dxTwips)
{
    const int now = PixelsToTwips(Picture1->minimumWidth());
    const int wanted = now + dxTwips;
    const int inner = PixelsToTwips(centralWidget()->width());
    if (wanted < kPaneMinTwips || wanted > inner) return false;
    Picture1->setFixedWidth(TwipsToPixels(wanted));
    return true;
}

QWidget *frmMain::FindChild(const QString &formName) const
{
    for (QMdiSubWindow *sub : MdiArea->subWindowList())
        if (sub->widget() && sub->widget()->objectName() == formName) return sub->widget();
    return nullptr;
}

QWidget *frmMain::ShowChild(const QString &formName)
{
    if (QWidget *w = FindChild(formName)) {
        auto *sub = qobject_cast<QMdiSubWindow *>(w->parentWidget());
        if (sub) MdiArea->setActiveSubWindow(sub);
        w->setFocus();
        return w;
    }
    QWidget *w = childFactory_ ? childFactory_(formName, nullptr) : nullptr;
    if (!w) return nullptr;
    if (w->objectName().isEmpty()) w->setObjectName(formName);
    // Among maximised windows a new one is maximised too, as the area does on activation.
    const QMdiSubWindow *front = MdiArea->activeSubWindow();
    const bool maximised = front && front->isMaximized();
    QMdiSubWindow *sub = MdiArea->addSubWindow(w);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    sub->installEventFilter(this); // its close commits the pending edit, whoever closes it
    if (maximised && fitsMaximised(*sub)) {
        sub->showMaximized();
        return w;
    }
    sub->show();
    Cascade();
    maximiseWhatDoesNotFit();
    return w;
}

void frmMain::CloseChild(const QString &formName)
{
    QWidget *w = FindChild(formName);
    if (!w) return;
    if (auto *sub = qobject_cast<QMdiSubWindow *>(w->parentWidget())) {
        sub->close();
        delete sub;
    } else {
        delete w;
    }
}

void frmMain::CloseAllChildren()
{
    for (QMdiSubWindow *sub : MdiArea->subWindowList()) {
        sub->close();
        delete sub;
    }
}

void frmMain::Cascade()
{
    // Each child keeps the size it asks for (within the area), stepped down
    // and right in the order the windows were opened.
    const QSize area = MdiArea->viewport()->size();
    const int step = std::max(style()->pixelMetric(QStyle::PM_TitleBarHeight), 20);
    int offset = 0;
    for (QMdiSubWindow *sub : MdiArea->subWindowList(QMdiArea::CreationOrder)) {
        if (sub->isMinimized() || sub->isMaximized()) sub->showNormal();
        QSize size = sub->sizeHint();
        if (QWidget *content = sub->widget()) {
            // Editors of fixed size have no size hint: their own size plus the frame.
            const QSize inner = content->sizeHint().isValid() ? content->sizeHint() : content->size();
            const int frame = style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, sub);
            const int title = style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, sub);
            size = size.expandedTo(inner + QSize(2 * frame, title + frame));
        }
        // Before the window is shown the area has no real size yet.
        // Never below what the child needs: the area scrolls rather than cut off its controls.
        if (MdiArea->isVisible() && area.width() > offset && area.height() > offset)
            size = size.boundedTo(QSize(area.width() - offset, area.height() - offset))
                       .expandedTo(sub->minimumSizeHint());
        // A window that would not fit at its step starts nearer the corner instead of scrolling.
        QPoint place(offset, offset);
        if (MdiArea->isVisible())
            place = QPoint(std::clamp(area.width() - size.width(), 0, offset), std::clamp(area.height() - size.height(), 0, offset));
        sub->setGeometry(QRect(place, size));
        sub->raise();
        offset += step;
    }
}

void frmMain::maximiseWhatDoesNotFit()
{
    if (!MdiArea->isVisible()) return; // the area has no real size yet
    // The one in front; the area maximises whichever is activated after it.
    QMdiSubWindow *sub = MdiArea->activeSubWindow();
    if (!sub || sub->isMaximized() || sub->isMinimized()) return;
    if (!MdiArea->viewport()->rect().contains(sub->geometry()) && fitsMaximised(*sub)) sub->showMaximized();
}

bool frmMain::fitsMaximised(const QMdiSubWindow &sub) const
{
    const QWidget *content = sub.widget();
    if (!content) return false;
    const QSize smallest = content->minimumSizeHint().expandedTo(content->minimumSize());
    const QSize whole = MdiArea->contentsRect().size(); // the room of scroll bars included: maximised needs none
    return smallest.width() <= whole.width() && smallest.height() <= whole.height();
}

void frmMain::LoadNewDoc()
{
    files_->ReplaceWithNew();
}

void frmMain::Form_Activate()
{
    guarded("Form_Activate", [&] {
        if (state_.settings.LanguageIndex == languageApplied_) return;
        languageApplied_ = state_.settings.LanguageIndex;
        Change_Language();
        CloseAllChildren();
        ShowChild(Form::Channels);
        Cascade();
    });
}

void frmMain::changeEvent(QEvent *e)
{
    QMainWindow::changeEvent(e);
    if (e->type() == QEvent::ActivationChange && isActiveWindow() && !link_->running()) Form_Activate();
}

// --- file commands ---------------------------------------------------------

void frmMain::wireFiles()
{
    files_ = std::make_unique<FileCommands>(state_, prompt_, this);
    files_->commitEdits = [this] { commitPendingEdits(); };
    files_->closeWindows = [this] { CloseAllChildren(); };
    files_->showDocument = [this](bool replaced) { showReplacedDocument(replaced); };
    files_->captionChanged = [this] { RebuildCaption(); };
    files_->status = [this](const QString &text) { showStatusNote(text); };
    files_->exitNow = [this] { exitNow(); };
    files_->outsideHistory = [this](const std::function<void()> &change) { Undo->Untracked(change); };
}

void frmMain::showReplacedDocument(bool replaced)
{
    Change_Language();
    ShowChild(Form::Channels);
    RebuildCaption();
    Cascade();
    if (replaced) Undo->Reset();
}

void frmMain::exitNow()
{
    closingAccepted_ = true;
    close();
    QCoreApplication::exit(0);
}

void frmMain::commitPendingEdits()
{
    for (QMdiSubWindow *sub : MdiArea->subWindowList()) CommitPendingEdit(sub->widget());
}

void frmMain::mnuFileNew_Click()
{
    guarded("mnuFileNew_Click", [&] { files_->New(); });
}

void frmMain::mnuFileNewFromPlan_Click()
{
    guarded("mnuFileNewFromPlan_Click", [&] {
        FrmNewFromPlan dlg(this);
        if (runDialog(dlg) != QDialog::Accepted) return;
        const StarterPlan *plan = FindStarterPlan(dlg.plan());
        // Tried on a scratch document first: a list the group cannot take leaves the user's document alone.
        RadioDocument trial;
        ResetToNewDocument(trial, TemplatePath(state_.executableFolder));
        QString why;
        if (!plan || !PlaceStarterPlan(trial, *plan, dlg.bank(), dlg.group(), why)) {
            prompt_.ask(why, Buttons::OK, Icon::Warning);
            return;
        }
        if (prompt_.ask(Msg::ClearWarning(state_.settings.LanguageIndex), Buttons::OKCancel, Icon::Warning) != Answer::OK) return;
        // The one replacement step: windows closed, undo history started again.
        files_->ReplaceWithNew([&](RadioDocument &doc) { PlaceStarterPlan(doc, *plan, dlg.bank(), dlg.group(), why); });
        ShowChild(Form::Channels);
    });
}

void frmMain::mnuToolsCheckPlan_Click()
{
    guarded("mnuToolsCheckPlan_Click", [&] {
        commitPendingEdits();
        if (auto *w = qobject_cast<FrmPlanCheck *>(ShowChild(Form::PlanCheck))) w->watch(Undo);
    });
}

void frmMain::mnuFilePrint_Click()
{
    guarded("mnuFilePrint_Click", [&] {
        commitPendingEdits();
        RunSheetPreview(state_, prompt_, this, [this](QDialog &dlg) { return runDialog(dlg); });
    });
}

void frmMain::mnuFileExportCsv_Click()
{
    guarded("mnuFileExportCsv_Click", [&] {
        commitPendingEdits();
        ExportChannelsCsv(state_, prompt_);
    });
}

void frmMain::mnuFileImportCsv_Click()
{
    guarded("mnuFileImportCsv_Click", [&] {
        commitPendingEdits();
        ImportChannelsCsv(state_, prompt_, this, [this] { ReopenChildren(*MdiArea, *this); });
    });
}

void frmMain::mnuFileBackups_Click()
{
    guarded("mnuFileBackups_Click", [&] { files_->Backups(); });
}

void frmMain::mnuFileOpen_Click()
{
    guarded("mnuFileOpen_Click", [&] { files_->Open(); });
}

void frmMain::OpenFileAtStart(const QString &dataPath)
{
    guarded("OpenFileAtStart", [&] { files_->OpenFile(QFileInfo(dataPath).absoluteFilePath()); });
}

void frmMain::fillRecentFilesMenu()
{
    mnuRecentFiles->clear();
    int n = 0;
    for (const QString &file : RecentFiles()) {
        QAction *a = mnuRecentFiles->addAction(QStringLiteral("&%1 %2").arg(++n).arg(QDir::toNativeSeparators(file)));
        a->setObjectName(QStringLiteral("mnuRecentFile"));
        connect(a, &QAction::triggered, this, [this, file] {
            guarded("mnuRecentFile_Click", [&] { files_->OpenFile(file); });
        });
    }
    mnuRecentFiles->setEnabled(true);
}

namespace {
// The one local .dat file of a drop, else empty.
QString DroppedDataFile(const QMimeData *mime)
{
    if (!mime || !mime->hasUrls() || mime->urls().size() != 1) return {};
    const QUrl url = mime->urls().first();
    if (!url.isLocalFile()) return {};
    const QString file = url.toLocalFile();
    return QFileInfo(file).suffix().compare(QLatin1String("dat"), Qt::CaseInsensitive) == 0 ? file : QString();
}
} // namespace

void frmMain::dragEnterEvent(QDragEnterEvent *e)
{
    if (!DroppedDataFile(e->mimeData()).isEmpty() && !link_->running()) e->acceptProposedAction();
}

void frmMain::dropEvent(QDropEvent *e)
{
    const QString file = DroppedDataFile(e->mimeData());
    if (file.isEmpty() || link_->running()) return;
    e->acceptProposedAction();
    guarded("Form_OLEDragDrop", [&] {
        files_->OpenFile(file);
    });
}

void frmMain::mnuFileSave_Click()
{
    guarded("mnuFileSave_Click", [&] { files_->Save(); });
}

void frmMain::mnuFileSaveAs_Click()
{
    guarded("mnuFileSaveAs_Click", [&] { files_->SaveAs(); });
}

void frmMain::mnuFileExit_Click()
{
    guarded("mnuFileExit_Click", [&] { close(); });
}

void frmMain::closeEvent(QCloseEvent *e)
{
    if (closingAccepted_) {
        e->accept();
        return;
    }
    bool keepOpen = false;
    guarded("Form_QueryUnload", [&] {
        if (link_->running()) link_->Cancel();
        if (!files_->AskToKeepChanges()) {
            keepOpen = true;
            return;
        }
        if (!isMinimized()) storePosition();
    });
    if (keepOpen) {
        e->ignore();
        return;
    }
    closingAccepted_ = true;
    CloseAllChildren();
    e->accept();
}

// --- edit, setup, view, window, help ----------------------------------------

void frmMain::mnuChannelInfo_Click()
{
    guarded("mnuChannelInfo_Click", [&] { ShowChild(Form::Channels); });
}

void frmMain::mnuTVChannel_Click()
{
    guarded("mnuTVChannel_Click", [&] { ShowChild(Form::Weather); });
}

void frmMain::mnuOptFeature_Click()
{
    guarded("mnuOptFeature_Click", [&] { ShowChild(Form::Options); });
}

void frmMain::mnuToneTips_Click()
{
    guarded("mnuToneTips_Click", [&] { ShowChild(Form::RogerBeep); });
}

int frmMain::runDialog(QDialog &dlg)
{
    return execDialog ? execDialog(dlg) : dlg.exec();
}

void frmMain::mnuComm_Click()
{
    guarded("mnuComm_Click", [&] {
        FrmComSet dlg(state_.settings, portLister_, this);
        runDialog(dlg);
        sbPanel3->setText(PortPanelText(state_.settings));
    });
}

void frmMain::mnuLanguage_Click()
{
    guarded("mnuLanguage_Click", [&] {
        const int before = languageApplied_;
        {
            FrmSetLanguage dlg(state_.settings, languageApplied_, this);
            runDialog(dlg);
        }
        if (languageApplied_ != before || state_.settings.LanguageIndex != languageApplied_) Form_Activate();
    });
}

void frmMain::MnuInitial_Click()
{
    // Drops the document as New does, so it asks as New does.
    mnuFileNew_Click();
}

void frmMain::mnuTreeView_Click()
{
    guarded("mnuTreeView_Click", [&] {
        Picture1->setVisible(mnuTreeView->isChecked());
        CommandMove->setVisible(mnuTreeView->isChecked());
    });
}

void frmMain::mnuViewToolbar_Click()
{
    guarded("mnuViewToolbar_Click", [&] { tbToolBar->setVisible(mnuViewToolbar->isChecked()); });
}

void frmMain::mnuViewStatusBar_Click()
{
    guarded("mnuViewStatusBar_Click", [&] { statusBar()->setVisible(mnuViewStatusBar->isChecked()); });
}

void frmMain::mnuWindowCascade_Click()
{
    guarded("mnuWindowCascade_Click", [&] { Cascade(); });
}

void frmMain::mnuCloseAll_Click()
{
    guarded("mnuCloseAll_Click", [&] { CloseAllChildren(); });
}

void frmMain::mnuHelpContents_Click()
{
    guarded("mnuHelpContents_Click", [&] {
        QMdiSubWindow *front = MdiArea->activeSubWindow();
        ShowHelp(front && front->widget() ? front->widget()->objectName() : QString());
    });
}

void frmMain::ShowHelp(const QString &formName)
{
    const QString guide = UserGuidePath(state_.settings.baseFolder);
    if (!QFileInfo(guide).isFile()) {
        prompt_.tell(QStringLiteral("The user guide is not installed."), Icon::Exclamation, QDir::toNativeSeparators(guide));
        return;
    }
    openUrl(UserGuideUrl(state_.settings.baseFolder, formName));
}

void frmMain::mnuHelpAbout_Click()
{
    guarded("mnuHelpAbout_Click", [&] {
        if (state_.settings.LanguageIndex == 1) {
            FrmAbout2 dlg(this);
            runDialog(dlg);
        } else {
            frmAbout dlg(prompt_, this);
            runDialog(dlg);
        }
    });
}

void frmMain::tbToolBar_ButtonClick(const QString &key)
{
    guarded("tbToolBar_ButtonClick", [&] {
        // One click must not drop unsaved edits: the button asks as the menu entry does.
        if (key == QStringLiteral("新建")) mnuFileNew_Click();
        else if (key == QStringLiteral("打开")) mnuFileOpen_Click();
        else if (key == QStringLiteral("保存")) mnuFileSave_Click();
        else if (key == QStringLiteral("打印")) mnuFilePrint_Click();
        else if (key == QLatin1String("ReadRadio")) mnuReadFromRadio_Click();
        else if (key == QLatin1String("CommSet")) mnuComm_Click();
        else if (key == QLatin1String("WriteRadio")) mnuWriteToRadio_Click();
        else if (key == QLatin1String("About")) mnuHelpAbout_Click();
    });
}

void frmMain::Toolbar1_ButtonClick(const QString &key)
{
    guarded("Toolbar1_ButtonClick", [&] {
        if (key != QStringLiteral("删除")) return;
        Picture1->hide();
        CommandMove->hide();
        mnuTreeView->setChecked(false);
    });
}

void frmMain::TreeView1_NodeClick(const QString &key)
{
    guarded("TreeView1_NodeClick", [&] {
        if (key == QLatin1String("N1")) mnuChannelInfo_Click();
        else if (key == QLatin1String("N2")) mnuOptFeature_Click();
        else if (key == QLatin1String("N12")) mnuToneTips_Click();
        else if (key == QLatin1String("N13")) mnuTVChannel_Click();
    });
}

// --- radio link ---------------------------------------------------------------

void frmMain::wireLink()
{
    LinkHooks &h = link_->hooks;
    h.progress = [this](int percent) {
        if (progress_ && progress_->isVisible()) progress_->ShowPercent(percent);
    };
    h.closeProgress = [this] {
        if (progress_) progress_->Unload();
        progress_ = nullptr;
    };
    h.beforeDocumentReplaced = [this] { CloseAllChildren(); };
    // The read document belongs to no file: the caption says so at once.
    h.documentReady = [this] { showReplacedDocument(true); };
    h.beforeSwitchingVersion = [this] { return confirmSwitchToOtherVersion(); };
    h.finalNote = [this] {
        return trace_ ? TraceSavedNote(state_.settings.LanguageIndex).arg(QDir::toNativeSeparators(trace_->path()))
                      : QString();
    };
    h.finished = [this](bool success) {
        endTrace(success);
        const LinkOperation op = runningOperation_;
        const bool cancelled = writeCancelledByUser_;
        runningOperation_ = LinkOperation::None;
        writeCancelledByUser_ = false;
        const int L = state_.settings.LanguageIndex;
        if (success) {
            showStatusNote(op == LinkOperation::Write ? Cap::StatusWriteDone(L) : Cap::StatusReadDone(L));
            if (op == LinkOperation::Write) writeSteps_->AfterWrite();
        } else if (cancelled) {
            // Part of the image has reached the radio: it must not be used like that.
            showStatusNote(Cap::StatusWriteCancelled(L));
            prompt_.tell(Cap::WriteCancelled(L), Icon::Warning);
        } else if (op == LinkOperation::Write && writeSteps_->imageSent()) {
            prompt_.tell(Cap::WriteFailed(L), Icon::Warning);
        }
        refreshModifiedMarker();
    };
    h.describeOpenFailure = [](const PortSettings &s, const QString &) {
        SystemPortFacts facts;
        return DiagnosePort(s, facts).text();
    };
    h.exitRequested = [this] { exitNow(); };
}

void frmMain::startLinkOperation(LinkOperation op)
{
    if (link_->running() || progress_ || writeSteps_->running()) return;
    startTrace(op);
    if (!link_->PrepareOperation(op)) {
        // Nothing was transferred: the check box stays for the next transfer.
        if (trace_) trace_->discard();
        trace_.reset();
        return;
    }
    auto *dlg = new FrmProgress(int(op), state_.settings.LanguageIndex, this);
    progress_ = dlg;
    runningOperation_ = op;
    writeCancelledByUser_ = false;
    dlg->setWindowModality(Qt::ApplicationModal);
    dlg->onLoaded = [this] { link_->StartOperation(); };
    dlg->prompt = &prompt_;
    dlg->onUserCancel = [this, op] {
        writeCancelledByUser_ = op == LinkOperation::Write;
        link_->Cancel();
    };
    dlg->show();
}

void frmMain::startTrace(LinkOperation op)
{
    trace_.reset();
    if (!state_.settings.TraceNextTransfer) return;
    trace_ = std::make_unique<TraceSession>(tracePort_, *link_);
    QString why;
    const QString path = NewTracePath(TraceFolder(), op, QDateTime::currentDateTime());
    if (!trace_->start(path, op, QCoreApplication::applicationName(), &why)) {
        trace_.reset();
        prompt_.tell(why, Icon::Warning);
    }
}

void frmMain::endTrace(bool success)
{
    if (!trace_) return;
    QString why;
    const bool complete = trace_->stop(&why);
    const QString path = QDir::toNativeSeparators(trace_->path());
    trace_.reset();
    state_.settings.TraceNextTransfer = false;
    // A successful transfer named the file in its final message.
    if (!complete) prompt_.tell(why, Icon::Warning);
    else if (!success) prompt_.tell(TraceSavedNote(state_.settings.LanguageIndex).arg(path));
}

void frmMain::mnuReadFromRadio_Click()
{
    guarded("mnuReadFromRadio_Click", [&] {
        if (link_->running() || progress_ || writeSteps_->running()) return;
        // The read replaces the document: unsaved edits get their question first.
        if (!files_->AskToKeepChanges()) return;
        startLinkOperation(LinkOperation::Read);
    });
}

void frmMain::mnuWriteToRadio_Click()
{
    guarded("mnuWriteToRadio_Click", [&] {
        commitPendingEdits();
        TimerWrite->start();
    });
}

void frmMain::TimerWrite_Timer()
{
    guarded("TimerWrite_Timer", [&] {
        TimerWrite->stop();
        if (!acceptPackWarnings()) return;
        writeSteps_->BeginWrite();
    });
}

bool frmMain::acceptPackWarnings()
{
    // Packed into copies: the write itself packs again once the radio has answered.
    RadioDocument doc = state_.doc;
    MemoryImage image = state_.image;
    QStringList warnings;
    DocumentToImage(doc, image, &warnings);
    if (warnings.isEmpty()) return true;
    const QString text = QStringLiteral("The radio cannot take everything in this document as it is (%1 item(s), "
                                        "see the details). Write anyway?")
                             .arg(warnings.size());
    return prompt_.ask({text, Buttons::OKCancel, Icon::Warning, {}, warnings.join(QLatin1Char('\n'))}) == Answer::OK;
}

bool frmMain::confirmSwitchToOtherVersion()
{
    return files_->AskToKeepChanges();
}

} // namespace vl
