#pragma once
// The roger-beep window: the eight patterns on tabs, their repeat, pause and
// tone lists, the drawing of the pattern shown and its preview. It keeps no
// pattern data of its own; every accepted change is written at once.

#include "state/EditorContext.h"
#include "state/ChildHost.h"
#include "document/ModRBTone.h"
#include "document/Prompt.h"
#include "editors/common/EditorKit.h"

#include <QVector>
#include <QWidget>
#include <memory>

class QComboBox;
class QLabel;
class QPainter;
class QPushButton;
class QTabBar;
class QTimer;

namespace vl {

class PatternPicture;
class ToneOutput;

class FrmToneTips : public QWidget, public vl::EditorWindow {
    Q_OBJECT
public:
    // The window's fixed size.
    static constexpr QSize kDesignSize{px(10800), px(6360)};
    FrmToneTips(vl::EditorContext state, vl::Prompt &prompt, vl::ChildHost *host, QWidget *parent = nullptr);
    ~FrmToneTips() override;

    // The tone layer of the preview; the audio output unless a test sets another.
    void setToneOutput(std::unique_ptr<ToneOutput> output);

    // ---- operations
    void ShowPattern();
    // Points every pattern reference at a valid pattern and refreshes the
    // roger lists of the open channel and option windows.
    void RevalidatePatternUse();
    bool PreparePlayback(int p);
    void PlayPattern();
    void StopPlayback();
    void DrawPattern(QPainter &painter, int p, int widthTwips, int heightTwips);
    bool Playing() const;

    // ---- window state
    bool Ready = false;
    int CurrentPattern = 1;
    // preview
    bool StopRequested = true;
    int PlayingPattern = 0;
    int PlayRepeat = 0;
    int PlayGapMs = 0;

    // ---- controls (object names as on the form; Combo3_<k>, Combo4_<k>, Label5_<k> for tone k + 1)
    QTabBar *TabStrip1 = nullptr;        // one tab per pattern
    QLabel *Label1 = nullptr;            // "Recycle Times"
    QComboBox *Combo1 = nullptr;         // repeat: Off, 1..10
    QLabel *Label2 = nullptr;            // "Inter Time[ms]"
    QComboBox *Combo2 = nullptr;         // pause after each pass: 0..2550 ms
    QVector<QLabel *> Label3;            // 0..1 frequency column headers
    QVector<QLabel *> Label4;            // 0..1 length column headers
    QVector<QLabel *> Label5;            // 0..13 tone names
    QVector<QComboBox *> Combo3;         // 0..13 tone frequencies: None, 400..2550 Hz
    QVector<QComboBox *> Combo4;         // 0..13 tone lengths: 0..2550 ms
    QComboBox *Combo5 = nullptr;         // hidden: frequency text to stored value (None, 10..2550)
    PatternPicture *Picture1 = nullptr;  // drawing of the pattern shown
    QPushButton *Command1 = nullptr;     // Play
    QPushButton *Command2 = nullptr;     // Stop
    QPushButton *CommandClose = nullptr; // closes the window
    QPushButton *CommandHelp = nullptr;  // the user guide at this window's section
    QTimer *PlayTimer = nullptr;         // times each step of the preview

    // Shows the pattern of the tab in front again.
    bool ReloadFromDocument() override;

protected:
    void closeEvent(QCloseEvent *e) override;

private:
    void buildControls();
    void Form_Load();
    void Form_Unload();
    void SetCaptions();
    void FillLists();
    void TabStrip1_Click();
    void Combo1_Click();
    void Combo2_Click();
    void Combo3_Click(int k);
    void Combo4_Click(int k);
    void Command1_Click();
    void Command2_Click();
    void CommandClose_Click();
    // Times one step of the preview; the next step follows when it elapses.
    void WaitFor(int ms);
    void PlayNextStep();
    void showAudioFailure(const QString &text);

    RogerBeepPattern &pattern(int p);
    int lang() const;

    vl::EditorContext state;
    vl::Prompt &prompt;
    vl::ChildHost *host;
    std::unique_ptr<ToneOutput> tones_;
    QVector<BeepStep> steps_; // the preview being played
    int nextStep_ = 0;
};

} // namespace vl
