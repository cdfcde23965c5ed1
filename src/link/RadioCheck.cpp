#include "link/RadioCheck.h"

#include "link/ImageDiff.h"

#include <QMap>
#include <QStringList>
#include <algorithm>
#include <cstring>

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

QString SectionKeysText()
{
    QStringList keys{QStringLiteral("channels")};
    for (const SectionName &n : kSections) keys << QLatin1String(n.key);
    return keys.join(QStringLiteral(", "));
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

namespace {

// Offset and width of every field of a record, in the order of its bytes.
struct LeafBounds {
    QList<QPair<int, int>> leaves;
    int offset = 0;
    void leaf(int size)
    {
        leaves.append({offset, size});
        offset += size;
    }
    void operator()(const char *, std::int16_t &) { leaf(2); }
    void operator()(const char *, std::int32_t &) { leaf(4); }
    void operator()(const char *, std::uint8_t &) { leaf(1); }
    void operator()(const char *, double &) { leaf(8); }
    template <int N> void operator()(const char *, Text<N> &) { leaf(N); }
    template <class T, class... D> void operator()(const char *name, Array<T, D...> &a)
    {
        for (auto &e : a.v) (*this)(name, e);
    }
    template <class T> requires requires(T &t, LeafBounds &s) { t.describe(s); }
    void operator()(const char *, T &rec) { rec.describe(*this); }
};

template <class R>
const QList<QPair<int, int>> &leavesOf()
{
    static const QList<QPair<int, int>> leaves = [] {
        R r{};
        LeafBounds b;
        r.describe(b);
        return b.leaves;
    }();
    return leaves;
}

// Every field that differs between `from` and `to` takes its value from `to`
// in `target`; a field they agree on keeps the target's own value.
template <class R>
void takeChangedFields(R &target, const R &from, const R &to)
{
    const QByteArray a = toBytes(from), b = toBytes(to);
    QByteArray t = toBytes(target);
    for (const auto &[offset, size] : leavesOf<R>())
        if (std::memcmp(a.constData() + offset, b.constData() + offset, std::size_t(size)) != 0)
            std::memcpy(t.data() + offset, b.constData() + offset, std::size_t(size));
    fromBytes(t, target);
}

// The channels of a group by number.
QMap<int, ChannelRecord> channelsByNumber(const RadioDocument &doc, int bank, int group)
{
    QMap<int, ChannelRecord> out;
    const int count = std::clamp(doc.ChannelCount(bank, group), 0, kSlots);
    for (int k = 1; k <= count; ++k) out.insert(doc.Channel(bank, k, group).ChannelNo, doc.Channel(bank, k, group));
    return out;
}

// The slot of the document's channel that the radio's entry n of the group
// stands for: the VFO entry is the last channel listed, whatever its number.
int slotOfEntry(const RadioDocument &doc, int bank, int group, int n)
{
    const int count = std::clamp(doc.ChannelCount(bank, group), 0, kSlots);
    if (group == VfoGroup(bank)) return count;
    return RadioDocument::FindChannel(doc.rec, doc.channels, bank, group, n);
}

void removeSlot(RadioDocument &doc, int bank, int group, int slot)
{
    const int count = std::clamp(doc.ChannelCount(bank, group), 0, kSlots);
    for (int k = slot; k < count; ++k) doc.Channel(bank, k, group) = doc.Channel(bank, k + 1, group);
    doc.rec.ChannelCount(bank, group) = I16(count - 1);
}

} // namespace

bool KeepsRadioValues(const QList<CheckItem> &items)
{
    return std::any_of(items.begin(), items.end(), [](const CheckItem &i) { return i.radioChanged && i.keepRadio; });
}

QString KeptValuesStepName(int count)
{
    return count == 1 ? QStringLiteral("Keep the radio's value") : QStringLiteral("Keep the radio's values (%1)").arg(count);
}

QList<DiffRow> KeepRadioValues(RadioDocument &doc, const MemoryImage &radio, const MemoryImage &mine,
                               const QList<CheckItem> &items)
{
    if (!KeepsRadioValues(items)) return {};
    // The document as it writes now and as it would write what was sent: they
    // differ exactly in the items kept.
    const MemoryImage sent = ImageToSend(radio, mine, items);
    RadioDocument writes = doc, keeps = doc;
    ImageToDocument(mine, writes);
    ImageToDocument(sent, keeps);
    const RadioDocument before = doc;

    const auto counts = doc.rec.ChannelCount;
    takeChangedFields(doc.rec, writes.rec, keeps.rec);
    doc.rec.ChannelCount = counts; // channels are matched by number below
    for (int bank = 0; bank <= 1; ++bank)
        for (int group = 1; group <= GroupsInBank(bank); ++group) {
            const QMap<int, ChannelRecord> was = channelsByNumber(writes, bank, group);
            const QMap<int, ChannelRecord> now = channelsByNumber(keeps, bank, group);
            QList<int> numbers = was.keys() + now.keys();
            std::sort(numbers.begin(), numbers.end());
            numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
            for (int n : numbers) {
                const bool inWas = was.contains(n), inNow = now.contains(n);
                if (inWas && inNow && was[n] == now[n]) continue;
                const int slot = inWas ? slotOfEntry(doc, bank, group, n) : 0;
                if (inWas && slot < 1) continue; // the document lists no channel for it
                if (inWas && inNow) takeChangedFields(doc.Channel(bank, slot, group), was[n], now[n]);
                else if (inWas) removeSlot(doc, bank, group, slot);
                else {
                    const int count = std::clamp(doc.ChannelCount(bank, group), 0, kSlots);
                    if (count >= kSlots) continue;
                    doc.rec.ChannelCount(bank, group) = I16(count + 1);
                    doc.Channel(bank, count + 1, group) = now[n];
                }
            }
        }
    doc.SetBandRangeFromActiveBank();
    return DiffDocuments(before, doc);
}

QString NoChangesText(const QList<ImageSection> &sections)
{
    const QList<ImageSection> all = AllSections();
    if (std::all_of(all.begin(), all.end(), [&](ImageSection s) { return sections.contains(s); }))
        return QStringLiteral("No changes: the radio already holds this document.");
    QStringList keys;
    for (ImageSection s : sections) keys << SectionKey(s);
    return QStringLiteral("No changes: the radio already holds these sections of the document (%1).")
        .arg(keys.join(QStringLiteral(", ")));
}

bool SameTransfer(const MemoryImage &a, const MemoryImage &b)
{
    return std::equal(a.bytes.begin(), a.bytes.begin() + kTransferEnd, b.bytes.begin());
}

} // namespace vl
