#include "document/DocumentHistory.h"

#include "document/ModFun.h"
#include "document/Places.h"
#include "document/ModShowFreFun.h"

#include <QtEndian>
#include <algorithm>
#include <array>
#include <cstring>

namespace vl {

namespace {

// ---- where a byte of the document lives --------------------------------------
// Address space of the history: the record's bytes, then every channel slot
// (bank, group, slot order), 64 bytes each.

constexpr int kRecBytes = kDocumentRecordSize;
constexpr int kSlotCount = kBanks * kGroups * kSlots;
constexpr quint32 kAddressEnd = quint32(kRecBytes + kSlotCount * kChannelRecordSize);
constexpr int kRunHeader = 6;      // u32 address, u16 length
constexpr int kJoinGap = kRunHeader; // equal bytes between two runs cost less than a second header
constexpr int kCompressAbove = 512;

int slotIndex(int bank, int slot, int group) { return (bank * kGroups + (group - 1)) * kSlots + (slot - 1); }
void slotOf(int k, int &bank, int &slot, int &group)
{
    bank = k / (kGroups * kSlots);
    const int rest = k % (kGroups * kSlots);
    group = rest / kSlots + 1;
    slot = rest % kSlots + 1;
}
quint32 slotAddress(int k) { return quint32(kRecBytes + k * kChannelRecordSize); }

// Appends the runs of bytes that differ between a and b (len bytes at address).
void appendRuns(QByteArray &out, quint32 address, const char *a, const char *b, int len)
{
    int i = 0;
    while (i < len) {
        if (a[i] == b[i]) {
            ++i;
            continue;
        }
        int end = i + 1; // one past the last differing byte of this run
        for (int j = end; j < len && j - end <= kJoinGap; ++j)
            if (a[j] != b[j]) end = j + 1;
        const int n = end - i;
        char head[kRunHeader];
        qToLittleEndian<quint32>(address + quint32(i), head);
        qToLittleEndian<quint16>(quint16(n), head + 4);
        out.append(head, kRunHeader);
        out.append(a + i, n);
        out.append(b + i, n);
        i = end;
    }
}

struct Run {
    quint32 address;
    int length;
    const char *before;
    const char *after;
};

// The runs of a packed step; stops at the first run that does not fit (never written so).
std::vector<Run> decodeRuns(const QByteArray &runs)
{
    std::vector<Run> out;
    const char *p = runs.constData();
    qsizetype left = runs.size();
    while (left >= kRunHeader) {
        const quint32 address = qFromLittleEndian<quint32>(p);
        const int n = qFromLittleEndian<quint16>(p + 4);
        if (n == 0 || left < kRunHeader + 2 * qsizetype(n) || address + quint32(n) > kAddressEnd) break;
        out.push_back({address, n, p + kRunHeader, p + kRunHeader + n});
        p += kRunHeader + 2 * n;
        left -= kRunHeader + 2 * qsizetype(n);
    }
    return out;
}

// ---- the fields behind the bytes ---------------------------------------------

struct Level {
    const char *name = "";
    std::array<int, 4> index{};
    int rank = 0; // how many of index are set (0: not an array element)
};

enum class Kind { Int, Byte, Real, Text };

struct Leaf {
    int offset;
    int size;
    Kind kind;
    std::vector<Level> path; // outermost first
};

// Lists every field of a record with its offset, walking the same
// description the binary reader and writer walk.
struct LeafCollector {
    std::vector<Leaf> leaves;
    std::vector<Level> path;
    int offset = 0;
    Level element;
    bool inElement = false;

    Level level(const char *name)
    {
        Level l = inElement ? element : Level{};
        l.name = name;
        inElement = false;
        return l;
    }
    void leaf(const char *name, int size, Kind kind)
    {
        path.push_back(level(name));
        leaves.push_back({offset, size, kind, path});
        path.pop_back();
        offset += size;
    }
    void operator()(const char *n, std::int16_t &) { leaf(n, 2, Kind::Int); }
    void operator()(const char *n, std::int32_t &) { leaf(n, 4, Kind::Int); }
    void operator()(const char *n, std::uint8_t &) { leaf(n, 1, Kind::Byte); }
    void operator()(const char *n, double &) { leaf(n, 8, Kind::Real); }
    template <int N> void operator()(const char *n, Text<N> &) { leaf(n, N, Kind::Text); }
    template <class T, class... D> void operator()(const char *name, Array<T, D...> &a)
    {
        using A = Array<T, D...>;
        static_assert(A::rank <= 4);
        for (int i = 0; i < A::count; ++i) {
            Level l;
            l.rank = A::rank;
            int rest = i;
            for (int d = 0; d < A::rank; ++d) {
                l.index[std::size_t(d)] = A::lo[std::size_t(d)] + rest % A::extent[std::size_t(d)];
                rest /= A::extent[std::size_t(d)];
            }
            element = l;
            inElement = true;
            (*this)(name, a.v[std::size_t(i)]);
        }
    }
    template <class T> requires requires(T &t, LeafCollector &c) { t.describe(c); }
    void operator()(const char *name, T &rec)
    {
        path.push_back(level(name));
        rec.describe(*this);
        path.pop_back();
    }
};

template <class R>
const std::vector<Leaf> &leavesOf()
{
    static const std::vector<Leaf> leaves = [] {
        R r{};
        LeafCollector c;
        r.describe(c);
        return c.leaves;
    }();
    return leaves;
}

bool named(const Level &l, const char *name) { return std::strcmp(l.name, name) == 0; }

// The bytes of the window position: which bank, group and channel the channel
// window shows. Moving around is no edit of its own.
bool isPositionField(const Leaf &f)
{
    const Level &top = f.path.front();
    return named(top, "ActiveBank") || named(top, "CurrentGroup") || named(top, "SelectedChannel");
}

// The position fields lie together; every step holds their bytes before and
// after, so that undo and redo show the user where the step was made.
struct Span {
    int begin = 0, end = 0;
};
const Span &positionSpan()
{
    static const Span span = [] {
        Span sp{kRecBytes, 0};
        for (const Leaf &f : leavesOf<DocumentRecord>())
            if (isPositionField(f)) {
                sp.begin = std::min(sp.begin, f.offset);
                sp.end = std::max(sp.end, f.offset + f.size);
            }
        return sp;
    }();
    return span;
}

// The record's runs: the position span always, other bytes where they differ.
void appendRecordRuns(QByteArray &out, const QByteArray &a, const QByteArray &b)
{
    const Span &p = positionSpan();
    appendRuns(out, 0, a.constData(), b.constData(), p.begin);
    char head[kRunHeader];
    qToLittleEndian<quint32>(quint32(p.begin), head);
    qToLittleEndian<quint16>(quint16(p.end - p.begin), head + 4);
    out.append(head, kRunHeader);
    out.append(a.constData() + p.begin, p.end - p.begin);
    out.append(b.constData() + p.begin, p.end - p.begin);
    appendRuns(out, quint32(p.end), a.constData() + p.end, b.constData() + p.end, kRecBytes - p.end);
}

bool sameOutsidePosition(const QByteArray &a, const QByteArray &b)
{
    const Span &p = positionSpan();
    return std::memcmp(a.constData(), b.constData(), std::size_t(p.begin)) == 0
        && std::memcmp(a.constData() + p.end, b.constData() + p.end, std::size_t(kRecBytes - p.end)) == 0;
}

// ---- words -----------------------------------------------------------------------

// "MicGain" -> "Mic Gain", "ModeFM" -> "Mode FM".
QString words(const QString &name)
{
    QString out;
    for (int i = 0; i < name.size(); ++i) {
        const QChar c = name[i];
        if (i > 0 && c.isUpper() && (name[i - 1].isLower() || name[i - 1].isDigit())) out += QLatin1Char(' ');
        out += c;
    }
    return out;
}

QString frequencyText(const QString &stored)
{
    const QString s = TrimNul(stored);
    if (s.isEmpty() || s == QLatin1String("FFFFFFFF")) return QStringLiteral("empty");
    double v;
    if (IsNumericText(s) && ParseNumber(s.left(2) + QLatin1Char('.') + s.mid(2), v)) return FourDecimals(v);
    return s;
}

QString valueText(const Leaf &f, const char *bytes)
{
    const char *p = bytes + f.offset;
    switch (f.kind) {
    case Kind::Int:
        return QString::number(f.size == 2 ? qint64(qFromLittleEndian<qint16>(p)) : qint64(qFromLittleEndian<qint32>(p)));
    case Kind::Byte: return QString::number(quint8(*p));
    case Kind::Real: {
        double v;
        std::memcpy(&v, p, sizeof v); // the file order is little-endian, as is every platform built for
        return FourDecimals(v);
    }
    case Kind::Text: return QLatin1Char('"') + TrimNul(QString::fromLatin1(p, f.size)) + QLatin1Char('"');
    }
    return {};
}

// The field's own name, without the name of the structure it is in ("ToneFreq" in "Tone": "Freq").
QString fieldWords(const Leaf &f)
{
    QString name = QLatin1String(f.path.back().name);
    if (f.path.size() >= 2) {
        const QString outer = QLatin1String(f.path[f.path.size() - 2].name);
        if (name.size() > outer.size() && name.startsWith(outer)) name = name.mid(outer.size());
    }
    return words(name);
}

QString indexText(const Level &l, int from)
{
    QStringList parts;
    for (int d = from; d < l.rank; ++d) parts << QString::number(l.index[std::size_t(d)]);
    return parts.join(QLatin1Char(','));
}

struct Entry {
    int rank; // 0 first: what the user chose; 1 channels; 2 references that follow from them
    QString text;
};

// One changed field of the record, or nothing for fields other entries tell.
void describeRecordField(const Leaf &f, const char *after, std::vector<Entry> &out)
{
    const Level &top = f.path.front();
    if (isPositionField(f) || named(top, "ChannelCount")) return;
    const QString value = valueText(f, after);
    if (named(top, "RogerBeep")) {
        QString text = QStringLiteral("Roger beep %1: ").arg(top.index[0]);
        if (f.path.size() == 3) text += words(QLatin1String(f.path[1].name)) + QLatin1Char(' ') + indexText(f.path[1], 0) + QLatin1Char(' ');
        out.push_back({0, text + fieldWords(f) + QLatin1Char(' ') + value});
        return;
    }
    if (named(top, "BroadcastChannel")) {
        QString text = QStringLiteral("Weather channel %1: ").arg(top.index[0]);
        if (!named(f.path.back(), "Frequency")) text += fieldWords(f) + QLatin1Char(' ');
        out.push_back({0, text + value});
        return;
    }
    const Level &field = f.path.back();
    if (named(top, "Setup") && field.rank >= 2) {
        // Per-group settings, indexed (bank, group[, k]).
        const bool reference = !(named(field, "GroupValid") || named(field, "GroupName"));
        QString text = QStringLiteral("Group ") + GroupPlace(field.index[0], field.index[1]) + QStringLiteral(": ") +
                       words(QLatin1String(field.name));
        if (field.rank > 2) text += QLatin1Char(' ') + indexText(field, 2);
        out.push_back({reference ? 2 : 0, text + QLatin1Char(' ') + value});
        return;
    }
    // Values a choice re-chooses: the public mode after a mode is disabled, the work group after a group.
    const bool follows = named(field, "PublicMode") || named(field, "WorkGroupHF") || named(field, "WorkGroupHAM");
    QString text = named(top, "RadioInfo")                  ? QStringLiteral("Radio info: ")
                   : QLatin1String(field.name).startsWith(QLatin1String("Wx")) ? QStringLiteral("Weather: ")
                                                                                : QStringLiteral("Option: ");
    text += words(QLatin1String(field.name));
    if (field.rank > 0) text += QLatin1Char(' ') + indexText(field, 0);
    out.push_back({follows ? 2 : 0, text + QLatin1Char(' ') + value});
}

// The channels of one group, by number: slot of each number (the first when a number repeats).
std::vector<std::pair<int, int>> numbered(const DocumentRecord &rec, const ChannelTable &t, int bank, int group)
{
    std::vector<std::pair<int, int>> out;
    const int count = std::clamp<int>(rec.ChannelCount(bank, group), 0, kSlots);
    for (int s = 1; s <= count; ++s) {
        const int n = t.at(bank, s, group).ChannelNo;
        if (std::none_of(out.begin(), out.end(), [n](const auto &e) { return e.first == n; })) out.push_back({n, s});
    }
    std::sort(out.begin(), out.end());
    return out;
}

QString channelChange(const ChannelRecord &before, const ChannelRecord &after)
{
    const QByteArray a = toBytes(before), b = toBytes(after);
    for (const Leaf &f : leavesOf<ChannelRecord>()) {
        if (std::memcmp(a.constData() + f.offset, b.constData() + f.offset, std::size_t(f.size)) == 0) continue;
        const Level &field = f.path.back();
        if (named(field, "RxFreqCopy")) continue; // follows RxFreq
        if (named(field, "RxFreq")) return frequencyText(after.RxFreq.str());
        if (named(field, "TxFreq")) return QStringLiteral("Tx ") + frequencyText(after.TxFreq.str());
        return words(QLatin1String(field.name)) + QLatin1Char(' ') + valueText(f, b.constData());
    }
    return {};
}

void describeGroup(const DocumentRecord &beforeRec, const ChannelTable &beforeChannels, const DocumentRecord &afterRec,
                   const ChannelTable &afterChannels, int bank, int group, std::vector<Entry> &out)
{
    const auto before = numbered(beforeRec, beforeChannels, bank, group);
    const auto after = numbered(afterRec, afterChannels, bank, group);
    auto slotOfNumber = [](const auto &list, int n) {
        const auto it = std::find_if(list.begin(), list.end(), [n](const auto &e) { return e.first == n; });
        return it == list.end() ? 0 : it->second;
    };
    std::vector<int> numbers;
    for (const auto &e : before) numbers.push_back(e.first);
    for (const auto &e : after) numbers.push_back(e.first);
    std::sort(numbers.begin(), numbers.end());
    numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
    for (int n : numbers) {
        const int was = slotOfNumber(before, n), is = slotOfNumber(after, n);
        QString change;
        if (!was) change = frequencyText(afterChannels.at(bank, is, group).RxFreq.str());
        else if (!is) change = QStringLiteral("deleted");
        else change = channelChange(beforeChannels.at(bank, was, group), afterChannels.at(bank, is, group));
        if (!change.isEmpty()) out.push_back({1, ChannelPlace(bank, group, n) + QStringLiteral(": ") + change});
    }
}

} // namespace

QString DescribeChange(const DocumentRecord &beforeRec, const ChannelTable &beforeChannels,
                       const DocumentRecord &afterRec, const ChannelTable &afterChannels)
{
    std::vector<Entry> entries;
    const QByteArray a = toBytes(beforeRec), b = toBytes(afterRec);
    if (a != b)
        for (const Leaf &f : leavesOf<DocumentRecord>())
            if (std::memcmp(a.constData() + f.offset, b.constData() + f.offset, std::size_t(f.size)) != 0)
                describeRecordField(f, b.constData(), entries);
    for (int bank = 0; bank < kBanks; ++bank)
        for (int group = 1; group <= kGroups; ++group) {
            bool changed = beforeRec.ChannelCount(bank, group) != afterRec.ChannelCount(bank, group);
            for (int s = 1; s <= kSlots && !changed; ++s)
                changed = !(beforeChannels.at(bank, s, group) == afterChannels.at(bank, s, group));
            if (changed) describeGroup(beforeRec, beforeChannels, afterRec, afterChannels, bank, group, entries);
        }
    if (entries.empty()) return {};
    std::stable_sort(entries.begin(), entries.end(), [](const Entry &x, const Entry &y) { return x.rank < y.rank; });
    QString text = entries.front().text;
    if (entries.size() > 1) text += QStringLiteral(" (+%1 more)").arg(entries.size() - 1);
    return text;
}

// ---- the history ---------------------------------------------------------------

DocumentHistory::DocumentHistory(RadioDocument &doc) : doc_(doc) { reset(); }

void DocumentHistory::reset()
{
    steps_.clear();
    index_ = 0;
    absorb();
}

void DocumentHistory::absorb()
{
    baseRec_ = toBytes(doc_.rec);
    baseChannels_ = doc_.channels;
}

QByteArray DocumentHistory::runsOf(const Step &s) const { return s.compressed ? qUncompress(s.runs) : s.runs; }

void DocumentHistory::setRuns(Step &s, QByteArray runs) const
{
    s.compressed = false;
    if (runs.size() > kCompressAbove) {
        QByteArray packed = qCompress(runs, 6);
        if (packed.size() < runs.size()) {
            runs = std::move(packed);
            s.compressed = true;
        }
    }
    runs.squeeze();
    s.runs = std::move(runs);
}

DocumentHistory::Capture DocumentHistory::capture(const QString &name)
{
    const QByteArray rec = toBytes(doc_.rec);
    QByteArray channelRuns;
    for (int bank = 0; bank < kBanks; ++bank)
        for (int group = 1; group <= kGroups; ++group)
            for (int slot = 1; slot <= kSlots; ++slot) {
                const ChannelRecord &was = baseChannels_.at(bank, slot, group);
                const ChannelRecord &is = doc_.channels.at(bank, slot, group);
                if (was == is) continue;
                const QByteArray a = toBytes(was), b = toBytes(is);
                appendRuns(channelRuns, slotAddress(slotIndex(bank, slot, group)), a.constData(), b.constData(),
                           kChannelRecordSize);
            }
    if (channelRuns.isEmpty() && rec == baseRec_) return Capture::None;

    if (channelRuns.isEmpty() && name.isEmpty() && sameOutsidePosition(baseRec_, rec)) {
        // Moving around: the step below ends where the user now is. Before
        // the first step the move stays pending and joins the first step.
        if (index_ > 0) {
            Step &s = steps_[std::size_t(index_ - 1)];
            QByteArray runs = runsOf(s);
            const Span &p = positionSpan();
            qsizetype at = -1;
            for (const Run &r : decodeRuns(runs))
                if (r.address == quint32(p.begin) && r.length == p.end - p.begin) at = r.after - runs.constData();
            if (at >= 0) {
                std::memcpy(runs.data() + at, rec.constData() + p.begin, std::size_t(p.end - p.begin));
                setRuns(s, std::move(runs));
            }
            baseRec_ = rec;
        }
        return Capture::Position;
    }

    QByteArray runs;
    appendRecordRuns(runs, baseRec_, rec);
    runs += channelRuns;
    DocumentRecord beforeRec;
    fromBytes(baseRec_, beforeRec);
    Step s;
    s.text = name.isEmpty() ? DescribeChange(beforeRec, baseChannels_, doc_.rec, doc_.channels) : name;
    if (s.text.isEmpty()) s.text = QStringLiteral("Channel data");
    setRuns(s, std::move(runs));
    steps_.resize(std::size_t(index_));
    steps_.push_back(std::move(s));
    index_ = int(steps_.size());
    baseRec_ = rec;
    baseChannels_ = doc_.channels;
    dropOldSteps();
    return Capture::Step;
}

void DocumentHistory::apply(const Step &s, bool after)
{
    const QByteArray runs = runsOf(s);
    bool recTouched = false;
    for (const Run &r : decodeRuns(runs)) {
        const char *bytes = after ? r.after : r.before;
        if (r.address < quint32(kRecBytes)) {
            if (r.address + quint32(r.length) > quint32(kRecBytes)) continue;
            std::memcpy(baseRec_.data() + r.address, bytes, std::size_t(r.length));
            recTouched = true;
            continue;
        }
        const quint32 offset = r.address - quint32(kRecBytes);
        const int k = int(offset / kChannelRecordSize);
        const int within = int(offset % kChannelRecordSize);
        if (within + r.length > kChannelRecordSize) continue;
        int bank, slot, group;
        slotOf(k, bank, slot, group);
        QByteArray record = toBytes(baseChannels_.at(bank, slot, group));
        std::memcpy(record.data() + within, bytes, std::size_t(r.length));
        fromBytes(record, baseChannels_.at(bank, slot, group));
        doc_.channels.at(bank, slot, group) = baseChannels_.at(bank, slot, group);
    }
    if (recTouched) fromBytes(baseRec_, doc_.rec);
}

bool DocumentHistory::undo()
{
    capture();
    if (!canUndo()) return false;
    --index_;
    apply(steps_[std::size_t(index_)], false);
    return true;
}

bool DocumentHistory::redo()
{
    capture();
    if (!canRedo()) return false;
    apply(steps_[std::size_t(index_)], true);
    ++index_;
    return true;
}

namespace {
std::size_t heldBy(const QString &text, const QByteArray &runs)
{
    return std::size_t(runs.capacity()) + std::size_t(text.capacity()) * sizeof(QChar);
}
} // namespace

std::size_t DocumentHistory::memoryBytes() const
{
    std::size_t n = 0;
    for (const Step &s : steps_) n += sizeof(Step) + heldBy(s.text, s.runs);
    return n;
}

void DocumentHistory::setMemoryLimit(std::size_t bytes)
{
    limit_ = bytes;
    dropOldSteps();
}

void DocumentHistory::dropOldSteps()
{
    // The step just done always stays, whatever its size.
    int drop = 0;
    std::size_t held = memoryBytes();
    while (held > limit_ && drop < index_ - 1) {
        const Step &s = steps_[std::size_t(drop)];
        held -= sizeof(Step) + heldBy(s.text, s.runs);
        ++drop;
    }
    if (drop == 0) return;
    steps_.erase(steps_.begin(), steps_.begin() + drop);
    index_ -= drop;
}

} // namespace vl
