#include "app/ModRecent.h"

#include "app/MainCaptions.h"

#include <QFileInfo>
#include <QSettings>

namespace vl {

namespace {
const QString kKey = QStringLiteral("Settings/RecentFiles");
}

QStringList RecentFiles()
{
    const QSettings s(Cap::kAppTitle, Cap::kAppTitle);
    QStringList out;
    for (const QString &f : s.value(kKey).toStringList())
        if (QFileInfo(f).isFile() && out.size() < kRecentFilesMax) out << f;
    return out;
}

void RememberRecentFile(const QString &path)
{
    QSettings s(Cap::kAppTitle, Cap::kAppTitle);
    const QString file = QFileInfo(path).absoluteFilePath();
    QStringList list = s.value(kKey).toStringList();
    list.removeAll(file);
    list.prepend(file);
    while (list.size() > kRecentFilesMax) list.removeLast();
    s.setValue(kKey, list);
}

} // namespace vl
