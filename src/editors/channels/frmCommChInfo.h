#pragma once
// The channel-information window: bank and group selection, the channel
// grid with in-place frequency editors, the per-channel details panel and
// the per-group settings. It keeps no channel data of its own; every value
// is read from the document when shown and every edit is written at once.

#include "state/ChildHost.h"
#include "state/EditorContext.h"
#include "document/Prompt.h"
#include "document/ModShowFreFun.h"
#include "document/ChannelEdits.h"
#include "editors/common/CellEditor.h"
#include "editors/common/EditorKit.h"

#include <QVector>
#include <QWidget>

class QAction;
class QComboBox;
class QMenu;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace vl {

class FlexGrid;

class frmCommChInfo : public QWidget, public vl::EditorWindow {
    Q_OBJECT
public:
    // The form's size: the smallest the window becomes.
    static constexpr QSize kDesignSize{px(11745), px(9255)};
    // host may be null (the Help button then opens nothing).
    frmCommChInfo(vl::EditorContext state, vl::Prompt &prompt, vl::ChildHost *host = nullptr, QWidget *parent = nullptr);

    // ---- operations other windows call
    void reShowGrid(int row);
    void SetEditNoVisable();
    void InitValidComboList();
    void ShowValidComboText();
    void InitComboWorkGroup();
    void ReShowChInfoByLanguage();
    // Refills the Roger list with the valid patterns and shows the channel's own choice.
    void ShowRB() override;
    static QString GetCHName(int number, int style, int group);
    static int GetCHID(const QString &name);
    // Stores the text of an open cell editor (the main window calls this before a write).
    void CommitPendingEdit() override;
    // The enabled modes changed: rebuild the mode selector of the shown
    // channel and store the valid mode it then shows.
    void RefreshModeSelector() override;
    // Stays on the shown bank, group and cell; the document's position follows the window.
    bool ReloadFromDocument() override;

    // Brings a channel into view as the user would: its bank, its group, its row.
    void ShowChannel(int bank, int group, int number);

    void EnterGridEdit();
    void GridNextLine();
    void GridNextCol();

    // ---- channel rows (the grid's selected rows, or the current one)
    void CopyRows();   // tab-separated text with the CSV header, and every field for a paste here
    void CutRows();    // copy, then clear as the Delete key does
    // Pastes into the current row and the following free rows of the shown
    // group; rows holding a channel are passed over, never overwritten.
    void PasteRows();
    void ClearSelectedChannels(); // the Delete key: as emptying their frequency cells
    void InsertRow();
    void DeleteRow();
    void MoveRow(int delta);
    void SortByFrequency();
    void CopyGroupTo(int bank, int group);
    // Selects the next channel after the current one whose frequency holds `text`, in any group or bank.
    bool FindFrequency(const QString &text);
    bool FindNext(); // the last text again

    // ---- window state
    bool Ready = false;
    int EditRow = 0;
    int EditCol = 0;
    bool WindowLoaded = false;

    // What each index of Combo8 (and of its caption in Label5) holds: the shown channel's details.
    struct Panel {
        enum : int {
            RxCode = 0,   // hidden list: position = receive tone code
            HiCut = 2,
            NbAnl = 3,
            Echo = 4,
            Plus10k = 5,
            Busy = 6,     // busy lock
            Shift = 7,    // REP: off, +, -
            TxKind = 8,   // TXCDT: off, CTC, DCS
            Public = 9,
            Scan = 10,    // scan delete / add
            Roger = 11,   // off or a valid pattern
            Mode = 13,
            TxCode = 14,  // hidden list: position = transmit tone code
            RxKind = 15,  // RXCDT: off, CTC, DCS
            RxQt = 16,
            TxQt = 17,
            RxDqt = 18,
            TxDqt = 19,
        };
    };
    // What each index of Combo1 (and of its caption in Label2) holds: the shown group's settings.
    struct GroupSetting {
        enum : int {
            Emg1 = 0,     // emergency channels
            Emg2 = 1,
            EmgMode1 = 2, // their modes
            DwChx1 = 3,   // dual-watch channels: filled, never shown
            DwChx2 = 4,
            EmgMode2 = 5,
            Valid = 6,
        };
    };

    // ---- controls (object names as on the form; Combo1_<k>, Combo8_<k>, Label2_<k>, Label5_<k>)
    QLabel *Label3 = nullptr;
    QComboBox *Combo2 = nullptr;  // bank
    QGroupBox *Frame3 = nullptr;
    QLabel *Label1 = nullptr;
    QComboBox *Combo6 = nullptr;  // group
    QLabel *Label6 = nullptr;
    QComboBox *Combo3 = nullptr;  // work group
    QGroupBox *Frame1 = nullptr;
    QVector<QLabel *> Label2;     // [GroupSetting::…]
    QVector<QComboBox *> Combo1;  // [GroupSetting::…] group settings
    FlexGrid *MSFlexGrid1 = nullptr;
    QLineEdit *Text1 = nullptr;
    QLineEdit *Text2 = nullptr;
    QGroupBox *Frame2 = nullptr;
    QVector<QLabel *> Label5;     // [Panel::…]; only the labels of shown rows exist
    QVector<QComboBox *> Combo8;  // [Panel::…]; 1 and 12 are not built
    QPushButton *CommandClose = nullptr;
    QPushButton *CommandHelp = nullptr; // the user guide at this window's section
    QLineEdit *TextFind = nullptr;  // frequency to find (Ctrl+F shows it, Enter and F3 find)
    // The row commands; shortcuts of the grid, also in its context menu.
    QAction *actCopy = nullptr, *actCut = nullptr, *actPaste = nullptr, *actClear = nullptr;
    QAction *actInsertRow = nullptr, *actDeleteRow = nullptr, *actMoveUp = nullptr, *actMoveDown = nullptr;
    QAction *actSort = nullptr, *actFind = nullptr, *actFindNext = nullptr;
    QMenu *mnuCopyGroup = nullptr; // one entry per other group of both banks

protected:
    void closeEvent(QCloseEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *e) override;

private:
    // loading and captions
    void buildControls();
    void Form_Load();
    void Form_Unload();
    void CommandClose_Click();
    void InitShowGrid();
    void ChangShowByLanguage();
    void fillDetailLists();
    void placeLabels();

    // grid
    void InitGridRows(int group, int bank);
    void SetGridData();
    void ShowChIfoData(const ChannelRecord &channel, int cellIndex);
    void ShowChIfoDataOther();
    void MSFlexGrid1_DblClick();
    void MSFlexGrid1_KeyPress(int keyAscii);
    bool Text_KeyPress(QLineEdit *box, int &keyAscii);
    void SaveShowGridData();
    void StoreChannelFrequency(int row, int column, QString &value);
    void closeEditorWithoutStore();

    // details panel
    void showChannelInPanel(const ChannelRecord &channel);
    void Combo8_Click(int k);
    void ApplyPublicState(int p);
    void showEmgModes(); // the emergency-mode lists, filled and selected from the document
    void showToneRows(const ChannelRecord &channel); // kinds, value lists and the hidden code lists
    void showToneValueRow(int kind, int visibleQt, int visibleDqt, int hidden);

    // banks, groups, group settings
    void Combo2_Click();
    void FillGroupList(int bank);
    void Combo6_Click();
    void Combo3_Click();
    void ShowGroupSettings(int group);
    void Combo1_Click(int k);
    void groupValidChosen(int bank, int group, int v);

    // channel rows
    void buildRowCommands();
    void fillCopyGroupMenu();
    QList<int> selectedNumbers() const;
    bool bulkSelected() const { return selectedNumbers().size() > 1; }
    void applyToSelection(int k, int pos);
    // The core's choice of a panel list (false for the code lists, which only this panel has).
    bool panelChoice(int k, vl::ChannelChoice &choice, int &value) const;
    // Shows the group again after a row command and says what was refused or fixed.
    void afterRowCommand(const QString &what, const ChannelEditOutcome &out, const QList<int> &select);

    // helpers
    int lang() const;
    int shownBank() const;   // bank of Combo2
    int shownGroup() const;  // group of Combo6 in the shown bank; 0 when none
    int activeBank() const;
    I16 &workGroup(int bank); // WorkGroupHF or WorkGroupHAM
    bool isOrdinaryGroup(int bank, int group) const;
    ChannelRecord *channelNumbered(int bank, int group, int number);
    FreqContext freqContext() const;
    ChannelWindowHooks hooks();
    void fail(const char *name);

    vl::EditorContext state;
    vl::Prompt &prompt;
    vl::ChildHost *host;
    bool closing_ = false;
    QString findText_;
    CellEditorEvents editorEvents; // key and focus events of Text1 and Text2
    GrowingLayout growing_;        // an enlarged window gives its room to the grid
};

} // namespace vl
