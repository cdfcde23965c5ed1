#include "app/FrmComSet.h"

#include "app/MainCaptions.h"
#include "app/ModMain.h"
#include "link/TraceRecorder.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <exception>

namespace vl {

namespace {
constexpr Caption kCheckTrace{u"Record a trace of the next transfer", u"记录下一次传输的跟踪"};
} // namespace

FrmComSet::FrmComSet(Settings &settings, PortLister ports, QWidget *parent)
    : QDialog(parent), settings_(settings), ports_(std::move(ports))
{
    setObjectName(QStringLiteral("FrmComSet"));
    const int L = settings_.LanguageIndex;
    setWindowTitle(Cap::ComSetCaption(L));

    Label1 = new QLabel(Cap::PortLabel(L), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Combo1 = new QComboBox(this);
    Combo1->setObjectName(QStringLiteral("Combo1"));
    Combo1->setEditable(false);
    Combo1->setMinimumWidth(100);
    LabelDevice = new QLabel(this);
    LabelDevice->setObjectName(QStringLiteral("LabelDevice"));
    CheckTrace = new QCheckBox(kCheckTrace(L), this);
    CheckTrace->setObjectName(QStringLiteral("CheckTrace"));
    CheckTrace->setChecked(settings_.TraceNextTransfer);
    CheckTrace->setToolTip(QDir::toNativeSeparators(TraceFolder()));
    QDialogButtonBox *buttons = OkCancelButtons(*this, "CommandOK", CommandOK, "CommandCancel", CommandCancel);
    CaptionDialogButtons(*this, 1, L);

    auto *grid = new QGridLayout(this);
    grid->addWidget(Label1, 0, 0, Qt::AlignRight);
    grid->addWidget(Combo1, 0, 1);
    grid->addWidget(LabelDevice, 0, 2);
    grid->addWidget(CheckTrace, 1, 0, 1, 3);
    grid->addWidget(buttons, 2, 0, 1, 3);

    ReShowComPortTimer = new QTimer(this);
    ReShowComPortTimer->setObjectName(QStringLiteral("ReShowComPortTimer"));
    ReShowComPortTimer->setInterval(1000);

    connect(CommandOK, &QPushButton::clicked, this, &FrmComSet::CommandOK_Click);
    connect(CommandCancel, &QPushButton::clicked, this, &FrmComSet::CommandCancel_Click);
    connect(Combo1, &QComboBox::activated, this, &FrmComSet::Combo1_Click);
    connect(ReShowComPortTimer, &QTimer::timeout, this, &FrmComSet::ReShowComPortTimer_Timer);

    try {
        selectPort(settings_.ComPortNumber, systemPorts());
    } catch (const std::exception &) {
        Combo1->clear();
        PortID = 0;
    }
    ReShowComPortTimer->start();
}

QList<PortEntry> FrmComSet::systemPorts() const
{
    return ports_ ? ports_() : QList<PortEntry>{};
}

int FrmComSet::FillPortList()
{
    return fillPortList(systemPorts());
}

int FrmComSet::fillPortList(const QList<PortEntry> &ports)
{
    filling_ = true;
    Combo1->clear();
    listed_ = ports;
    for (const PortEntry &p : listed_) Combo1->addItem(QStringLiteral("COM") + QString::number(p.number));
    filling_ = false;
    return listed_.isEmpty() ? 0 : listed_.first().number;
}

void FrmComSet::selectPort(int wanted, const QList<PortEntry> &ports)
{
    const int first = fillPortList(ports);
    if (first < 1) {
        PortID = first;
        Combo1->setCurrentIndex(-1);
    } else {
        int i = Combo1->findText(QStringLiteral("COM") + QString::number(wanted));
        Combo1->setCurrentIndex(i >= 0 ? i : 0);
        PortID = Combo1->currentText().mid(3).toInt();
    }
    showDevice();
}

void FrmComSet::showDevice()
{
    const int i = Combo1->currentIndex();
    LabelDevice->setText(i >= 0 && i < listed_.size() ? listed_[i].device : QString());
}

void FrmComSet::ReShowComPortTimer_Timer()
{
    try {
        // The same ports again would select the same entry: leave the list
        // alone, so that an open drop-down is not emptied under the pointer.
        const QList<PortEntry> ports = systemPorts();
        if (ports == listed_ && Combo1->count() == listed_.size()) return;
        selectPort(PortID, ports);
    } catch (const std::exception &) {
    }
}

void FrmComSet::Combo1_Click()
{
    PortID = Combo1->currentIndex() >= 0 ? Combo1->currentText().mid(3).toInt() : 0;
    showDevice();
}

void FrmComSet::CommandOK_Click()
{
    try {
        settings_.TraceNextTransfer = CheckTrace->isChecked();
        if (Combo1->currentIndex() < 0) {
            settings_.ComPortNumber = 0;
        } else {
            bool ok = false;
            const int n = Combo1->currentText().mid(3).toInt(&ok);
            if (ok) {
                settings_.ComPortNumber = n;
                settings_.writeKey(QStringLiteral("comPort"), QString::number(n));
            }
        }
    } catch (const std::exception &) {
    }
    accept();
}

void FrmComSet::CommandCancel_Click()
{
    reject();
}

void FrmComSet::done(int r)
{
    ReShowComPortTimer->stop();
    QDialog::done(r);
}

} // namespace vl
