#pragma once
// Caption table of the channel-information window (slot 0 empty, 1 English, 2 Chinese).
// Texts marked "same" are not translated.

#include "document/ModMsg.h"

namespace vl::ChCap {

inline constexpr Caption WindowCaption{u"Channel Information", u"信道信息"};
inline constexpr Caption BandList{u"Select HF/HAM", u"模式选择"};        // Label3
inline constexpr Caption GroupList{u"Band", u"组"};                      // Label1
inline constexpr Caption WorkGroup{u"Work Group", u"工作组"};             // Label6
inline constexpr Caption GridChNo{u"CH No.", u"信道"};
inline constexpr Caption GridFrequency{u"Frequency", u"频率"};
inline constexpr Caption GridInitFreq{u"init Freq", u"初始频率"};

inline constexpr Caption RxCdt{u"RXCDT", u"RXCDT"};
inline constexpr Caption TxCdt{u"TXCDT", u"TXCDT"};
inline constexpr Caption HiCut{u"HI-CUT", u"HI-CUT"};
inline constexpr Caption NbAnl{u"NB/ANL", u"NB/ANL"};
inline constexpr Caption Echo{u"ECHO", u"ECHO"};
inline constexpr Caption Plus10k{u"+10KHz", u"+10KHz"};
inline constexpr Caption Busy{u"BUSY", u"BUSY"};
inline constexpr Caption Scan{u"Scan", u"扫描"};

inline constexpr Caption Emg{u"EMG ", u"紧急信道"};
inline constexpr Caption EmgMode{u"EMG Mode", u"EMG Mode"};
inline constexpr Caption DwChx{u"DW CHX", u"DW信道"};
inline constexpr Caption GroupValid{u"Group Valid", u"组有效"};
inline constexpr Caption GroupName{u"Group Name", u"组名称"};

// List entries of the details panel.
inline constexpr Caption ScanDel{u"Del", u"删除"};
inline constexpr Caption ScanAdd{u"Add", u"添加"};
inline constexpr Caption Off{u"OFF", u"关"};
inline constexpr Caption On{u"ON", u"开"};

// Entries shared by the weather window.
inline constexpr Caption Wn{u"W/N", u"带宽"};
inline constexpr Caption Narrow{u"Narrow", u"窄带"};
inline constexpr Caption Wide{u"Wide", u"宽带"};

} // namespace vl::ChCap
