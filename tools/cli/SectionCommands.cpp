// sections: the parts a write can be limited to, with the addresses each
// covers, taken from the image map's tables.
#include "Commands.h"

#include "link/RadioCheck.h"

#include <cstdio>

namespace vlcli {

int cmdSections(const QStringList &args)
{
    if (!args.isEmpty()) return badArgument("sections", args.first());
    for (vl::ImageSection s : vl::AllSections()) {
        QStringList ranges;
        for (const auto &[first, last] : vl::SectionRanges(s)) {
            const QString a = QStringLiteral("0x%1").arg(first, 4, 16, QLatin1Char('0')).toUpper().replace("0X", "0x");
            const QString b = QStringLiteral("0x%1").arg(last, 4, 16, QLatin1Char('0')).toUpper().replace("0X", "0x");
            ranges << (first == last ? a : a + QLatin1Char('-') + b);
        }
        std::printf("%-13s %s\n", qPrintable(vl::SectionKey(s)), qPrintable(ranges.join(QStringLiteral(", "))));
    }
    return 0;
}

} // namespace vlcli
