#pragma once
// The option-features window: every radio-wide setting as a labelled list,
// check box or text box in three columns. Rows are described once in
// ModShowOptFun; every edit is written into the document at once.

#include "state/EditorContext.h"
#include "state/ChildHost.h"
#include "document/Prompt.h"
#include "editors/common/EditorKit.h"

#include <QVector>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace vl {

struct OptRow;

class FrmOptFeatures : public QWidget, public vl::EditorWindow {
    Q_OBJECT
public:
    // The form's size: the smallest the window becomes. It ends a margin below
    // the last row, so the window fits a 768-line screen with the main window around it.
    static constexpr QSize kDesignSize{px(14445), px(9000)};
    FrmOptFeatures(vl::EditorContext state, vl::Prompt &prompt, vl::ChildHost *host, QWidget *parent = nullptr);

    // ---- operations other windows call
    void FillLists();
    void FillRogerList();
    void ApplyCaptions();
    void ShowData();
    // Fills and shows again; with the window loaded every shown value is stored.
    void ReShowData();
    // The roger-beep patterns changed: rebuild the public roger list.
    void ShowRB() override;
    void SaveOptFeat(int id);
    // Runs the leave rule of the number box that has the focus.
    void CommitPendingEdit() override;
    // Fills and shows again as on opening; focus and places stay.
    bool ReloadFromDocument() override;

    // ---- window state
    bool Loaded = false; // false while the window fills its controls
    bool UserChose = false; // true while a list handler runs for the user's own choice

    // ---- controls (object names as on the form: Combo1_<id>, Combo2_<i>, Check1_<i>, Text1_<i>)
    QVector<QComboBox *> Combo1;  // main-area lists by id (3..60, 18 is the public-channel mode); others null
    QVector<QLabel *> Label1;     // labels of Combo1, same index
    QVector<QComboBox *> Combo2;  // public-channel lists 0..3 (HI-CUT, NB/ANL, ECHO, +10KHz) and 5 (roger); 4 null
    QVector<QLabel *> Label2;     // labels of Combo2, same index
    QVector<QCheckBox *> Check1;  // 2 beep, 3 SWR protect, 5..10 mode enables FM..CW; others null
    QVector<QLineEdit *> Text1;   // 0..4 start-text characters
    QLabel *Label3 = nullptr;     // "Start Char"
    QLineEdit *Text2 = nullptr;   // SWR threshold "Max"
    QLabel *Label4 = nullptr;     // "Max"
    QLineEdit *Text3 = nullptr;   // transmit offset in MHz
    QLabel *Label5 = nullptr;     // "Tx Offset"
    QLabel *Label6 = nullptr;     // unit "MHz"
    QGroupBox *Frame1 = nullptr;  // "Public": settings of the public channel
    QGroupBox *Frame2 = nullptr;  // "Mode Enable"
    QGroupBox *FraDWData = nullptr; // "DW Data": the dual-watch pair
    QPushButton *CommandClose = nullptr;
    QPushButton *CommandHelp = nullptr; // the user guide at this window's section

protected:
    void closeEvent(QCloseEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildControls();
    void Form_Load();
    void CommandClose_Click();
    void Combo1_Click(int id);
    void Combo2_Click(int index);
    void Check1_Click(int index);
    void Text1_Change(int index);
    void Text2_LostFocus();
    void Text3_LostFocus();
    void RefreshPublicModeList();
    void storeStartText();
    void showRow(const OptRow &row);
    void raiseRowHandler(const OptRow &row);
    void placeLabels();

    QComboBox *listOf(int id) const;    // Combo1 or Combo2 of a list row
    QCheckBox *checkOf(int id) const;   // Check1 of a check-box row
    QLabel *labelOf(const OptRow &row) const;
    QWidget *controlOf(const OptRow &row) const;
    int lang() const;

    vl::EditorContext state;
    vl::Prompt &prompt;
    vl::ChildHost *host;
    GrowingLayout growing_; // an enlarged window spreads its columns
};

} // namespace vl
