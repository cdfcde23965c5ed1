#pragma once
// Language dialog. It only changes LanguageIndex (and the settings file);
// the main window applies the new language when it is activated again.

#include "document/Settings.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QPushButton;

namespace vl {

class FrmSetLanguage : public QDialog {
    Q_OBJECT
public:
    // lastApplied: the main window's last applied language.
    FrmSetLanguage(Settings &settings, int &lastApplied, QWidget *parent = nullptr);

    QComboBox *Combo1;
    QLabel *Label1;
    QPushButton *Command1;
    QPushButton *Command2;

    void Command1_Click();
    void Command2_Click();

protected:
    void keyPressEvent(QKeyEvent *e) override;

private:
    Settings &settings_;
    int &lastApplied_;
};

} // namespace vl
