#include "document/PlanCheck.h"

#include "document/ModPubFun.h"
#include "document/RadioDocument.h"

#include <QHash>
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
                out << RadioChannel{bank, group, slot, c.ChannelNo, rx, tx, ChannelMode(c.ChannelMode), shift, tone};
            }
        }
    }
    return out;
}

QString mhz(qint64 hz) { return QString::number(double(hz) / 1e6, 'f', 4); }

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
                               ? QStringLiteral("%1 MHz is not a channel of %2.").arg(mhz(c.txHz), p->name)
                               : QStringLiteral("%1 MHz lies on no segment of %2.").arg(mhz(c.txHz), p->name),
                           p);
        } else if (!s->transmit) {
            out << finding(c, PlanFinding::Warning, PlanFinding::TransmitRule,
                           QStringLiteral("%1 allows no transmitting on %2 MHz.").arg(p->name, mhz(c.txHz)), p, s);
        } else if (!(s->modes & mode)) {
            out << finding(c, PlanFinding::Warning, PlanFinding::ModeRule,
                           QStringLiteral("%1 is not used on %2 MHz under %3 (%4 only).")
                               .arg(ModeName(c.mode), mhz(c.txHz), p->name, PlanModesText(s->modes)),
                           p, s);
        }
    }
    if (!governed && !plans.isEmpty())
        out << finding(c, PlanFinding::Warning, PlanFinding::OutsideRule,
                       QStringLiteral("%1 MHz lies outside every chosen plan (%2).").arg(mhz(c.txHz), names.join(QStringLiteral(", "))));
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
                               QStringLiteral("The shift sends on %1 MHz; the input of the repeater output %2 MHz is %3 MHz.")
                                   .arg(mhz(c.txHz), mhz(c.rxHz), mhz(input)),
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
    static const char *const names[] = {"mode", "transmit", "outside", "repeater", "duplicate", "tone"};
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
    // Channels come group by group: the duplicate table starts again with each group.
    QHash<qint64, int> seen; // (frequency, mode) -> channel number
    int bank = -1, group = -1;
    for (const RadioChannel &c : list) {
        if (c.bank != bank || c.group != group) {
            seen.clear();
            bank = c.bank;
            group = c.group;
        }
        checkTransmit(c, chosen, out);
        checkReceive(c, chosen, out);
        const qint64 key = c.rxHz * 8 + c.mode;
        const auto it = seen.constFind(key);
        if (it != seen.constEnd())
            out << finding(c, PlanFinding::Warning, PlanFinding::DuplicateRule,
                           QStringLiteral("Same frequency (%1 MHz) and mode (%2) as channel %3 of the group.")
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
