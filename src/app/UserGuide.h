#pragma once
// The user guide installed with the program (<base folder>/guide/index.html),
// opened at the section of the window in front.

#include <QString>
#include <QUrl>

namespace vl {

QString UserGuidePath(const QString &baseFolder);
// The guide's address, at the section of the form named (the start for any other).
QUrl UserGuideUrl(const QString &baseFolder, const QString &formName);

} // namespace vl
