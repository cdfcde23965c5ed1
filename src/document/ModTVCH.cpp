#include "document/ModTVCH.h"

#include "document/ModFun.h"
#include "document/ModPubFun.h"
#include "document/ChCaptions.h"

#include <cmath>

namespace vl {

namespace {

constexpr double kLowMHz = double(kWxLowHz) / 1000000.0;
constexpr double kHighMHz = double(kWxHighHz) / 1000000.0;

bool validEntry(int entry) { return entry >= 1 && entry <= kWxEntries; }

QString atPosition(const QStringList &list, int position)
{
    const int i = SelectIndex(list, position);
    return i < 0 ? QString() : list[i];
}

} // namespace

double TV_CH_Step(double frequency)
{
    if (!std::isfinite(frequency)) return frequency;
    const long long c = RoundHalfEven(frequency * 100000.0); // units of 10 Hz
    if (c % 500 == 0 || c % 625 == 0) return frequency;
    return double(c - c % 500) / 100000.0;
}

QString TV_CH_CheckFre(const QString &text)
{
    double v;
    if (!ParseNumber(text, v)) return QString();
    if (v < kLowMHz)
        v = kLowMHz;
    else if (v > kHighMHz)
        v = kHighMHz;
    else
        v = TV_CH_Step(v);
    return QString::number(v, 'g', 15);
}

QString WxFrequencyText(double mhz)
{
    if (!std::isfinite(mhz)) return QString();
    const QString digits = QString::number(std::fabs(mhz), 'f', 5).rightJustified(9, QLatin1Char('0'));
    return mhz < 0 ? QLatin1Char('-') + digits : digits;
}

QStringList WxRowTexts(const BroadcastChannelEntry &e, int lang)
{
    if (e.InUse != 1) return {QString(), QString(), QString(), QString()};
    return {WxFrequencyText(e.Frequency), QString(), atPosition(WxColumnItems(3, lang), e.Bandwidth),
            atPosition(WxColumnItems(4, lang), SwitchSent(e.ScanAdd))};
}

QStringList WxChannelNumbers(const DocumentRecord &rec)
{
    QStringList numbers;
    for (int i = 1; i < kWxVfoEntry; ++i)
        if (rec.BroadcastChannel(i).InUse == 1) numbers << QString::number(i);
    return numbers;
}

QStringList WxSettingItems(int k, int lang)
{
    switch (k) {
    case 1:
    case 2:
    case 3: return {ChCap::Off(lang), ChCap::On(lang)};
    case 4: return {QStringLiteral("FRQ"), QStringLiteral("CH")};
    case 5: {
        QStringList sql{QStringLiteral("Off")};
        for (int i = 1; i <= 9; ++i) sql << QString::number(i);
        return sql;
    }
    default: return {};
    }
}

QStringList WxColumnItems(int column, int lang)
{
    switch (column) {
    case 2: return {ChCap::Off(lang), ChCap::On(lang)};
    case 3: return {ChCap::Narrow(lang), ChCap::Wide(lang)};
    case 4: return {ChCap::ScanDel(lang), ChCap::ScanAdd(lang)};
    default: return {};
    }
}

I16 *WxSettingField(DocumentRecord &rec, int k)
{
    switch (k) {
    case 1: return &rec.Setup.WxAlert;
    case 2: return &rec.Setup.WxScan;
    case 3: return &rec.Setup.WxVfo;
    case 4: return &rec.Setup.WxDisplay;
    case 5: return &rec.WxSql;
    default: return nullptr;
    }
}

void StoreCurrentWxChannel(DocumentRecord &rec, const QString &chosen)
{
    rec.Setup.WxChannel = I16(NumberOr(chosen, 1) - 1);
}

bool CommitWxFrequency(DocumentRecord &rec, int entry, const QString &typed)
{
    if (!validEntry(entry)) return false;
    BroadcastChannelEntry &e = rec.BroadcastChannel(entry);
    // The text the row shows, committed unchanged, stores nothing: the check
    // below would move an off-raster frequency and reset EntryWordA.
    // An empty row committed empty is no edit either: the weather channel
    // list it refills must not store another current channel.
    if (e.InUse == 1 && typed == WxFrequencyText(e.Frequency)) return false;
    if (e.InUse != 1 && typed.trimmed().isEmpty()) return false;
    const QString checked = TV_CH_CheckFre(typed);
    double v;
    if (checked.isEmpty() || !ParseNumber(checked, v)) {
        e.InUse = 0;
        return true;
    }
    // Re-committing a used entry must not turn a Narrow channel Wide.
    if (e.InUse != 1) e.Bandwidth = 1;
    e.InUse = 1;
    e.EntryWordA = 0;
    e.Frequency = v;
    return true;
}

bool CommitWxColumn(DocumentRecord &rec, int entry, int column, int position)
{
    if (!validEntry(entry) || position < 0) return false;
    BroadcastChannelEntry &e = rec.BroadcastChannel(entry);
    switch (column) {
    case 2: e.EntryWordA = I16(position); return true;
    case 3: e.Bandwidth = I16(position); return true;
    case 4: e.ScanAdd = I16(position); return true;
    default: return false;
    }
}

} // namespace vl
