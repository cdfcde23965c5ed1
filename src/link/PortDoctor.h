#pragma once
// Why a port does not work, in words its owner can act on; which adapter is
// behind each port number; binding a number to an adapter's stable name.
//
// The system is read only through PortFacts; the radio is asked only through
// the link engine's probe (handshake and identity, nothing read or written).

#include "link/ModComm.h"
#include "link/PortFacts.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace vl {

struct ProbeResult {
    bool opened = false;
    QString openFailure;  // why the port did not open
    bool answered = false;
    QString model;        // as the radio names itself
    QString firmware;
    QStringList messages; // what the link said while probing (a port that failed)
};
using RadioProbe = std::function<ProbeResult(const PortSettings &)>;

// The link engine's probe on the serial port of `settings`; waits in a local
// event loop until the radio has answered or stayed silent (about two seconds at most).
ProbeResult ProbeRadio(const PortSettings &settings);

enum class Finding {
    Port,          // which device the number stands for, and what it is
    NotAssigned,   // no device for the number
    Missing,       // the device does not exist
    Permission,
    Holder,        // a process has the device open
    LockFile,
    Service,       // ModemManager or brltty running, known to take adapters
    OpenFailed,
    Opened,
    Answered,
    WrongModel,
    NoAnswer,
};
enum class Severity { Info, Note, Problem };

struct DiagnosisLine {
    Finding finding;
    Severity severity;
    QString text;
    QString remedy; // what to do; may be empty
};

struct PortDiagnosis {
    QString device; // the device diagnosed, empty when the number has none
    QList<DiagnosisLine> lines;
    bool ok() const;    // nothing found that stops the port from working
    QString text() const; // every line, its remedy indented below it
    QList<Finding> findings() const;
};

// Runs when a port fails to open and on demand. The probe runs only when
// given and the port opened.
PortDiagnosis DiagnosePort(const PortSettings &settings, PortFacts &facts, const RadioProbe &probe = {});

// ---------------------------------------------------------------------------

// "FT232R USB UART, FTDI, serial A50285BI, VID:PID 0403:6001"; empty when the
// system tells nothing of the device.
QString DescribeAdapter(const SerialAdapter &adapter);

struct PortListing {
    int number = 0;
    QString device;        // what the number opens: a binding's link target, else the table's device
    bool bound = false;    // by a link in ports/
    bool present = false;  // the device exists
    bool listed = false;   // the system lists it as a serial adapter: `adapter` is filled
    SerialAdapter adapter{};
};
// Every number the system's adapters map to through the table, and every
// bound number (also those whose device is missing); sorted by number.
QList<PortListing> ListPorts(const QString &baseFolder, PortFacts &facts, const QString &userFolder = {});

// Makes ports/COM<number> a link to target (replacing the number's binding),
// in the user's folder when there is one, else in the base folder. false
// with a reason when it cannot.
bool BindPort(int number, const QString &target, const QString &baseFolder, QString *reason,
              const QString &userFolder = {});

} // namespace vl
