#include "app/FrmComSet.h"

#include "app/MainCaptions.h"
#include "app/ModMain.h"
#include "link/LowLatency.h"
#include "link/TraceRecorder.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QGridLayout>
#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

#include <exception>

namespace vl {

namespace {
constexpr Caption kCheckTrace{u"&Record a trace of the next transfer", u"记录下一次传输的跟踪(&R)"};
constexpr Caption kCheckVerify{u"&Verify after write", u"写入后校验(&V)"};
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
    CheckVerify = new QCheckBox(kCheckVerify(L), this);
    CheckVerify->setObjectName(QStringLiteral("CheckVerify"));
    CheckVerify->setChecked(settings_.VerifyAfterWrite);
    LabelIdentity = new QLabel(this);
    LabelIdentity->setObjectName(QStringLiteral("LabelIdentity"));
    LabelIdentity->setTextInteractionFlags(Qt::TextSelectableByMouse);
    CommandTest = new QPushButton(Cap::ComSetTest(L), this);
    CommandTest->setObjectName(QStringLiteral("CommandTest"));
    CommandTest->setToolTip(Cap::ComSetTestTip(L));
    CommandTest->setAutoDefault(false);
    CommandBind = new QPushButton(Cap::ComSetBind(L), this);
    CommandBind->setObjectName(QStringLiteral("CommandBind"));
    CommandBind->setToolTip(Cap::ComSetBindTip(L));
    CommandBind->setAutoDefault(false);
    TextDiagnosis = new QPlainTextEdit(this);
    TextDiagnosis->setObjectName(QStringLiteral("TextDiagnosis"));
    TextDiagnosis->setReadOnly(true);
    TextDiagnosis->setVisible(false);
    QDialogButtonBox *buttons = OkCancelButtons(*this, "CommandOK", CommandOK, "CommandCancel", CommandCancel);
    CaptionDialogButtons(*this, 1, L);

    auto *grid = new QGridLayout(this);
    grid->setSizeConstraint(QLayout::SetMinimumSize); // every text stays whole, whatever the font scale
    grid->addWidget(Label1, 0, 0, Qt::AlignRight);
    grid->addWidget(Combo1, 0, 1);
    grid->addWidget(LabelDevice, 0, 2);
    grid->addWidget(LabelIdentity, 1, 1, 1, 2);
    auto *actions = new QHBoxLayout;
    actions->addWidget(CommandTest);
    actions->addWidget(CommandBind);
    actions->addStretch(1);
    grid->addLayout(actions, 2, 1, 1, 2);
    grid->addWidget(TextDiagnosis, 3, 0, 1, 3);
    grid->addWidget(CheckTrace, 4, 0, 1, 3);
    grid->addWidget(CheckVerify, 5, 0, 1, 3);
    grid->addWidget(buttons, 6, 0, 1, 3);
    grid->setColumnStretch(2, 1);
    Label1->setBuddy(Combo1);
    // Tab follows the layout: the buttons under the list come right after it.
    QWidget *order[] = {Combo1, CommandTest, CommandBind, TextDiagnosis, CheckTrace, CheckVerify, CommandOK, CommandCancel};
    for (std::size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);
    // The title bar shows the caption whole only when the window is wider than it.
    setMinimumWidth(fontMetrics().horizontalAdvance(windowTitle()) * 3 / 2 + 140);

    tester_ = [this](int number) {
        PortSettings s;
        s.ComPortNumber = number;
        s.Handshaking = settings_.Handshaking;
        s.StopBits = settings_.StopBits;
        s.baseFolder = settings_.baseFolder;
        s.userFolder = settings_.userFolder;
        SystemPortFacts facts;
        return DiagnosePort(s, facts, ProbeRadio).text();
    };

    ReShowComPortTimer = new QTimer(this);
    ReShowComPortTimer->setObjectName(QStringLiteral("ReShowComPortTimer"));
    ReShowComPortTimer->setInterval(1000);

    connect(CommandOK, &QPushButton::clicked, this, &FrmComSet::CommandOK_Click);
    connect(CommandCancel, &QPushButton::clicked, this, &FrmComSet::CommandCancel_Click);
    connect(Combo1, &QComboBox::activated, this, &FrmComSet::Combo1_Click);
    connect(CommandTest, &QPushButton::clicked, this, &FrmComSet::CommandTest_Click);
    connect(CommandBind, &QPushButton::clicked, this, &FrmComSet::CommandBind_Click);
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
    const bool valid = i >= 0 && i < listed_.size();
    LabelDevice->setText(valid ? listed_[i].device : QString());
    QStringList identity;
    bool bindable = false;
    if (valid) {
        const PortEntry &p = listed_[i];
        const int L = settings_.LanguageIndex;
        if (p.listed) {
            const QString what = DescribeAdapter(p.adapter);
            if (!what.isEmpty()) identity << what;
        }
        if (p.bound) {
            QString line = Cap::ComSetBoundIn(L).arg(p.number);
            if (p.listed && p.adapter.device != p.device) line += QStringLiteral(" \u2192 ") + p.adapter.device;
            identity << line;
        } else if (p.listed && !p.adapter.byId.isEmpty()) {
            identity << Cap::ComSetStableName(L).arg(p.adapter.byId);
        }
        const int latency = AdapterLatencyTimerMs(p.device);
        if (latency >= 0) identity << Cap::ComSetLatencyTimer(L).arg(latency);
        bindable = p.listed && !p.adapter.byId.isEmpty() && !(p.bound && p.device == p.adapter.byId);
    }
    LabelIdentity->setText(identity.join(QLatin1Char('\n')));
    LabelIdentity->setVisible(!identity.isEmpty());
    for (int r = 0; r < listed_.size() && r < Combo1->count(); ++r) {
        const PortEntry &p = listed_[r];
        const QString what = p.listed ? DescribeAdapter(p.adapter) : QString();
        Combo1->setItemData(r, what.isEmpty() ? p.device : p.device + QStringLiteral("\n") + what, Qt::ToolTipRole);
    }
    CommandTest->setEnabled(valid && bool(tester_));
    CommandBind->setEnabled(bindable);
}

void FrmComSet::showResult(const QString &text)
{
    TextDiagnosis->setPlainText(text);
    if (!TextDiagnosis->isVisible()) {
        TextDiagnosis->setVisible(true);
        adjustSize();
    }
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
        if (CheckVerify->isChecked() != settings_.VerifyAfterWrite) {
            settings_.VerifyAfterWrite = CheckVerify->isChecked();
            settings_.writeKey(QStringLiteral("VerifyAfterWrite"), QString::number(int(settings_.VerifyAfterWrite)));
        }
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

void FrmComSet::CommandTest_Click()
{
    try {
        if (PortID < 1 || !tester_) return;
        QString text;
        {
            // The probe waits up to two seconds for the radio: nothing else may be touched meanwhile.
            struct Busy {
                QWidget *w;
                explicit Busy(QWidget *window) : w(window)
                {
                    w->setEnabled(false);
                    QApplication::setOverrideCursor(Qt::WaitCursor);
                }
                ~Busy()
                {
                    QApplication::restoreOverrideCursor();
                    w->setEnabled(true);
                }
            } busy(this);
            text = tester_(PortID);
        }
        showResult(text);
    } catch (const std::exception &) {
    }
}

void FrmComSet::CommandBind_Click()
{
    try {
        const int i = Combo1->currentIndex();
        if (i < 0 || i >= listed_.size() || !listed_[i].listed || listed_[i].adapter.byId.isEmpty()) return;
        const PortEntry p = listed_[i];
        QString why;
        if (!BindPort(p.number, p.adapter.byId, settings_.baseFolder, &why, settings_.userFolder)) {
            showResult(why);
            return;
        }
        showResult(Cap::ComSetBindDone(settings_.LanguageIndex).arg(p.number).arg(p.adapter.byId));
        selectPort(p.number, systemPorts());
    } catch (const std::exception &) {
    }
}

QList<PortEntry> PortEntries(const QList<PortListing> &ports)
{
    QList<PortEntry> out;
    for (const PortListing &p : ports)
        if (p.present) out.append({p.number, p.device, p.bound, p.listed, p.adapter});
    return out;
}

void FrmComSet::done(int r)
{
    ReShowComPortTimer->stop();
    QDialog::done(r);
}

} // namespace vl
