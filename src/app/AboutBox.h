#pragma once
// Common body of the two about boxes; each form fixes its language.

#include <QDialog>

class QHBoxLayout;
class QLabel;
class QPushButton;

namespace vl {

class AboutBox : public QDialog {
    Q_OBJECT
public:
    QLabel *picIcon;
    QLabel *lblTitle;
    QLabel *lblVersion;
    QLabel *lblDescription;
    QLabel *Label1;
    QLabel *lblDisclaimer;
    QPushButton *cmdOK;

    // "2.0.0" -> major.minor.revision, missing parts 0.
    static QString VersionText(const QString &buildVersion);

protected:
    AboutBox(const QString &formName, int languageIndex, QWidget *parent);
    void cmdOK_Click();
    QHBoxLayout *buttonRow_; // cmdOK, right-aligned; further buttons go after it
};

} // namespace vl
