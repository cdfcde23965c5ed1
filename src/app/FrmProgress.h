#pragma once
// Progress window of a radio read or write. Shown application-modal but
// without a nested loop: the link runs on the ordinary event loop.

#include "document/Prompt.h"

#include <QDialog>
#include <functional>

class QLabel;
class QProgressBar;
class QPushButton;

namespace vl {

class FrmProgress : public QDialog {
    Q_OBJECT
public:
    // linkOperation 1 read, 2 write.
    FrmProgress(int linkOperation, int languageIndex, QWidget *parent = nullptr);

    QLabel *Label1;
    QLabel *Label2;
    QProgressBar *ProgressBar1;
    QPushButton *CommandCancel; // stops the transfer; Escape and closing the window ask first during a write

    std::function<void()> onLoaded;     // starts the operation once the window is shown
    std::function<void()> onUserCancel; // the user closed the window while the operation runs
    // Asks before Escape or closing the window stops a write (none: stops at once).
    Prompt *prompt = nullptr;

    void SetProgressValue(int percent);
    // Bar and percentage label together.
    void ShowPercent(int percent);
    // Closes the window from the operation's end, without onUserCancel.
    void Unload();

    void ChangShowByLanguage(int linkOperation, int languageIndex);
    // The read that checks a write: title and label say "Verifying".
    void ShowVerifying(int languageIndex);

protected:
    void showEvent(QShowEvent *e) override;
    void reject() override;
    void closeEvent(QCloseEvent *e) override;

private:
    void userCancel();
    // Escape and the window's close button are easily hit by mistake: a write
    // stopped half-way leaves the radio unusable until it is written again.
    bool confirmStop();

    int linkOperation_ = 0;
    int language_ = 1;
    bool loaded_ = false;
    bool unloading_ = false;
};

} // namespace vl
