#include "document/DocumentJson.h"

#include <QJsonArray>
#include <cmath>
#include <cstring>
#include <stdexcept>
#include <vector>

namespace vl {

namespace {

constexpr const char *kFormat = "vl6200-document";
constexpr int kFormatVersion = 1;

QJsonValue doubleToJson(double x)
{
    if (std::isfinite(x) && !(x == 0 && std::signbit(x))) return x;
    std::uint64_t u;
    std::memcpy(&u, &x, 8);
    return QStringLiteral("0x%1").arg(u, 16, 16, QLatin1Char('0'));
}

struct JsonOut {
    QJsonObject obj;

    static QJsonValue elem(std::int16_t x) { return int(x); }
    static QJsonValue elem(std::int32_t x) { return qint64(x); }
    static QJsonValue elem(std::uint8_t x) { return int(x); }
    static QJsonValue elem(double x) { return doubleToJson(x); }
    template <int N> static QJsonValue elem(Text<N> &t) { return t.str(); }
    template <class T> requires requires(T &t, JsonOut &o) { t.describe(o); }
    static QJsonValue elem(T &rec)
    {
        JsonOut o;
        rec.describe(o);
        return o.obj;
    }

    template <class T, class... D>
    static QJsonValue arrayJson(Array<T, D...> &a, int level, std::array<int, sizeof...(D)> &idx)
    {
        using A = Array<T, D...>;
        if (level == A::rank) {
            return elem(a.v[std::size_t(A::linearOf(idx))]);
        }
        QJsonArray arr;
        for (int i = A::lo[level]; i <= A::hi[level]; ++i) {
            idx[level] = i;
            arr.append(arrayJson(a, level + 1, idx));
        }
        return arr;
    }

    template <class T> void operator()(const char *name, T &x)
    {
        if constexpr (IsArray<T>::value) {
            std::array<int, T::rank> idx{};
            obj[QLatin1String(name)] = arrayJson(x, 0, idx);
        } else {
            obj[QLatin1String(name)] = elem(x);
        }
    }
};

struct JsonError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

[[noreturn]] void fail(const QString &path, const QString &what)
{
    throw JsonError((path + QStringLiteral(": ") + what).toStdString());
}

long long integerOf(const QJsonValue &v, const QString &path, long long lo, long long hi)
{
    if (!v.isDouble()) fail(path, QStringLiteral("expected a number"));
    const double d = v.toDouble();
    if (d != std::floor(d) || d < double(lo) || d > double(hi))
        fail(path, QStringLiteral("expected an integer in %1..%2").arg(lo).arg(hi));
    return static_cast<long long>(d);
}

struct JsonIn {
    const QJsonObject &obj;
    QString path;
    int seen = 0;

    static void elem(const QJsonValue &v, const QString &p, std::int16_t &x) { x = std::int16_t(integerOf(v, p, -32768, 32767)); }
    static void elem(const QJsonValue &v, const QString &p, std::int32_t &x)
    {
        x = std::int32_t(integerOf(v, p, -2147483648LL, 2147483647LL));
    }
    static void elem(const QJsonValue &v, const QString &p, std::uint8_t &x) { x = std::uint8_t(integerOf(v, p, 0, 255)); }
    static void elem(const QJsonValue &v, const QString &p, double &x)
    {
        if (v.isDouble()) {
            x = v.toDouble();
            return;
        }
        const QString s = v.toString();
        bool ok = false;
        const qulonglong bits = s.startsWith(QLatin1String("0x")) && s.size() == 18 ? s.mid(2).toULongLong(&ok, 16) : 0;
        if (!v.isString() || !ok) fail(p, QStringLiteral("expected a number or \"0x\" and 16 hex digits"));
        std::uint64_t u = bits;
        std::memcpy(&x, &u, 8);
    }
    template <int N> static void elem(const QJsonValue &v, const QString &p, Text<N> &t)
    {
        if (!v.isString()) fail(p, QStringLiteral("expected a text"));
        const QString s = v.toString();
        if (s.size() > N) fail(p, QStringLiteral("text longer than %1 characters").arg(N));
        std::string bytes;
        for (QChar c : s) {
            if (c.unicode() > 0xFF) fail(p, QStringLiteral("character above U+00FF"));
            bytes.push_back(char(c.unicode()));
        }
        t.assign(std::string_view(bytes)); // a shorter text is padded with spaces
    }
    template <class T> requires requires(T &t, JsonIn &o) { t.describe(o); }
    static void elem(const QJsonValue &v, const QString &p, T &rec)
    {
        if (!v.isObject()) fail(p, QStringLiteral("expected an object"));
        const QJsonObject o = v.toObject();
        JsonIn in{o, p};
        rec.describe(in);
        in.finish();
    }

    template <class T, class... D>
    static void arrayIn(const QJsonValue &v, const QString &p, Array<T, D...> &a, int level,
                        std::array<int, sizeof...(D)> &idx)
    {
        using A = Array<T, D...>;
        if (level == A::rank) {
            elem(v, p, a.v[std::size_t(A::linearOf(idx))]);
            return;
        }
        if (!v.isArray() || v.toArray().size() != A::extent[level])
            fail(p, QStringLiteral("expected an array of %1 entries").arg(A::extent[level]));
        const QJsonArray arr = v.toArray();
        for (int i = A::lo[level]; i <= A::hi[level]; ++i) {
            idx[level] = i;
            arrayIn(arr.at(i - A::lo[level]), p + QStringLiteral("[%1]").arg(i), a, level + 1, idx);
        }
    }

    QJsonValue take(const char *name)
    {
        const QString key = QLatin1String(name);
        if (!obj.contains(key)) fail(path, QStringLiteral("missing field %1").arg(key));
        ++seen;
        return obj.value(key);
    }
    QString sub(const char *name) const { return path + QLatin1Char('.') + QLatin1String(name); }

    template <class T> void operator()(const char *name, T &x)
    {
        const QJsonValue v = take(name);
        if constexpr (IsArray<T>::value) {
            std::array<int, T::rank> idx{};
            arrayIn(v, sub(name), x, 0, idx);
        } else {
            elem(v, sub(name), x);
        }
    }
    void finish() const
    {
        if (seen != obj.size()) fail(path, QStringLiteral("unknown fields"));
    }
};

template <class R> QJsonObject RecordToJson(const R &rec)
{
    JsonOut o;
    const_cast<R &>(rec).describe(o);
    return o.obj;
}

} // namespace

QJsonObject DocumentToJson(const DocumentRecord &rec, const ChannelTable &channels)
{
    QJsonObject root;
    root[QStringLiteral("format")] = QLatin1String(kFormat);
    root[QStringLiteral("formatVersion")] = kFormatVersion;
    root[QStringLiteral("DocumentRecord")] = RecordToJson(rec);
    QJsonArray banks;
    for (int b = 0; b < kBanks; ++b) {
        QJsonArray groups;
        for (int g = 1; g <= kGroups; ++g) {
            QJsonArray list;
            const int count = std::clamp<int>(rec.ChannelCount(b, g), 0, kSlots);
            for (int k = 1; k <= count; ++k) list.append(RecordToJson(channels.at(b, k, g)));
            groups.append(list);
        }
        banks.append(groups);
    }
    root[QStringLiteral("Channels")] = banks;
    return root;
}

bool DocumentFromJson(const QJsonObject &json, DocumentRecord &recOut, ChannelTable &channelsOut, QString *error)
{
    try {
        if (json.value(QStringLiteral("format")).toString() != QLatin1String(kFormat))
            fail(QStringLiteral("format"), QStringLiteral("not a %1 export").arg(QLatin1String(kFormat)));
        if (json.value(QStringLiteral("formatVersion")).toInt() != kFormatVersion)
            fail(QStringLiteral("formatVersion"), QStringLiteral("unsupported"));
        for (const QString &key : json.keys())
            if (key != QLatin1String("format") && key != QLatin1String("formatVersion")
                && key != QLatin1String("DocumentRecord") && key != QLatin1String("Channels"))
                fail(key, QStringLiteral("unknown field"));
        DocumentRecord rec;
        JsonIn::elem(json.value(QStringLiteral("DocumentRecord")), QStringLiteral("DocumentRecord"), rec);
        for (int b = 0; b < kBanks; ++b)
            for (int g = 1; g <= kGroups; ++g)
                if (rec.ChannelCount(b, g) < 0 || rec.ChannelCount(b, g) > kSlots)
                    fail(QStringLiteral("DocumentRecord.ChannelCount[%1][%2]").arg(b).arg(g),
                         QStringLiteral("outside 0..%1").arg(kSlots));
        const QJsonValue banks = json.value(QStringLiteral("Channels"));
        if (!banks.isArray() || banks.toArray().size() != kBanks)
            fail(QStringLiteral("Channels"), QStringLiteral("expected an array of %1 banks").arg(kBanks));
        std::vector<std::pair<std::array<int, 3>, ChannelRecord>> read;
        for (int b = 0; b < kBanks; ++b) {
            const QJsonValue groups = banks.toArray().at(b);
            if (!groups.isArray() || groups.toArray().size() != kGroups)
                fail(QStringLiteral("Channels[%1]").arg(b), QStringLiteral("expected an array of %1 groups").arg(kGroups));
            for (int g = 1; g <= kGroups; ++g) {
                const QString p = QStringLiteral("Channels[%1][%2]").arg(b).arg(g);
                const QJsonValue list = groups.toArray().at(g - 1);
                const int count = rec.ChannelCount(b, g);
                if (!list.isArray() || list.toArray().size() != count)
                    fail(p, QStringLiteral("expected %1 channels (the group's ChannelCount)").arg(count));
                for (int k = 1; k <= count; ++k) {
                    ChannelRecord c;
                    JsonIn::elem(list.toArray().at(k - 1), p + QStringLiteral("[%1]").arg(k), c);
                    read.push_back({{b, k, g}, c});
                }
            }
        }
        recOut = rec;
        for (const auto &[at, c] : read) channelsOut.at(at[0], at[1], at[2]) = c;
        return true;
    } catch (const JsonError &e) {
        if (error) *error = QString::fromStdString(e.what());
        return false;
    }
}

} // namespace vl
