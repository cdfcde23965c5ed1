#include "document/ModMsg.h"

#include <QVariant>

namespace vl {

QString LanguageName(int position)
{
    switch (position) {
    case 1: return QStringLiteral("English");
    case 2: return QStringLiteral("Chinese");
    case 3: return QString::fromUtf16(u"英语");
    case 4: return QString::fromUtf16(u"中文");
    }
    return QString();
}

namespace {

void captionChild(QObject &window, const char *name, const QString &text)
{
    if (QObject *button = window.findChild<QObject *>(QLatin1String(name))) button->setProperty("text", text);
}

} // namespace

void CaptionDialogButtons(QObject &window, int style, int languageIndex)
{
    const bool first = style == 1;
    if (!first && style != 2) return;
    captionChild(window, first ? "CommandOK" : "Command1", Msg::OkButton(languageIndex));
    captionChild(window, first ? "CommandCancel" : "Command2", Msg::CancelButton(languageIndex));
}

void CaptionEditorButtons(QObject &window, int languageIndex)
{
    captionChild(window, "CommandClose", Msg::CloseButton(languageIndex));
    captionChild(window, "CommandHelp", Msg::HelpButton(languageIndex));
}

} // namespace vl
