// sections: the parts a write can be limited to, with the addresses each
// covers, taken from the image map's tables.
#include "Commands.h"

#include "link/RadioCheck.h"

#include <cstdio>

namespace vlcli {

namespace {

QString hex4(int a) { return QStringLiteral("0x") + QString::number(a, 16).toUpper().rightJustified(4, QLatin1Char('0')); }

} // namespace

int cmdSections(const QStringList &args)
{
    if (!args.isEmpty()) return badArgument("sections", args.first());
    for (vl::ImageSection s : vl::AllSections()) {
        const QList<QPair<int, int>> r = vl::SectionRanges(s);
        QStringList out;
        for (qsizetype i = 0; i < r.size();) {
            // A row of equal stretches at equal steps (the weather channels' entries) is said once.
            const int length = r[i].second - r[i].first + 1;
            qsizetype j = i + 1;
            const int step = j < r.size() ? r[j].first - r[i].first : 0;
            while (j < r.size() && r[j].second - r[j].first + 1 == length && r[j].first - r[j - 1].first == step) ++j;
            if (j - i >= 3) {
                out << QStringLiteral("%1-%2 (%3 of every %4 bytes)").arg(hex4(r[i].first), hex4(r[j - 1].second)).arg(length).arg(step);
                i = j;
                continue;
            }
            out << (r[i].first == r[i].second ? hex4(r[i].first) : hex4(r[i].first) + QLatin1Char('-') + hex4(r[i].second));
            ++i;
        }
        std::printf("%-13s %s\n", qPrintable(vl::SectionKey(s)), qPrintable(out.join(QStringLiteral(", "))));
    }
    return 0;
}

} // namespace vlcli
