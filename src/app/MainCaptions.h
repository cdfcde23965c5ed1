#pragma once
// Caption tables of the application shell's windows (slot 1 English, slot 2
// Chinese; see vl::Caption).

#include "document/ModMsg.h"

namespace vl::Cap {

inline const QString kProductName = QStringLiteral("VL_6200");
inline const QString kAppTitle = QStringLiteral("VL_6200"); // per-user settings store key and about-box title

// Menu bar of frmMain.
inline constexpr Caption mnuFile{u"&File", u"文件&F"};
inline constexpr Caption mnuFileNew{u"&New", u"新建(&N)"};
inline constexpr Caption mnuFileOpen{u"&Open", u"打开(&O)"};
inline constexpr Caption mnuFileSave{u"&Save", u"保存(&S)"};
inline constexpr Caption mnuFileSaveAs{u"Save &As", u"另存为(&A)"};
inline constexpr Caption mnuFileExit{u"E&xit", u"退出(&X)"};
inline constexpr Caption mnuEdit{u"&Edit", u"编辑(&E)"};
inline constexpr Caption mnuChannelInfo{u"&Channel Information", u"信道信息(&C)"};
inline constexpr Caption mnuTVChannel{u"&Weather Channel", u"气象信道(&W)"};
inline constexpr Caption mnuOptFeature{u"&Option Features", u"可选功能(&O)"};
inline constexpr Caption mnuToneTips{u"&Roger Beep", u"RB音(&R)"};
inline constexpr Caption mnuEditUndo{u"&Undo", u"撤销(&U)"}; // followed by the step's description
inline constexpr Caption mnuEditRedo{u"Re&do", u"重做(&D)"}; // "&R" belongs to the roger-beep entry
inline constexpr Caption mnuProgram{u"&Program", u"编程(&P)"};
inline constexpr Caption mnuReadFromRadio{u"&Read from Radio", u"从对讲机读取数据(&R)"};
inline constexpr Caption mnuWriteToRadio{u"&Write to Radio", u"向对讲机写入数据(&W)"};
inline constexpr Caption mnuSet{u"&Setup", u"设置(&S)"};
inline constexpr Caption mnuComm{u"&Communication Port", u"通讯端口(&C)"};
inline constexpr Caption mnuLanguage{u"&Language Setup", u"语言设置(&L)"};
inline constexpr Caption MnuInitial{u"&Initial Setting", u"初始化设置(&I)"};
inline constexpr Caption mnuView{u"&View", u"视图(&V)"};
inline constexpr Caption mnuTreeView{u"Tree &View", u"树视图(&V)"};
inline constexpr Caption mnuViewToolbar{u"&Toolbar", u"工具栏(&T)"};
inline constexpr Caption mnuViewStatusBar{u"&Status Bar", u"状态栏(&S)"};
inline constexpr Caption mnuWindow{u"&Window", u"窗口(&W)"};
inline constexpr Caption mnuWindowCascade{u"&Cascade", u"层叠(&C)"};
inline constexpr Caption mnuCloseAll{u"Close All &Windows", u"关闭所有窗口(&W)"};
inline constexpr Caption mnuHelp{u"&Help", u"帮助(&H)"};
inline constexpr Caption mnuHelpAbout{u"&About VL_6200", u"关于 VL_6200(&A)"};

// Toolbar button 5, tree node N12, caption and status-bar labels.
inline constexpr Caption PrintButton{u"&Print", u"打印(&P)"};
inline constexpr Caption RogerBeepNode{u"Roger Beep", u"RB音"};
inline constexpr Caption FileNameLabel{u"File Name", u"文件名"};
inline constexpr Caption PortLabel{u"COM", u"通信口"};

// FrmComSet.
inline constexpr Caption ComSetCaption{u"Communication Port", u"通信端口"};
inline constexpr Caption ComSetTest{u"&Test", u"测试(&T)"};
inline constexpr Caption ComSetTestTip{u"Check the port and ask the radio who it is (nothing is read or written)",
                                       u"检查端口并询问对讲机的型号（不读取也不写入数据）"};
inline constexpr Caption ComSetBind{u"&Bind", u"绑定(&B)"};
inline constexpr Caption ComSetBindTip{u"Bind this number to the adapter's stable name: the number then follows the "
                                       u"adapter into any USB socket",
                                       u"将此端口号绑定到适配器的固定名称：适配器插在任何 USB 接口上都使用此端口号"};
inline constexpr Caption ComSetStableName{u"Stable name: %1", u"固定名称：%1"};
inline constexpr Caption ComSetLatencyTimer{u"Adapter latency timer: %1 ms (the link asks for low latency while it runs)",
                                           u"适配器延迟计时器：%1 毫秒（通信时请求低延迟）"};
inline constexpr Caption ComSetBoundIn{u"Bound in ports/COM%1", u"已绑定：ports/COM%1"};
inline constexpr Caption ComSetBindDone{u"COM%1 now follows the adapter %2.", u"COM%1 现在跟随适配器 %2。"};

// FrmProgress.
inline constexpr Caption ProgressRead{u"Read data from radio", u"从对讲机读取数据"};
inline constexpr Caption ProgressWrite{u"Write data to radio", u"向对讲机写入数据"};
inline constexpr Caption ProgressLabel{u"Completion percentage:", u"完成进度:"};

// About boxes: FrmAbout2 shows slot 1, frmAbout slot 2.
inline constexpr Caption AboutCaption{u"About VL_6200", u"关于 VL_6200"};
inline constexpr Caption AboutVersion{u"Version ", u"版本 "};
inline constexpr Caption AboutDescription{u"VL_6200 RADIO PROGRAMMING SOFTWARE", u"VL_6200 对讲机编程软件 "};
inline constexpr Caption AboutFor{u"FOR VL_6200 RADIO", u"用于 VL_6200 机型"};
inline constexpr Caption AboutDisclaimer{u"Use only with a VL_6200 radio. Keep a saved copy of the radio's data before writing to it.",
                                         u"仅用于 VL_6200 对讲机。写入前请先保存对讲机数据的备份。"};
inline constexpr Caption AboutSysInfo{u"&System Info...", u"系统信息(&S)..."};
inline const QString kSysInfoUnavailable = QStringLiteral("此时系统信息不可用");

} // namespace vl::Cap

namespace vl {

// A caption without its access-key marks, for a title or a tree that shows no underlines.
inline QString WithoutAccelerator(const QString &s)
{
    QString out;
    out.reserve(s.size());
    for (qsizetype i = 0; i < s.size(); ++i) {
        // "(&F)" as the Chinese captions carry it goes whole.
        if (s[i] == u'(' && i + 3 < s.size() && s[i + 1] == u'&' && s[i + 3] == u')') {
            i += 3;
            continue;
        }
        if (s[i] != u'&') out += s[i];
    }
    return out;
}

} // namespace vl
