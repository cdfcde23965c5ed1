#pragma once
// Texts of the shell's desktop conveniences: status-bar notes, the cancelled
// write, the recent-files list, the File menu's additions and the message
// for a missing display.

#include "document/ModMsg.h"

namespace vl::Cap {

inline constexpr Caption StatusSaved{u"Saved %1", u"已保存 %1"};
inline constexpr Caption StatusReadDone{u"Read completed", u"读取完成"};
inline constexpr Caption StatusWriteDone{u"Write completed", u"写入完成"};
inline constexpr Caption StatusWriteCancelled{u"Write cancelled", u"写入已取消"};
inline constexpr Caption WriteCancelled{
    u"The write was cancelled. The radio now holds an incomplete write: write it again before using it.",
    u"写入已取消。对讲机中的数据不完整：使用前请重新写入。"};
inline constexpr Caption WriteFailed{
    u"The write did not finish. The radio may hold a partial write: write it again before using it.",
    u"写入未完成。对讲机中的数据可能不完整：使用前请重新写入。"};
inline constexpr Caption ProgressCancel{u"Cancel", u"取消"};
inline constexpr Caption mnuRecentFiles{u"Recent &Files", u"最近的文件(&F)"};
inline constexpr Caption mnuFilePrint{u"&Print\u2026", u"打印(&P)\u2026"};
inline constexpr Caption mnuFileBackups{u"&Backups\u2026", u"备份(&B)\u2026"};
inline constexpr Caption mnuFileExportCsv{u"&Export Channels (CSV)\u2026", u"导出信道 CSV(&E)\u2026"};
inline constexpr Caption mnuHelpContents{u"&Contents", u"帮助内容(&C)"};
inline constexpr Caption mnuFileImportCsv{u"&Import Channels (CSV)\u2026", u"导入信道 CSV(&I)\u2026"};

} // namespace vl::Cap
