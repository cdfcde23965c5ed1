#include "document/ModMsg.h"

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

} // namespace vl
