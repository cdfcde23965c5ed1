#pragma once
// Caption table of the weather-channel window (slot 0 empty, 1 English,
// 2 Chinese). The grid's CH No., Frequency, W/N and Scan headers and the
// OFF/ON, Narrow/Wide and Del/Add entries are the channel window's.

#include "document/ModMsg.h"

namespace vl::WxCap {

inline constexpr Caption WindowCaption{u"Weather Channel", u"气象信道"};
inline constexpr Caption CurrentChannel{u"Current Weather Channel", u"当前气象信道"};
inline constexpr Caption Alert{u"Alert", u"Alert"};
inline constexpr Caption ScanState{u"Wx Scan State", u"Wx Scan State"};
inline constexpr Caption Vfo{u"Wx Vfo", u"Wx Vfo"};
inline constexpr Caption Display{u"WX Display", u"WX Display"};
inline constexpr Caption Sql{u"Wx Sql", u"Wx Sql"};

} // namespace vl::WxCap
