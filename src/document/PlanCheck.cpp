#include "document/PlanCheck.h"

#include "document/ModOptRows.h"
#include "document/ModPubFun.h"
#include "document/RadioDocument.h"

#include <QHash>
#include <QMap>
#include <QSet>
#include <algorithm>
#include <tuple>

namespace vl {

namespace {

// What the checker needs to know of the radio, in one place: which groups
// hold channels, how many slots a group may use, how a channel's mode, tones
// and transmit frequency are read.
struct RadioChannel {
    int bank, group, slot, number;
    qint64 rxHz, txHz;
    int mode; // ModeIndex
    bool shiftOn;
    bool tone;
    int rxToneKey, txToneKey; // kind and code, 0 with tones off: a talk-around differs from its repeater here
    int txOffset;             // the options' Tx Offset (100 Hz units) the shift used
};

unsigned planModeOf(int mode)
{
    switch (mode) {
    case ModeFMIndex: return PlanFM;
    case ModeAMIndex: return PlanAM;
    case ModeUSBIndex: return PlanUSB;
    case ModeLSBIndex: return PlanLSB;
    default: return 0; // PA sends nothing over the air
    }
}

qint64 txOffsetHz(const DocumentRecord &rec)
{
    // The option window keeps 1..50000 (100 Hz units); a file may hold anything.
    return rec.TxOffset > 0 ? qint64(rec.TxOffset) * 100 : 0;
}

QList<RadioChannel> radioChannels(const DocumentRecord &rec, const ChannelTable &table)
{
    QList<RadioChannel> out;
    const qint64 offset = txOffsetHz(rec);
    for (int bank = 0; bank < kBanks; ++bank) {
        for (int group = 1; group <= GroupsInBank(bank); ++group) {
            if (group == VfoGroup(bank)) continue; // a tuning entry, not a channel
            const int count = std::clamp(int(rec.ChannelCount(bank, group)), 0, std::min(kSlots, GroupCapacity(bank, group)));
            for (int slot = 1; slot <= count; ++slot) {
                const ChannelRecord &c = table.at(bank, slot, group);
                const qint64 rx = StoredFrequencyHz(c.RxFreq.str());
                if (rx < 0) continue;
                const bool shift = c.ShiftOn != 0;
                const qint64 tx = shift ? rx + (c.ShiftDirection == 2 ? -offset : offset) : rx;
                const bool tone = c.ToneOn != 0 && (c.RxTone > 0 || c.TxTone > 0);
                const int rxKey = tone ? (int(c.RxToneKind) << 16 | int(c.RxTone)) : 0;
                const int txKey = tone ? (int(c.TxToneKind) << 16 | int(c.TxTone)) : 0;
                out << RadioChannel{bank,  group, slot,  c.ChannelNo, rx, tx, ChannelMode(c.ChannelMode), shift, tone,
                                    rxKey, txKey, int(rec.TxOffset)};
            }
        }
    }
    return out;
}

QString mhz(qint64 hz) { return QString::number(double(hz) / 1e6, 'f', 4); }

// Where the channel sends, naming the option that moves it there.
QString txText(const RadioChannel &c)
{
    if (c.txHz == c.rxHz) return mhz(c.txHz) + QStringLiteral(" MHz");
    return QStringLiteral("%1 MHz (%2 MHz %3 the Tx Offset of %4 MHz in the options)")
        .arg(mhz(c.txHz), mhz(c.rxHz), c.txHz < c.rxHz ? QStringLiteral("minus") : QStringLiteral("plus"),
             TxOffsetText(c.txOffset));
}

bool isBandPlan(const ChannelPlan &p) { return p.kind == QLatin1String("band"); }

QString sourceText(const ChannelPlan &p, const PlanSegment *s)
{
    return s && !s->source.isEmpty() ? p.citation + QStringLiteral(" (") + s->source + QLatin1Char(')') : p.citation;
}

PlanFinding finding(const RadioChannel &c, PlanFinding::Severity sev, PlanFinding::Rule rule, const QString &message,
                    const ChannelPlan *plan = nullptr, const PlanSegment *seg = nullptr)
{
    PlanFinding f;
    f.severity = sev;
    f.rule = rule;
    f.bank = c.bank;
    f.group = c.group;
    f.slot = c.slot;
    f.channel = c.number;
    f.rxHz = c.rxHz;
    f.txHz = c.txHz;
    f.message = message;
    if (plan) {
        f.plan = plan->name;
        f.source = sourceText(*plan, seg);
    }
    if (seg) f.segment = seg->label;
    return f;
}

void checkTransmit(const RadioChannel &c, const QList<const ChannelPlan *> &plans, QList<PlanFinding> &out)
{
    const unsigned mode = planModeOf(c.mode);
    if (!mode) return;
    QStringList names;
    bool governed = false;
    for (const ChannelPlan *p : plans) {
        names << p->name;
        if (!p->governs(c.txHz)) continue;
        governed = true;
        const PlanSegment *s = p->segmentAt(c.txHz);
        if (!s) {
            out << finding(c, PlanFinding::Warning, PlanFinding::OutsideRule,
                           p->kind == QLatin1String("channels")
                               ? QStringLiteral("%1 is not a channel of %2.").arg(txText(c), p->name)
                               : QStringLiteral("%1 lies on no segment of %2.").arg(txText(c), p->name),
                           p);
        } else if (!s->transmit) {
            // A band plan recommends; a licence or a channel list permits.
            out << finding(c, PlanFinding::Warning, PlanFinding::TransmitRule,
                           isBandPlan(*p) ? QStringLiteral("Transmitting on %1 is not used by the band plan %2.").arg(txText(c), p->name)
                                          : QStringLiteral("Transmitting on %1 is not permitted under %2.").arg(txText(c), p->name),
                           p, s);
        } else if (!(s->modes & mode)) {
            out << finding(c, PlanFinding::Warning, PlanFinding::ModeRule,
                           (isBandPlan(*p) ? QStringLiteral("%1 on %2 is not used by the band plan %3 (%4 only).")
                                           : QStringLiteral("%1 on %2 is not permitted under %3 (%4 only)."))
                               .arg(ModeName(c.mode), txText(c), p->name, PlanModesText(s->modes)),
                           p, s);
        } else if (s->adviceModes & mode) {
            out << finding(c, PlanFinding::Information, PlanFinding::NoteRule,
                           QStringLiteral("%1 on %2 under %3: %4.").arg(ModeName(c.mode), txText(c), p->name, s->advice), p, s);
        }
    }
    if (!governed && !plans.isEmpty())
        out << finding(c, PlanFinding::Warning, PlanFinding::OutsideRule,
                       QStringLiteral("%1 lies outside every chosen plan (%2).").arg(txText(c), names.join(QStringLiteral(", "))));
}

void checkReceive(const RadioChannel &c, const QList<const ChannelPlan *> &plans, QList<PlanFinding> &out)
{
    if (!planModeOf(c.mode)) return;
    for (const ChannelPlan *p : plans) {
        if (!p->governs(c.rxHz)) continue;
        const PlanSegment *s = p->segmentAt(c.rxHz);
        if (!s) continue;
        if (s->repeaterOffsetHz != 0 && c.mode == ModeFMIndex) {
            const qint64 input = c.rxHz + s->repeaterOffsetHz;
            if (!c.shiftOn)
                out << finding(c, PlanFinding::Warning, PlanFinding::RepeaterRule,
                               QStringLiteral("%1 MHz is a repeater output: without shift the radio transmits on it; "
                                              "the input is %2 MHz.")
                                   .arg(mhz(c.rxHz), mhz(input)),
                               p, s);
            else if (c.txHz != input)
                out << finding(c, PlanFinding::Warning, PlanFinding::RepeaterRule,
                               QStringLiteral("The shift sends on %1; the input of the repeater output %2 MHz is %3 MHz.")
                                   .arg(txText(c), mhz(c.rxHz), mhz(input)),
                               p, s);
        }
        if (c.tone && s->tones == 0)
            out << finding(c, PlanFinding::Information, PlanFinding::ToneRule,
                           QStringLiteral("%1 uses no CTCSS/DCS tone on %2 MHz.").arg(p->name, mhz(c.rxHz)), p, s);
    }
}

} // namespace

QString PlanFinding::place() const
{
    const QString number = group == MemGroup(bank) ? QStringLiteral("M%1").arg(channel) : QString::number(channel);
    return QStringLiteral("%1 %2 %3").arg(bank == 0 ? QStringLiteral("HF") : QStringLiteral("HAM"), GroupLabel(bank, group), number);
}

QString PlanFinding::severityText() const
{
    return severity == Warning ? QStringLiteral("warning") : QStringLiteral("information");
}

QString PlanFinding::ruleText() const
{
    static const char *const names[] = {"mode", "transmit", "outside", "repeater", "duplicate", "tone", "note"};
    return QLatin1String(names[rule]);
}

qint64 StoredFrequencyHz(const QString &stored)
{
    const QString s = stored.trimmed();
    if (s.size() < 2 || s.size() > 8) return -1;
    for (const QChar ch : s)
        if (ch < QLatin1Char('0') || ch > QLatin1Char('9')) return -1;
    // Two digits of MHz, then up to six decimals.
    const qint64 whole = s.left(2).toLongLong();
    const QString frac = (s.mid(2) + QStringLiteral("000000")).left(6);
    return whole * 1000000 + frac.toLongLong();
}

QList<PlanFinding> CheckChannelPlans(const DocumentRecord &rec, const ChannelTable &channels,
                                     const QList<const ChannelPlan *> &plans)
{
    QList<PlanFinding> out;
    QList<const ChannelPlan *> chosen;
    for (const ChannelPlan *p : plans)
        if (p) chosen << p;
    const QList<RadioChannel> list = radioChannels(rec, channels);
    // Channels come group by group: the duplicate table starts again with each
    // group. A repeater and its talk-around (another transmit frequency or
    // other tones) are two channels, not one twice.
    using DuplicateKey = std::tuple<qint64, qint64, int, int, int>;
    QMap<DuplicateKey, int> seen; // -> channel number
    int bank = -1, group = -1;
    for (const RadioChannel &c : list) {
        if (c.bank != bank || c.group != group) {
            seen.clear();
            bank = c.bank;
            group = c.group;
        }
        checkTransmit(c, chosen, out);
        checkReceive(c, chosen, out);
        const DuplicateKey key{c.rxHz, c.txHz, c.mode, c.rxToneKey, c.txToneKey};
        const auto it = seen.constFind(key);
        if (it != seen.constEnd())
            out << finding(c, PlanFinding::Warning, PlanFinding::DuplicateRule,
                           QStringLiteral("Same frequency (%1 MHz), mode (%2) and tones as channel %3 of the group.")
                               .arg(mhz(c.rxHz), ModeName(c.mode))
                               .arg(*it));
        else
            seen.insert(key, c.number);
    }
    std::stable_sort(out.begin(), out.end(), [](const PlanFinding &a, const PlanFinding &b) {
        return std::tie(a.bank, a.group, a.channel) < std::tie(b.bank, b.group, b.channel);
    });
    return out;
}

QList<PlanFinding> CheckChannelPlans(const RadioDocument &doc, const QList<const ChannelPlan *> &plans)
{
    return CheckChannelPlans(doc.rec, doc.channels, plans);
}

int CountWarnings(const QList<PlanFinding> &findings)
{
    return int(std::count_if(findings.begin(), findings.end(),
                             [](const PlanFinding &f) { return f.severity == PlanFinding::Warning; }));
}

void MarkUnchangedFindings(QList<PlanFinding> &findings, const RadioDocument &doc, const RadioDocument &base)
{
    auto usedSlots = [](const DocumentRecord &rec, int bank, int group) {
        return std::clamp(int(rec.ChannelCount(bank, group)), 0, std::min(kSlots, GroupCapacity(bank, group)));
    };
    for (PlanFinding &f : findings) {
        f.factory = false;
        const int count = usedSlots(doc.rec, f.bank, f.group);
        if (f.slot < 1 || f.slot > count) continue;
        const ChannelRecord &c = doc.channels.at(f.bank, f.slot, f.group);
        // A shifted channel sends where the radio-wide Tx Offset says: changed with it.
        if (c.ShiftOn != 0 && doc.rec.TxOffset != base.rec.TxOffset) continue;
        // By content, not by slot: deleting a channel moves the ones after it.
        const int baseCount = usedSlots(base.rec, f.bank, f.group);
        for (int s = 1; s <= baseCount && !f.factory; ++s) f.factory = base.channels.at(f.bank, s, f.group) == c;
    }
}

namespace {

QString groupKey(const PlanFinding &f)
{
    return QStringLiteral("%1|%2|%3|%4").arg(f.factory ? 1 : 0).arg(f.ruleText(), f.plan, f.message);
}

// "A-L", "A, B", "A-L, MEM": runs of three or more ordinary groups as a range.
QString groupRuns(int bank, const QList<int> &groups)
{
    QStringList parts;
    for (int i = 0; i < groups.size();) {
        int j = i;
        while (j + 1 < groups.size() && groups[j + 1] == groups[j] + 1 && groups[j + 1] != MemGroup(bank)) ++j;
        if (groups[i] == MemGroup(bank)) j = i;
        if (j - i >= 2) parts << GroupLabel(bank, groups[i]) + QChar(0x2013) + GroupLabel(bank, groups[j]);
        else
            for (int k = i; k <= j; ++k) parts << GroupLabel(bank, groups[k]);
        i = j + 1;
    }
    return parts.join(QStringLiteral(", "));
}

} // namespace

QString PlacesText(const QList<const PlanFinding *> &findings)
{
    if (findings.size() == 1) return findings.first()->place();
    // Channel number -> the groups holding it; then numbers with the same groups together.
    QMap<int, QList<int>> groupsOf; // channel -> bank * 100 + group, ascending
    for (const PlanFinding *f : findings) {
        QList<int> &g = groupsOf[f->channel];
        const int key = f->bank * 100 + f->group;
        if (!g.contains(key)) g << key;
    }
    QList<QPair<QList<int>, QList<int>>> runs; // groups, channels
    for (auto it = groupsOf.begin(); it != groupsOf.end(); ++it) {
        std::sort(it->begin(), it->end());
        auto same = std::find_if(runs.begin(), runs.end(), [&](const auto &r) { return r.first == *it; });
        if (same == runs.end()) runs.append({*it, {it.key()}});
        else same->second << it.key();
    }
    QStringList out;
    constexpr int kShown = 3;
    for (int r = 0; r < runs.size() && r < kShown; ++r) {
        QStringList banks;
        bool memOnly = true;
        for (int bank = 0; bank < kBanks; ++bank) {
            QList<int> groups;
            for (int key : runs[r].first)
                if (key / 100 == bank) groups << key % 100;
            if (groups.isEmpty()) continue;
            for (int g : groups) memOnly = memOnly && g == MemGroup(bank);
            banks << (bank == 0 ? QStringLiteral("HF ") : QStringLiteral("HAM ")) + groupRuns(bank, groups);
        }
        QStringList numbers;
        for (int n : runs[r].second) numbers << (memOnly ? QStringLiteral("M%1").arg(n) : QString::number(n));
        const QString bankText = banks.size() > 1 ? banks.mid(0, banks.size() - 1).join(QStringLiteral(", "))
                                                        + QStringLiteral(" and ") + banks.last()
                                                  : banks.join(QString());
        out << QStringLiteral("%1 %2 %3")
                   .arg(bankText, numbers.size() > 1 ? QStringLiteral("channels") : QStringLiteral("channel"),
                        numbers.join(QStringLiteral(", ")));
    }
    if (runs.size() > kShown) out << QStringLiteral("%1 more").arg(runs.size() - kShown);
    return out.join(QStringLiteral("; "));
}

QString FindingGroup::text(const QList<PlanFinding> &findings) const
{
    if (members.isEmpty()) return {};
    const PlanFinding &first = findings[members.first()];
    if (members.size() == 1) return first.place() + QStringLiteral(": ") + first.message;
    QString message = first.message;
    if (message.endsWith(QLatin1Char('.'))) message.chop(1);
    return QStringLiteral("%1: %2, %3 channels").arg(message, places).arg(members.size());
}

QString PlanSummary::factoryLine() const
{
    if (factoryFindings == 0) return {};
    return QStringLiteral("Unchanged in the factory channels (as a new document has them): %1 finding(s) in %2 frequencies.")
        .arg(factoryFindings)
        .arg(factoryFrequencies);
}

PlanSummary SummarisePlanFindings(const QList<PlanFinding> &findings)
{
    PlanSummary out;
    QHash<QString, int> groupOf;
    QSet<qint64> factoryHz;
    for (int i = 0; i < findings.size(); ++i) {
        const PlanFinding &f = findings[i];
        const QString key = groupKey(f);
        auto it = groupOf.constFind(key);
        if (it == groupOf.constEnd()) {
            it = groupOf.insert(key, int(out.groups.size()));
            FindingGroup g;
            g.factory = f.factory;
            g.key = key;
            out.groups << g;
        }
        out.groups[*it].members << i;
        const bool warning = f.severity == PlanFinding::Warning;
        if (f.factory) {
            ++out.factoryFindings;
            out.factoryWarnings += warning ? 1 : 0;
            factoryHz.insert(f.rxHz);
        } else {
            (warning ? out.warnings : out.information) += 1;
        }
    }
    out.factoryFrequencies = int(factoryHz.size());
    for (FindingGroup &g : out.groups) {
        QList<const PlanFinding *> members;
        for (int i : g.members) members << &findings[i];
        g.places = PlacesText(members);
    }
    // The findings come in place order, and so do the groups by their first member.
    std::stable_partition(out.groups.begin(), out.groups.end(), [](const FindingGroup &g) { return !g.factory; });
    return out;
}

QList<const ChannelPlan *> ChoosePlans(const PlanLibrary &lib, const QStringList &names, QStringList *missing)
{
    QList<const ChannelPlan *> out;
    for (const QString &n : names) {
        if (const ChannelPlan *p = lib.find(n)) {
            if (!out.contains(p)) out << p;
        } else if (missing) {
            *missing << n;
        }
    }
    return out;
}

} // namespace vl
