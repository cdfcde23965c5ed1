#include "editors/weather/FrmTVCH.h"

#include "document/ModPubFun.h"
#include "document/ChCaptions.h"
#include "editors/common/CellEditor.h"
#include "editors/common/EditorKit.h"
#include "editors/common/FlexGrid.h"
#include "document/ModTVCH.h"
#include "document/WxCaptions.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>

#include <exception>

namespace vl {

namespace {

constexpr int kGridCols = 5;
constexpr int kGridRows = kWxEntries + 1; // with the header row
constexpr int kSettingTops[kWxSettings] = {120, 480, 840, 1200, 1560, 1920};

} // namespace

FrmTVCH::FrmTVCH(vl::EditorContext st, vl::Prompt &pr, vl::ChildHost *h, QWidget *parent)
    : QWidget(parent), state(st), prompt(pr), host(h)
{
    setObjectName(vl::Form::Weather);
    buildControls();
    Form_Load();
    growing_.setDesignSize(minimumSize());
    growing_.add(MSFlexGrid1, GrowingLayout::Stretch);
    growing_.add(CommandClose, GrowingLayout::FollowRight | GrowingLayout::FollowBottom);
    growing_.add(CommandHelp, GrowingLayout::FollowRight | GrowingLayout::FollowBottom);
}

void FrmTVCH::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    if (!growing_.designSize().isValid()) return; // still being built
    // The table keeps its top-left corner: an open editor still starts at its cell.
    growing_.apply(size());
    MSFlexGrid1->SetSpareWidth(width() - growing_.designSize().width());
}

void FrmTVCH::buildControls()
{
    setFont(QFont(QStringLiteral("Arial"), 9));
    setMinimumSize(kDesignSize);
    resize(minimumSize());

    auto combo = [this](const QString &name) {
        auto *c = new QComboBox(this);
        c->setObjectName(name);
        c->setEditable(false);
        c->setMaxVisibleItems(20);
        return c;
    };

    Label1.resize(kWxSettings);
    Combo1.resize(kWxSettings);
    for (int k = 0; k < kWxSettings; ++k) {
        Label1[k] = new QLabel(this);
        Label1[k]->setObjectName(QStringLiteral("Label1_%1").arg(k));
        Combo1[k] = combo(QStringLiteral("Combo1_%1").arg(k));
        Combo1[k]->setGeometry(px(2760), px(kSettingTops[k]), px(1815), 21);
    }

    MSFlexGrid1 = new FlexGrid(kGridCols, this);
    MSFlexGrid1->setObjectName(QStringLiteral("MSFlexGrid1"));
    MSFlexGrid1->setGeometry(px(300), px(2340), px(4515), px(4935));
    MSFlexGrid1->verticalHeader()->setDefaultSectionSize(18);

    Text1 = NewCellTextBox(this, QStringLiteral("Text1"));
    Text1->setMaxLength(9);
    Combo2 = combo(QStringLiteral("Combo2"));
    Combo3 = combo(QStringLiteral("Combo3"));
    Combo4 = combo(QStringLiteral("Combo4"));
    for (QComboBox *c : {Combo2, Combo3, Combo4}) c->hide();

    CommandClose = new QPushButton(this);
    CommandClose->setObjectName(QStringLiteral("CommandClose"));
    CommandClose->setGeometry(px(3720), px(7320), px(1095), px(375));
    CommandHelp = new QPushButton(this);
    CommandHelp->setObjectName(QStringLiteral("CommandHelp"));
    CommandHelp->setGeometry(px(2505), px(7320), px(1095), px(375));

    // ---- events
    editorEvents.keyPress = [this](QWidget *editor, int &keyAscii) { return Editor_KeyPress(editor, keyAscii); };
    editorEvents.escape = [this](QWidget *) { closeEditorWithoutStore(); };
    for (QWidget *e : std::initializer_list<QWidget *>{Text1, Combo2, Combo3, Combo4}) editorEvents.watch(e);

    connect(CommandClose, &QPushButton::clicked, this, [this] { CommandClose_Click(); });
    connect(CommandHelp, &QPushButton::clicked, this, [this] {
        if (host) host->ShowHelp(objectName());
    });
    for (int k = 0; k < kWxSettings; ++k)
        connect(Combo1[k], &QComboBox::activated, this, [this, k] { Combo1_Click(k); });
    connect(Combo2, &QComboBox::activated, this, [this] { Combo2_Click(); });
    connect(Combo3, &QComboBox::activated, this, [this] { Combo3_Click(); });
    connect(MSFlexGrid1, &FlexGrid::GridDblClick, this, [this] { MSFlexGrid1_DblClick(); });
    connect(MSFlexGrid1, &FlexGrid::GridKeyPress, this, [this](int key) { MSFlexGrid1_KeyPress(key); });
    // An editor must not float over a cell it no longer covers.
    connect(MSFlexGrid1->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { Save_TVChannel(); });
    // A click anywhere on the table commits, and so does entering setting 1.
    MSFlexGrid1->viewport()->installEventFilter(this);
    MSFlexGrid1->horizontalHeader()->viewport()->installEventFilter(this);
    Combo1[0]->installEventFilter(this);
}

void FrmTVCH::Form_Load()
{
    try {
        Ready = false;
        EditRow = 0;
        EditCol = 0;
        SetupGrid();
        ApplyWxCaptions();
        ShowWxData();
        Ready = true;
    } catch (const std::exception &) {
        Ready = true;
        fail("FrmTVCH_Form_Load");
    }
}

bool FrmTVCH::ReloadFromDocument()
{
    try {
        hideEditors(); // what it held is in the document already
        Ready = false;
        FillCurrentChannelList();
        ShowWxData();
        Ready = true;
        return true;
    } catch (const std::exception &) {
        Ready = true;
        return false;
    }
}

void FrmTVCH::Form_Unload()
{
    try {
        Save_TVChannel();
    } catch (const std::exception &) {
        fail("FrmTVCH_Form_Unload");
    }
}

void FrmTVCH::closeEvent(QCloseEvent *e)
{
    if (!closing_) {
        closing_ = true;
        Form_Unload();
    }
    QWidget::closeEvent(e);
}

void FrmTVCH::CommandClose_Click()
{
    CloseEditorWindow(this);
}

void FrmTVCH::SetupGrid()
{
    const int l = lang();
    FillCurrentChannelList();
    MSFlexGrid1->SetRows(kGridRows);
    MSFlexGrid1->horizontalHeader()->setFixedHeight(px(510));
    // The design width; wider only where this platform's font would cut the header.
    const int header = MSFlexGrid1->horizontalHeader()->fontMetrics().horizontalAdvance(ChCap::GridChNo(l));
    MSFlexGrid1->SetColWidth(0, std::max(px(700), header + 10));
    MSFlexGrid1->SetColWidth(1, px(1200));
    MSFlexGrid1->SetColWidth(2, 0);
    MSFlexGrid1->setColumnHidden(2, true); // never reached, not even by the arrow keys
    MSFlexGrid1->SetColWidth(3, px(1200));
    MSFlexGrid1->SetColWidth(4, px(1000));
    for (int k = 1; k < kWxSettings; ++k) SetComboItems(Combo1[k], WxSettingItems(k, l));
    SetComboItems(Combo2, WxColumnItems(2, l));
    SetComboItems(Combo3, WxColumnItems(3, l));
    SetComboItems(Combo4, WxColumnItems(4, l));
}

void FrmTVCH::ApplyWxCaptions()
{
    const int l = lang();
    setWindowTitle(WxCap::WindowCaption(l));
    MSFlexGrid1->setAccessibleName(windowTitle());
    const Caption captions[kWxSettings] = {WxCap::CurrentChannel, WxCap::Alert, WxCap::ScanState,
                                           WxCap::Vfo,            WxCap::Display, WxCap::Sql};
    for (int k = 0; k < kWxSettings; ++k) {
        Label1[k]->setText(captions[k](l));
        PlaceLabelLeftOf(Label1[k], Combo1[k]);
    }
    MSFlexGrid1->SetTextMatrix(0, 0, ChCap::GridChNo(l));
    MSFlexGrid1->SetTextMatrix(0, 1, ChCap::GridFrequency(l));
    MSFlexGrid1->SetTextMatrix(0, 3, ChCap::Wn(l));
    MSFlexGrid1->SetTextMatrix(0, 4, ChCap::Scan(l));
    for (int r = 1; r < kWxVfoEntry; ++r) MSFlexGrid1->SetTextMatrix(r, 0, QString::number(r));
    MSFlexGrid1->SetTextMatrix(kWxVfoEntry, 0, QStringLiteral("VFO"));
    CaptionEditorButtons(*this, l);
}

void FrmTVCH::FillCurrentChannelList()
{
    SetComboItems(Combo1[0], WxChannelNumbers(state.doc.rec));
}

void FrmTVCH::ShowWxData()
{
    DocumentRecord &rec = state.doc.rec;
    SelectComboIndex(Combo1[0], SelectText(ComboItems(Combo1[0]), QString::number(rec.Setup.WxChannel + 1)));
    for (int r = 1; r <= kWxEntries; ++r) ShowRow(r);
    // These store what they show, also while the window opens.
    for (int k = 1; k < kWxSettings; ++k) {
        SelectComboIndex(Combo1[k], SelectIndex(ComboItems(Combo1[k]), *WxSettingField(rec, k)));
        Combo1_Click(k);
    }
}

void FrmTVCH::ShowRow(int row)
{
    if (row < 1 || row > kWxEntries) return;
    const QStringList texts = WxRowTexts(state.doc.rec.BroadcastChannel(row), lang());
    for (int c = 1; c < kGridCols; ++c) MSFlexGrid1->SetTextMatrix(row, c, texts.value(c - 1));
}

// ======================================================================
// cell editors

QComboBox *FrmTVCH::columnEditor(int col) const
{
    return col == 2 ? Combo2 : col == 3 ? Combo3 : col == 4 ? Combo4 : nullptr;
}

void FrmTVCH::MSFlexGrid1_DblClick()
{
    try {
        OpenCellEditor(MSFlexGrid1->Row(), MSFlexGrid1->Col());
    } catch (const std::exception &) {
        fail("FrmTVCH_MSFlexGrid1_DblClick");
    }
}

void FrmTVCH::MSFlexGrid1_KeyPress(int keyAscii)
{
    try {
        const bool typedFrequency = IsCellStartKey(keyAscii) && MSFlexGrid1->Col() == 1;
        if (keyAscii != 13 && !typedFrequency) return;
        Save_TVChannel();
        OpenCellEditor(MSFlexGrid1->Row(), MSFlexGrid1->Col());
        if (typedFrequency && Text1->isVisibleTo(this)) StartWithTypedKey(Text1, keyAscii);
    } catch (const std::exception &) {
        fail("FrmTVCH_MSFlexGrid1_KeyPress");
    }
}

void FrmTVCH::OpenCellEditor(int row, int col)
{
    if (row < 1 || row > kWxEntries || col < 1 || col >= kGridCols) return;
    EditRow = row;
    EditCol = col;
    const QString text = MSFlexGrid1->TextMatrix(row, col);
    if (col == 1) {
        Text1->setText(text);
        PlaceOverCell(MSFlexGrid1, Text1, row, col, true);
        Text1->setFocus(Qt::OtherFocusReason);
        if (!Text1->text().isEmpty()) Text1->selectAll();
        return;
    }
    QComboBox *list = columnEditor(col);
    PlaceOverCell(MSFlexGrid1, list, row, col, false);
    Ready = false;
    SelectComboIndex(list, SelectText(ComboItems(list), text));
    Ready = true;
    list->setFocus(Qt::OtherFocusReason);
}

bool FrmTVCH::Editor_KeyPress(QWidget *editor, int &keyAscii)
{
    try {
        if (keyAscii == 13) {
            Save_TVChannel();
            MSFlexGrid1->setFocus(Qt::OtherFocusReason);
            keyAscii = 0;
            return true;
        }
        if (editor != Text1) return false; // the lists take their own keys
        keyAscii = NumberKeyFilter(keyAscii);
    } catch (const std::exception &) {
        fail("FrmTVCH_Text1_KeyPress");
        keyAscii = 0;
    }
    return keyAscii == 0;
}

void FrmTVCH::closeEditorWithoutStore()
{
    hideEditors();
    MSFlexGrid1->setFocus(Qt::OtherFocusReason);
}

void FrmTVCH::hideEditors()
{
    Text1->hide();
    Combo2->hide();
    Combo3->hide();
    Combo4->hide();
}

void FrmTVCH::Save_TVChannel()
{
    try {
        if (EditRow < 1 || EditRow > kWxEntries || EditCol < 1 || EditCol >= kGridCols) return;
        DocumentRecord &rec = state.doc.rec;
        if (EditCol == 1) {
            if (!Text1->isHidden() && CommitWxFrequency(rec, EditRow, Text1->text())) {
                ShowRow(EditRow);
                const QString before = Combo1[0]->currentText();
                FillCurrentChannelList();
                const QStringList numbers = ComboItems(Combo1[0]);
                const int index = SelectText(numbers, before);
                SelectComboIndex(Combo1[0], index);
                // The refill left no selection, so what it selects is stored like a choice.
                if (index >= 0) StoreCurrentWxChannel(rec, numbers[index]);
            }
        } else if (QComboBox *list = columnEditor(EditCol); !list->isHidden()) {
            CommitWxColumn(rec, EditRow, EditCol, list->currentIndex());
            ShowRow(EditRow);
        }
        hideEditors();
    } catch (const std::exception &) {
        hideEditors();
        fail("FrmTVCH_Save_TVChannel");
    }
}

// ======================================================================
// settings

void FrmTVCH::Combo1_Click(int k)
{
    try {
        if (k < 0 || k >= kWxSettings) return;
        DocumentRecord &rec = state.doc.rec;
        if (k == 0) {
            if (Ready && Combo1[0]->currentIndex() >= 0) StoreCurrentWxChannel(rec, Combo1[0]->currentText());
            return;
        }
        const int position = Combo1[k]->currentIndex();
        if (I16 *field = WxSettingField(rec, k); field && position >= 0) *field = I16(position);
    } catch (const std::exception &) {
        fail("FrmTVCH_Combo1_Click");
    }
}

// A choice in the scan list (Combo4) waits for the next commit.
void FrmTVCH::Combo2_Click()
{
    if (Ready) Save_TVChannel();
}

void FrmTVCH::Combo3_Click()
{
    if (Ready) Save_TVChannel();
}

// ======================================================================
// events and helpers

bool FrmTVCH::eventFilter(QObject *watched, QEvent *event)
{
    const bool tableClick = event->type() == QEvent::MouseButtonPress
        && (watched == MSFlexGrid1->viewport() || watched == MSFlexGrid1->horizontalHeader()->viewport());
    if (tableClick || (watched == Combo1[0] && event->type() == QEvent::FocusIn)) Save_TVChannel();
    return false;
}

int FrmTVCH::lang() const { return state.settings.LanguageIndex; }

void FrmTVCH::fail(const char *name)
{
    prompt.ask({QString::fromLatin1(name), Buttons::OK, Icon::None, {}, {}});
}

} // namespace vl
