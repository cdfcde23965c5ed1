#include "app/UserGuide.h"

#include "state/ChildHost.h"

#include <QDir>

namespace vl {

QString UserGuidePath(const QString &baseFolder)
{
    return QDir(baseFolder).filePath(QStringLiteral("guide/index.html"));
}

QUrl UserGuideUrl(const QString &baseFolder, const QString &formName)
{
    // Section ids of docs/guide/index.html.
    const std::pair<const QString &, const char *> sections[] = {
        {Form::Channels, "channels"}, {Form::Options, "options"}, {Form::Weather, "weather"}, {Form::RogerBeep, "rogerbeep"}};
    QUrl url = QUrl::fromLocalFile(UserGuidePath(baseFolder));
    for (const auto &[form, section] : sections)
        if (formName == form) url.setFragment(QString::fromLatin1(section));
    return url;
}

} // namespace vl
