#pragma once
// About box in Chinese, with the system-information button.

#include "app/AboutBox.h"
#include "document/Prompt.h"

#include <functional>

namespace vl {

// Path of the system's information program; empty when there is none.
using SysInfoFinder = std::function<QString()>;
QString FindSysInfoProgram();

class frmAbout : public AboutBox {
    Q_OBJECT
public:
    frmAbout(Prompt &prompt, QWidget *parent = nullptr, SysInfoFinder finder = FindSysInfoProgram);

    QPushButton *cmdSysInfo;
    void cmdSysInfo_Click();

private:
    Prompt &prompt_;
    SysInfoFinder finder_;
};

} // namespace vl
