#include "document/ChannelEdits.h"

#include "document/ModFun.h"
#include "document/ModPubFun.h"
#include "document/ModRBPattern.h"
#include "document/ModShowFreFun.h"
#include "document/Places.h"
#include "document/RadioLimits.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <array>
#include <map>

namespace vl {

namespace {

int usedSlots(const RadioDocument &doc, int bank, int group)
{
    if (!ChannelTable::inRange(bank, 1, group)) return 0;
    return std::clamp<int>(doc.rec.ChannelCount(bank, group), 0, kSlots);
}

bool validPlace(int bank, int group) { return IsBank(bank) && group >= 1 && group <= GroupsInBank(bank); }

// The group's references, named as the group settings name them.
struct Reference {
    const char *name;
    I16 &(*of)(Setup &, int bank, int group);
};
const Reference kReferences[] = {
    {"Emergency 1", [](Setup &s, int b, int g) -> I16 & { return s.EmgChannel(b, g, 0); }},
    {"Emergency 2", [](Setup &s, int b, int g) -> I16 & { return s.EmgChannel(b, g, 1); }},
    {"Work channel", [](Setup &s, int b, int g) -> I16 & { return s.WorkChannel(b, g); }},
    {"Dual watch 1", [](Setup &s, int b, int g) -> I16 & { return s.DwChannel(b, g, 0); }},
    {"Dual watch 2", [](Setup &s, int b, int g) -> I16 & { return s.DwChannel(b, g, 1); }},
};

bool hasReferences(int bank, int group) { return decltype(Setup::WorkChannel)::inRange(bank, group); }

using ReferenceValues = std::array<int, std::size(kReferences)>;

ReferenceValues referencesOf(RadioDocument &doc, int bank, int group)
{
    ReferenceValues v{};
    if (hasReferences(bank, group))
        for (std::size_t i = 0; i < v.size(); ++i) v[i] = kReferences[i].of(doc.rec.Setup, bank, group);
    return v;
}

constexpr int kGone = -1; // a channel that no longer exists

// After channels of the group changed numbers (old -> new in `moved`, kGone
// for a deleted one): the references held `before` follow their channels,
// and those that then name no channel are fixed by the group's rule and
// listed (a reference that named none, 0, is only fixed).
void followReferences(RadioDocument &doc, int bank, int group, const ReferenceValues &before,
                      const std::map<int, int> &moved, ChannelEditOutcome &out)
{
    if (!hasReferences(bank, group)) return;
    Setup &s = doc.rec.Setup;
    ReferenceValues wanted = before;
    for (std::size_t i = 0; i < std::size(kReferences); ++i) {
        if (auto it = moved.find(before[i]); it != moved.end()) wanted[i] = it->second;
        kReferences[i].of(s, bank, group) = I16(wanted[i] == kGone ? 0 : wanted[i]);
    }
    FixGroupReferences(doc, bank, group);
    for (std::size_t i = 0; i < std::size(kReferences); ++i) {
        const int now = kReferences[i].of(s, bank, group);
        if (now != wanted[i] && before[i] != 0)
            out.references << QStringLiteral("%1 of %2: %3 -> %4")
                                  .arg(QLatin1String(kReferences[i].name), GroupPlace(bank, group))
                                  .arg(before[i])
                                  .arg(now);
    }
}

// Gives the channels new numbers (old -> new) and lets the references follow.
void renumber(RadioDocument &doc, int bank, int group, const ReferenceValues &before, const std::map<int, int> &moved,
              ChannelEditOutcome &out)
{
    const int count = usedSlots(doc, bank, group);
    for (int s = 1; s <= count; ++s) {
        ChannelRecord &c = doc.Channel(bank, s, group);
        if (auto it = moved.find(c.ChannelNo); it != moved.end() && it->second != kGone && it->first != it->second) {
            c.ChannelNo = I16(it->second);
            out.changed << it->second;
        }
    }
    std::sort(out.changed.begin(), out.changed.end());
    out.changed.erase(std::unique(out.changed.begin(), out.changed.end()), out.changed.end());
    followReferences(doc, bank, group, before, moved, out);
}

bool usesPublicSettings(ChannelChoice choice)
{
    switch (choice) {
    case ChannelChoice::HiCut:
    case ChannelChoice::NbAnl:
    case ChannelChoice::Echo:
    case ChannelChoice::Plus10k:
    case ChannelChoice::Roger:
    case ChannelChoice::Mode: return true;
    default: return false;
    }
}

void setOptional(int input, I16 &flag, I16 &value)
{
    int f = flag, v = value;
    SplitOptional(input, f, v);
    flag = I16(f);
    value = I16(v);
}

} // namespace

void ApplyChoiceTo(ChannelRecord &c, ChannelChoice choice, int value)
{
    switch (choice) {
    case ChannelChoice::Mode: c.ChannelMode = I16(value); break;
    case ChannelChoice::RxKind: ChooseChannelTone(c, true, ToneList::Kind, value); break;
    case ChannelChoice::RxQt: ChooseChannelTone(c, true, ToneList::Qt, value); break;
    case ChannelChoice::RxDqt: ChooseChannelTone(c, true, ToneList::Dqt, value); break;
    case ChannelChoice::TxKind: ChooseChannelTone(c, false, ToneList::Kind, value); break;
    case ChannelChoice::TxQt: ChooseChannelTone(c, false, ToneList::Qt, value); break;
    case ChannelChoice::TxDqt: ChooseChannelTone(c, false, ToneList::Dqt, value); break;
    case ChannelChoice::Shift: setOptional(value, c.ShiftOn, c.ShiftDirection); break;
    case ChannelChoice::Scan: c.ScanAdd = I16(value != 0); break;
    case ChannelChoice::Busy: c.BusyLock = I16(value != 0); break;
    case ChannelChoice::Roger: setOptional(value, c.RogerOn, c.RogerPattern); break;
    case ChannelChoice::HiCut: c.HiCut = I16(value != 0); break;
    case ChannelChoice::NbAnl: c.NbAnl = I16(value != 0); break;
    case ChannelChoice::Echo: c.Echo = I16(value != 0); break;
    case ChannelChoice::Plus10k: c.Plus10k = I16(value != 0); break;
    case ChannelChoice::Public: c.PublicChannel = I16(value != 0); break;
    }
}

namespace {

QString shownFrequency(const Text<8> &t)
{
    const QString text = CsvFrequencyText(t.str());
    double v = 0;
    return ParseNumber(text, v) && v == 0 ? QString() : text;
}

// The number of the next row from `n` on that holds no channel; 0 when none is left.
int nextFreeRow(const RadioDocument &doc, int bank, int group, int n, int &skipped)
{
    const int last = GroupCapacity(bank, group);
    for (; n >= 1 && n <= last; ++n) {
        if (doc.FindChannel(bank, group, n) == 0) return n;
        ++skipped;
    }
    return 0;
}

} // namespace

ChannelEditOutcome ApplyChannelChoice(RadioDocument &doc, int bank, int group, const QList<int> &numbers,
                                      ChannelChoice choice, int value)
{
    ChannelEditOutcome out;
    if (!validPlace(bank, group)) return out;
    QString refusedForAll;
    if (choice == ChannelChoice::Mode && !GroupChannelModeList(doc.rec.Setup, bank, group).contains(ChannelModeName(value)))
        refusedForAll = QStringLiteral("mode %1 is not enabled here").arg(ChannelModeName(value));
    if (choice == ChannelChoice::Roger && value != 0 && !IsValidPattern(doc.rec, value))
        refusedForAll = QStringLiteral("roger-beep pattern %1 is switched off").arg(value);
    for (int n : numbers) {
        const int s = doc.FindChannel(bank, group, n);
        if (s == 0) continue;
        ChannelRecord &c = doc.Channel(bank, s, group);
        QString why = refusedForAll;
        if (why.isEmpty() && usesPublicSettings(choice) && c.PublicChannel != 0)
            why = QStringLiteral("uses the public settings");
        if (!why.isEmpty()) {
            out.refused << ChannelPlace(bank, group, n) + QStringLiteral(": ") + why;
            continue;
        }
        const ChannelRecord before = c;
        ApplyChoiceTo(c, choice, value);
        if (!(c == before)) out.changed << n;
    }
    return out;
}

QList<ChannelRow> ChannelRowsOf(const RadioDocument &doc, int bank, int group, const QList<int> &numbers)
{
    QList<int> sorted = numbers;
    std::sort(sorted.begin(), sorted.end());
    QList<ChannelRow> rows;
    for (int n : sorted)
        if (const int s = doc.FindChannel(bank, group, n); s > 0) rows << ChannelRow{0, bank, group, doc.Channel(bank, s, group)};
    return rows;
}

namespace {

struct ToJson {
    QJsonObject o;
    void operator()(const char *name, const I16 &v) { o.insert(QLatin1String(name), int(v)); }
    template <int N> void operator()(const char *name, const Text<N> &t) { o.insert(QLatin1String(name), t.str()); }
};
struct FromJson {
    const QJsonObject &o;
    bool ok = true;
    void operator()(const char *name, I16 &v)
    {
        const QJsonValue j = o.value(QLatin1String(name));
        if (!j.isDouble() || j.toDouble() != double(int(j.toDouble())) || j.toInt() < -32768 || j.toInt() > 32767) ok = false;
        else v = I16(j.toInt());
    }
    template <int N> void operator()(const char *name, Text<N> &t)
    {
        const QJsonValue j = o.value(QLatin1String(name));
        if (!j.isString() || j.toString().size() > N) ok = false;
        else t.setRaw(j.toString().toLatin1().toStdString());
    }
};

} // namespace

QByteArray ChannelRecordsData(const QList<ChannelRow> &rows)
{
    QJsonArray list;
    for (const ChannelRow &r : rows) {
        ToJson v;
        ChannelRecord c = r.ch;
        c.describe(v);
        list << v.o;
    }
    return QJsonDocument(list).toJson(QJsonDocument::Compact);
}

bool ChannelRecordsFromData(const QByteArray &data, QList<ChannelRecord> &channels)
{
    channels.clear();
    const QJsonDocument json = QJsonDocument::fromJson(data);
    if (!json.isArray()) return false;
    for (const QJsonValue &item : json.array()) {
        if (!item.isObject()) return false;
        const QJsonObject o = item.toObject();
        FromJson v{o};
        ChannelRecord c;
        c.describe(v);
        if (!v.ok) return false;
        channels << c;
    }
    return true;
}

PasteOutcome PasteChannels(RadioDocument &doc, int bank, int group, int from, const QByteArray &records,
                           const QByteArray &text)
{
    PasteOutcome out;
    if (!validPlace(bank, group)) return out;
    // The program's own records go through the same checks as text: as the
    // rows they export to, with every field they carry beyond the columns kept.
    QList<ChannelRecord> own;
    QList<ChannelRow> ownRows;
    const bool haveOwn = !records.isEmpty() && ChannelRecordsFromData(records, own) && !own.isEmpty();
    if (haveOwn)
        for (const ChannelRecord &c : own) ownRows << ChannelRow{0, bank, group, c};
    const ChannelRowsRead read = ReadChannelRowsFor(doc, haveOwn ? ChannelRowsText(doc, ownRows) : text, bank, group);
    out.refused = read.errors;

    int row = from;
    bool groupChanged = false;
    int unplaced = 0;
    for (const ChannelRow &r : read.rows) {
        ChannelRecord c = r.ch;
        if (haveOwn && r.line >= 2 && r.line - 2 < own.size()) {
            // Fields no column carries come from the record as it was copied.
            const ChannelRecord &src = own[r.line - 2];
            c.SpareWord = src.SpareWord;
            if (TrimNul(c.TxFreq).trimmed().isEmpty()) c.TxFreq = src.TxFreq;
        }
        row = nextFreeRow(doc, bank, group, row, out.skipped);
        if (row == 0 || usedSlots(doc, bank, group) >= kSlots) {
            if (unplaced++ == 0)
                out.refused << QStringLiteral("line %1: no free row left in %2").arg(r.line).arg(GroupPlace(bank, group));
            continue;
        }
        const int slot = usedSlots(doc, bank, group) + 1;
        c.ChannelNo = I16(row);
        doc.Channel(bank, slot, group) = c;
        doc.rec.ChannelCount(bank, group) = I16(slot);
        out.changed << row;
        groupChanged = true;
        ++row;
    }
    if (unplaced > 1) out.refused << QStringLiteral("... and %1 more rows").arg(unplaced - 1);
    if (groupChanged) followReferences(doc, bank, group, referencesOf(doc, bank, group), {}, out);
    return out;
}

ChannelEditOutcome ClearChannels(RadioDocument &doc, int bank, int group, const QList<int> &numbers)
{
    ChannelEditOutcome out;
    if (!validPlace(bank, group)) return out;
    for (int n : numbers) {
        const int s = doc.FindChannel(bank, group, n);
        if (s == 0) continue;
        if (ClearChannel(doc, bank, group, s)) out.changed << n;
        else out.refused << ChannelPlace(bank, group, n) + QStringLiteral(": the last low channel (1..40) stays");
    }
    return out;
}

ChannelEditOutcome InsertChannelRow(RadioDocument &doc, int bank, int group, int number)
{
    ChannelEditOutcome out;
    const int last = validPlace(bank, group) ? GroupCapacity(bank, group) : 0;
    if (number < 1 || number > last) return out;
    if (doc.FindChannel(bank, group, last) > 0) {
        out.refused << ChannelPlace(bank, group, last) + QStringLiteral(": the last row holds a channel");
        return out;
    }
    std::map<int, int> moved;
    for (int n = number; n < last; ++n)
        if (doc.FindChannel(bank, group, n) > 0) moved[n] = n + 1;
    renumber(doc, bank, group, referencesOf(doc, bank, group), moved, out);
    return out;
}

ChannelEditOutcome DeleteChannelRow(RadioDocument &doc, int bank, int group, int number)
{
    ChannelEditOutcome out;
    const int last = validPlace(bank, group) ? GroupCapacity(bank, group) : 0;
    if (number < 1 || number > last) return out;
    const ReferenceValues before = referencesOf(doc, bank, group);
    std::map<int, int> moved;
    if (const int s = doc.FindChannel(bank, group, number); s > 0) {
        if (!ClearChannel(doc, bank, group, s)) {
            out.refused << ChannelPlace(bank, group, number) + QStringLiteral(": the last low channel (1..40) stays");
            return out;
        }
        out.changed << number;
        moved[number] = kGone;
    }
    for (int n = number + 1; n <= last; ++n)
        if (doc.FindChannel(bank, group, n) > 0) moved[n] = n - 1;
    renumber(doc, bank, group, before, moved, out);
    return out;
}

ChannelEditOutcome MoveChannelRow(RadioDocument &doc, int bank, int group, int number, int delta)
{
    ChannelEditOutcome out;
    const int last = validPlace(bank, group) ? GroupCapacity(bank, group) : 0;
    const int other = number + delta;
    if ((delta != 1 && delta != -1) || number < 1 || number > last || other < 1 || other > last) return out;
    std::map<int, int> moved;
    if (doc.FindChannel(bank, group, number) > 0) moved[number] = other;
    if (doc.FindChannel(bank, group, other) > 0) moved[other] = number;
    renumber(doc, bank, group, referencesOf(doc, bank, group), moved, out);
    return out;
}

ChannelEditOutcome SortGroupByFrequency(RadioDocument &doc, int bank, int group)
{
    ChannelEditOutcome out;
    const int count = validPlace(bank, group) ? usedSlots(doc, bank, group) : 0;
    struct Entry {
        int number;
        double mhz;
    };
    QList<Entry> entries;
    QList<int> numbers;
    for (int s = 1; s <= count; ++s) {
        const ChannelRecord &c = doc.Channel(bank, s, group);
        double v = 0;
        // A channel without a readable frequency sorts last.
        if (!ParseNumber(shownFrequency(c.RxFreq), v)) v = 1e9;
        entries << Entry{c.ChannelNo, v};
        numbers << c.ChannelNo;
    }
    std::stable_sort(entries.begin(), entries.end(), [](const Entry &a, const Entry &b) {
        return a.mhz != b.mhz ? a.mhz < b.mhz : a.number < b.number;
    });
    std::sort(numbers.begin(), numbers.end());
    std::map<int, int> moved;
    for (int i = 0; i < entries.size(); ++i) moved[entries[i].number] = numbers[i];
    renumber(doc, bank, group, referencesOf(doc, bank, group), moved, out);
    return out;
}

ChannelEditOutcome CopyGroup(RadioDocument &doc, int fromBank, int fromGroup, int toBank, int toGroup)
{
    ChannelEditOutcome out;
    if (!validPlace(fromBank, fromGroup) || !validPlace(toBank, toGroup)) return out;
    if (fromBank == toBank && fromGroup == toGroup) return out;
    QList<int> numbers;
    const int count = usedSlots(doc, fromBank, fromGroup);
    for (int s = 1; s <= count; ++s) numbers << doc.Channel(fromBank, s, fromGroup).ChannelNo;
    const QList<ChannelRow> rows = ChannelRowsOf(doc, fromBank, fromGroup, numbers);
    const ChannelRowsRead read = ReadChannelRowsFor(doc, ChannelRowsText(doc, rows), toBank, toGroup);
    for (const QString &e : read.errors) {
        // "line N" of the text is the N-1th copied channel.
        const int line = e.section(QLatin1Char(' '), 1, 1).remove(QLatin1Char(',')).toInt();
        const int n = line >= 2 && line - 2 < rows.size() ? rows[line - 2].ch.ChannelNo : 0;
        out.refused << ChannelPlace(fromBank, fromGroup, n) + QStringLiteral(": ") + e.section(QStringLiteral(": "), 1, -1);
    }
    QList<ChannelRow> placed;
    for (ChannelRow r : read.rows) {
        const ChannelRecord &src = rows[r.line - 2].ch;
        if (!ChannelNumberFits(toBank, toGroup, src.ChannelNo)) {
            out.refused << ChannelPlace(fromBank, fromGroup, src.ChannelNo)
                    + QStringLiteral(": %1 has no row %2").arg(GroupPlace(toBank, toGroup)).arg(src.ChannelNo);
            continue;
        }
        r.ch.ChannelNo = src.ChannelNo;
        r.ch.SpareWord = src.SpareWord;
        if (TrimNul(r.ch.TxFreq).trimmed().isEmpty()) r.ch.TxFreq = src.TxFreq;
        placed << r;
        out.changed << src.ChannelNo;
    }
    // A group emptied by the copy would lose its low channel: nothing is changed then.
    if (placed.isEmpty()) {
        out.changed.clear();
        if (out.refused.isEmpty()) out.refused << GroupPlace(fromBank, fromGroup) + QStringLiteral(": no channel to copy");
        return out;
    }
    // The low channel (1..40) the deletion rule keeps is not taken away by a copy either.
    const bool low = std::any_of(placed.begin(), placed.end(), [](const ChannelRow &r) { return r.ch.ChannelNo <= kLowChannelMax; });
    if (!low && CountLowChannels(doc, toBank, toGroup) > 0) {
        out.changed.clear();
        out.refused << GroupPlace(toBank, toGroup) + QStringLiteral(": would be left without a channel 1..40; nothing copied");
        return out;
    }
    for (int k = 0; k < placed.size(); ++k) doc.Channel(toBank, k + 1, toGroup) = placed[k].ch;
    doc.rec.ChannelCount(toBank, toGroup) = I16(placed.size());
    // The source's references come along where the target has them.
    const ReferenceValues source = referencesOf(doc, fromBank, fromGroup);
    followReferences(doc, toBank, toGroup, hasReferences(fromBank, fromGroup) ? source : referencesOf(doc, toBank, toGroup), {},
                     out);
    return out;
}

std::optional<ChannelPlaceRef> FindFrequency(const RadioDocument &doc, const QString &text, const ChannelPlaceRef &after)
{
    const QString needle = text.trimmed();
    if (needle.isEmpty()) return std::nullopt;
    // Every channel in search order, then the first after `after`, wrapping round.
    QList<ChannelPlaceRef> hits;
    for (int bank = 0; bank < kBanks; ++bank)
        for (int group = 1; group <= GroupsInBank(bank); ++group) {
            QList<int> numbers;
            const int count = usedSlots(doc, bank, group);
            for (int s = 1; s <= count; ++s) {
                const ChannelRecord &c = doc.Channel(bank, s, group);
                if (!ChannelNumberFits(bank, group, c.ChannelNo)) continue;
                if (shownFrequency(c.RxFreq).contains(needle) || shownFrequency(c.TxFreq).contains(needle)) numbers << c.ChannelNo;
            }
            std::sort(numbers.begin(), numbers.end());
            for (int n : numbers) hits << ChannelPlaceRef{bank, group, n};
        }
    if (hits.isEmpty()) return std::nullopt;
    auto key = [](const ChannelPlaceRef &p) { return std::tuple(p.bank, p.group, p.number); };
    for (const ChannelPlaceRef &p : hits)
        if (key(p) > key(after)) return p;
    return hits.front();
}

} // namespace vl
