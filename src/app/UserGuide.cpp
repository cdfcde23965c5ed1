#include "app/UserGuide.h"

#include <QDir>

namespace vl {

QString UserGuidePath(const QString &baseFolder)
{
    return QDir(baseFolder).filePath(QStringLiteral("guide/index.html"));
}

QUrl UserGuideUrl(const QString &baseFolder, const QString &formName)
{
    // Section ids of docs/guide/index.html.
    static const struct {
        const char *form, *section;
    } kSections[] = {{"frmCommChInfo", "channels"}, {"FrmOptFeatures", "options"}, {"FrmTVCH", "weather"},
                     {"FrmToneTips", "rogerbeep"}, {"FrmPlanCheck", "checker"}};
    QUrl url = QUrl::fromLocalFile(UserGuidePath(baseFolder));
    for (const auto &s : kSections)
        if (formName == QLatin1String(s.form)) url.setFragment(QString::fromLatin1(s.section));
    return url;
}

} // namespace vl
