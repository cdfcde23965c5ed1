#include "document/RadioDocument.h"

#include "document/ModFun.h"

namespace vl {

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
    if (group >= 1 && group <= 9) return QString(QChar('A' + group - 1));
    if (bank == 0) {
        switch (group) {
        case 10: return QStringLiteral("J");
        case 11: return QStringLiteral("K");
        case 12: return QStringLiteral("L");
        case 13: return QStringLiteral("MEM");
        case 14: return QStringLiteral("VFO");
        }
    } else if (bank == 1) {
        if (group == 10) return QStringLiteral("MEM");
        if (group == 11) return QStringLiteral("VFO");
    }
    return QStringLiteral("A");
}

int GroupNumber(int bank, const QString &label)
{
    for (int g = 1; g <= GroupsInBank(bank); ++g)
        if (GroupLabel(bank, g) == label) return g;
    return 0;
}

int GroupsInBank(int bank) { return bank == 0 ? 14 : 11; }
int MemGroup(int bank) { return bank == 0 ? 13 : 10; }
int VfoGroup(int bank) { return bank == 0 ? 14 : 11; }

int GroupCapacity(int bank, int group)
{
    if ((bank != 0 && bank != 1) || group < 1 || group > GroupsInBank(bank)) return 0;
    if (group == VfoGroup(bank)) return 1;
    return group == MemGroup(bank) ? 99 : 60;
}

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
