#include "document/ModShowFreFun.h"

#include "document/ModFun.h"
#include "document/ModInitV.h"
#include "document/ModMsg.h"

#include <algorithm>
#include <cmath>

namespace vl {

namespace {

bool groupInStorage(int bank, int group) { return ChannelTable::inRange(bank, 1, group); }

// Count of a group clamped to the storage, so that a bad count never indexes outside the table.
int usedSlots(const RadioDocument &doc, int bank, int group)
{
    if (!groupInStorage(bank, group)) return 0;
    return std::clamp<int>(doc.rec.ChannelCount(bank, group), 0, kSlots);
}

} // namespace

QString GeneralNumberText(double v) { return QString::number(v, 'g', 15); }

// A "#0.0000" mask rounds the decimal form of the value, half away from zero:
// 28.12345 (a 10 Hz step, stored in binary just below that) gives 28.1235,
// like 28.01235 gives 28.0124. Rounding the binary value would give 28.1234.
QString FourDecimals(double v)
{
    if (!std::isfinite(v) || std::fabs(v) >= 1e13) return QString::number(v, 'f', 4);
    // Fifteen significant digits are all a double carries reliably.
    const QString sci = QString::number(std::fabs(v), 'e', 14); // d.dddddddddddddde+XX
    const int e = int(sci.indexOf(QLatin1Char('e')));
    QString digits = sci.left(1) + sci.mid(2, e - 2);
    const int keep = sci.mid(e + 1).toInt() + 1 + 4; // digits up to the fourth decimal
    qint64 n = 0;
    if (keep >= 0) {
        digits = digits.leftJustified(keep + 1, QLatin1Char('0'));
        n = keep > 0 ? digits.left(keep).toLongLong() : 0;
        if (digits.at(keep) >= QLatin1Char('5')) ++n;
    }
    const QString t = QString::number(n).rightJustified(5, QLatin1Char('0'));
    return (v < 0 && n != 0 ? QStringLiteral("-") : QString()) + t.left(t.size() - 4) + QLatin1Char('.') + t.right(4);
}

QString FrequencyDisplay(double mhz) { return mhz == 0 ? QString() : FourDecimals(mhz); }

QString StoredFromDisplay(const RadioDocument &doc, const QString &input)
{
    // Surrounding spaces would shift the digit positions below.
    const QString s = input.trimmed();
    if (s.isEmpty()) return QString();
    QString t = IsNumericText(s) ? s : GeneralNumberText(doc.BandLowMHz());
    int i = int(t.indexOf(QLatin1Char('.'))) + 1;
    if (i == 0) return t;
    while (i < 3) {
        t.prepend(QLatin1Char('0'));
        ++i;
    }
    // Digits after the point are taken from t, which equals s when s is numeric.
    return t.left(2) + t.right(int(t.size()) - i);
}

QString DisplayFromStored(const FreqContext &ctx, const QString &stored)
{
    const QString s = TrimNul(stored);
    if (s.isEmpty() || s == QLatin1String("FFFFFFFF")) return QString();
    double v;
    if (IsNumericText(s) && ParseNumber(s.left(2) + QLatin1Char('.') + s.mid(2), v)) return FrequencyDisplay(v);
    if (ctx.prompt) ctx.prompt->ask({QStringLiteral("Not IsNumeric"), Buttons::OK, Icon::None, {}, {}});
    return GeneralNumberText(ctx.doc.BandLowMHz());
}

double SnapFrequency(const RadioDocument &doc, double mhz) { return SnapFrequency(doc.BandLowMHz(), mhz); }

double SnapFrequency(double bandLowMHz, double mhz)
{
    const long long low = RoundHalfEven(bandLowMHz * 1000000.0);
    long long v = RoundHalfEven(mhz * 1000000.0);
    const long long r = (v - low) % kRasterHz;
    if (r != 0) v -= r;
    return double(v) / 1000000.0;
}

static void warnOutOfRange(const FreqContext &ctx)
{
    if (ctx.prompt)
        ctx.prompt->ask({Msg::OutOfRange(ctx.languageIndex), Buttons::OK, Icon::Exclamation, {}, {}});
}

double CheckFrequencyRange(const FreqContext &ctx, double f, bool clamp, bool warn)
{
    const double low = ctx.doc.BandLowMHz();
    const double high = ctx.doc.BandHighMHz();
    double result;
    if (f < low) {
        result = clamp ? low : 0;
    } else if (f <= high) {
        return SnapFrequency(ctx.doc, f);
    } else {
        result = clamp ? high : 0;
    }
    if (warn) warnOutOfRange(ctx);
    return result;
}

bool AcceptTypedFrequency(const FreqContext &ctx, const QString &value)
{
    double v = 0;
    if (ParseNumber(value, v) && v >= ctx.doc.BandLowMHz() && v <= ctx.doc.BandHighMHz()) return true;
    warnOutOfRange(ctx);
    return false;
}

QString NormaliseFrequency(const FreqContext &ctx, const QString &value, bool clamp, bool warn)
{
    double v, r;
    if (ParseNumber(value, v)) {
        r = CheckFrequencyRange(ctx, v, clamp, warn);
    } else {
        if (warn) warnOutOfRange(ctx);
        r = clamp ? ctx.doc.BandLowMHz() : 0;
    }
    const QString text = FourDecimals(r);
    double back = 0;
    ParseNumber(text, back);
    return back == 0 ? QString() : text;
}

QString NormaliseFrequency(const FreqContext &ctx, double value, bool clamp, bool warn)
{
    return NormaliseFrequency(ctx, QString::number(value, 'g', 17), clamp, warn);
}

void StoreChannelField(const RadioDocument &doc, ChannelRecord &channel, int column, const QString &value)
{
    if (column == 1)
        channel.RxFreq = StoredFromDisplay(doc, value);
    else if (column == 2)
        channel.TxFreq = StoredFromDisplay(doc, value);
}

int AppendChannel(RadioDocument &doc, int number, int bank, int group, const QString &frequencyText)
{
    if (!groupInStorage(bank, group)) return 0;
    const int count = doc.rec.ChannelCount(bank, group);
    if (count < 0 || count >= kSlots) return 0;
    const int s = count + 1;
    doc.rec.ChannelCount(bank, group) = I16(s);
    ChannelRecord &c = doc.channels.at(bank, s, group);
    c.ChannelNo = I16(number);
    SetNewChannelDefaults(c);
    c.PublicChannel = I16(bank == 0 ? doc.rec.HfPublic : doc.rec.HamPublic) != 0 ? 1 : 0; // the bank's flag
    const QString stored = StoredFromDisplay(doc, frequencyText);
    c.RxFreq = stored;
    c.RxFreqCopy = stored;
    return s;
}

void SetChannelTone(ChannelRecord &c, bool receive, int code)
{
    I16 &self = receive ? c.RxTone : c.TxTone;
    I16 &other = receive ? c.TxTone : c.RxTone;
    if (code != 0) {
        if (c.ToneOn == 0) {
            other = 0;
            (receive ? c.TxToneKind : c.RxToneKind) = 0;
        }
        c.ToneOn = 1;
        self = I16(code);
        return;
    }
    // The packer sends the code whatever ToneOn says, so "none" must clear it.
    self = 0;
    if (other == 0) c.ToneOn = 0;
}

void ChooseChannelTone(ChannelRecord &c, bool receive, ToneList list, int position)
{
    switch (list) {
    case ToneList::Kind:
        if (position < 0 || position > int(ToneKind::Dqt)) return;
        (receive ? c.RxToneKind : c.TxToneKind) = I16(position);
        SetChannelTone(c, receive, position == int(ToneKind::Dqt) ? DqtToneCode(1) : 0);
        return;
    case ToneList::Qt:
        if (position >= 0 && position <= kQtToneCount) SetChannelTone(c, receive, position);
        return;
    case ToneList::Dqt:
        if (position >= 0 && position < kDqtCodeCount) SetChannelTone(c, receive, DqtToneCode(position + 1));
        return;
    case ToneList::Code:
        if (IsToneCode(position)) SetChannelTone(c, receive, position);
        return;
    }
}

void SetNewChannelDefaults(ChannelRecord &c)
{
    c.ChannelUsed = 1;
    c.ScanAdd = 1;
    c.HiCut = 0;
    c.NbAnl = 1;
    c.Echo = 0;
    c.Plus10k = 0;
    c.BusyLock = 0;
    c.RogerPattern = 1;
    c.ShiftDirection = 1;
    c.PublicChannel = 1;
    c.ShiftOn = 0;
    c.RogerOn = 0;
    c.ToneOn = 0;
    c.ChannelMode = 0;
    // A new channel starts without a transmit frequency instead of whatever
    // the slot held before (code-0 bytes in a slot that never had a channel).
    c.TxFreq = "";
}

bool DeleteChannel(RadioDocument &doc, int bank, int group, int slot)
{
    const int count = usedSlots(doc, bank, group);
    if (slot < 1 || slot > count) return false;
    const int newCount = count - 1;
    doc.rec.ChannelCount(bank, group) = I16(newCount);
    for (int k = slot; k <= newCount; ++k) doc.channels.at(bank, k, group) = doc.channels.at(bank, k + 1, group);
    return true;
}

bool ClearChannel(RadioDocument &doc, int bank, int group, int slot, const ChannelWindowHooks *hooks)
{
    if (slot < 1 || slot > usedSlots(doc, bank, group)) return false;
    const int number = doc.channels.at(bank, slot, group).ChannelNo;
    const int m = CountLowChannels(doc, bank, group);
    const bool groupKeepsLowChannel = m >= 2 || (number > kLowChannelMax && m >= 1);
    if (!groupKeepsLowChannel && CountOtherLowChannels(doc, bank, group, number) == 0) return false;
    const bool references = HasGroupSettings(group);
    if (!groupKeepsLowChannel && references) doc.rec.Setup.GroupValid(bank, group) = 0;
    DeleteChannel(doc, bank, group, slot);
    // The references must name channels that exist, also in a group no longer valid.
    if (references) FixGroupReferences(doc, bank, group, hooks);
    return true;
}

GroupValidOutcome ChooseGroupValid(RadioDocument &doc, int bank, int group, int valid)
{
    if (KindOfGroup(bank, group) != GroupKind::Lettered || (valid != 0 && valid != 1)) return GroupValidOutcome::Refused;
    Setup &s = doc.rec.Setup;
    bool other = false;
    for (int i = 1; i <= LimitsOfBank(bank).validRuleGroups; ++i)
        if (i != group && s.GroupValid(bank, i) > 0) other = true;
    if (valid == 0 && !other) return GroupValidOutcome::Refused;
    const bool addDefault = s.GroupValid(bank, group) == 0 && valid == 1 && CountLowChannels(doc, bank, group) == 0;
    s.GroupValid(bank, group) = I16(valid);
    if (!addDefault || !AppendDefaultChannel(doc, bank, group)) return GroupValidOutcome::Stored;
    // The deletion that made the group not valid left its references at 0
    // (or the radio sent stale ones): let them name the new channel again.
    // References that name an existing channel are kept.
    FixGroupReferences(doc, bank, group);
    return GroupValidOutcome::DefaultChannelAdded;
}

int CountLowChannels(const RadioDocument &doc, int bank, int group)
{
    int n = 0;
    const int count = usedSlots(doc, bank, group);
    for (int k = 1; k <= count; ++k)
        if (doc.channels.at(bank, k, group).ChannelNo <= kLowChannelMax) ++n;
    return n;
}

int CountOtherLowChannels(const RadioDocument &doc, int bank, int group, int number)
{
    if (!IsBank(bank)) return 0;
    const int lastGroup = LimitsOfBank(bank).validRuleGroups;
    int n = 0;
    for (int i = 1; i <= lastGroup; ++i) {
        if (doc.rec.Setup.GroupValid(bank, i) != 1) continue;
        const int count = usedSlots(doc, bank, i);
        for (int k = 1; k <= count; ++k) {
            const int no = doc.channels.at(bank, k, i).ChannelNo;
            if (no >= kLowChannelMax) continue;
            if (i == group && no == number) continue;
            ++n;
        }
    }
    return n;
}

int ValidReference(const RadioDocument &doc, int bank, int group, int value)
{
    const bool low = value <= kLowChannelMax;
    const int count = usedSlots(doc, bank, group);
    int same = 0, first = 0;
    bool found = false;
    for (int k = 1; k <= count; ++k) {
        const int no = doc.channels.at(bank, k, group).ChannelNo;
        if ((no <= kLowChannelMax) != low) continue;
        if (same == 0) first = no;
        ++same;
        if (no == value) found = true;
    }
    return same >= 1 && found ? value : first;
}

void FixGroupReferences(RadioDocument &doc, int bank, int group, const ChannelWindowHooks *hooks)
{
    Setup &s = doc.rec.Setup;
    // The references exist for groups 1..13 only.
    if (decltype(s.WorkChannel)::inRange(bank, group)) {
        s.EmgChannel(bank, group, 0) = I16(ValidReference(doc, bank, group, s.EmgChannel(bank, group, 0)));
        s.EmgChannel(bank, group, 1) = I16(ValidReference(doc, bank, group, s.EmgChannel(bank, group, 1)));
        s.WorkChannel(bank, group) = I16(ValidReference(doc, bank, group, s.WorkChannel(bank, group)));
        s.DwChannel(bank, group, 0) = I16(ValidReference(doc, bank, group, s.DwChannel(bank, group, 0)));
        s.DwChannel(bank, group, 1) = I16(ValidReference(doc, bank, group, s.DwChannel(bank, group, 1)));
    }
    if (hooks) {
        if (hooks->InitValidComboList) hooks->InitValidComboList();
        if (hooks->ShowValidComboText) hooks->ShowValidComboText();
    }
}

void FillChannelList(const RadioDocument &doc, int bank, int group, QStringList &list, int kind)
{
    list.clear();
    QList<int> keys;
    const int count = usedSlots(doc, bank, group);
    for (int k = 1; k <= count; ++k) {
        const int n = doc.channels.at(bank, k, group).ChannelNo;
        if (kind == 0 && n <= kLowChannelMax) {
            list << QString::number(n);
            keys << n;
        } else if (kind == 1 && n > kLowChannelMax) {
            list << QStringLiteral("M") + QString::number(n - kLowChannelMax);
            keys << n - kLowChannelMax;
        }
    }
    for (int j = 0; j < list.size(); ++j)
        for (int i = j + 1; i < list.size(); ++i)
            if (keys[i] < keys[j]) {
                list.swapItemsAt(i, j);
                keys.swapItemsAt(i, j);
            }
}

} // namespace vl
