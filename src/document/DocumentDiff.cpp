#include "document/DocumentDiff.h"

#include "document/ModPubFun.h"
#include "document/Places.h"
#include "document/ModShowFreFun.h"
#include "document/ModToneTable.h"

#include <QMap>
#include <algorithm>
#include <cmath>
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

} // namespace

QString DiffRow::text() const
{
    switch (kind) {
    case Kind::Added: return QStringLiteral("%1 added: %2").arg(where, newValue);
    case Kind::Removed: return QStringLiteral("%1 removed (was %2)").arg(where, oldValue);
    case Kind::Changed: break;
    }
    if (field.isEmpty()) return QStringLiteral("%1: %2").arg(where, newValue);
    if (where.isEmpty()) return QStringLiteral("%1: %2 -> %3").arg(field, oldValue, newValue);
    return QStringLiteral("%1: %2 %3 -> %4").arg(where, field, oldValue, newValue);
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
                    rows.append({DiffRow::Kind::Removed, where, {}, channelSummary(plain, *a[n]), {}});
                    continue;
                }
                if (!a.contains(n)) {
                    rows.append({DiffRow::Kind::Added, where, {}, {}, channelSummary(plain, *b[n])});
                    continue;
                }
                const QList<FlatField> fa = FlattenChannel(*a[n]), fb = FlattenChannel(*b[n]);
                for (int i = 0; i < fa.size() && i < fb.size(); ++i) {
                    const QString field = fa[i].path;
                    if (kChannelSkipped.count(field) || fa[i].key == fb[i].key) continue;
                    rows.append({DiffRow::Kind::Changed, where, field, fa[i].text, fb[i].text});
                }
            }
        }
    const QList<FlatField> fa = FlattenDocumentRecord(aRec), fb = FlattenDocumentRecord(bRec);
    for (int i = 0; i < fa.size() && i < fb.size(); ++i) {
        if (fa[i].key == fb[i].key) continue;
        const QString &path = fa[i].path;
        const QString top = path.section(QLatin1Char('.'), 0, 0).section(QLatin1Char('['), 0, 0);
        if (kBookkeeping.count(top)) continue;
        rows.append({DiffRow::Kind::Changed, {}, path, fa[i].text, fb[i].text});
    }
    return rows;
}

} // namespace vl
