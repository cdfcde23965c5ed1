#include "document/ChannelSheet.h"

#include "document/ChCaptions.h"
#include "document/ModFun.h"
#include "document/Places.h"
#include "document/ModOptRows.h"
#include "document/ModPubFun.h"
#include "document/ModRBPattern.h"
#include "document/ModRBTone.h"
#include "document/ModShowFreFun.h"
#include "document/ModTVCH.h"
#include "document/ModToneTable.h"
#include "document/RogerBeepCaption.h"
#include "document/WxCaptions.h"

#include <QDate>
#include <QFileInfo>

#include <algorithm>
#include <map>

namespace vl {

namespace {

namespace SheetCap {
constexpr Caption Title{u"Channel Sheet", u"信道表"};
constexpr Caption File{u"File", u"文件"};
constexpr Caption Model{u"Model", u"型号"};
constexpr Caption DataDate{u"Data date", u"数据日期"};
constexpr Caption Options{u"Options", u"功能设置"};
constexpr Caption RxMHz{u"RX MHz", u"接收 MHz"};
constexpr Caption TxMHz{u"TX MHz", u"发射 MHz"};
constexpr Caption Page{u"Page %1 of %2", u"第 %1 页，共 %2 页"};
constexpr Caption Tone{u"Tone", u"音"};
} // namespace SheetCap

QString at(const QStringList &items, int index) { return index >= 0 && index < items.size() ? items[index] : QString(); }

// The rows of one group as the channel window lists them: by number, and
// only numbers the window has a row for.
SheetTable groupTable(const RadioDocument &doc, int bank, int group, int l)
{
    const bool mem = group == MemGroup(bank);
    const int rows = mem ? 100 : group == VfoGroup(bank) ? 2 : 61;
    const FreqContext ctx{doc, nullptr, l};
    const Setup &setup = doc.rec.Setup;

    const QStringList codes = ToneCodeTexts(QStringLiteral("Off"));
    const QStringList offOn{ChCap::Off(l), ChCap::On(l)};
    const QStringList scan{ChCap::ScanDel(l), ChCap::ScanAdd(l)};
    const QStringList shift{ChCap::Off(l), QStringLiteral("+"), QStringLiteral("-")};
    QStringList roger{ChCap::Off(l)};
    for (int n = 1; n <= kRogerPatterns; ++n)
        if (IsValidPattern(doc.rec, n)) roger << QString::number(n);
    const QStringList modes = ChannelModeList(setup, mem ? 1 : 0);

    std::map<int, QStringList> byNumber;
    const int count = std::clamp<int>(doc.ChannelCount(bank, group), 0, kSlots);
    const bool vfo = group == VfoGroup(bank);
    // The radio's one VFO entry gets the last channel listed, whatever its number.
    for (int s = vfo ? std::max(count, 1) : 1; s <= count; ++s) {
        const ChannelRecord &c = doc.Channel(bank, s, group);
        const int n = vfo ? 1 : int(c.ChannelNo);
        if (n < 1 || n >= rows || byNumber.count(n)) continue;
        const int mode = c.ChannelMode >= ModeFMIndex && c.ChannelMode <= ModePAIndex ? int(c.ChannelMode) : int(ModeFMIndex);
        byNumber[n] = QStringList{
            mem ? QStringLiteral("M%1").arg(n) : QString::number(n),
            DisplayFromStored(ctx, c.RxFreq),
            DisplayFromStored(ctx, c.TxFreq),
            at(modes, SelectText(modes, ModeName(mode))),
            at(codes, SelectPosition(codes, 1, c.ToneOn != 0 ? c.RxTone : 0)),
            at(codes, SelectPosition(codes, 1, c.ToneOn != 0 ? c.TxTone : 0)),
            at(scan, SelectIndex(scan, SwitchSent(c.ScanAdd))),
            at(shift, SelectPosition(shift, c.ShiftOn, c.ShiftDirection)),
            at(offOn, SelectIndex(offOn, SwitchSent(c.PublicChannel))),
            at(offOn, SelectIndex(offOn, SwitchSent(c.BusyLock))),
            at(roger, SelectValue(roger, c.RogerOn, c.RogerPattern)),
        };
    }

    SheetTable t;
    t.heading = BankName(bank) + QStringLiteral(" — ") + ChCap::GroupList(l) + QLatin1Char(' ') + GroupLabel(bank, group);
    if (group <= 13) {
        const QString name = TrimNul(setup.GroupName(bank, group)).trimmed();
        if (!name.isEmpty() && name != GroupLabel(bank, group)) t.heading += QStringLiteral(" “%1”").arg(name);
    }
    t.columns = {ChCap::GridChNo(l), SheetCap::RxMHz(l), SheetCap::TxMHz(l), QStringLiteral("Mode"), ChCap::RxCdt(l),
                 ChCap::TxCdt(l),    ChCap::Scan(l),     QStringLiteral("REP"), QStringLiteral("Public"), ChCap::Busy(l),
                 QStringLiteral("Roger")};
    for (auto &[n, row] : byNumber) t.rows << row;
    return t;
}

// The value an option row shows in the option window.
QString shownOption(const OptRow &row, const DocumentRecord &rec, int l)
{
    switch (row.kind) {
    case OptKind::Check:
    case OptKind::ModeEnable: return row.field.get && row.field.get(rec) != 0 ? ChCap::On(l) : ChCap::Off(l);
    case OptKind::StartText: return StartTextShown(rec.Setup);
    case OptKind::SwrMax: return SwrMaxText(rec.Setup.SwrMax);
    case OptKind::TxOffset: return TxOffsetText(rec.TxOffset) + QStringLiteral(" MHz");
    default: break;
    }
    const QStringList items = OptRowItems(row, rec, l);
    return at(items, ShownIndex(row, items, rec));
}

SheetSection optionSection(const DocumentRecord &rec, int l)
{
    QList<std::pair<QString, QString>> shown;
    for (const OptRow &row : OptRows()) shown.append({row.caption(l).trimmed(), shownOption(row, rec, l)});
    // Two columns, read down the left one first.
    SheetTable t;
    const int half = int(shown.size() + 1) / 2;
    for (int i = 0; i < half; ++i) {
        const auto &a = shown[i];
        const auto b = i + half < shown.size() ? shown[i + half] : std::pair<QString, QString>();
        t.rows << QStringList{a.first, a.second, b.first, b.second};
    }
    return {SheetCap::Options(l), {t}, true};
}

SheetSection weatherSection(const DocumentRecord &rec, int l)
{
    SheetTable channels;
    channels.columns = {ChCap::GridChNo(l), ChCap::GridFrequency(l), ChCap::Wn(l), ChCap::Scan(l)};
    for (int e = 1; e <= kWxEntries; ++e) {
        const BroadcastChannelEntry &entry = rec.BroadcastChannel(e);
        if (entry.InUse != 1) continue;
        const QStringList texts = WxRowTexts(entry, l);
        channels.rows << QStringList{e == kWxVfoEntry ? QStringLiteral("VFO") : QString::number(e), texts.value(0),
                                     texts.value(2), texts.value(3)};
    }

    SheetTable settings;
    // What the radio holds, also where that channel is not in use (the window's list then selects nothing).
    const int current = rec.Setup.WxChannel + 1;
    settings.rows << QStringList{WxCap::CurrentChannel(l),
                                 current >= 1 && current < kWxVfoEntry ? QString::number(current) : QString()};
    const Caption captions[] = {WxCap::Alert, WxCap::ScanState, WxCap::Vfo, WxCap::Display, WxCap::Sql};
    DocumentRecord copy = rec; // WxSettingField hands out the field for writing
    for (int k = 1; k < kWxSettings; ++k) {
        const QStringList items = WxSettingItems(k, l);
        const I16 *field = WxSettingField(copy, k);
        settings.rows << QStringList{captions[k - 1](l), field ? at(items, SelectIndex(items, *field)) : QString()};
    }
    SheetSection s{WxCap::WindowCaption(l), {}, false};
    if (!channels.rows.isEmpty()) s.tables << channels;
    s.tables << settings;
    return s;
}

QString tensText(int value) { return QString::number(value * 10); }

SheetSection rogerSection(const DocumentRecord &rec, int l)
{
    SheetSection s{RogerBeepCaption(29000, l), {}, false};
    for (int n = 1; n <= kRogerPatterns; ++n) {
        const RogerBeepPattern p = ClampedPattern(rec.RogerBeep(n));
        if (TotalLength(p) < 1) continue;
        SheetTable t;
        t.heading = RogerBeepCaption(29001, l) + QLatin1Char(' ') + QString::number(n) + QStringLiteral(" — ")
                    + RogerBeepCaption(29002, l) + QStringLiteral(": ")
                    + (p.PatternValueA == 0 ? RogerBeepCaption(29200, l) : QString::number(p.PatternValueA))
                    + QStringLiteral(", ") + RogerBeepCaption(29003, l) + QStringLiteral(": ") + tensText(p.PatternValueB);
        t.columns = {SheetCap::Tone(l), RogerBeepCaption(29004, l), RogerBeepCaption(29005, l)};
        for (int k = 1; k <= 14; ++k) {
            const ToneStep &step = p.Tone(k);
            if (step.ToneLength <= 0) continue;
            // The window's frequency list holds None and 400 Hz up; 1..39 shows nothing.
            const QString freq = step.ToneFreq == 0 ? RogerBeepCaption(29201, l) : step.ToneFreq >= 40 ? tensText(step.ToneFreq) : QString();
            t.rows << QStringList{RogerBeepCaption(29100 + k - 1, l), freq, tensText(step.ToneLength)};
        }
        t.drawing = p;
        s.tables << t;
    }
    return s;
}

} // namespace

ChannelSheet BuildChannelSheet(const RadioDocument &doc, int l)
{
    if (l != 2) l = 1;
    ChannelSheet sheet;
    const RadioInfo &info = doc.rec.RadioInfo;
    const QString file = QFileInfo(doc.DocumentPath).fileName();
    QString model = TrimNul(info.InfoName).trimmed();
    const QString code = TrimNul(info.ModelCode).trimmed();
    if (model.isEmpty()) model = code.isEmpty() ? doc.ModelCode : code;
    else if (!code.isEmpty() && code != model) model += QStringLiteral(" (") + code + QLatin1Char(')');
    sheet.title = SheetCap::Title(l);
    // The data date is stored as yyyyMMdd; anything else is shown as it stands.
    const QString stamp = TrimNul(info.DataDate).trimmed();
    const QDate date = QDate::fromString(stamp, QStringLiteral("yyyyMMdd"));
    sheet.facts = {{SheetCap::File(l), file},
                   {SheetCap::Model(l), model},
                   {SheetCap::DataDate(l), date.isValid() ? date.toString(Qt::ISODate) : stamp}};
    sheet.pageHeader = SheetCap::Title(l) + QStringLiteral(" — ") + file + QStringLiteral(" — ") + model;
    sheet.pageNumber = SheetCap::Page(l);

    for (int bank = 0; bank < kBanks; ++bank) {
        // Each bank after the first on a page of its own, so that its title never ends a page.
        SheetSection s{BankName(bank) + QStringLiteral(" — ") + (bank == 0 ? kHfRangeText : kHamRangeText), {}, !sheet.sections.isEmpty()};
        for (int g = 1; g <= GroupsInBank(bank); ++g) {
            SheetTable t = groupTable(doc, bank, g, l);
            if (!t.rows.isEmpty()) s.tables << t;
        }
        if (!s.tables.isEmpty()) sheet.sections << s;
    }
    sheet.sections << optionSection(doc.rec, l) << weatherSection(doc.rec, l) << rogerSection(doc.rec, l);
    return sheet;
}

} // namespace vl
