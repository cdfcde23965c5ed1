#include "document/StarterPlans.h"

#include "document/ModPubFun.h"
#include "document/ModShowFreFun.h"
#include "document/RadioDocument.h"

namespace vl {

namespace {

QList<StarterChannel> channelList(const QStringList &mhz, int mode)
{
    QList<StarterChannel> out;
    for (const QString &f : mhz) out << StarterChannel{f, mode, 0};
    return out;
}

// 26.965 .. 27.405 MHz in channel order (23 lies between 25 and 26).
const QStringList kCb40 = {
    "26.9650", "26.9750", "26.9850", "27.0050", "27.0150", "27.0250", "27.0350", "27.0550", "27.0650", "27.0750",
    "27.0850", "27.1050", "27.1150", "27.1250", "27.1350", "27.1550", "27.1650", "27.1750", "27.1850", "27.2050",
    "27.2150", "27.2250", "27.2550", "27.2350", "27.2450", "27.2650", "27.2750", "27.2850", "27.2950", "27.3050",
    "27.3150", "27.3250", "27.3350", "27.3450", "27.3550", "27.3650", "27.3750", "27.3850", "27.3950", "27.4050"};

QStringList uk40()
{
    // 27.60125 MHz + 10 kHz steps; the radio keeps 100 Hz steps.
    QStringList out;
    for (int n = 0; n < 40; ++n) out << QStringLiteral("27.%1").arg(60125 + 1000 * n);
    return out;
}

} // namespace

const QList<StarterPlan> &StarterPlans()
{
    static const QList<StarterPlan> plans = [] {
        QList<StarterPlan> p;
        p << StarterPlan{QStringLiteral("10m-fm"),
                         QStringLiteral("10 m FM: simplex calling and repeaters (input 100 kHz below)"),
                         {QStringLiteral("iaru-r1"), QStringLiteral("iaru-r2")},
                         false,
                         1000,
                         {{QStringLiteral("29.6000"), ModeFMIndex, 0},
                          {QStringLiteral("29.6200"), ModeFMIndex, 2},
                          {QStringLiteral("29.6400"), ModeFMIndex, 2},
                          {QStringLiteral("29.6600"), ModeFMIndex, 2},
                          {QStringLiteral("29.6800"), ModeFMIndex, 2}}};
        p << StarterPlan{QStringLiteral("10m-calling"),
                         QStringLiteral("10 m calling frequencies: SSB, AM and FM"),
                         {QStringLiteral("iaru-r1"), QStringLiteral("iaru-r2"), QStringLiteral("us-general")},
                         false,
                         0,
                         {{QStringLiteral("28.3600"), ModeUSBIndex, 0},
                          {QStringLiteral("28.4000"), ModeUSBIndex, 0},
                          {QStringLiteral("29.0000"), ModeAMIndex, 0},
                          {QStringLiteral("29.6000"), ModeFMIndex, 0}}};
        p << StarterPlan{QStringLiteral("us-cb"), QStringLiteral("US citizens band: 40 channels, AM"),
                         {QStringLiteral("us-cb")}, true, 0, channelList(kCb40, ModeAMIndex)};
        p << StarterPlan{QStringLiteral("cept-cb"), QStringLiteral("CEPT citizens band: 40 channels, FM"),
                         {QStringLiteral("cept-cb")}, true, 0, channelList(kCb40, ModeFMIndex)};
        p << StarterPlan{QStringLiteral("uk-cb"), QStringLiteral("UK citizens band 27/81: 40 channels, FM"),
                         {QStringLiteral("uk-cb")}, true, 0, channelList(uk40(), ModeFMIndex)};
        return p;
    }();
    return plans;
}

const StarterPlan *FindStarterPlan(const QString &name)
{
    for (const StarterPlan &p : StarterPlans())
        if (p.name == name) return &p;
    return nullptr;
}

bool ApplyStarterPlan(RadioDocument &doc, const StarterPlan &plan, int bank, int group, QString &why)
{
    if (bank < 0 || bank >= kBanks || group < 1 || group > GroupsInBank(bank) || group == VfoGroup(bank)) {
        why = QStringLiteral("Choose a channel group, not the VFO entry.");
        return false;
    }
    const int capacity = GroupCapacity(bank, group);
    if (plan.channels.size() > capacity) {
        why = QStringLiteral("Group %1 holds %2 channels; the plan has %3.").arg(GroupLabel(bank, group)).arg(capacity).arg(plan.channels.size());
        return false;
    }
    double low = 0, high = 0;
    ParseBandRange(BankRangeText(bank), low, high);
    for (const StarterChannel &c : plan.channels) {
        const double f = c.mhz.toDouble();
        if (f < low || f > high) {
            why = QStringLiteral("%1 MHz lies outside the bank's range %2.").arg(c.mhz, BankRangeText(bank));
            return false;
        }
        if (ValidMode(doc.rec.Setup, c.mode) != c.mode) {
            why = QStringLiteral("The mode %1 is switched off in the options.").arg(ModeName(c.mode));
            return false;
        }
    }
    doc.rec.ChannelCount(bank, group) = 0;
    for (int i = 0; i < plan.channels.size(); ++i) {
        const StarterChannel &sc = plan.channels[i];
        const int slot = AppendChannel(doc, i + 1, bank, group, sc.mhz);
        ChannelRecord &c = doc.channels.at(bank, slot, group);
        c.ChannelMode = I16(sc.mode);
        c.ShiftOn = sc.shift != 0 ? 1 : 0;
        c.ShiftDirection = I16(sc.shift != 0 ? sc.shift : 1);
        // Tones the slot held before would count as the plan's.
        SetChannelTone(c, true, 0);
        SetChannelTone(c, false, 0);
    }
    if (plan.txOffset > 0) doc.rec.TxOffset = plan.txOffset;
    FixGroupReferences(doc, bank, group);
    return true;
}

bool PlaceStarterPlan(RadioDocument &doc, const StarterPlan &plan, int bank, int group, QString &why)
{
    if (!ApplyStarterPlan(doc, plan, bank, group, why)) return false;
    doc.rec.ActiveBank = I16(bank);
    doc.rec.CurrentGroup(bank) = I16(group);
    doc.SetBandRangeFromActiveBank();
    return true;
}

} // namespace vl
