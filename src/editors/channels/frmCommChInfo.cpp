#include "editors/channels/frmCommChInfo.h"

#include "document/ModFun.h"
#include "document/ModPubFun.h"
#include "document/ModRBPattern.h"
#include "document/ChCaptions.h"
#include "editors/common/FlexGrid.h"
#include "document/ModToneTable.h"
#include "editors/common/CellEditor.h"
#include "editors/common/EditorKit.h"

#include "document/Places.h"

#include <QAction>
#include <QClipboard>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QItemSelectionModel>
#include <QMenu>
#include <QMimeData>
#include <QResizeEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>

#include <exception>

namespace vl {

namespace {

constexpr int kGridCols = 3;
// Clipboard format of channel rows with every field, for a paste in this program.
const QString kChannelMime = QStringLiteral("application/x-vl6200-channels");

using Panel = frmCommChInfo::Panel;
using GroupSetting = frmCommChInfo::GroupSetting;

// Rows of the details panel: list index k, top in twips.
struct PanelRow {
    int k;
    int top;
};
constexpr PanelRow kPanelRows[] = {
    {Panel::RxKind, 360},  {Panel::RxQt, 720},    {Panel::RxDqt, 720},  {Panel::TxKind, 1080},
    {Panel::TxQt, 1440},   {Panel::TxDqt, 1440},  {Panel::Scan, 1800},  {Panel::Busy, 2160},
    {Panel::Shift, 2520},  {Panel::Public, 2880}, {Panel::HiCut, 3240}, {Panel::NbAnl, 3600},
    {Panel::Echo, 3960},   {Panel::Plus10k, 4320}, {Panel::Mode, 4680}, {Panel::Roger, 5040},
};
constexpr int kPanelLabels[] = {Panel::RxKind, Panel::TxKind, Panel::Scan,  Panel::Busy,
                                Panel::Shift,  Panel::Public, Panel::HiCut, Panel::NbAnl,
                                Panel::Echo,   Panel::Plus10k, Panel::Mode, Panel::Roger};
// Rows greyed out while a channel uses the public settings.
constexpr int kPublicRows[] = {Panel::HiCut, Panel::NbAnl, Panel::Echo, Panel::Plus10k, Panel::Roger, Panel::Mode};

// Group-settings rows: list index k, top in twips, list x in twips.
struct GroupRow {
    int k;
    int top;
    int x;
};
constexpr GroupRow kGroupRows[] = {
    {GroupSetting::Valid, 360, 2040},    {GroupSetting::Emg1, 720, 2040},  {GroupSetting::EmgMode1, 1080, 2040},
    {GroupSetting::Emg2, 1440, 2040},    {GroupSetting::EmgMode2, 1800, 2040},
    {GroupSetting::DwChx1, 2160, 1440},  {GroupSetting::DwChx2, 2520, 1440},
};

// The Ready flag is false while the window fills controls itself; the
// previous value comes back afterwards, so a fill during loading does not
// switch the window to ready half-way.
class NotReady {
public:
    explicit NotReady(bool &flag) : flag_(flag), old_(flag) { flag_ = false; }
    ~NotReady() { flag_ = old_; }
    NotReady(const NotReady &) = delete;
    NotReady &operator=(const NotReady &) = delete;

private:
    bool &flag_;
    bool old_;
};

int slotCount(const RadioDocument &doc, int bank, int group)
{
    if (!ChannelTable::inRange(bank, 1, group)) return 0;
    return std::clamp<int>(doc.ChannelCount(bank, group), 0, kSlots);
}

} // namespace

// ======================================================================
// construction, loading, captions

frmCommChInfo::frmCommChInfo(vl::EditorContext st, vl::Prompt &pr, vl::ChildHost *h, QWidget *parent)
    : QWidget(parent), state(st), prompt(pr), host(h)
{
    setObjectName(vl::Form::Channels);
    buildControls();
    Form_Load();
    growing_.setDesignSize(minimumSize());
    growing_.add(Frame3, GrowingLayout::Stretch);
    growing_.add(Frame1, GrowingLayout::Stretch);
    growing_.add(MSFlexGrid1, GrowingLayout::Stretch);
    growing_.add(Frame2, GrowingLayout::FollowRight);
    growing_.add(CommandClose, GrowingLayout::FollowRight | GrowingLayout::FollowBottom);
    growing_.add(CommandHelp, GrowingLayout::FollowRight | GrowingLayout::FollowBottom);
}

void frmCommChInfo::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    // The grid keeps its top-left corner and column widths: an open editor still covers its cell.
    if (!growing_.designSize().isValid()) return; // still being built
    growing_.apply(size());
    MSFlexGrid1->SetSpareWidth(width() - growing_.designSize().width());
}

void frmCommChInfo::buildControls()
{
    setFont(QFont(QStringLiteral("Arial"), 9));
    setMinimumSize(kDesignSize);
    resize(minimumSize());

    auto combo = [](QWidget *parent, const QString &name, int x, int y, int w) {
        auto *c = new QComboBox(parent);
        c->setObjectName(name);
        c->setEditable(false);
        c->setGeometry(x, y, w, 21);
        c->setMaxVisibleItems(20);
        return c;
    };
    auto label = [](QWidget *parent, const QString &name) {
        auto *l = new QLabel(parent);
        l->setObjectName(name);
        return l;
    };

    Label3 = label(this, QStringLiteral("Label3"));
    Label3->move(px(240), px(165));
    Combo2 = combo(this, QStringLiteral("Combo2"), px(120), px(480), px(3255));
    for (const BankLimits &bank : kBankLimits)
        Combo2->addItem(QString::fromLatin1(bank.name.data(), qsizetype(bank.name.size())) + QStringLiteral(" -- ")
                        + QString::fromLatin1(bank.rangeText.data(), qsizetype(bank.rangeText.size())));
    Combo2->setCurrentIndex(-1);

    Frame3 = new QGroupBox(this);
    Frame3->setObjectName(QStringLiteral("Frame3"));
    Frame3->setGeometry(px(120), px(960), px(11535), px(7455));
    Label1 = label(Frame3, QStringLiteral("Label1"));
    Combo6 = combo(Frame3, QStringLiteral("Combo6"), px(960), px(405), px(855));
    Label6 = label(Frame3, QStringLiteral("Label6"));
    Combo3 = combo(Frame3, QStringLiteral("Combo3"), px(3360), px(405), px(1215));

    Frame1 = new QGroupBox(Frame3);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setGeometry(px(120), px(960), px(11415), px(6435));

    Label2.resize(7);
    Combo1.resize(7);
    for (const GroupRow &r : kGroupRows) {
        Label2[r.k] = label(Frame1, QStringLiteral("Label2_%1").arg(r.k));
        Combo1[r.k] = combo(Frame1, QStringLiteral("Combo1_%1").arg(r.k), px(r.x), px(r.top), px(1575));
        if (r.k == GroupSetting::DwChx1 || r.k == GroupSetting::DwChx2) { // dual-watch rows are filled but never shown
            Label2[r.k]->hide();
            Combo1[r.k]->hide();
        }
    }

    MSFlexGrid1 = new FlexGrid(kGridCols, Frame1);
    MSFlexGrid1->setObjectName(QStringLiteral("MSFlexGrid1"));
    MSFlexGrid1->setGeometry(px(3840), px(240), px(3720), 300);
    MSFlexGrid1->verticalHeader()->setDefaultSectionSize(18);

    Text1 = NewCellTextBox(Frame1, QStringLiteral("Text1"));
    Text2 = NewCellTextBox(Frame1, QStringLiteral("Text2"));
    editorEvents.keyPress = [this](QWidget *box, int &keyAscii) {
        return Text_KeyPress(static_cast<QLineEdit *>(box), keyAscii);
    };
    editorEvents.escape = [this](QWidget *) { closeEditorWithoutStore(); };
    editorEvents.focusLost = [this](QWidget *) { CommitPendingEdit(); };
    editorEvents.watch(Text1);
    editorEvents.watch(Text2);

    Frame2 = new QGroupBox(Frame1);
    Frame2->setObjectName(QStringLiteral("Frame2"));
    Frame2->setGeometry(px(7680), px(240), px(3615), px(6000));
    Label5.resize(16);
    Combo8.resize(20);
    for (int k : kPanelLabels) Label5[k] = label(Frame2, QStringLiteral("Label5_%1").arg(k));
    for (const PanelRow &r : kPanelRows)
        Combo8[r.k] = combo(Frame2, QStringLiteral("Combo8_%1").arg(r.k), px(1200), px(r.top), px(2055));
    // Code lists: position = tone code; they turn a code into a text and back.
    for (int k : {Panel::RxCode, Panel::TxCode}) {
        Combo8[k] = combo(Frame2, QStringLiteral("Combo8_%1").arg(k), 0, 0, px(2055));
        Combo8[k]->hide();
    }
    // Captions that the language does not set.
    Label5[Panel::Mode]->setText(QStringLiteral("Mode"));
    Label5[Panel::Shift]->setText(QStringLiteral("REP"));
    Label5[Panel::Public]->setText(QStringLiteral("Public"));
    Label5[Panel::Roger]->setText(QStringLiteral("Roger"));

    CommandClose = new QPushButton(this);
    CommandClose->setObjectName(QStringLiteral("CommandClose"));
    CommandClose->setGeometry(px(8400), px(8640), px(1095), px(375));
    CommandHelp = new QPushButton(this);
    CommandHelp->setObjectName(QStringLiteral("CommandHelp"));
    CommandHelp->setGeometry(px(9615), px(8640), px(1095), px(375));

    // ---- events
    connect(CommandClose, &QPushButton::clicked, this, [this] { CommandClose_Click(); });
    connect(CommandHelp, &QPushButton::clicked, this, [this] {
        if (host) host->ShowHelp(objectName());
    });
    connect(Combo2, &QComboBox::activated, this, [this] {
        CommitPendingEdit();
        Combo2_Click();
    });
    connect(Combo6, &QComboBox::activated, this, [this] {
        CommitPendingEdit();
        Combo6_Click();
    });
    connect(Combo3, &QComboBox::activated, this, [this] { Combo3_Click(); });
    for (int k = 0; k < Combo1.size(); ++k)
        connect(Combo1[k], &QComboBox::activated, this, [this, k] { Combo1_Click(k); });
    for (int k = 0; k < Combo8.size(); ++k)
        if (Combo8[k]) connect(Combo8[k], &QComboBox::activated, this, [this, k] { Combo8_Click(k); });

    connect(MSFlexGrid1, &FlexGrid::EnterCell, this, [this] { ShowChIfoDataOther(); });
    connect(MSFlexGrid1, &FlexGrid::GridDblClick, this, [this] { MSFlexGrid1_DblClick(); });
    connect(MSFlexGrid1, &FlexGrid::GridKeyPress, this, [this](int key) { MSFlexGrid1_KeyPress(key); });
    connect(MSFlexGrid1, &FlexGrid::GridGotFocus, this, [this] { CommitPendingEdit(); });
    // An editor must not float over a cell it no longer covers.
    connect(MSFlexGrid1->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { CommitPendingEdit(); });

    MSFlexGrid1->EnableRowSelection();
    connect(MSFlexGrid1->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        if (!Frame2->isHidden()) ApplyPublicState(Combo8[Panel::Public]->currentIndex());
    });
    TextFind = new QLineEdit(this);
    TextFind->setObjectName(QStringLiteral("TextFind"));
    TextFind->setGeometry(px(3600), px(480), px(1800), 21);
    TextFind->setPlaceholderText(QStringLiteral("Find frequency"));
    TextFind->hide();
    connect(TextFind, &QLineEdit::returnPressed, this, [this] { FindFrequency(TextFind->text()); });
    buildRowCommands();

    // Entering any other control of the window commits an open editor.
    TextFind->installEventFilter(this);
    Combo2->installEventFilter(this);
    Combo6->installEventFilter(this);
    Combo3->installEventFilter(this);
    for (auto *c : Combo1) c->installEventFilter(this);
    for (auto *c : Combo8)
        if (c) c->installEventFilter(this);
}

void frmCommChInfo::Form_Load()
{
    try {
        Ready = false;
        InitShowGrid();
        ChangShowByLanguage();
        SelectComboIndex(Combo2, activeBank());
        Combo2_Click();
        state.doc.SetBandRangeFromActiveBank();
        state.doc.notifyCaption();
        WindowLoaded = true;
        Ready = true;
    } catch (const std::exception &) {
        fail("frmCommChInfo_Form_Load");
    }
}

void frmCommChInfo::Form_Unload()
{
    try {
        CommitPendingEdit();
        WindowLoaded = false;
    } catch (const std::exception &) {
        WindowLoaded = false;
        fail("frmCommChInfo_Form_Unload");
    }
}

void frmCommChInfo::closeEvent(QCloseEvent *e)
{
    if (!closing_) {
        closing_ = true;
        Form_Unload();
    }
    QWidget::closeEvent(e);
}

void frmCommChInfo::CommandClose_Click()
{
    CloseEditorWindow(this);
}

void frmCommChInfo::InitShowGrid()
{
    try {
        MSFlexGrid1->horizontalHeader()->setFixedHeight(px(510));
        // The design width; wider only where this platform's font would cut the header.
        const int headerText = MSFlexGrid1->horizontalHeader()->fontMetrics().horizontalAdvance(ChCap::GridChNo(lang()));
        MSFlexGrid1->SetColWidth(0, std::max(px(500), headerText + 10));
        MSFlexGrid1->SetColWidth(1, px(1260));
        MSFlexGrid1->SetColWidth(2, px(1260));
        // Sixteen data rows and the header row.
        const int h = 16 * (MSFlexGrid1->CellHeight() + 1) + px(548);
        MSFlexGrid1->resize(MSFlexGrid1->width(), h);
        Frame2->hide();
        Text1->hide();
        Text2->hide();
    } catch (const std::exception &) {
        fail("frmCommChInfo_InitShowGridError");
    }
}

void frmCommChInfo::ChangShowByLanguage()
{
    try {
        const int l = lang();
        setWindowTitle(ChCap::WindowCaption(l));
        MSFlexGrid1->setAccessibleName(windowTitle()); // the frame around it names a group, not the grid
        Label3->setText(ChCap::BandList(l));
        Label1->setText(ChCap::GroupList(l));
        Label6->setText(ChCap::WorkGroup(l));
        MSFlexGrid1->SetTextArray(0, ChCap::GridChNo(l));
        MSFlexGrid1->SetTextArray(1, ChCap::GridFrequency(l));
        MSFlexGrid1->SetTextArray(2, ChCap::GridInitFreq(l));

        Label5[Panel::RxKind]->setText(ChCap::RxCdt(l));
        Label5[Panel::TxKind]->setText(ChCap::TxCdt(l));
        Label5[Panel::HiCut]->setText(ChCap::HiCut(l));
        Label5[Panel::NbAnl]->setText(ChCap::NbAnl(l));
        Label5[Panel::Echo]->setText(ChCap::Echo(l));
        Label5[Panel::Plus10k]->setText(ChCap::Plus10k(l));
        Label5[Panel::Busy]->setText(ChCap::Busy(l));
        Label5[Panel::Scan]->setText(ChCap::Scan(l));

        Label2[GroupSetting::Emg1]->setText(ChCap::Emg(l) + QLatin1Char('1'));
        Label2[GroupSetting::Emg2]->setText(ChCap::Emg(l) + QLatin1Char('2'));
        Label2[GroupSetting::EmgMode1]->setText(ChCap::EmgMode(l) + QLatin1Char('1'));
        Label2[GroupSetting::EmgMode2]->setText(ChCap::EmgMode(l) + QLatin1Char('2'));
        Label2[GroupSetting::DwChx1]->setText(ChCap::DwChx(l) + QLatin1Char('1'));
        Label2[GroupSetting::DwChx2]->setText(ChCap::DwChx(l) + QLatin1Char('2'));
        Label2[GroupSetting::Valid]->setText(ChCap::GroupValid(l));

        fillDetailLists();
        placeLabels();
        CaptionEditorButtons(*this, l);
    } catch (const std::exception &) {
        fail("frmCommChInfo_ChangShowByLanguage");
    }
}

void frmCommChInfo::fillDetailLists()
{
    const NotReady guard(Ready);
    const int l = lang();
    const QString off = QStringLiteral("Off");
    const QStringList kinds{off, QStringLiteral("CTC"), QStringLiteral("DCS")};
    const QStringList offOn{ChCap::Off(l), ChCap::On(l)};
    SetComboItems(Combo8[Panel::RxKind], kinds);
    SetComboItems(Combo8[Panel::TxKind], kinds);
    SetComboItems(Combo8[Panel::RxQt], QtListTexts(off));
    SetComboItems(Combo8[Panel::TxQt], QtListTexts(off));
    SetComboItems(Combo8[Panel::RxDqt], DqtListTexts());
    SetComboItems(Combo8[Panel::TxDqt], DqtListTexts());
    SetComboItems(Combo8[Panel::RxCode], ToneCodeTexts(off));
    SetComboItems(Combo8[Panel::TxCode], ToneCodeTexts(off));
    SetComboItems(Combo8[Panel::Scan], {ChCap::ScanDel(l), ChCap::ScanAdd(l)});
    for (int k : {Panel::Busy, Panel::Public, Panel::HiCut, Panel::NbAnl, Panel::Echo, Panel::Plus10k})
        SetComboItems(Combo8[k], offOn);
    SetComboItems(Combo8[Panel::Shift], {ChCap::Off(l), QStringLiteral("+"), QStringLiteral("-")});
    SetComboItems(Combo8[Panel::Mode], {});
    ShowRB();

    SetComboItems(Combo1[GroupSetting::Valid], {QStringLiteral("Off"), QStringLiteral("On")});
    showEmgModes();
}

void frmCommChInfo::placeLabels()
{
    auto place = [](QLabel *label, QWidget *control) { PlaceLabelLeftOf(label, control); };
    Label3->setBuddy(Combo2); // above the bank list, not beside it
    place(Label1, Combo6);
    place(Label6, Combo3);
    for (int k = 0; k < Label2.size(); ++k) place(Label2[k], Combo1[k]);
    for (int k = 0; k < Label5.size(); ++k) place(Label5[k], Combo8.value(k));
    Label3->adjustSize();
}

void frmCommChInfo::ReShowChInfoByLanguage()
{
    ChangShowByLanguage();
    Frame1->setTitle(Label1->text() + QStringLiteral(" -- ") + Combo6->currentText());
    InitValidComboList(); // the mode lists were refilled
    SetGridData();
}

// ======================================================================
// grid

void frmCommChInfo::InitGridRows(int group, int bank)
{
    const bool mem = group == MemGroup(bank);
    const int rows = GroupCapacity(bank, group) + 1;
    MSFlexGrid1->SetRows(rows);
    MSFlexGrid1->SetColWidth(1, px(1260));
    MSFlexGrid1->SetColWidth(2, px(1260));
    for (int r = 1; r < rows; ++r)
        MSFlexGrid1->SetTextMatrix(r, 0, mem ? QStringLiteral("M%1").arg(r) : QString::number(r));
}

void frmCommChInfo::SetGridData()
{
    const int g = shownGroup();
    const int b = shownBank();
    if (g < 1) return;
    ShowGroupSettings(g);
    if (HasGroupSettings(g)) SelectComboIndex(Combo1[GroupSetting::Valid], SelectIndex(ComboItems(Combo1[GroupSetting::Valid]), state.doc.rec.Setup.GroupValid(b, g)));
    ShowValidComboText();
    InitGridRows(g, b);

    const int rows = MSFlexGrid1->Rows();
    for (int r = 1; r < rows; ++r) {
        MSFlexGrid1->SetTextMatrix(r, 1, QString());
        MSFlexGrid1->SetTextMatrix(r, 2, QString());
    }

    const FreqContext ctx = freqContext();
    const int selected = state.doc.rec.SelectedChannel(b, g);
    bool matched = false;
    const int count = slotCount(state.doc, b, g);
    for (int s = 1; s <= count; ++s) {
        const ChannelRecord &ch = state.doc.Channel(b, s, g);
        const int n = ch.ChannelNo;
        if (n < 1 || n >= rows) continue; // a number from a file that has no row here
        if (n == selected) {
            MSFlexGrid1->SetRow(n);
            ShowChIfoData(ch, n * kGridCols + 1);
            EditRow = n;
            matched = true;
        } else {
            MSFlexGrid1->SetTextMatrix(n, 1, DisplayFromStored(ctx, ch.RxFreq));
            MSFlexGrid1->SetTextMatrix(n, 2, DisplayFromStored(ctx, ch.TxFreq));
        }
    }
    if (!matched) {
        MSFlexGrid1->SetRow(selected >= 1 && selected < rows ? selected : 1);
        EditRow = MSFlexGrid1->Row();
    }
    if (MSFlexGrid1->Col() < 1) MSFlexGrid1->SetCol(1);
    ShowChIfoDataOther();
}

void frmCommChInfo::ShowChIfoData(const ChannelRecord &channel, int k)
{
    try {
        const FreqContext ctx = freqContext();
        MSFlexGrid1->SetTextArray(k, DisplayFromStored(ctx, channel.RxFreq));
        MSFlexGrid1->SetTextArray(k + 1, DisplayFromStored(ctx, channel.TxFreq));
        const int row = MSFlexGrid1->Row();
        if (row == channel.ChannelNo || row == channel.ChannelNo - kLowChannelMax) showChannelInPanel(channel);
    } catch (const std::exception &) {
        fail("ShowChIfoData");
    }
}

void frmCommChInfo::ShowChIfoDataOther()
{
    try {
        ChannelRecord *ch = channelNumbered(shownBank(), shownGroup(), MSFlexGrid1->Row());
        if (ch)
            showChannelInPanel(*ch);
        else
            Frame2->hide();
    } catch (const std::exception &) {
        fail("ShowChIfoDataOther");
    }
}

void frmCommChInfo::reShowGrid(int row)
{
    try {
        const int g = shownGroup();
        const int b = shownBank();
        if (g < 1 || row < 1 || row >= MSFlexGrid1->Rows()) return;
        if (g != MemGroup(b) && HasGroupSettings(g)) {
            SelectComboIndex(Combo1[GroupSetting::Valid], SelectIndex(ComboItems(Combo1[GroupSetting::Valid]), state.doc.rec.Setup.GroupValid(b, g)));
            InitComboWorkGroup();
        }
        if (const ChannelRecord *ch = channelNumbered(b, g, row)) {
            ShowChIfoData(*ch, row * kGridCols + 1);
            return;
        }
        for (int c = 1; c < MSFlexGrid1->Cols(); ++c) MSFlexGrid1->SetTextMatrix(row, c, QString());
        Text1->clear();
        Text2->clear();
    } catch (const std::exception &) {
        fail("frmCommChInfo_reShowGrid");
    }
}

bool frmCommChInfo::ReloadFromDocument()
{
    try {
        // What an open editor held is in the document already.
        Text1->hide();
        Text2->hide();
        const int b = shownBank();
        const int g = shownGroup();
        const int row = MSFlexGrid1->Row();
        const int col = MSFlexGrid1->Col();
        const QList<int> selected = MSFlexGrid1->SelectedRows();
        if (g < 1) return false;
        const NotReady guard(Ready);
        RadioDocument &doc = state.doc;
        doc.rec.ActiveBank = I16(b);
        doc.rec.CurrentGroup(b) = I16(g);
        doc.SetBandRangeFromActiveBank();
        InitComboWorkGroup();
        Combo6_Click();
        if (row >= 1 && row < MSFlexGrid1->Rows()) {
            MSFlexGrid1->SetRow(row);
            MSFlexGrid1->SetCol(std::max(col, 1));
            EditRow = row;
            ShowChIfoDataOther();
        }
        // The rows a bulk step changed stay selected for the next step.
        if (selected.size() > 1) MSFlexGrid1->SelectRowList(selected);
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

void frmCommChInfo::SetEditNoVisable()
{
    Frame2->hide();
}

void frmCommChInfo::MSFlexGrid1_DblClick()
{
    try {
        if (MSFlexGrid1->Col() > 0 && MSFlexGrid1->Row() > 0) {
            setWindowTitle(ChCap::WindowCaption(lang()));
            EnterGridEdit();
        }
    } catch (const std::exception &) {
        fail("frmCommChInfo_MSFlexGrid1_EnterCell");
    }
}

void frmCommChInfo::MSFlexGrid1_KeyPress(int keyAscii)
{
    try {
        if (keyAscii == 13) {
            EnterGridEdit();
        } else if (IsCellStartKey(keyAscii)) {
            EnterGridEdit();
            QLineEdit *box = EditCol == 1 ? Text1 : Text2;
            if (box->isVisibleTo(this)) StartWithTypedKey(box, keyAscii);
        }
    } catch (const std::exception &) {
        fail("frmCommChInfo_MSFlexGrid1_KeyPress");
    }
}

void frmCommChInfo::EnterGridEdit()
{
    try {
        CommitPendingEdit();
        const int col = MSFlexGrid1->Col();
        const int row = MSFlexGrid1->Row();
        if (row < 1 || col < 1 || col > 2) return;
        EditCol = col;
        EditRow = row;
        const int b = shownBank();
        const int g = shownGroup();
        if (g >= 1) state.doc.rec.SelectedChannel(b, g) = I16(EditRow);
        if (EditCol == 2 && g == VfoGroup(b)) return;
        QLineEdit *box = EditCol == 1 ? Text1 : Text2;
        box->setText(MSFlexGrid1->TextMatrix(row, col));
        PlaceOverCell(MSFlexGrid1, box, row, col, true);
        box->setFocus(Qt::OtherFocusReason);
        if (!box->text().isEmpty()) box->selectAll();
    } catch (const std::exception &) {
        fail("frmCommChInfo_EnterGridEdit");
    }
}

bool frmCommChInfo::Text_KeyPress(QLineEdit *box, int &keyAscii)
{
    try {
        const int col = MSFlexGrid1->Col();
        if (keyAscii == 13) {
            const bool ownColumn = (box == Text1 && col == 1) || (box == Text2 && col == 2);
            const bool empty = box->text().isEmpty();
            // Enter commits now, so a refused value is said while the user still looks at it.
            SaveShowGridData();
            if (ownColumn && empty) {
                GridNextLine();
            } else if (col >= 1 && col <= MSFlexGrid1->Cols() - 1) {
                GridNextCol();
                MSFlexGrid1->setFocus(Qt::OtherFocusReason);
            }
            keyAscii = 0;
            return true;
        }
        keyAscii = NumberKeyFilter(keyAscii);
    } catch (const std::exception &) {
        fail("FrmCommChInfo_Text1_KeyPress_Error");
        keyAscii = 0;
    }
    return keyAscii == 0;
}

void frmCommChInfo::GridNextCol()
{
    try {
        int col = MSFlexGrid1->Col() + 1;
        if (col > MSFlexGrid1->Cols() - 1) {
            MSFlexGrid1->SetCol(1);
            GridNextLine();
        } else {
            MSFlexGrid1->SetCol(col);
        }
    } catch (const std::exception &) {
        fail("rmCommChInfo_GridNextCol");
    }
}

void frmCommChInfo::GridNextLine()
{
    try {
        int row = MSFlexGrid1->Row() + 1;
        if (row > MSFlexGrid1->Rows() - 1) row = 1;
        MSFlexGrid1->SetRow(row);
        MSFlexGrid1->setFocus(Qt::OtherFocusReason);
        CommitPendingEdit(); // the focus may not move while the window is inactive
    } catch (const std::exception &) {
        fail("frmCommChInfo_GridNextLine");
    }
}

void frmCommChInfo::CommitPendingEdit()
{
    try {
        if (Text1->isVisibleTo(this) || Text2->isVisibleTo(this)) SaveShowGridData();
    } catch (const std::exception &) {
        // the store reports its own messages; the window stays usable
    }
}

void frmCommChInfo::closeEditorWithoutStore()
{
    Text1->hide();
    Text2->hide();
    MSFlexGrid1->setFocus(Qt::OtherFocusReason);
}

void frmCommChInfo::SaveShowGridData()
{
    if (EditRow < 1 || (EditCol != 1 && EditCol != 2)) return;
    QLineEdit *box = EditCol == 1 ? Text1 : Text2;
    if (!box->isVisibleTo(this)) return;
    box->hide();
    QString t = box->text();
    double v;
    MSFlexGrid1->SetTextMatrix(EditRow, EditCol, ParseNumber(t, v) ? FrequencyDisplay(v) : t);
    StoreChannelFrequency(EditRow, EditCol, t);
}

void frmCommChInfo::StoreChannelFrequency(int row, int column, QString &value)
{
    RadioDocument &doc = state.doc;
    if (!value.isEmpty() && (column == 1 || column == 2)) {
        if (!AcceptTypedFrequency(freqContext(), value)) {
            if (WindowLoaded) reShowGrid(row); // the cell shows what it held
            return;
        }
        value = NormaliseFrequency(freqContext(), value, column == 2, true);
    }

    const int b = activeBank();
    const int g = doc.rec.CurrentGroup(b);
    if (!ChannelTable::inRange(b, 1, g)) return;
    const int s = doc.FindChannel(b, g, row);
    const ChannelWindowHooks h = hooks();

    if (s > 0) {
        ChannelRecord &ch = doc.Channel(b, s, g);
        if (column == 1 && value.isEmpty()) {
            ClearChannel(doc, b, g, s, &h);
        } else {
            if (column == 2 && value.isEmpty()) value = DisplayFromStored(freqContext(), ch.RxFreq);
            StoreChannelField(doc, ch, column, value);
        }
    } else if (column == 1 && !value.isEmpty()) {
        if (AppendChannel(doc, row, b, g, value) > 0 && HasGroupSettings(g)) FixGroupReferences(doc, b, g, &h);
    }
    if (WindowLoaded) reShowGrid(row);
}

// ======================================================================
// details panel

void frmCommChInfo::showChannelInPanel(const ChannelRecord &c)
{
    const NotReady guard(Ready);
    Frame2->setTitle(QStringLiteral("More Information -- CH ") + QString::number(c.ChannelNo));
    Frame2->show();

    const std::pair<int, int> switches[] = {{Panel::HiCut, c.HiCut}, {Panel::NbAnl, c.NbAnl},   {Panel::Echo, c.Echo},
                                            {Panel::Plus10k, c.Plus10k}, {Panel::Busy, c.BusyLock},
                                            {Panel::Public, c.PublicChannel}, {Panel::Scan, c.ScanAdd}};
    for (auto [k, value] : switches) SelectComboIndex(Combo8[k], SelectIndex(ComboItems(Combo8[k]), SwitchSent(value)));
    SelectComboIndex(Combo8[Panel::Shift], SelectPosition(ComboItems(Combo8[Panel::Shift]), c.ShiftOn, c.ShiftDirection));
    SelectComboIndex(Combo8[Panel::Roger], SelectValue(ComboItems(Combo8[Panel::Roger]), c.RogerOn, c.RogerPattern));

    const QStringList modes = GroupChannelModeList(state.doc.rec.Setup, shownBank(), shownGroup());
    SetComboItems(Combo8[Panel::Mode], modes);
    SelectComboIndex(Combo8[Panel::Mode], SelectText(modes, ChannelModeName(c.ChannelMode)));

    ApplyPublicState(Combo8[Panel::Public]->currentIndex());
    showToneRows(c);
}

void frmCommChInfo::showToneRows(const ChannelRecord &c)
{
    const NotReady guard(Ready);
    const QStringList codes = ComboItems(Combo8[Panel::RxCode]);
    SelectComboIndex(Combo8[Panel::RxCode], SelectPosition(codes, 1, c.ToneOn != 0 ? c.RxTone : 0));
    SelectComboIndex(Combo8[Panel::TxCode], SelectPosition(codes, 1, c.ToneOn != 0 ? c.TxTone : 0));
    SelectComboIndex(Combo8[Panel::RxKind], c.RxToneKind);
    SelectComboIndex(Combo8[Panel::TxKind], c.TxToneKind);
    showToneValueRow(c.RxToneKind, Panel::RxQt, Panel::RxDqt, Panel::RxCode);
    showToneValueRow(c.TxToneKind, Panel::TxQt, Panel::TxDqt, Panel::TxCode);
}

void frmCommChInfo::showToneValueRow(int kind, int qt, int dqt, int hidden)
{
    Combo8[qt]->setVisible(kind == 1);
    Combo8[dqt]->setVisible(kind == 2);
    const QString text = Combo8[hidden]->currentText();
    // A kind that disagrees with the code shows no selection.
    if (kind == 1) SelectComboIndex(Combo8[qt], Combo8[qt]->findText(text));
    if (kind == 2) SelectComboIndex(Combo8[dqt], Combo8[dqt]->findText(text));
}

void frmCommChInfo::RefreshModeSelector()
{
    try {
        showEmgModes();
        if (Frame2->isHidden()) return;
        QComboBox *box = Combo8[Panel::Mode];
        const Setup &setup = state.doc.rec.Setup;
        const int m = ChannelModeOfText(box->currentText());
        const QStringList modes = GroupChannelModeList(setup, shownBank(), shownGroup());
        SetComboItems(box, modes);
        SelectComboIndex(box, SelectText(modes, ModeName(ValidMode(setup, m))));
        Combo8_Click(Panel::Mode);
    } catch (const std::exception &) {
    }
}

void frmCommChInfo::ApplyPublicState(int p)
{
    // With several channels selected each takes the choice it can (refusals are listed).
    const bool enabled = p < 1 || bulkSelected();
    for (int k : kPublicRows) {
        if (Label5[k]) Label5[k]->setEnabled(enabled);
        Combo8[k]->setEnabled(enabled);
    }
    Label5[Panel::Busy]->setEnabled(true);
    Combo8[Panel::Busy]->setEnabled(true);
}

void frmCommChInfo::Combo8_Click(int k)
{
    try {
        if (!Ready || k < 0 || k >= Combo8.size() || !Combo8[k]) return;
        ChannelRecord *cp = channelNumbered(shownBank(), shownGroup(), MSFlexGrid1->Row());
        if (!cp) return;
        ChannelRecord &c = *cp;
        const int pos = Combo8[k]->currentIndex();
        if (pos < 0) return;
        if (bulkSelected()) {
            applyToSelection(k, pos);
            return;
        }
        ChannelChoice choice;
        int value = pos;
        if (panelChoice(k, choice, value)) ApplyChoiceTo(c, choice, value);
        else if (k == Panel::RxCode) ChooseChannelTone(c, true, ToneList::Code, pos);
        else if (k == Panel::TxCode) ChooseChannelTone(c, false, ToneList::Code, pos);
        if (k == Panel::Public) ApplyPublicState(pos);
        // An entry without a channel mode of its own (CW) shows what was stored.
        if (k == Panel::Mode)
            SelectComboIndex(Combo8[Panel::Mode], SelectText(ComboItems(Combo8[Panel::Mode]), ChannelModeName(c.ChannelMode)));
        // A tone change may touch the other side too: both rows show the channel.
        if (k == Panel::RxCode || k == Panel::TxKind || (k >= Panel::TxCode && k <= Panel::TxDqt)) showToneRows(c);
    } catch (const std::exception &) {
        // ends silently
    }
}

void frmCommChInfo::ShowRB()
{
    // Selecting here never writes: the roger editor may just have moved the
    // channel to another pattern, and the list follows the channel.
    const NotReady guard(Ready);
    QComboBox *box = Combo8[Panel::Roger];
    QStringList items{ChCap::Off(lang())};
    for (int i = 1; i <= kRogerPatterns; ++i)
        if (IsValidPattern(state.doc.rec, i)) items << QString::number(i);
    SetComboItems(box, items);
    if (Frame2->isHidden()) return;
    const ChannelRecord *c = channelNumbered(shownBank(), shownGroup(), MSFlexGrid1->Row());
    SelectComboIndex(box, c ? SelectValue(items, c->RogerOn, c->RogerPattern) : 0);
}

// ======================================================================
// banks, groups, work group, group settings

void frmCommChInfo::Combo2_Click()
{
    try {
        const int b = shownBank();
        RadioDocument &doc = state.doc;
        if (b != doc.rec.ActiveBank) {
            if (Ready) {
                doc.rec.ActiveBank = I16(b);
                doc.SetBandRangeFromActiveBank();
                doc.notifyCaption();
            }
            SetComboItems(Combo6, {});
        }
        Frame3->setTitle(Combo2->currentText());
        FillGroupList(b);
        const NotReady guard(Ready);
        const int current = doc.rec.CurrentGroup(b);
        SelectComboIndex(Combo6, SelectText(ComboItems(Combo6), GroupLabel(b, current)));
        Combo6_Click();
    } catch (const std::exception &) {
    }
}

void frmCommChInfo::FillGroupList(int bank)
{
    QStringList groups;
    for (int g = 1; g <= GroupsInBank(bank); ++g) groups << GroupLabel(bank, g);
    SetComboItems(Combo6, groups);
    InitComboWorkGroup();
}

void frmCommChInfo::Combo6_Click()
{
    try {
        const int b = shownBank();
        const int g = shownGroup();
        if (g < 1) return;
        state.doc.rec.CurrentGroup(b) = I16(g);
        Frame1->setTitle(Label1->text() + QStringLiteral(" -- ") + Combo6->currentText());
        InitValidComboList();
        SetEditNoVisable();
        SetGridData();
    } catch (const std::exception &) {
    }
}

void frmCommChInfo::InitComboWorkGroup()
{
    try {
        const int b = shownBank();
        Setup &setup = state.doc.rec.Setup;
        // GroupValid is left as the user, the radio or the deletion rule set it;
        // the list offers only the valid groups.
        QStringList groups;
        for (int j = 0; j <= Combo6->count() - 2; ++j)
            if (setup.GroupValid(b, j + 1) == 1) groups << Combo6->itemText(j);
        SetComboItems(Combo3, groups);
        if (setup.WorkGroupHF == 0) setup.WorkGroupHF = 1;
        if (setup.WorkGroupHAM == 0) setup.WorkGroupHAM = 1;
        const int index = SelectText(groups, GroupLabel(b, workGroup(b)));
        SelectComboIndex(Combo3, index);
        // A work group that is no longer offered falls back to the first offered
        // one; loading only shows the fallback and leaves the document alone.
        if (Ready && index >= 0) workGroup(b) = I16(GroupNumber(b, groups[index]));
    } catch (const std::exception &) {
    }
}

void frmCommChInfo::Combo3_Click()
{
    const int b = shownBank();
    const int g = GroupNumber(b, Combo3->currentText());
    if (g >= 1) workGroup(b) = I16(g);
}

void frmCommChInfo::ShowGroupSettings(int g)
{
    const bool show = isOrdinaryGroup(shownBank(), g);
    for (int k : {GroupSetting::Valid, GroupSetting::Emg1, GroupSetting::EmgMode1, GroupSetting::Emg2,
                  GroupSetting::EmgMode2}) {
        Label2[k]->setVisible(show);
        Combo1[k]->setVisible(show);
    }
    for (int k : {GroupSetting::DwChx1, GroupSetting::DwChx2}) {
        Label2[k]->hide();
        Combo1[k]->hide();
    }
}

void frmCommChInfo::InitValidComboList()
{
    try {
        const int b = shownBank();
        const int g = shownGroup();
        if (!isOrdinaryGroup(b, g)) return;
        QStringList list;
        FillChannelList(state.doc, b, g, list, 0);
        for (int k : {GroupSetting::Emg1, GroupSetting::Emg2, GroupSetting::DwChx1, GroupSetting::DwChx2})
            SetComboItems(Combo1[k], list);
        showEmgModes();
    } catch (const std::exception &) {
    }
}

void frmCommChInfo::showEmgModes()
{
    // The enabled modes without PA, as the option window's dual-watch lists.
    const Setup &s = state.doc.rec.Setup;
    const QStringList modes = ModeList(s, 1);
    SetComboItems(Combo1[GroupSetting::EmgMode1], modes);
    SetComboItems(Combo1[GroupSetting::EmgMode2], modes);
    const int b = shownBank();
    const int g = shownGroup();
    if (!isOrdinaryGroup(b, g)) return;
    SelectComboIndex(Combo1[GroupSetting::EmgMode1], Combo1[GroupSetting::EmgMode1]->findText(ModeName(s.EmgMode(b, g, 0))));
    SelectComboIndex(Combo1[GroupSetting::EmgMode2], Combo1[GroupSetting::EmgMode2]->findText(ModeName(s.EmgMode(b, g, 1))));
}

void frmCommChInfo::ShowValidComboText()
{
    try {
        const int b = shownBank();
        const int g = shownGroup();
        if (!isOrdinaryGroup(b, g)) return;
        const Setup &s = state.doc.rec.Setup;
        const std::pair<int, int> refs[] = {{GroupSetting::Emg1, s.EmgChannel(b, g, 0)},
                                            {GroupSetting::Emg2, s.EmgChannel(b, g, 1)},
                                            {GroupSetting::DwChx1, s.DwChannel(b, g, 0)},
                                            {GroupSetting::DwChx2, s.DwChannel(b, g, 1)}};
        for (auto [k, number] : refs) SelectComboIndex(Combo1[k], SelectText(ComboItems(Combo1[k]), GetCHName(number, 0, g)));
    } catch (const std::exception &) {
    }
}

void frmCommChInfo::Combo1_Click(int k)
{
    try {
        const int b = shownBank();
        const int g = shownGroup();
        if (!Ready || !isOrdinaryGroup(b, g)) return;
        Setup &s = state.doc.rec.Setup;
        const QString text = Combo1[k]->currentText();
        switch (k) {
        case GroupSetting::Emg1:
        case GroupSetting::Emg2: s.EmgChannel(b, g, k - GroupSetting::Emg1) = I16(GetCHID(text)); break;
        case GroupSetting::DwChx1:
        case GroupSetting::DwChx2: s.DwChannel(b, g, k - GroupSetting::DwChx1) = I16(GetCHID(text)); break;
        case GroupSetting::EmgMode1:
        case GroupSetting::EmgMode2: {
            const int mode = int(ModeNames().indexOf(text));
            if (mode >= 0) s.EmgMode(b, g, k == GroupSetting::EmgMode1 ? 0 : 1) = I16(mode);
            break;
        }
        case GroupSetting::Valid: groupValidChosen(b, g, Combo1[GroupSetting::Valid]->currentIndex()); break;
        default: break;
        }
    } catch (const std::exception &) {
    }
}

void frmCommChInfo::groupValidChosen(int b, int g, int v)
{
    if (v < 0) return;
    switch (ChooseGroupValid(state.doc, b, g, v)) {
    case GroupValidOutcome::Refused:
        SelectComboIndex(Combo1[GroupSetting::Valid], 1);
        return;
    case GroupValidOutcome::DefaultChannelAdded:
        InitValidComboList();
        ShowValidComboText();
        if (WindowLoaded) reShowGrid(1);
        break;
    case GroupValidOutcome::Stored: break;
    }
    InitComboWorkGroup();
}

// ======================================================================
// channel rows

void frmCommChInfo::buildRowCommands()
{
    auto command = [this](QAction *&a, const char *name, const QString &text, QKeySequence key, auto slot) {
        a = new QAction(text, this);
        a->setObjectName(QLatin1String(name));
        a->setShortcut(key);
        a->setShortcutContext(Qt::WidgetShortcut);
        connect(a, &QAction::triggered, this, slot);
        MSFlexGrid1->addAction(a);
    };
    command(actCopy, "actCopy", QStringLiteral("Copy"), QKeySequence::Copy, [this] { CopyRows(); });
    command(actCut, "actCut", QStringLiteral("Cut"), QKeySequence::Cut, [this] { CutRows(); });
    command(actPaste, "actPaste", QStringLiteral("Paste"), QKeySequence::Paste, [this] { PasteRows(); });
    command(actClear, "actClear", QStringLiteral("Delete channels"), QKeySequence(Qt::Key_Delete),
            [this] { ClearSelectedChannels(); });
    command(actInsertRow, "actInsertRow", QStringLiteral("Insert row"), QKeySequence(Qt::Key_Insert), [this] { InsertRow(); });
    command(actDeleteRow, "actDeleteRow", QStringLiteral("Delete row"), QKeySequence(Qt::CTRL | Qt::Key_Delete),
            [this] { DeleteRow(); });
    command(actMoveUp, "actMoveUp", QStringLiteral("Move up"), QKeySequence(Qt::ALT | Qt::Key_Up), [this] { MoveRow(-1); });
    command(actMoveDown, "actMoveDown", QStringLiteral("Move down"), QKeySequence(Qt::ALT | Qt::Key_Down), [this] { MoveRow(1); });
    command(actSort, "actSort", QStringLiteral("Sort group by frequency"), QKeySequence(), [this] { SortByFrequency(); });
    mnuCopyGroup = new QMenu(QStringLiteral("Copy group to"), this);
    mnuCopyGroup->setObjectName(QStringLiteral("mnuCopyGroup"));
    connect(mnuCopyGroup, &QMenu::aboutToShow, this, [this] { fillCopyGroupMenu(); });
    MSFlexGrid1->addAction(mnuCopyGroup->menuAction());
    MSFlexGrid1->setContextMenuPolicy(Qt::ActionsContextMenu);
    // Finding works from anywhere in the window.
    command(actFind, "actFind", QStringLiteral("Find frequency"), QKeySequence::Find, [this] {
        TextFind->show();
        TextFind->setFocus(Qt::ShortcutFocusReason);
        TextFind->selectAll();
    });
    command(actFindNext, "actFindNext", QStringLiteral("Find next"), QKeySequence::FindNext, [this] { FindNext(); });
    for (QAction *a : {actFind, actFindNext}) {
        MSFlexGrid1->removeAction(a);
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        addAction(a);
    }
}

void frmCommChInfo::fillCopyGroupMenu()
{
    mnuCopyGroup->clear();
    for (int b = 0; b < kBanks; ++b)
        for (int g = 1; g <= GroupsInBank(b); ++g) {
            if (b == shownBank() && g == shownGroup()) continue;
            QAction *a = mnuCopyGroup->addAction(GroupPlace(b, g));
            a->setObjectName(QStringLiteral("CopyGroupTo_%1_%2").arg(b).arg(g));
            connect(a, &QAction::triggered, this, [this, b, g] { CopyGroupTo(b, g); });
        }
}

QList<int> frmCommChInfo::selectedNumbers() const
{
    // A grid row is the channel number it shows.
    return MSFlexGrid1->SelectedRows();
}

bool frmCommChInfo::panelChoice(int k, ChannelChoice &choice, int &value) const
{
    switch (k) {
    case Panel::HiCut: choice = ChannelChoice::HiCut; break;
    case Panel::NbAnl: choice = ChannelChoice::NbAnl; break;
    case Panel::Echo: choice = ChannelChoice::Echo; break;
    case Panel::Plus10k: choice = ChannelChoice::Plus10k; break;
    case Panel::Busy: choice = ChannelChoice::Busy; break;
    case Panel::Public: choice = ChannelChoice::Public; break;
    case Panel::Scan: choice = ChannelChoice::Scan; break;
    case Panel::Shift: choice = ChannelChoice::Shift; break;
    case Panel::Roger:
        choice = ChannelChoice::Roger;
        value = NumberOr(Combo8[Panel::Roger]->currentText(), 0);
        break;
    case Panel::Mode:
        choice = ChannelChoice::Mode;
        value = ChannelModeOfText(Combo8[Panel::Mode]->currentText());
        break;
    case Panel::RxKind: choice = ChannelChoice::RxKind; break;
    case Panel::RxQt: choice = ChannelChoice::RxQt; break;
    case Panel::RxDqt: choice = ChannelChoice::RxDqt; break;
    case Panel::TxKind: choice = ChannelChoice::TxKind; break;
    case Panel::TxQt: choice = ChannelChoice::TxQt; break;
    case Panel::TxDqt: choice = ChannelChoice::TxDqt; break;
    default: return false; // the hidden code lists are the panel's own
    }
    return true;
}

void frmCommChInfo::applyToSelection(int k, int pos)
{
    ChannelChoice choice;
    int value = pos;
    if (!panelChoice(k, choice, value)) return;
    const QList<int> numbers = selectedNumbers();
    const ChannelEditOutcome out = ApplyChannelChoice(state.doc, shownBank(), shownGroup(), numbers, choice, value);
    ShowChIfoDataOther();
    if (!out.refused.isEmpty())
        prompt.tell(QStringLiteral("%1 of the selected channels kept their setting:\n").arg(out.refused.size()) + out.refused.join(QLatin1Char('\n')),
                    Icon::Warning);
}

void frmCommChInfo::afterRowCommand(const QString &what, const ChannelEditOutcome &out, const QList<int> &select)
{
    InitValidComboList();
    SetGridData();
    InitComboWorkGroup();
    if (!select.isEmpty()) {
        MSFlexGrid1->SetRow(select.front());
        QItemSelection rows;
        for (int n : select)
            if (n >= 1 && n < MSFlexGrid1->Rows())
                rows.select(MSFlexGrid1->model()->index(n - 1, 0), MSFlexGrid1->model()->index(n - 1, kGridCols - 1));
        MSFlexGrid1->selectionModel()->select(rows, QItemSelectionModel::ClearAndSelect);
        ShowChIfoDataOther();
    }
    QStringList lines;
    if (!what.isEmpty()) lines << what;
    if (!out.refused.isEmpty()) lines << QStringLiteral("Left out:") << out.refused;
    if (!out.references.isEmpty()) lines << QStringLiteral("References pointed at existing channels:") << out.references;
    if (!out.refused.isEmpty() || !out.references.isEmpty() || !what.isEmpty())
        prompt.tell(lines.join(QLatin1Char('\n')), out.refused.isEmpty() ? Icon::Information : Icon::Warning);
}

void frmCommChInfo::CopyRows()
{
    CommitPendingEdit();
    const QList<ChannelRow> rows = ChannelRowsOf(state.doc, shownBank(), shownGroup(), selectedNumbers());
    if (rows.isEmpty()) return;
    auto *mime = new QMimeData;
    mime->setText(QString::fromUtf8(ChannelRowsText(state.doc, rows)));
    mime->setData(kChannelMime, ChannelRecordsData(rows));
    QGuiApplication::clipboard()->setMimeData(mime);
}

void frmCommChInfo::CutRows()
{
    CopyRows();
    ClearSelectedChannels();
}

void frmCommChInfo::PasteRows()
{
    CommitPendingEdit();
    const QMimeData *mime = QGuiApplication::clipboard()->mimeData();
    if (!mime || shownGroup() < 1) return;
    const PasteOutcome out = PasteChannels(state.doc, shownBank(), shownGroup(), std::max(MSFlexGrid1->Row(), 1),
                                           mime->data(kChannelMime), mime->text().toUtf8());
    QString what;
    if (out.skipped > 0 || !out.refused.isEmpty())
        what = QStringLiteral("%1 channels pasted into free rows only; %2 rows holding a channel were passed over.")
                   .arg(out.changed.size())
                   .arg(out.skipped);
    afterRowCommand(what, out, out.changed);
}

void frmCommChInfo::ClearSelectedChannels()
{
    CommitPendingEdit();
    afterRowCommand({}, ClearChannels(state.doc, shownBank(), shownGroup(), selectedNumbers()), {});
}

void frmCommChInfo::InsertRow()
{
    CommitPendingEdit();
    const int row = MSFlexGrid1->Row();
    afterRowCommand({}, InsertChannelRow(state.doc, shownBank(), shownGroup(), row), {row});
}

void frmCommChInfo::DeleteRow()
{
    CommitPendingEdit();
    const int row = MSFlexGrid1->Row();
    afterRowCommand({}, DeleteChannelRow(state.doc, shownBank(), shownGroup(), row), {row});
}

void frmCommChInfo::MoveRow(int delta)
{
    CommitPendingEdit();
    const int row = MSFlexGrid1->Row();
    const ChannelEditOutcome out = MoveChannelRow(state.doc, shownBank(), shownGroup(), row, delta);
    afterRowCommand({}, out, {out.changed.isEmpty() ? row : row + delta});
}

void frmCommChInfo::SortByFrequency()
{
    CommitPendingEdit();
    afterRowCommand({}, SortGroupByFrequency(state.doc, shownBank(), shownGroup()), {});
}

void frmCommChInfo::CopyGroupTo(int bank, int group)
{
    CommitPendingEdit();
    const int b = shownBank(), g = shownGroup();
    if (g < 1 || !IsBank(bank) || group < 1 || group > GroupsInBank(bank) || (bank == b && group == g)) return;
    const int count = state.doc.ChannelCount(bank, group);
    if (count > 0
        && prompt.ask(QStringLiteral("Replace the %1 channels of %2 with those of %3?").arg(count).arg(GroupPlace(bank, group), GroupPlace(b, g)),
                      Buttons::YesNo, Icon::Question)
            != Answer::Yes)
        return;
    const ChannelEditOutcome out = CopyGroup(state.doc, b, g, bank, group);
    afterRowCommand(QStringLiteral("%1 channels copied to %2.").arg(out.changed.size()).arg(GroupPlace(bank, group)), out, {});
}

bool frmCommChInfo::FindFrequency(const QString &text)
{
    findText_ = text.trimmed();
    return FindNext();
}

bool frmCommChInfo::FindNext()
{
    CommitPendingEdit();
    if (findText_.isEmpty()) return false;
    const auto hit = vl::FindFrequency(state.doc, findText_, {shownBank(), shownGroup(), MSFlexGrid1->Row()});
    if (!hit) {
        prompt.tell(QStringLiteral("No channel has a frequency with %1.").arg(findText_), Icon::Information);
        return false;
    }
    ShowChannel(hit->bank, hit->group, hit->number);
    return true;
}

// ======================================================================
// channel names

QString frmCommChInfo::GetCHName(int number, int style, int group)
{
    if (group == 13 && number <= kLowChannelMax) number += kLowChannelMax;
    if (style == 0) return QString::number(number);
    if (style == 1) return QStringLiteral("M") + QString::number(number);
    return QString();
}

int frmCommChInfo::GetCHID(const QString &name)
{
    const QString t = name.trimmed();
    if (t.startsWith(QLatin1Char('M'))) {
        // The leading digits of the rest, as a number prefix is read.
        const QString rest = t.mid(1).trimmed();
        int i = 0;
        if (i < rest.size() && (rest[i] == QLatin1Char('+') || rest[i] == QLatin1Char('-'))) ++i;
        while (i < rest.size() && rest[i].isDigit()) ++i;
        return NumberOr(rest.left(i), 0);
    }
    return NumberOr(t, 0);
}

// ======================================================================
// events and helpers

bool frmCommChInfo::eventFilter(QObject *, QEvent *event)
{
    if (event->type() == QEvent::FocusIn) CommitPendingEdit();
    return false;
}

int frmCommChInfo::lang() const { return state.settings.LanguageIndex; }

int frmCommChInfo::shownBank() const { return Combo2->currentIndex() == 0 ? 0 : 1; }

void frmCommChInfo::ShowChannel(int bank, int group, int number)
{
    try {
        if (bank < 0 || bank >= kBanks || group < 1 || group > GroupsInBank(bank)) return;
        CommitPendingEdit();
        if (shownBank() != bank) {
            SelectComboIndex(Combo2, bank);
            Combo2_Click();
        }
        const int index = SelectText(ComboItems(Combo6), GroupLabel(bank, group));
        if (index < 0) return;
        if (shownGroup() != group) {
            SelectComboIndex(Combo6, index);
            Combo6_Click();
        }
        if (number >= 1 && number < MSFlexGrid1->Rows()) {
            MSFlexGrid1->SetRow(number);
            MSFlexGrid1->SetCol(1);
            ShowChIfoDataOther();
        }
    } catch (const std::exception &) {
    }
}

int frmCommChInfo::shownGroup() const { return GroupNumber(shownBank(), Combo6->currentText()); }

I16 &frmCommChInfo::workGroup(int bank)
{
    Setup &s = state.doc.rec.Setup;
    return bank == 1 ? s.WorkGroupHAM : s.WorkGroupHF;
}

int frmCommChInfo::activeBank() const { return state.doc.rec.ActiveBank == 0 ? 0 : 1; }

bool frmCommChInfo::isOrdinaryGroup(int bank, int group) const
{
    return group >= 1 && group < MemGroup(bank);
}

ChannelRecord *frmCommChInfo::channelNumbered(int bank, int group, int number)
{
    if (group < 1) return nullptr;
    const int s = state.doc.FindChannel(bank, group, number);
    return s > 0 ? &state.doc.Channel(bank, s, group) : nullptr;
}

FreqContext frmCommChInfo::freqContext() const { return FreqContext{state.doc, &prompt, lang()}; }

ChannelWindowHooks frmCommChInfo::hooks()
{
    ChannelWindowHooks h;
    if (WindowLoaded) {
        h.InitValidComboList = [this] { InitValidComboList(); };
        h.ShowValidComboText = [this] { ShowValidComboText(); };
    }
    return h;
}

void frmCommChInfo::fail(const char *name)
{
    prompt.ask({QString::fromLatin1(name), Buttons::OK, Icon::None, {}, {}});
}

} // namespace vl
