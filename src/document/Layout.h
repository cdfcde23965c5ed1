#pragma once
// Building blocks for the fixed binary records of the data files.
//
// Every record lists its fields once, in file order, in a `describe(V&)`
// member; binary reading, writing, sizing and JSON export are visitors over
// that list, so the byte layout is never written down twice.

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>

#include <QByteArray>
#include <QString>

namespace vl {

// Fixed-length text of N bytes (one byte per character, Latin-1 on our side).
// Never assigned: all bytes 0. Assigned: padded with spaces or cut to N.
template <int N>
struct Text {
    static constexpr int size = N;
    std::array<std::uint8_t, N> b{};

    void assign(std::string_view s)
    {
        for (int i = 0; i < N; ++i)
            b[i] = i < int(s.size()) ? std::uint8_t(s[i]) : std::uint8_t(' ');
    }
    void assign(const QString &s) { assign(std::string_view(s.toLatin1().toStdString())); }
    Text &operator=(std::string_view s) { assign(s); return *this; }
    Text &operator=(const char *s) { assign(std::string_view(s)); return *this; }
    Text &operator=(const QString &s) { assign(s); return *this; }

    // All N bytes, untrimmed.
    std::string raw() const { return std::string(reinterpret_cast<const char *>(b.data()), N); }
    QString str() const { return QString::fromLatin1(reinterpret_cast<const char *>(b.data()), N); }
    // Writes bytes exactly, no padding rule (used when copying raw bytes).
    void setRaw(std::string_view s)
    {
        for (int i = 0; i < N; ++i)
            b[i] = i < int(s.size()) ? std::uint8_t(s[i]) : std::uint8_t(0);
    }
    bool operator==(const Text &) const = default;
};

// One dimension of an array with inclusive bounds.
template <int Lo, int Hi>
struct Dim {
    static_assert(Hi >= Lo);
    static constexpr int lo = Lo;
    static constexpr int hi = Hi;
    static constexpr int extent = Hi - Lo + 1;
};

// Multi-dimensional array with its own index bounds, stored with the first
// index varying fastest (the file order). Indexing is always bounds-checked:
// values that come from files, the radio or the user must never reach memory
// outside the array, so a bad index throws instead.
template <class T, class... Dims>
struct Array {
    static constexpr int rank = sizeof...(Dims);
    static constexpr int count = (Dims::extent * ...);
    static constexpr std::array<int, rank> lo{Dims::lo...};
    static constexpr std::array<int, rank> hi{Dims::hi...};
    static constexpr std::array<int, rank> extent{Dims::extent...};
    std::array<T, count> v{};

    template <class... I>
    static constexpr bool inRange(I... idx)
    {
        static_assert(sizeof...(I) == rank);
        const std::array<int, rank> ix{int(idx)...};
        for (int d = 0; d < rank; ++d)
            if (ix[d] < lo[d] || ix[d] > hi[d]) return false;
        return true;
    }
    template <class... I>
    static int linear(I... idx)
    {
        static_assert(sizeof...(I) == rank, "wrong number of indexes");
        return linearOf(std::array<int, rank>{int(idx)...});
    }
    static int linearOf(const std::array<int, rank> &ix)
    {
        int pos = 0, stride = 1;
        for (int d = 0; d < rank; ++d) {
            if (ix[d] < lo[d] || ix[d] > hi[d]) throw std::out_of_range("array index out of range");
            pos += (ix[d] - lo[d]) * stride;
            stride *= extent[d];
        }
        return pos;
    }
    template <class... I> T &operator()(I... idx) { return v[linear(idx...)]; }
    template <class... I> const T &operator()(I... idx) const { return v[linear(idx...)]; }
    bool operator==(const Array &) const = default;
};

template <class T> struct IsArray : std::false_type {};
template <class T, class... D> struct IsArray<Array<T, D...>> : std::true_type {};

// ---- visitors -------------------------------------------------------------

struct SizeVisitor {
    std::size_t n = 0;
    void operator()(const char *, std::int16_t &) { n += 2; }
    void operator()(const char *, std::int32_t &) { n += 4; }
    void operator()(const char *, std::uint8_t &) { n += 1; }
    void operator()(const char *, double &) { n += 8; }
    template <int N> void operator()(const char *, Text<N> &) { n += N; }
    template <class T, class... D> void operator()(const char *name, Array<T, D...> &a)
    {
        for (auto &e : a.v) (*this)(name, e);
    }
    template <class T> requires requires(T &t, SizeVisitor &s) { t.describe(s); }
    void operator()(const char *, T &rec) { rec.describe(*this); }
};

template <class R>
constexpr std::size_t recordSize()
{
    R r{};
    SizeVisitor s;
    r.describe(s);
    return s.n;
}

// Little-endian writer.
struct WriteVisitor {
    QByteArray out;
    template <class I> void putInt(I x)
    {
        using U = std::make_unsigned_t<I>;
        U u = U(x);
        for (std::size_t i = 0; i < sizeof(I); ++i) out.append(char((u >> (8 * i)) & 0xFF));
    }
    void operator()(const char *, std::int16_t &x) { putInt(x); }
    void operator()(const char *, std::int32_t &x) { putInt(x); }
    void operator()(const char *, std::uint8_t &x) { out.append(char(x)); }
    void operator()(const char *, double &x)
    {
        std::uint64_t u;
        static_assert(sizeof u == sizeof x);
        std::memcpy(&u, &x, 8);
        putInt(u);
    }
    template <int N> void operator()(const char *, Text<N> &t)
    {
        out.append(reinterpret_cast<const char *>(t.b.data()), N);
    }
    template <class T, class... D> void operator()(const char *name, Array<T, D...> &a)
    {
        for (auto &e : a.v) (*this)(name, e);
    }
    template <class T> requires requires(T &t, WriteVisitor &s) { t.describe(s); }
    void operator()(const char *, T &rec) { rec.describe(*this); }
};

// Little-endian reader; the caller checks the length first, and `ok` turns
// false instead of reading past the end.
struct ReadVisitor {
    const char *p;
    std::size_t left;
    bool ok = true;
    ReadVisitor(const char *data, std::size_t len) : p(data), left(len) {}
    template <class I> void getInt(I &x)
    {
        if (left < sizeof(I)) { ok = false; return; }
        using U = std::make_unsigned_t<I>;
        U u = 0;
        for (std::size_t i = 0; i < sizeof(I); ++i) u |= U(std::uint8_t(p[i])) << (8 * i);
        x = I(u);
        p += sizeof(I);
        left -= sizeof(I);
    }
    void operator()(const char *, std::int16_t &x) { getInt(x); }
    void operator()(const char *, std::int32_t &x) { getInt(x); }
    void operator()(const char *, std::uint8_t &x) { getInt(x); }
    void operator()(const char *, double &x)
    {
        std::uint64_t u = 0;
        getInt(u);
        std::memcpy(&x, &u, 8);
    }
    template <int N> void operator()(const char *, Text<N> &t)
    {
        if (left < std::size_t(N)) { ok = false; return; }
        std::memcpy(t.b.data(), p, N);
        p += N;
        left -= N;
    }
    template <class T, class... D> void operator()(const char *name, Array<T, D...> &a)
    {
        for (auto &e : a.v) (*this)(name, e);
    }
    template <class T> requires requires(T &t, ReadVisitor &s) { t.describe(s); }
    void operator()(const char *, T &rec) { rec.describe(*this); }
};

template <class R>
QByteArray toBytes(const R &rec)
{
    WriteVisitor w;
    const_cast<R &>(rec).describe(w);
    return w.out;
}

// Reads exactly recordSize<R>() bytes; false (and `rec` untouched) when short.
template <class R>
bool fromBytes(const char *data, std::size_t len, R &rec)
{
    if (len < recordSize<R>()) return false;
    R tmp = rec;
    ReadVisitor r(data, len);
    tmp.describe(r);
    if (!r.ok) return false;
    rec = tmp;
    return true;
}
template <class R>
bool fromBytes(const QByteArray &data, R &rec)
{
    return fromBytes(data.constData(), std::size_t(data.size()), rec);
}

} // namespace vl
