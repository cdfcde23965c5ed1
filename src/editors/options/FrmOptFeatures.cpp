/*
 * Builds the optional-features options window from the OptRows() table. Each row's kind picks a
 * combo box, check box or text box, and its place picks a column or frame. Control arrays are
 * indexed by row id: below 100 in Combo1, id - 100 in Check1 and id - 200 in Combo2. Loading fills
 * lists, captions and values while Loaded is false, so the click handlers return without storing.
 * Once Loaded is true, every handler writes its control back into state.doc.rec through
 * SaveOptFeat. Ticking mode-enable boxes rebuilds the public mode list and refreshes the channel
 * editor through host. Exceptions are caught in each handler.
 */
#include "editors/options/FrmOptFeatures.h"

#include "document/ModPubFun.h"
#include "editors/common/EditorKit.h"
#include "editors/options/ModShowOptFun.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QSignalBlocker>
#include <QTimer>

#include <exception>

namespace vl {

namespace {


// Caption objects hold an English and a Chinese text and are read with the index from lang().
constexpr Caption kWindowCaption{u"Optional Features", u"可选功能"};
constexpr Caption kPublicFrame{u"Public", u"信道设置公共信道"};

// Design geometry in twips: the rows of a column stand kPitch apart.
constexpr int kPitch = 390;
constexpr int kFirstTop = 240;
constexpr int kListWidth = 1335;
constexpr int kLeftX = 2280;
constexpr int kMiddleX = 6480;
// Frame1 and Frame2 start at kCheckX, so controls inside them use kMiddleX - kCheckX as their
// frame-relative x.
constexpr int kCheckX = 4560;
constexpr int kRightX = 11280;
constexpr int kFrameTitle = 300; // first row inside a frame

// Leaves no entry selected (-1), so an entry is shown only once selectIndex picks one.
void setItems(QComboBox *box, const QStringList &items)
{
    const QSignalBlocker block(box);
    box->clear();
    box->addItems(items);
    box->setCurrentIndex(-1);
}

QStringList itemsOf(const QComboBox *box)
{
    QStringList l;
    l.reserve(box->count());
    for (int i = 0; i < box->count(); ++i) l << box->itemText(i);
    return l;
}

// An index outside the list shows a blank box instead of a wrong entry.
void selectIndex(QComboBox *box, int index)
{
    const QSignalBlocker block(box);
    box->setCurrentIndex(index >= 0 && index < box->count() ? index : -1);
}

// Every kind not named here is shown as a combo box, which decides how raiseRowHandler routes a
// row.
bool isListKind(OptKind k)
{
    switch (k) {
    case OptKind::Check:
    case OptKind::ModeEnable:
    case OptKind::StartText:
    case OptKind::SwrMax:
    case OptKind::TxOffset: return false;
    default: return true;
    }
}

} // namespace

// ======================================================================
// construction and loading

FrmOptFeatures::FrmOptFeatures(vl::EditorContext st, vl::Prompt &pr, vl::ChildHost *h, QWidget *parent)
    : QWidget(parent), state(st), prompt(pr), host(h)
{
    // Controls and data are in place before minimumSize() becomes growing_'s design size.
    setObjectName(vl::Form::Options);
    buildControls();
    Form_Load();
    // Columns and rows move apart; lists, check boxes and frames widen with their column.
    growing_.setDesignSize(minimumSize());
    for (QWidget *area : std::initializer_list<QWidget *>{this, Frame1, Frame2, FraDWData})
        for (QWidget *w : area->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
            // Label6 is moved along with the text box it follows, while the other labels are set
            // left of their controls by placeLabels after every resize.
            if (qobject_cast<QLabel *>(w) && w != Label6) continue; // placed left of their controls
            int anchors = GrowingLayout::Spread;
            if (qobject_cast<QGroupBox *>(w)) anchors |= GrowingLayout::ScaleWidth | GrowingLayout::ScaleHeight;
            else if (qobject_cast<QComboBox *>(w) || qobject_cast<QCheckBox *>(w)) anchors |= GrowingLayout::ScaleWidth;
            growing_.add(w, anchors);
        }
}

void FrmOptFeatures::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    // designSize is only set at the end of the constructor, so the resizes made while building
    // skip the layout.
    if (!growing_.designSize().isValid()) return; // still being built
    growing_.apply(size());
    placeLabels();
}

// Geometry is given in twips and converted with px(). Heights of 21 are already pixels.
void FrmOptFeatures::buildControls()
{
    setFont(QFont(QStringLiteral("Arial"), 9));
    setMinimumSize(kDesignSize);
    resize(minimumSize());
    // Array sizes match the row ids: Combo1 covers ids 0..60, Combo2 ids 200..205 and Check1 ids
    // 100..110.
    Combo1.resize(61);
    Label1.resize(61);
    Combo2.resize(6);
    Label2.resize(6);
    Check1.resize(11);

    Frame1 = new QGroupBox(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setGeometry(px(kCheckX), px(3840), px(3495), px(kFrameTitle + 6 * kPitch + 60));
    Frame2 = new QGroupBox(this);
    Frame2->setObjectName(QStringLiteral("Frame2"));
    Frame2->setGeometry(px(kCheckX), px(6660), px(3495), px(kFrameTitle + 3 * kPitch + 60));
    FraDWData = new QGroupBox(this);
    FraDWData->setObjectName(QStringLiteral("FraDWData"));
    FraDWData->setGeometry(px(9480), px(2280), px(4680), px(kFrameTitle + 6 * kPitch + 60));

    // Controls are made column by column, top to bottom: that is also the tab order.
    QList<QWidget *> tabChain;
    auto combo = [&tabChain](QWidget *parent, const QString &name, int x, int y) {
        auto *c = new QComboBox(parent);
        c->setObjectName(name);
        c->setEditable(false);
        c->setGeometry(px(x), px(y), px(kListWidth), 21);
        c->setMaxVisibleItems(20);
        tabChain << c;
        return c;
    };
    auto label = [](QWidget *parent, const QString &name) {
        auto *l = new QLabel(parent);
        l->setObjectName(name);
        return l;
    };
    auto textBox = [this, &tabChain](const QString &name, int x, int y, int w) {
        auto *e = new QLineEdit(this);
        e->setObjectName(name);
        e->setGeometry(px(x), px(y), px(w), 21);
        e->setContextMenuPolicy(Qt::NoContextMenu); // nothing can be pasted
        e->setAcceptDrops(false);
        // The event filter handles focus, Enter and key filtering for every text box (see
        // eventFilter).
        e->installEventFilter(this);
        tabChain << e;
        return e;
    };

    // Next y for each OptPlace value. Places inside a frame start below the frame title, and the
    // others start at kFirstTop. Each row takes the next slot, so the third row of a top-level
    // column sits at 240 + 2 * 390 = 1020 twips.
    int top[6] = {kFirstTop, kFirstTop, kFrameTitle, kFrameTitle, kFirstTop, kFrameTitle};
    int modeBoxes = 0;
    for (const OptRow &row : OptRows()) {
        const int place = int(row.place);
        const int y = top[place];
        top[place] += kPitch;
        switch (row.kind) {
        case OptKind::StartText:
            Label3 = label(this, QStringLiteral("Label3"));
            for (int i = 0; i < 5; ++i) {
                // Five one-character boxes 285 twips apart, each 255 wide.
                QLineEdit *e = textBox(QStringLiteral("Text1_%1").arg(i), kLeftX + i * 285, y, 255);
                e->setMaxLength(1);
                e->setAlignment(Qt::AlignCenter);
                connect(e, &QLineEdit::textChanged, this, [this, i] { Text1_Change(i); });
                Text1 << e;
            }
            break;
        case OptKind::TxOffset:
            Label5 = label(this, QStringLiteral("Label5"));
            Text3 = textBox(QStringLiteral("Text3"), kLeftX, y, 975);
            Text3->setMaxLength(6);
            Label6 = label(this, QStringLiteral("Label6"));
            Label6->move(px(kLeftX + 1035), px(y + 30));
            break;
        case OptKind::SwrMax:
            Label4 = label(this, QStringLiteral("Label4"));
            Text2 = textBox(QStringLiteral("Text2"), kMiddleX, y, 975);
            break;
        case OptKind::Check:
        case OptKind::ModeEnable: {
            const int i = row.id - 100;
            QWidget *parent = row.kind == OptKind::ModeEnable ? static_cast<QWidget *>(Frame2) : this;
            auto *c = new QCheckBox(parent);
            c->setObjectName(QStringLiteral("Check1_%1").arg(i));
            if (row.kind == OptKind::ModeEnable) { // two per row
                // Mode boxes fill Frame2 two to a row. Box 0 is at x 240, box 1 at x 1920, and box
                // 2 starts the next row at y 300 + 390.
                c->setGeometry(px(240 + (modeBoxes % 2) * 1680), px(kFrameTitle + (modeBoxes / 2) * kPitch), px(1560), 21);
                ++modeBoxes;
            } else {
                c->setGeometry(px(kCheckX), px(y), px(2775), 21);
            }
            connect(c, &QCheckBox::clicked, this, [this, i] { Check1_Click(i); });
            Check1[i] = c;
            tabChain << c;
            break;
        }
        default:
            if (row.id >= 200) {
                const int i = row.id - 200;
                Label2[i] = label(Frame1, QStringLiteral("Label2_%1").arg(i));
                // Ids from 200 up always go into Frame1, at the middle column's x relative to the
                // frame.
                Combo2[i] = combo(Frame1, QStringLiteral("Combo2_%1").arg(i), kMiddleX - kCheckX, y);
                connect(Combo2[i], &QComboBox::activated, this, [this, i] { Combo2_Click(i); });
            } else {
                QWidget *parent = row.place == OptPlace::PublicFrame ? static_cast<QWidget *>(Frame1)
                                : row.place == OptPlace::DwFrame     ? static_cast<QWidget *>(FraDWData)
                                                                     : this;
                const int x = row.place == OptPlace::Left          ? kLeftX
                            : row.place == OptPlace::Middle        ? kMiddleX
                            : row.place == OptPlace::PublicFrame   ? kMiddleX - kCheckX
                            : row.place == OptPlace::DwFrame       ? kRightX - 9480
                                                                   : kRightX;
                const int id = row.id;
                Label1[id] = label(parent, QStringLiteral("Label1_%1").arg(id));
                Combo1[id] = combo(parent, QStringLiteral("Combo1_%1").arg(id), x, y);
                connect(Combo1[id], &QComboBox::activated, this, [this, id] {
                    // UserChose is true only while a user-activated list runs its handler, so
                    // SaveOptFeat can tell a user's choice from a value being shown again.
                    const QScopedValueRollback chosen(UserChose, true);
                    Combo1_Click(id);
                });
            }
            break;
        }
        // The close button ends the middle column.
        if (row.place == OptPlace::ModeFrame && row.id == 110) {
            CommandClose = new QPushButton(this);
            CommandClose->setObjectName(QStringLiteral("CommandClose"));
            CommandClose->setGeometry(px(5520), px(8400), px(1095), px(375));
            connect(CommandClose, &QPushButton::clicked, this, [this] { CommandClose_Click(); });
            CommandHelp = new QPushButton(this);
            CommandHelp->setObjectName(QStringLiteral("CommandHelp"));
            CommandHelp->setGeometry(px(6735), px(8400), px(1095), px(375));
            connect(CommandHelp, &QPushButton::clicked, this, [this] {
                if (host) host->ShowHelp(objectName());
            });
            tabChain << CommandClose << CommandHelp;
        }
    }
    // Chains the controls in creation order, which includes the close and help buttons after row
    // 110.
    for (int i = 1; i < tabChain.size(); ++i) setTabOrder(tabChain[i - 1], tabChain[i]);
}

void FrmOptFeatures::Form_Load()
{
    // Loaded is false throughout, so showing values raises no handlers. Even after a failure it is
    // set true so later edits are stored.
    try {
        Loaded = false;
        FillLists();
        ApplyCaptions();
        ShowData();
        Loaded = true;
    } catch (const std::exception &) {
        Loaded = true; // the window stays usable with what it could show
    }
}

void FrmOptFeatures::closeEvent(QCloseEvent *e)
{
    // Turning Loaded off stops the Loaded-guarded handlers from storing anything while the window
    // closes.
    Loaded = false;
    QWidget::closeEvent(e);
}

void FrmOptFeatures::CommandClose_Click()
{
    // Inside an MDI area the enclosing subwindow is closed, and otherwise only this widget.
    for (QWidget *w = parentWidget(); w; w = w->parentWidget())
        if (auto *sub = qobject_cast<QMdiSubWindow *>(w)) {
            sub->close();
            return;
        }
    close();
}

// ======================================================================
// lists, captions, showing

void FrmOptFeatures::FillLists()
{
    const int l = lang();
    for (const OptRow &row : OptRows())
        if (row.entries || row.kind == OptKind::DwMode) setItems(listOf(row.id), OptRowItems(row, state.doc.rec, l));
    setItems(Combo1[kPublicModeId], PublicModeList(state.doc.rec.Setup));
    FillRogerList();
}

void FrmOptFeatures::FillRogerList() { setItems(Combo2[kRogerId - 200], RogerList(state.doc.rec, lang())); }

void FrmOptFeatures::ApplyCaptions()
{
    const int l = lang();
    // Rows with a label get the caption on the label, and check boxes carry their own caption.
    setWindowTitle(kWindowCaption(l));
    for (const OptRow &row : OptRows()) {
        if (QLabel *label = labelOf(row)) label->setText(row.caption(l));
        else if (QCheckBox *box = checkOf(row.id)) box->setText(row.caption(l));
    }
    Label6->setText(QStringLiteral("MHz"));
    // One caption over five boxes: each box also says which character it holds.
    for (int i = 0; i < Text1.size(); ++i)
        Text1[i]->setAccessibleName(QStringLiteral("%1 %2/%3").arg(Label3->text()).arg(i + 1).arg(Text1.size()));
    Text3->setAccessibleDescription(Label6->text());
    Frame1->setTitle(kPublicFrame(l));
    Frame2->setTitle(QStringLiteral("Mode Enable"));
    FraDWData->setTitle(QStringLiteral("DW Data"));
    // Called after the texts change, because the labels are placed by their new sizes.
    placeLabels();
    CaptionEditorButtons(*this, l);
}

void FrmOptFeatures::placeLabels()
{
    // Label6 only needs its size to fit "MHz", since its position was set when it was built.
    Label6->adjustSize();
    for (const OptRow &row : OptRows())
        if (QLabel *label = labelOf(row)) PlaceLabelLeftOf(label, controlOf(row));
}

void FrmOptFeatures::ShowData()
{
    for (const OptRow &row : OptRows()) showRow(row);
}

// Shows one row's stored value in its control. Text rows return early. Check and list rows then
// call their click handler when Loaded is true, which stores the shown value back into the record.
void FrmOptFeatures::showRow(const OptRow &row)
{
    const DocumentRecord &rec = state.doc.rec;
    switch (row.kind) {
    case OptKind::StartText: {
        const QString shown = StartTextShown(rec.Setup);
        for (int i = 0; i < 5; ++i) {
            const QSignalBlocker block(Text1[i]);
            // Signals are blocked so Text1_Change does not run for each box as it is filled. A
            // blank position shows as an empty box.
            Text1[i]->setText(shown.mid(i, 1).trimmed());
        }
        // Stored as shown, whether or not a box's text changed.
        storeStartText();
        return;
    }
    case OptKind::SwrMax: Text2->setText(SwrMaxText(row.field.get(rec))); return;
    case OptKind::TxOffset: Text3->setText(TxOffsetText(row.field.get(rec))); return;
    case OptKind::Check:
    case OptKind::ModeEnable: checkOf(row.id)->setChecked(row.field.get(rec) != 0); break;
    default: {
        QComboBox *box = listOf(row.id);
        // Public mode and DW mode lists depend on the record, so they are refilled before the
        // stored entry is picked.
        if (row.kind == OptKind::PublicMode || row.kind == OptKind::DwMode) setItems(box, OptRowItems(row, rec, lang()));
        selectIndex(box, ShownIndex(row, itemsOf(box), rec));
        break;
    }
    }
    if (Loaded) raiseRowHandler(row);
}

void FrmOptFeatures::raiseRowHandler(const OptRow &row)
{
    // Rows reaching here that are not lists are check rows, so id - 100 is the Check1 index.
    if (!isListKind(row.kind)) Check1_Click(row.id - 100);
    else if (row.id >= 200) Combo2_Click(row.id - 200);
    else Combo1_Click(row.id);
}

// Loaded is left as it is, so on a loaded window every shown row is stored again through its
// handler. Failures are ignored.
void FrmOptFeatures::ReShowData()
{
    try {
        FillLists();
        ShowData();
    } catch (const std::exception &) {
    }
}

// Unlike ReShowData, Loaded is false for the whole reload and restored afterwards, so nothing is
// written back. It returns false if loading failed.
bool FrmOptFeatures::ReloadFromDocument()
{
    const QScopedValueRollback filling(Loaded, false);
    try {
        FillLists();
        ShowData();
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

// Refills and reselects only the roger list, storing it when the window is loaded.
void FrmOptFeatures::ShowRB()
{
    try {
        FillRogerList();
        const OptRow &row = *FindOptRow(kRogerId);
        QComboBox *box = Combo2[kRogerId - 200];
        selectIndex(box, ShownIndex(row, itemsOf(box), state.doc.rec));
        if (Loaded) Combo2_Click(kRogerId - 200);
    } catch (const std::exception &) {
    }
}

// ======================================================================
// storing

void FrmOptFeatures::SaveOptFeat(int id)
{
    const OptRow *row = FindOptRow(id);
    if (!row) return;
    DocumentRecord &rec = state.doc.rec;
    try {
        switch (row->kind) {
        case OptKind::Check: StoreOptRow(rec, *row, checkOf(id)->isChecked() ? 1 : 0, {}); break;
        case OptKind::ModeEnable: {
            std::array<bool, 6> ticked{};
            // The six mode boxes are Check1[5..10]. KeepOneModeEnabled gets all six states and
            // this box's offset, and the box is set to whatever it returns before that value is
            // stored.
            for (int i = 0; i < 6; ++i) ticked[std::size_t(i)] = Check1[5 + i]->isChecked();
            const bool on = KeepOneModeEnabled(ticked, id - kFirstModeEnableId);
            QCheckBox *box = checkOf(id);
            if (on != box->isChecked()) box->setChecked(on);
            StoreOptRow(rec, *row, on ? 1 : 0, {});
            break;
        }
        case OptKind::PublicFlag: {
            const int v = listOf(id)->currentIndex();
            // With no entry selected nothing is stored.
            if (v < 0) return;
            // A user's choice applies even when the list already showed it: the
            // channels may disagree with the flag (one set by hand, a file).
            if ((v != row->field.get(rec) || UserChose) && ApplyPublicFlagToBank(state.doc, id == kHfPublicId ? 0 : 1, v)) {
                // Reopened, not refreshed: the channel window fills itself when it opens.
                if (host) {
                    host->CloseChild(vl::Form::Channels);
                    host->ShowChild(vl::Form::Channels);
                }
            }
            StoreOptRow(rec, *row, v, {});
            break;
        }
        default: {
            QComboBox *box = listOf(id);
            // Default rows store both the selected index and its text.
            StoreOptRow(rec, *row, box->currentIndex(), box->currentText());
            break;
        }
        }
    } catch (const std::exception &) {
        if (id == kPublicModeId) rec.Setup.PublicMode = 0;
    }
}

void FrmOptFeatures::Combo1_Click(int id)
{
    try {
        if (!Loaded) return;
        // RX NRC 1 works only with the receive compander off.
        if (id == kRxNrcId && Combo1[id]->currentIndex() == 1) state.doc.rec.RxComp = 0;
        SaveOptFeat(id);
    } catch (const std::exception &) {
    }
}

void FrmOptFeatures::Combo2_Click(int index)
{
    if (Loaded) SaveOptFeat(200 + index);
}

void FrmOptFeatures::Check1_Click(int index)
{
    if (!Loaded) return;
    SaveOptFeat(100 + index);
    // Indices 5..10 are the mode-enable boxes, which change which public modes exist.
    if (index >= 5 && index <= 10) RefreshPublicModeList();
}

// Rebuilds the public mode list after mode-enable boxes change. The channels' modes are
// revalidated and DW mode rows re-shown, which stores them when loaded. The channel editor's mode
// selector is refreshed. Finally the previously shown mode is reselected by its text and stored.
void FrmOptFeatures::RefreshPublicModeList()
{
    try {
        QComboBox *box = Combo1[kPublicModeId];
        const QString before = box->currentText();
        const QStringList modes = PublicModeList(state.doc.rec.Setup);
        setItems(box, modes);
        RevalidateChannelModes(state.doc);
        for (const OptRow &row : OptRows())
            if (row.kind == OptKind::DwMode) showRow(row);
        if (host)
            if (vl::EditorWindow *channels = host->FindEditor(vl::Form::Channels)) channels->RefreshModeSelector();
        selectIndex(box, SelectText(modes, before));
        Combo1_Click(kPublicModeId);
    } catch (const std::exception &) {
    }
}

// ======================================================================
// text rows

void FrmOptFeatures::storeStartText()
{
    QStringList boxes;
    for (QLineEdit *e : Text1) boxes << e->text();
    StoreStartText(state.doc.rec.Setup, boxes);
}

void FrmOptFeatures::Text1_Change(int index)
{
    try {
        // Pasting passes no key filter: every change is filtered here.
        QLineEdit *box = Text1[index];
        // Characters StartTextFiltered drops are removed, with signals blocked so setting the text
        // does not re-enter this handler.
        const QString kept = StartTextFiltered(box->text());
        if (kept != box->text()) {
            const QSignalBlocker block(box);
            box->setText(kept);
        }
        // All five boxes are stored, not just the changed one, and selecting the text lets the
        // next keystroke replace it.
        storeStartText();
        Text1[index]->selectAll();
    } catch (const std::exception &) {
    }
}

void FrmOptFeatures::Text2_LostFocus()
{
    try {
        // The box shows what LeaveSwrMax returns for the typed text and Setup.
        Text2->setText(LeaveSwrMax(Text2->text(), state.doc.rec.Setup));
    } catch (const std::exception &) {
    }
}

void FrmOptFeatures::Text3_LostFocus()
{
    try {
        // Skipped while not loaded, so losing focus during a load or close changes nothing.
        if (Loaded) Text3->setText(LeaveTxOffset(Text3->text(), state.doc.rec));
    } catch (const std::exception &) {
    }
}

// Runs the leave handler of whichever number box has focus, so its typed value is handled without
// waiting for focus to move.
void FrmOptFeatures::CommitPendingEdit()
{
    QWidget *f = QApplication::focusWidget();
    if (f == Text2) Text2_LostFocus();
    else if (f == Text3) Text3_LostFocus();
}

bool FrmOptFeatures::eventFilter(QObject *watched, QEvent *event)
{
    auto *box = qobject_cast<QLineEdit *>(watched);
    if (!box) return QWidget::eventFilter(watched, event);
    const bool number = box == Text2 || box == Text3;
    switch (event->type()) {
    case QEvent::FocusIn:
        // After the click that gave the focus has placed the cursor.
        QTimer::singleShot(0, box, [box] { box->selectAll(); });
        break;
    case QEvent::FocusOut:
        if (box == Text2) Text2_LostFocus();
        if (box == Text3) Text3_LostFocus();
        break;
    case QEvent::KeyPress: {
        const int key = KeyAsciiOf(static_cast<QKeyEvent *>(event));
        // Keys KeyAsciiOf gives as negative get default handling.
        if (key < 0) break;
        if (number) {
            // Enter in a number box runs its leave handler and moves focus on, and the key is
            // consumed.
            if (key == 13) {
                if (box == Text2) Text2_LostFocus();
                else Text3_LostFocus();
                focusNextChild();
                return true;
            }
            // A key is consumed when NumberKeyFilter returns 0 for it.
            return NumberKeyFilter(key) == 0;
        }
        const int typed = StartTextKeyFilter(key);
        // A 0 from StartTextKeyFilter drops the key. Control codes below 32 pass without
        // selecting.
        if (typed == 0) return true;
        // A box holds one character: what is typed replaces it, wherever a
        // click left the cursor.
        if (typed >= 32) box->selectAll();
        if (typed != key) { // a capital instead of the small letter
            box->insert(QString(QChar(typed)));
            return true;
        }
        break;
    }
    default: break;
    }
    return QWidget::eventFilter(watched, event);
}

// ======================================================================
// helpers

QComboBox *FrmOptFeatures::listOf(int id) const
{
    // Ids from 200 map to Combo2 when in range, and ids 0..Combo1.size()-1 to Combo1. Any other id
    // gives nullptr.
    if (id >= 200 && id - 200 < Combo2.size()) return Combo2[id - 200];
    if (id >= 0 && id < Combo1.size()) return Combo1[id];
    return nullptr;
}

// Ids outside 100..100 + Check1.size() - 1 give nullptr.
QCheckBox *FrmOptFeatures::checkOf(int id) const
{
    const int i = id - 100;
    return i >= 0 && i < Check1.size() ? Check1[i] : nullptr;
}

// Check rows have no label of their own, since the box carries the caption. value() gives nullptr
// for ids outside the label arrays.
QLabel *FrmOptFeatures::labelOf(const OptRow &row) const
{
    switch (row.kind) {
    case OptKind::StartText: return Label3;
    case OptKind::TxOffset: return Label5;
    case OptKind::SwrMax: return Label4;
    case OptKind::Check:
    case OptKind::ModeEnable: return nullptr;
    default: return row.id >= 200 ? Label2.value(row.id - 200) : Label1.value(row.id);
    }
}

QWidget *FrmOptFeatures::controlOf(const OptRow &row) const
{
    switch (row.kind) {
    // The start-text label is placed left of the first of the five boxes.
    case OptKind::StartText: return Text1.value(0);
    case OptKind::TxOffset: return Text3;
    case OptKind::SwrMax: return Text2;
    case OptKind::Check:
    case OptKind::ModeEnable: return checkOf(row.id);
    default: return listOf(row.id);
    }
}

int FrmOptFeatures::lang() const { return state.settings.LanguageIndex; }

} // namespace vl
