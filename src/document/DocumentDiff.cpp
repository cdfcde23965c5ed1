#include "document/DocumentDiff.h"

#include "document/ChCaptions.h"
#include "document/ChannelCsv.h"
#include "document/ModOptRows.h"
#include "document/ModPubFun.h"
#include "document/Places.h"
#include "document/ModShowFreFun.h"
#include "document/ModTVCH.h"
#include "document/ModToneTable.h"
#include "document/RogerBeepCaption.h"
#include "document/WxCaptions.h"

#include <QMap>
#include <algorithm>
#include <cmath>
#include <functional>
#include <set>

namespace vl {

namespace {

// Fields that describe the file or the editor's position rather than what the radio holds.
const std::set<QString> kBookkeeping = {QStringLiteral("DataVersion"), QStringLiteral("ChannelCount"),
                                        QStringLiteral("RadioInfo")};
// The copy mirrors RxFreq; ChannelNo is the key channels are matched by.
const std::set<QString> kChannelSkipped = {QStringLiteral("RxFreqCopy"), QStringLiteral("ChannelNo")};

QString trimmedText(const std::string &raw)
{
    QString s = QString::fromLatin1(raw.data(), int(raw.size()));
    while (!s.isEmpty() && (s.back() == QChar(0) || s.back() == QLatin1Char(' '))) s.chop(1);
    return QLatin1Char('"') + s + QLatin1Char('"');
}

struct FlattenVisitor {
    QString prefix;
    QList<FlatField> out;
    bool channel = false;
    const RadioDocument *doc = nullptr; // for the frequency texts of a channel

    template <class I> void leafInt(const QString &path, I x)
    {
        QByteArray key;
        key.setNum(qlonglong(x));
        out.append({path, QString::number(qlonglong(x)), key});
    }
    void visit(const QString &p, std::int16_t &x)
    {
        leafInt(p, x);
        if (channel && p.endsWith(QLatin1String("ChannelMode")) && !ModeName(x).isEmpty()) out.back().text = ModeName(x);
        if (channel && (p.endsWith(QLatin1String("RxTone")) || p.endsWith(QLatin1String("TxTone")))) {
            static const QStringList tones = ToneCodeTexts(QStringLiteral("Off"));
            if (x >= 0 && x < tones.size()) out.back().text = tones[x];
        }
    }
    void visit(const QString &p, std::int32_t &x) { leafInt(p, x); }
    void visit(const QString &p, std::uint8_t &x) { leafInt(p, x); }
    void visit(const QString &p, double &x)
    {
        QByteArray key(reinterpret_cast<const char *>(&x), sizeof x);
        out.append({p, std::isfinite(x) ? FourDecimals(x) : QString::number(x), key});
    }
    template <int N> void visit(const QString &p, Text<N> &t)
    {
        const std::string raw = t.raw();
        QString text;
        if (channel && doc && (p.endsWith(QLatin1String("RxFreq")) || p.endsWith(QLatin1String("TxFreq")))) {
            text = DisplayFromStored(FreqContext{*doc, nullptr, 1}, t);
            if (text.isEmpty()) text = QStringLiteral("(none)");
        } else {
            text = trimmedText(raw);
        }
        out.append({p, text, QByteArray(raw.data(), int(raw.size()))});
    }
    template <class T, class... D> void visit(const QString &p, Array<T, D...> &a)
    {
        using A = Array<T, D...>;
        for (int i = 0; i < A::count; ++i) {
            QString suffix;
            int rest = i;
            for (int d = 0; d < A::rank; ++d) {
                suffix += QStringLiteral("[%1]").arg(A::lo[d] + rest % A::extent[d]);
                rest /= A::extent[d];
            }
            visit(p + suffix, a.v[std::size_t(i)]);
        }
    }
    template <class T> requires requires(T &t, FlattenVisitor &s) { t.describe(s); }
    void visit(const QString &p, T &rec)
    {
        const QString saved = prefix;
        prefix = p + QLatin1Char('.');
        rec.describe(*this);
        prefix = saved;
    }
    template <class T> void operator()(const char *name, T &x) { visit(prefix + QLatin1String(name), x); }
};

// Counted channels of one group by number (a number held twice keeps its first slot).
QMap<int, const ChannelRecord *> groupChannels(const DocumentRecord &rec, const ChannelTable &t, int bank, int group)
{
    QMap<int, const ChannelRecord *> m;
    const int count = std::clamp<int>(rec.ChannelCount(bank, group), 0, kSlots);
    for (int k = 1; k <= count; ++k) {
        const ChannelRecord &c = t.at(bank, k, group);
        if (!m.contains(c.ChannelNo)) m.insert(c.ChannelNo, &c);
    }
    return m;
}

QString channelSummary(const RadioDocument &doc, const ChannelRecord &c)
{
    QString f = DisplayFromStored(FreqContext{doc, nullptr, 1}, c.RxFreq);
    return f.isEmpty() ? QStringLiteral("(no frequency)") : f + QStringLiteral(" MHz");
}

// ---- values as the windows show them (English captions)

constexpr int kLang = 1;

QString onOff(int v) { return v != 0 ? QStringLiteral("On") : QStringLiteral("Off"); }
QString upperOnOff(int v) { return v != 0 ? ChCap::On(kLang) : ChCap::Off(kLang); }
QString tens(int v) { return QString::number(qlonglong(v) * 10); }
QString channelFrequency(const Text<8> &t)
{
    static const RadioDocument plain;
    const QString f = DisplayFromStored(FreqContext{plain, nullptr, kLang}, t);
    return f.isEmpty() ? QStringLiteral("(none)") : f;
}
QString listEntry(const QStringList &items, int i) { return i >= 0 && i < items.size() ? items[i] : QString::number(i); }

// A value a window shows: its caption, its text for a record, its unit, and
// how to take it over from another record.
template <class R> struct Shown {
    QString caption;
    const char *unit;
    std::function<QString(const R &)> text;
    std::function<void(R &, const R &)> take;
};

template <auto F> auto takeField() { return [](auto &to, const auto &from) { to.*F = from.*F; }; }

// The channel window's grid and details panel.
const QList<Shown<ChannelRecord>> &channelShown()
{
    using C = ChannelRecord;
    static const QList<Shown<C>> list = {
        {ChCap::GridFrequency(kLang), "MHz", [](const C &c) { return channelFrequency(c.RxFreq); }, takeField<&C::RxFreq>()},
        {ChCap::GridInitFreq(kLang), "MHz", [](const C &c) { return channelFrequency(c.TxFreq); }, takeField<&C::TxFreq>()},
        {QStringLiteral("Mode"), "",
         [](const C &c) { return ModeName(c.ChannelMode).isEmpty() ? QString::number(c.ChannelMode) : ModeName(c.ChannelMode); },
         takeField<&C::ChannelMode>()},
        {ChCap::RxCdt(kLang), "", [](const C &c) { return ToneTextOf(c.RxTone) == ToneTextOf(0) && c.RxTone != 0 ? QString::number(c.RxTone) : ToneTextOf(c.RxTone); },
         takeField<&C::RxTone>()},
        {ChCap::TxCdt(kLang), "", [](const C &c) { return ToneTextOf(c.TxTone) == ToneTextOf(0) && c.TxTone != 0 ? QString::number(c.TxTone) : ToneTextOf(c.TxTone); },
         takeField<&C::TxTone>()},
        {ChCap::Scan(kLang), "", [](const C &c) { return c.ScanAdd != 0 ? ChCap::ScanAdd(kLang) : ChCap::ScanDel(kLang); },
         takeField<&C::ScanAdd>()},
        {ChCap::Busy(kLang), "", [](const C &c) { return upperOnOff(c.BusyLock); }, takeField<&C::BusyLock>()},
        {QStringLiteral("REP"), "",
         [](const C &c) {
             return c.ShiftOn == 0 ? ChCap::Off(kLang)
                 : c.ShiftDirection == 1 ? QStringLiteral("+")
                 : c.ShiftDirection == 2 ? QStringLiteral("-")
                                         : QString::number(c.ShiftDirection);
         },
         [](C &to, const C &from) {
             to.ShiftOn = from.ShiftOn;
             to.ShiftDirection = from.ShiftDirection;
         }},
        {QStringLiteral("Public"), "", [](const C &c) { return upperOnOff(c.PublicChannel); }, takeField<&C::PublicChannel>()},
        {ChCap::HiCut(kLang), "", [](const C &c) { return upperOnOff(c.HiCut); }, takeField<&C::HiCut>()},
        {ChCap::NbAnl(kLang), "", [](const C &c) { return upperOnOff(c.NbAnl); }, takeField<&C::NbAnl>()},
        {ChCap::Echo(kLang), "", [](const C &c) { return upperOnOff(c.Echo); }, takeField<&C::Echo>()},
        {ChCap::Plus10k(kLang), "", [](const C &c) { return upperOnOff(c.Plus10k); }, takeField<&C::Plus10k>()},
        {QStringLiteral("Roger"), "",
         [](const C &c) { return c.RogerOn != 0 ? QString::number(c.RogerPattern) : ChCap::Off(kLang); },
         [](C &to, const C &from) {
             to.RogerOn = from.RogerOn;
             to.RogerPattern = from.RogerPattern;
         }},
    };
    return list;
}

// The value an option row shows in the option window; check boxes as On/Off.
QString shownOption(const OptRow &row, const DocumentRecord &rec)
{
    switch (row.kind) {
    case OptKind::Check:
    case OptKind::ModeEnable: return onOff(row.field.get(rec));
    case OptKind::SwrMax: return SwrMaxText(rec.Setup.SwrMax);
    case OptKind::TxOffset: return TxOffsetText(rec.TxOffset);
    default: break;
    }
    const QStringList items = OptRowItems(row, rec, kLang);
    const int i = ShownIndex(row, items, rec);
    return i >= 0 && i < items.size() ? items[i] : QString::number(row.field.get(rec));
}

// Rows for the values both sides show differently, each then taken over into
// `rest`; what still differs between `rest` and the other side is no value a
// window shows (or shows alike) and is listed by its field name.
template <class R>
void shownRows(QList<DiffRow> &rows, const QString &where, const QList<Shown<R>> &shown, const R &a, const R &b, R &rest)
{
    for (const Shown<R> &s : shown) {
        const QString ta = s.text(a), tb = s.text(b);
        if (ta == tb) continue;
        rows.append({DiffRow::Kind::Changed, where, s.caption, ta, tb, QLatin1String(s.unit), false});
        s.take(rest, b);
    }
}

void recordRows(QList<DiffRow> &rows, const DocumentRecord &a, const DocumentRecord &b, DocumentRecord &rest)
{
    for (const OptRow &row : OptRows()) {
        if (!row.field.get || !row.field.set) continue;
        const QString ta = shownOption(row, a), tb = shownOption(row, b);
        if (ta == tb || row.field.get(a) == row.field.get(b)) continue;
        rows.append({DiffRow::Kind::Changed, {}, row.caption(kLang).trimmed(), ta, tb,
                     row.kind == OptKind::TxOffset ? QStringLiteral("MHz") : QString(), false});
        row.field.set(rest, row.field.get(b));
    }

    using W = BroadcastChannelEntry;
    static const QList<Shown<W>> weather = {
        {QStringLiteral("In use"), "", [](const W &e) { return onOff(e.InUse == 1); }, takeField<&W::InUse>()},
        {ChCap::GridFrequency(kLang), "MHz",
         [](const W &e) { return e.Frequency == 0 ? QStringLiteral("(none)") : WxFrequencyText(e.Frequency); },
         takeField<&W::Frequency>()},
        {ChCap::Wn(kLang), "", [](const W &e) { return listEntry(WxColumnItems(3, kLang), e.Bandwidth); },
         takeField<&W::Bandwidth>()},
        {ChCap::Scan(kLang), "", [](const W &e) { return listEntry(WxColumnItems(4, kLang), e.ScanAdd); },
         takeField<&W::ScanAdd>()},
    };
    for (int i = 1; i <= kWxEntries; ++i) {
        const QString where = i == kWxVfoEntry ? QStringLiteral("Weather VFO") : QStringLiteral("Weather channel %1").arg(i);
        shownRows(rows, where, weather, a.BroadcastChannel(i), b.BroadcastChannel(i), rest.BroadcastChannel(i));
    }
    if (a.Setup.WxChannel != b.Setup.WxChannel) {
        rows.append({DiffRow::Kind::Changed, {}, WxCap::CurrentChannel(kLang), QString::number(a.Setup.WxChannel + 1),
                     QString::number(b.Setup.WxChannel + 1), {}, false});
        rest.Setup.WxChannel = b.Setup.WxChannel;
    }
    const Caption wxCaptions[] = {WxCap::Alert, WxCap::ScanState, WxCap::Vfo, WxCap::Display, WxCap::Sql};
    for (int k = 1; k <= 5; ++k) {
        const int va = *WxSettingField(const_cast<DocumentRecord &>(a), k), vb = *WxSettingField(const_cast<DocumentRecord &>(b), k);
        if (va == vb) continue;
        const QStringList items = WxSettingItems(k, kLang);
        rows.append({DiffRow::Kind::Changed, {}, wxCaptions[k - 1](kLang), listEntry(items, va), listEntry(items, vb), {}, false});
        *WxSettingField(rest, k) = I16(vb);
    }

    using T = ToneStep;
    static const QList<Shown<T>> step = {
        {QString(), "Hz", [](const T &t) { return tens(t.ToneFreq); }, takeField<&T::ToneFreq>()},
        {QStringLiteral("length"), "ms", [](const T &t) { return tens(t.ToneLength); }, takeField<&T::ToneLength>()},
    };
    using P = RogerBeepPattern;
    static const QList<Shown<P>> pattern = {
        {RogerBeepCaption(29002, kLang), "", [](const P &p) { return QString::number(p.PatternValueA); },
         takeField<&P::PatternValueA>()},
        {RogerBeepCaption(29003, kLang).section(QLatin1Char('['), 0, 0), "ms", [](const P &p) { return tens(p.PatternValueB); },
         takeField<&P::PatternValueB>()},
    };
    for (int p = 1; p <= 8; ++p) {
        const QString where = QStringLiteral("Roger beep %1").arg(p);
        for (int k = 1; k <= 14; ++k)
            shownRows(rows, where + QStringLiteral(", tone %1").arg(k), step, a.RogerBeep(p).Tone(k), b.RogerBeep(p).Tone(k),
                      rest.RogerBeep(p).Tone(k));
        shownRows(rows, where, pattern, a.RogerBeep(p), b.RogerBeep(p), rest.RogerBeep(p));
    }
}

} // namespace

QString DiffRow::text() const
{
    if (fileOnly) {
        DiffRow radio = *this;
        radio.fileOnly = false;
        return radio.text() + QStringLiteral(" (file only)");
    }
    switch (kind) {
    case Kind::Added: return QStringLiteral("%1 added: %2").arg(where, newValue);
    case Kind::Removed: return QStringLiteral("%1 removed (was %2)").arg(where, oldValue);
    case Kind::Changed: break;
    }
    const QString label = where.isEmpty() ? field : field.isEmpty() ? where : where + QStringLiteral(", ") + field;
    if (field.isEmpty() && oldValue.isEmpty() && unit.isEmpty()) return QStringLiteral("%1: %2").arg(label, newValue);
    return QStringLiteral("%1: %2 \u2192 %3").arg(label, oldValue, newValue) + (unit.isEmpty() ? QString() : QLatin1Char(' ') + unit);
}

QList<FlatField> FlattenDocumentRecord(const DocumentRecord &rec)
{
    FlattenVisitor v;
    const_cast<DocumentRecord &>(rec).describe(v);
    return v.out;
}

QList<FlatField> FlattenChannel(const ChannelRecord &ch)
{
    static const RadioDocument plain; // band range only matters for warnings, which are off here
    FlattenVisitor v;
    v.channel = true;
    v.doc = &plain;
    const_cast<ChannelRecord &>(ch).describe(v);
    return v.out;
}

QList<DiffRow> DiffDocuments(const DocumentRecord &aRec, const ChannelTable &aCh, const DocumentRecord &bRec,
                             const ChannelTable &bCh)
{
    QList<DiffRow> rows;
    static const RadioDocument plain;
    for (int bank = 0; bank < kBanks; ++bank)
        for (int group = 1; group <= GroupsInBank(bank); ++group) {
            const auto a = groupChannels(aRec, aCh, bank, group);
            const auto b = groupChannels(bRec, bCh, bank, group);
            QList<int> numbers = a.keys();
            for (int n : b.keys())
                if (!a.contains(n)) numbers << n;
            std::sort(numbers.begin(), numbers.end());
            for (int n : numbers) {
                const QString where = ChannelPlace(bank, group, n);
                if (!b.contains(n)) {
                    rows.append({DiffRow::Kind::Removed, where, {}, channelSummary(plain, *a[n]), {}, {}, false});
                    continue;
                }
                if (!a.contains(n)) {
                    rows.append({DiffRow::Kind::Added, where, {}, {}, channelSummary(plain, *b[n]), {}, false});
                    continue;
                }
                ChannelRecord rest = *a[n];
                shownRows(rows, where, channelShown(), *a[n], *b[n], rest);
                const QList<FlatField> fa = FlattenChannel(rest), fb = FlattenChannel(*b[n]);
                for (int i = 0; i < fa.size() && i < fb.size(); ++i) {
                    const QString field = fa[i].path;
                    if (kChannelSkipped.count(field) || fa[i].key == fb[i].key) continue;
                    rows.append({DiffRow::Kind::Changed, where, field, fa[i].text, fb[i].text, {}, false});
                }
            }
        }
    DocumentRecord rest = aRec;
    recordRows(rows, aRec, bRec, rest);
    const QList<FlatField> fa = FlattenDocumentRecord(rest), fb = FlattenDocumentRecord(bRec);
    for (int i = 0; i < fa.size() && i < fb.size(); ++i) {
        if (fa[i].key == fb[i].key) continue;
        const QString &path = fa[i].path;
        const QString top = path.section(QLatin1Char('.'), 0, 0).section(QLatin1Char('['), 0, 0);
        if (kBookkeeping.count(top)) continue;
        rows.append({DiffRow::Kind::Changed, {}, path, fa[i].text, fb[i].text, {}, false});
    }
    return rows;
}

} // namespace vl
