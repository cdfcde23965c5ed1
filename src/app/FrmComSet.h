#pragma once
// Communication-port dialog: lists the serial ports as "COM" + number and
// stores the choice in ComPortNumber and the settings file.

#include "document/Settings.h"
#include "link/PortDoctor.h"

#include <QDialog>
#include <QList>
#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTimer;

namespace vl {

struct PortEntry {
    int number = 0;  // the number shown after "COM" (at most three digits)
    QString device;  // the system device behind it, shown beside the list
    bool bound = false;    // by a link in ports/
    bool listed = false;   // the system lists the device as an adapter: `adapter` says what it is
    SerialAdapter adapter{};
    bool operator==(const PortEntry &) const = default;
};
using PortLister = std::function<QList<PortEntry>()>;
// The diagnosis of a port number, run by "Test".
using PortTester = std::function<QString(int number)>;

// The ports the dialog lists: those of the listing whose device exists.
QList<PortEntry> PortEntries(const QList<PortListing> &ports);

class FrmComSet : public QDialog {
    Q_OBJECT
public:
    FrmComSet(Settings &settings, PortLister ports, QWidget *parent = nullptr);

    QComboBox *Combo1;
    QLabel *Label1;
    QLabel *LabelDevice;
    QCheckBox *CheckTrace; // record a trace of the next transfer (TraceNextTransfer)
    QCheckBox *CheckVerify; // read the radio back after every write (VerifyAfterWrite)
    QPushButton *CommandOK;
    QPushButton *CommandCancel;
    QTimer *ReShowComPortTimer;
    QLabel *LabelIdentity;        // what the selected port's adapter says of itself, its stable name or binding
    QPushButton *CommandTest;     // diagnoses the selected port and asks the radio who it is
    QPushButton *CommandBind;     // binds the selected number to the adapter's stable name
    QPlainTextEdit *TextDiagnosis; // the result of Test or Bind
    int PortID = 0;

    // Replaces the diagnosis Test runs (by default the system's, with the radio probe).
    void setPortTester(PortTester tester) { tester_ = std::move(tester); }

    void ReShowComPortTimer_Timer();
    void Combo1_Click();
    void CommandOK_Click();
    void CommandCancel_Click();
    void CommandTest_Click();
    void CommandBind_Click();

protected:
    void done(int r) override;

private:
    QList<PortEntry> systemPorts() const;
    int fillPortList(const QList<PortEntry> &ports);
    void selectPort(int wanted, const QList<PortEntry> &ports);
    void showDevice();
    void showResult(const QString &text);

    Settings &settings_;
    PortLister ports_;
    PortTester tester_;
    QList<PortEntry> listed_;
    bool filling_ = false;
};

} // namespace vl
