#include "link/RadioCheck.h"

#include "link/ImageDiff.h"

#include <QStringList>
#include <algorithm>

namespace vl {

namespace {

struct SectionName {
    ImageSection section;
    const char *key;
};
constexpr SectionName kSections[] = {
    {ImageSection::ChannelsHF, "channels:HF"}, {ImageSection::ChannelsHAM, "channels:HAM"},
    {ImageSection::Options, "options"},        {ImageSection::Weather, "weather"},
    {ImageSection::RogerBeep, "rogerbeep"},
};

bool differs(const MemoryImage &a, const MemoryImage &b, const MapUnit &u)
{
    return std::any_of(u.bits.begin(), u.bits.end(), [&](const auto &p) {
        return ((a.bytes[std::size_t(p.first)] ^ b.bytes[std::size_t(p.first)]) & p.second) != 0;
    });
}

bool hasBit(const MemoryImage &img, const std::pair<int, std::uint8_t> &bit)
{
    return (img.bytes[std::size_t(bit.first)] & bit.second) != 0;
}

// What a write would change: the entry bytes of a channel absent on both
// sides are left as the radio holds them.
bool writeChanges(const MemoryImage &radio, const MemoryImage &mine, const MapUnit &u)
{
    if (u.present.first < 0 || hasBit(radio, u.present) || hasBit(mine, u.present)) return differs(radio, mine, u);
    return std::any_of(u.bits.begin() + 16, u.bits.end(), [&](const auto &p) {
        return ((radio.bytes[std::size_t(p.first)] ^ mine.bytes[std::size_t(p.first)]) & p.second) != 0;
    });
}

void copyBits(MemoryImage &to, const MemoryImage &from, const MapUnit &u)
{
    for (const auto &[addr, mask] : u.bits) {
        std::uint8_t &b = to.bytes[std::size_t(addr)];
        b = std::uint8_t((b & ~mask) | (from.bytes[std::size_t(addr)] & mask));
    }
}

// The rows of this unit alone changing from `base` to `other`.
QList<DiffRow> unitRows(const MemoryImage &base, const MemoryImage &other, const MapUnit &u, const RadioDocument &start)
{
    MemoryImage changed = base;
    copyBits(changed, other, u);
    return DiffImages(base, changed, start);
}

} // namespace

QString SectionKey(ImageSection s)
{
    for (const SectionName &n : kSections)
        if (n.section == s) return QLatin1String(n.key);
    return {};
}

QList<ImageSection> AllSections()
{
    QList<ImageSection> out;
    for (const SectionName &n : kSections) out << n.section;
    return out;
}

bool ParseSections(const QString &list, QList<ImageSection> &out, QString *wrong)
{
    out.clear();
    for (const QString &word : list.split(QLatin1Char(','))) {
        const QString w = word.trimmed();
        QList<ImageSection> named;
        for (const SectionName &n : kSections) {
            const QString key = QLatin1String(n.key);
            if (key.compare(w, Qt::CaseInsensitive) == 0 || (w.compare(QLatin1String("channels"), Qt::CaseInsensitive) == 0 && key.startsWith(w)))
                named << n.section;
        }
        if (named.isEmpty()) {
            if (wrong) *wrong = w;
            return false;
        }
        for (ImageSection s : named)
            if (!out.contains(s)) out << s;
    }
    return true;
}

QList<QPair<int, int>> SectionRanges(ImageSection s)
{
    std::vector<bool> owned(std::size_t(kImageSize), false);
    for (const MapUnit &u : ImageMapUnits())
        if (u.section == s)
            for (const auto &p : u.bits) owned[std::size_t(p.first)] = true;
    QList<QPair<int, int>> out;
    for (int a = 0; a < kImageSize; ++a) {
        if (!owned[std::size_t(a)]) continue;
        if (!out.isEmpty() && out.last().second == a - 1) out.last().second = a;
        else out.append({a, a});
    }
    return out;
}

QList<CheckItem> CompareThreeWay(const MemoryImage &base, const MemoryImage &radio, const MemoryImage &mine,
                                 const RadioDocument &start, const QList<ImageSection> &sections)
{
    QList<CheckItem> items;
    const std::vector<MapUnit> &units = ImageMapUnits();
    for (std::size_t i = 0; i < units.size(); ++i) {
        const MapUnit &u = units[i];
        if (!sections.contains(u.section) || !writeChanges(radio, mine, u)) continue;
        CheckItem item;
        item.section = u.section;
        item.unit = int(i);
        item.radioChanged = differs(base, radio, u);
        item.mineChanged = differs(base, mine, u);
        if (item.radioChanged) item.radioRows = unitRows(base, radio, u, start);
        if (item.mineChanged) item.mineRows = unitRows(base, mine, u, start);
        items << item;
    }
    return items;
}

MemoryImage ImageToSend(const MemoryImage &radio, const MemoryImage &mine, const QList<CheckItem> &items)
{
    MemoryImage out = radio;
    const std::vector<MapUnit> &units = ImageMapUnits();
    for (const CheckItem &item : items) {
        if (item.unit < 0 || std::size_t(item.unit) >= units.size()) continue;
        if (item.radioChanged && item.keepRadio) continue;
        copyBits(out, mine, units[std::size_t(item.unit)]);
    }
    return out;
}

QString NoChangesText()
{
    return QStringLiteral("No changes: the radio already holds this document.");
}

bool SameTransfer(const MemoryImage &a, const MemoryImage &b)
{
    return std::equal(a.bytes.begin(), a.bytes.begin() + kTransferEnd, b.bytes.begin());
}

} // namespace vl
