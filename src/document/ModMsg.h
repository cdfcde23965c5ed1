#pragma once
// Shared message table (English / Chinese) and the queue of messages that
// arise while the radio link runs.

#include "document/Prompt.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <utility>

namespace vl {

// A caption-table entry: slot 0 is always empty, 1 English, 2 Chinese.
struct Caption {
    const char16_t *en;
    const char16_t *zh;
    QString operator()(int languageIndex) const
    {
        if (languageIndex == 1) return QString::fromUtf16(en);
        if (languageIndex == 2) return QString::fromUtf16(zh);
        return QString();
    }
};

namespace Msg {
inline constexpr Caption ClearWarning{u"All data will be cleared.", u"所有数据将被清空。"};
inline constexpr Caption DataFileLabel{u"Data File", u"数据文件"};
inline constexpr Caption FileError{u"file error.", u"文件错误。"};
inline constexpr Caption PortError{u"Cannot Open Communication Port.", u"无法打开通信端口。"};
inline constexpr Caption ReadQuestion{u"Read data from radio.\r\nDo you wish continue?", u"从对讲机读取数据。\r\n是否继续？"};
inline constexpr Caption WriteQuestion{u"Write data to radio.\r\nDo you wish continue?", u"向对讲机写入数据。\r\n是否继续？"};
inline constexpr Caption ModifiedQuestion{u"File has been modify,save it now?", u"当前文件已被修改，是否现在保存？"};
inline constexpr Caption OverwriteQuestion{u"file will be Overwrite,Continue?", u"文件将被覆盖，是否继续？"};
inline constexpr Caption RetryQuestion{u"Check Connection. Retry or Cancel?", u"检测连接。重试或取消？"};
inline constexpr Caption ReadFinished{u"Read Data Completed.", u"读取数据完成。"};
inline constexpr Caption WriteFinished{u"Write Data Completed.", u"写入数据完成。"};
inline constexpr Caption ModelError{u"Model type is wrong.", u"机型类型错误。"};
inline constexpr Caption OutOfRange{u"Frequency is out of range.", u"频率超出范围。"};
inline constexpr Caption OkButton{u"&OK", u"确定(&O)"};
inline constexpr Caption CancelButton{u"&Cancel", u"取消(&C)"};
inline constexpr Caption CloseButton{u"&Close", u"关闭(&C)"};
// Alt+H opens the main window's Help menu, which is in every editor's window too.
inline constexpr Caption HelpButton{u"He&lp", u"帮助(&L)"};
inline constexpr Caption LanguageSetupCaption{u"Language Setup", u"语言设置"};
inline constexpr Caption LanguageModeLabel{u"Language Mode", u"语言模式"};
} // namespace Msg

// Language-name table, positions 1..4; any other position gives "".
QString LanguageName(int position);

// Caption the buttons of a window, found by object name at run time through
// their "text" property (a missing button is skipped). Style 1: CommandOK and
// CommandCancel; style 2: Command1 and Command2.
void CaptionDialogButtons(QObject &window, int style, int languageIndex);
// CommandClose and CommandHelp of an editor window.
void CaptionEditorButtons(QObject &window, int languageIndex);

// PendingMessages: at most 1001 texts; a message queued beyond that is dropped.
class MessageQueue {
public:
    static constexpr int kCapacity = 1001;
    void QueueMessage(const QString &text)
    {
        if (texts_.size() < kCapacity) texts_.append(text);
    }
    // Shows every queued text in order (OK button, no icon), then empties the queue.
    void ShowPendingMessages(Prompt &prompt)
    {
        const QStringList texts = std::exchange(texts_, {});
        for (const QString &t : texts) prompt.ask({t, Buttons::OK, Icon::None, {}, {}});
    }
    int count() const { return int(texts_.size()); }
    const QStringList &texts() const { return texts_; }
    void clear() { texts_.clear(); }

private:
    QStringList texts_;
};

} // namespace vl
