#include "document/RadioDocument.h"

#include "document/ModFun.h"

namespace vl {

// The storage has room for everything the radio holds.
static_assert(kBankLimits.size() == std::size_t(kBanks));
static_assert(kBankLimits[0].groups <= kGroups && kBankLimits[1].groups <= kGroups);
static_assert(CapacityOfGroup(0, MemGroupOf(0)) <= kSlots && CapacityOfGroup(1, MemGroupOf(1)) <= kSlots);
static_assert(decltype(Setup::GroupValid)::inRange(0, kGroupSettingGroups));

RadioDocument::RadioDocument()
{
    rec.ActiveBank = 1;
    SetBandRangeFromActiveBank();
}

void RadioDocument::SetBandRangeText(const QString &text)
{
    bandRangeText_ = text;
    ParseBandRange(text, bandLow_, bandHigh_);
}

void RadioDocument::SetBandRangeFromActiveBank()
{
    SetBandRangeText(BankRangeText(rec.ActiveBank));
}

int RadioDocument::FindChannel(int bank, int group, int n) const
{
    return FindChannel(rec, channels, bank, group, n);
}

int RadioDocument::FindChannel(const DocumentRecord &r, const ChannelTable &t, int bank, int group, int n)
{
    if (!ChannelTable::inRange(bank, 1, group)) return 0;
    const int count = std::min<int>(r.ChannelCount(bank, group), kSlots);
    for (int k = 1; k <= count; ++k)
        if (t.at(bank, k, group).ChannelNo == n) return k;
    return 0;
}

QString GroupLabel(int bank, int group)
{
    // Groups every bank letters; a bank number the radio lacks has only those.
    const int lettered = IsBank(bank) ? LimitsOfBank(bank).letteredGroups : kBankLimits[1].letteredGroups;
    if (group >= 1 && group <= lettered) return QString(QChar('A' + group - 1));
    switch (KindOfGroup(bank, group)) {
    case GroupKind::Mem: return QStringLiteral("MEM");
    case GroupKind::Vfo: return QStringLiteral("VFO");
    default: return QStringLiteral("A");
    }
}

int GroupNumber(int bank, const QString &label)
{
    for (int g = 1; g <= GroupsInBank(bank); ++g)
        if (GroupLabel(bank, g) == label) return g;
    return 0;
}

int GroupsInBank(int bank) { return LimitsOfBank(bank).groups; }
int MemGroup(int bank) { return MemGroupOf(bank); }
int VfoGroup(int bank) { return VfoGroupOf(bank); }
int GroupCapacity(int bank, int group) { return CapacityOfGroup(bank, group); }

const QString &BankRangeText(int bank) { return bank == 0 ? kHfRangeText : kHamRangeText; }

void ParseBandRange(const QString &text, double &low, double &high)
{
    const int dash = text.indexOf(QStringLiteral(" - "));
    if (dash < 0) {
        low = 100;
        high = 500;
        return;
    }
    if (!ParseNumber(text.left(dash), low)) low = 100;
    QString upper = text.mid(dash + 3);
    const int mhz = upper.indexOf(QStringLiteral(" MHz"));
    if (mhz >= 0) upper = upper.left(mhz);
    if (!ParseNumber(upper, high)) high = 500;
}

} // namespace vl
