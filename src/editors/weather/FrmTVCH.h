#pragma once
// The weather-channel window: six weather-receiver settings above a table
// of the 40 weather channels and the weather VFO, edited in place. Every
// choice is written into the document at once; a cell editor is stored
// when it is committed (Save_TVChannel).

#include "state/EditorContext.h"
#include "state/ChildHost.h"
#include "document/Prompt.h"
#include "editors/common/CellEditor.h"
#include "editors/common/EditorKit.h"

#include <QVector>
#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace vl {

class FlexGrid;

class FrmTVCH : public QWidget, public vl::EditorWindow {
    Q_OBJECT
public:
    // The form's size: the smallest the window becomes.
    static constexpr QSize kDesignSize{px(5115), px(7740)};
    FrmTVCH(vl::EditorContext state, vl::Prompt &prompt, vl::ChildHost *host, QWidget *parent = nullptr);

    // Stores the open cell editor, if any, and hides every cell editor.
    void Save_TVChannel();
    // The main window's name for the same, called before save, open, close and write.
    void CommitPendingEdit() override { Save_TVChannel(); }
    // Shows the document again on the same row and column.
    bool ReloadFromDocument() override;

    // ---- window state
    bool Ready = false; // loaded: false while the window fills its own controls
    int EditRow = 0;    // row (1..41) of the cell editor last opened; 0 none
    int EditCol = 0;    // column (1..4) of the cell editor last opened; 0 none

    // ---- controls (object names as on the form; Label1_<k>, Combo1_<k>)
    QVector<QLabel *> Label1;    // 0..5 captions of the settings
    QVector<QComboBox *> Combo1; // 0..5 current channel, alert, scan state, VFO, display, squelch
    FlexGrid *MSFlexGrid1 = nullptr; // the weather-channel table, rows 1..41
    QLineEdit *Text1 = nullptr;      // frequency editor of column 1
    QComboBox *Combo2 = nullptr;     // editor of the zero-width column 2 (EntryWordA), OFF/ON
    QComboBox *Combo3 = nullptr;     // bandwidth editor of column 3, Narrow/Wide
    QComboBox *Combo4 = nullptr;     // scan editor of column 4, Del/Add
    QPushButton *CommandClose = nullptr;
    QPushButton *CommandHelp = nullptr; // the user guide at this window's section

protected:
    void closeEvent(QCloseEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildControls();
    void Form_Load();
    void Form_Unload();
    void SetupGrid();
    void ApplyWxCaptions();
    void ShowWxData();
    void ShowRow(int row);
    void FillCurrentChannelList();
    void CommandClose_Click();

    void MSFlexGrid1_DblClick();
    void MSFlexGrid1_KeyPress(int keyAscii);
    void OpenCellEditor(int row, int col);
    bool Editor_KeyPress(QWidget *editor, int &keyAscii);
    void closeEditorWithoutStore();
    void hideEditors();
    QComboBox *columnEditor(int col) const;

    void Combo1_Click(int k);
    void Combo2_Click();
    void Combo3_Click();

    int lang() const;
    void fail(const char *name);

    vl::EditorContext state;
    vl::Prompt &prompt;
    vl::ChildHost *host;
    bool closing_ = false;
    CellEditorEvents editorEvents; // key events of the four cell editors
    GrowingLayout growing_;        // an enlarged window gives its room to the table
};

} // namespace vl
