#pragma once
// Communication-port dialog: lists the serial ports as "COM" + number and
// stores the choice in ComPortNumber and the settings file.

#include "document/Settings.h"

#include <QDialog>
#include <QList>
#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QTimer;

namespace vl {

struct PortEntry {
    int number = 0;  // the number shown after "COM" (at most three digits)
    QString device;  // the system device behind it, shown beside the list
    bool operator==(const PortEntry &) const = default;
};
using PortLister = std::function<QList<PortEntry>()>;

class FrmComSet : public QDialog {
    Q_OBJECT
public:
    FrmComSet(Settings &settings, PortLister ports, QWidget *parent = nullptr);

    QComboBox *Combo1;
    QLabel *Label1;
    QLabel *LabelDevice;
    QCheckBox *CheckTrace; // record a trace of the next transfer (TraceNextTransfer)
    QPushButton *CommandOK;
    QPushButton *CommandCancel;
    QTimer *ReShowComPortTimer;
    int PortID = 0;

    // Fills Combo1; the number of the first port, or 0 when there is none.
    int FillPortList();
    void ReShowComPortTimer_Timer();
    void Combo1_Click();
    void CommandOK_Click();
    void CommandCancel_Click();

protected:
    void done(int r) override;

private:
    QList<PortEntry> systemPorts() const;
    int fillPortList(const QList<PortEntry> &ports);
    void selectPort(int wanted, const QList<PortEntry> &ports);
    void showDevice();

    Settings &settings_;
    PortLister ports_;
    QList<PortEntry> listed_;
    bool filling_ = false;
};

} // namespace vl
