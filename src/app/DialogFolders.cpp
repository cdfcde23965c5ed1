#include "app/DialogFolders.h"

#include "app/MainCaptions.h"
#include "document/RadioDocument.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace vl {

namespace {
const QString kLastFolderKey = QStringLiteral("Settings/LastFolder");
}

QString DialogFolder(const RadioDocument &doc)
{
    QSettings s(Cap::kAppTitle, Cap::kAppTitle);
    const QString last = s.value(kLastFolderKey).toString();
    if (!last.isEmpty() && QFileInfo(last).isDir()) return last;
    // A new or read document's path is a bare name: its folder means nothing.
    const QFileInfo file(doc.DocumentPath);
    if (doc.DocumentState == 0 && file.isAbsolute() && file.absoluteDir().exists()) return file.absolutePath();
    return QDir::homePath();
}

void RememberDialogFolder(const QString &file)
{
    if (file.isEmpty()) return;
    QSettings s(Cap::kAppTitle, Cap::kAppTitle);
    s.setValue(kLastFolderKey, QFileInfo(file).absolutePath());
}

} // namespace vl
