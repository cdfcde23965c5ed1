#include "link/TraceFormat.h"

#include "document/FileAccess.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

#include <cmath>
#include <limits>

namespace vl {

namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

void appendJsonString(QByteArray &out, const QByteArray &utf8)
{
    out += '"';
    for (const char c : utf8) {
        const auto u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else if (u < 0x20) {
            out += "\\u00";
            out += kHexDigits[u >> 4];
            out += kHexDigits[u & 0xF];
        } else {
            out += c;
        }
    }
    out += '"';
}

class Writer {
public:
    QByteArray out;
    void operator()(const char *name, const int &v) { key(name); out += QByteArray::number(v); }
    void operator()(const char *name, const qint64 &v) { key(name); out += QByteArray::number(v); }
    void operator()(const char *name, const bool &v) { key(name); out += v ? "true" : "false"; }
    void operator()(const char *name, const QString &v) { key(name); appendJsonString(out, v.toUtf8()); }
    void operator()(const char *name, const QByteArray &v) { key(name); appendJsonString(out, TraceHex(v).toLatin1()); }

private:
    void key(const char *name)
    {
        out += ",\"";
        out += name;
        out += "\":";
    }
};

// JSON numbers are doubles: integers beyond 2^53 would not come back intact.
constexpr double kMaxExactInteger = 9007199254740992.0;

class Reader {
public:
    explicit Reader(const QJsonObject &o) : o_(o) {}
    QString error;

    void operator()(const char *name, int &v)
    {
        double d = 0;
        if (integer(name, d, std::numeric_limits<int>::min(), std::numeric_limits<int>::max())) v = int(d);
    }
    void operator()(const char *name, qint64 &v)
    {
        double d = 0;
        if (integer(name, d, -kMaxExactInteger, kMaxExactInteger)) v = qint64(d);
    }
    void operator()(const char *name, bool &v)
    {
        const QJsonValue j = field(name);
        if (!error.isEmpty()) return;
        if (!j.isBool()) return wrongType(name, "true or false");
        v = j.toBool();
    }
    void operator()(const char *name, QString &v)
    {
        const QJsonValue j = field(name);
        if (!error.isEmpty()) return;
        if (!j.isString()) return wrongType(name, "text");
        v = j.toString();
    }
    void operator()(const char *name, QByteArray &v)
    {
        const QJsonValue j = field(name);
        if (!error.isEmpty()) return;
        const std::optional<QByteArray> b = j.isString() ? ParseTraceHex(j.toString()) : std::nullopt;
        if (!b) return wrongType(name, "hexadecimal bytes");
        v = *b;
    }

private:
    QJsonValue field(const char *name)
    {
        if (!error.isEmpty()) return {};
        const QJsonValue j = o_.value(QLatin1String(name));
        if (j.isUndefined()) error = QStringLiteral("\"%1\" is missing").arg(QLatin1String(name));
        return j;
    }
    void wrongType(const char *name, const char *what)
    {
        error = QStringLiteral("\"%1\" is not %2").arg(QLatin1String(name), QLatin1String(what));
    }
    bool integer(const char *name, double &d, double lo, double hi)
    {
        const QJsonValue j = field(name);
        if (!error.isEmpty()) return false;
        d = j.toDouble(std::nan(""));
        if (!j.isDouble() || std::isnan(d) || d != std::floor(d) || d < lo || d > hi) {
            wrongType(name, "a whole number in range");
            return false;
        }
        return true;
    }
    const QJsonObject &o_;
};

template <std::size_t I = 0>
std::optional<TraceLine> parseKind(const QString &kind, const QJsonObject &o, QString *error)
{
    if constexpr (I == std::variant_size_v<TraceLine>) {
        if (error) *error = QStringLiteral("unknown kind \"%1\"").arg(kind);
        return std::nullopt;
    } else {
        using T = std::variant_alternative_t<I, TraceLine>;
        if (kind != QLatin1String(T::kKind)) return parseKind<I + 1>(kind, o, error);
        T value;
        Reader r(o);
        value.describe(r);
        if (!r.error.isEmpty()) {
            if (error) *error = r.error;
            return std::nullopt;
        }
        return TraceLine(std::in_place_index<I>, std::move(value));
    }
}

int hexValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9') return u - '0';
    if (u >= 'A' && u <= 'F') return u - 'A' + 10;
    if (u >= 'a' && u <= 'f') return u - 'a' + 10;
    return -1;
}

} // namespace

QString TraceHex(const QByteArray &bytes)
{
    QByteArray out;
    out.reserve(bytes.size() * 3);
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (i > 0) out += ' ';
        const auto u = static_cast<unsigned char>(bytes[i]);
        out += kHexDigits[u >> 4];
        out += kHexDigits[u & 0xF];
    }
    return QString::fromLatin1(out);
}

std::optional<QByteArray> ParseTraceHex(const QString &text)
{
    QByteArray out;
    if (text.isEmpty()) return out;
    if (text.size() % 3 != 2) return std::nullopt;
    out.reserve(text.size() / 3 + 1);
    for (qsizetype i = 0; i < text.size(); i += 3) {
        const int hi = hexValue(text[i]), lo = hexValue(text[i + 1]);
        if (hi < 0 || lo < 0 || (i + 2 < text.size() && text[i + 2] != u' ')) return std::nullopt;
        out += char(hi * 16 + lo);
    }
    return out;
}

QByteArray FormatTraceLine(const TraceLine &line)
{
    return std::visit(
        [](const auto &l) {
            Writer w;
            w.out += "{\"k\":\"";
            w.out += std::decay_t<decltype(l)>::kKind;
            w.out += '"';
            auto copy = l; // describe() visits mutable fields
            copy.describe(w);
            w.out += "}\n";
            return w.out;
        },
        line);
}

std::optional<TraceLine> ParseTraceLine(const QByteArray &line, QString *error)
{
    QJsonParseError pe;
    const QJsonDocument doc = QJsonDocument::fromJson(line, &pe);
    if (pe.error != QJsonParseError::NoError || !doc.isObject()) {
        if (error) *error = pe.error != QJsonParseError::NoError ? pe.errorString() : QStringLiteral("not an object");
        return std::nullopt;
    }
    const QJsonObject o = doc.object();
    const QJsonValue k = o.value(QLatin1String("k"));
    if (!k.isString()) {
        if (error) *error = QStringLiteral("\"k\" (the line's kind) is missing");
        return std::nullopt;
    }
    return parseKind(k.toString(), o, error);
}

bool ReadTrace(const QByteArray &text, QList<TraceLine> &lines, QString *error, QList<int> *numbers)
{
    lines.clear();
    if (numbers) numbers->clear();
    int number = 0;
    for (const QByteArray &raw : text.split('\n')) {
        ++number;
        const QByteArray l = raw.trimmed();
        if (l.isEmpty()) continue;
        QString why;
        std::optional<TraceLine> parsed = ParseTraceLine(l, &why);
        if (parsed && lines.isEmpty()) {
            const TraceHeader *h = std::get_if<TraceHeader>(&*parsed);
            if (!h) why = QStringLiteral("the first line must be the \"trace\" header");
            else if (h->format < 1 || h->format > kTraceFormatVersion)
                why = QStringLiteral("format %1 is not one this program reads (%2)").arg(h->format).arg(kTraceFormatVersion);
            if (!why.isEmpty()) parsed.reset();
        }
        if (!parsed) {
            if (error) *error = QStringLiteral("line %1: %2").arg(number).arg(why);
            lines.clear();
            if (numbers) numbers->clear();
            return false;
        }
        lines.append(std::move(*parsed));
        if (numbers) numbers->append(number);
    }
    if (lines.isEmpty()) {
        if (error) *error = QStringLiteral("the trace is empty");
        return false;
    }
    return true;
}

bool ReadTraceFile(const QString &path, QList<TraceLine> &lines, QString *error, QList<int> *numbers)
{
    // A whole transfer with every frame and event is a few MiB.
    constexpr qint64 maxTraceBytes = 64 * 1024 * 1024;
    QByteArray text;
    if (!ReadFileContents(path, maxTraceBytes, text, error)) return false;
    return ReadTrace(text, lines, error, numbers);
}

} // namespace vl
