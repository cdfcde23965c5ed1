#include "app/frmAbout.h"

#include "app/MainCaptions.h"

#include <QHBoxLayout>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>

#include <exception>

namespace vl {

QString FindSysInfoProgram()
{
    for (const char *name : {"hardinfo", "hardinfo2", "kinfocenter", "gnome-system-monitor"}) {
        const QString p = QStandardPaths::findExecutable(QLatin1String(name));
        if (!p.isEmpty()) return p;
    }
    return {};
}

frmAbout::frmAbout(Prompt &prompt, QWidget *parent, SysInfoFinder finder)
    : AboutBox(QStringLiteral("frmAbout"), 2, parent), prompt_(prompt), finder_(std::move(finder))
{
    cmdSysInfo = new QPushButton(Cap::AboutSysInfo(2), this);
    cmdSysInfo->setObjectName(QStringLiteral("cmdSysInfo"));
    buttonRow_->addWidget(cmdSysInfo);
    connect(cmdSysInfo, &QPushButton::clicked, this, &frmAbout::cmdSysInfo_Click);
}

void frmAbout::cmdSysInfo_Click()
{
    try {
        const QString program = finder_ ? finder_() : QString();
        if (program.isEmpty() || !QProcess::startDetached(program, {}))
            prompt_.ask(Cap::kSysInfoUnavailable, Buttons::OK);
    } catch (const std::exception &) {
    }
}

} // namespace vl
