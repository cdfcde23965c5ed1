#pragma once
// The transfer trace file: one JSON object a line ("JSON lines"), readable
// and diffable. Every line names its kind in "k"; all but the first carry
// "t", microseconds of a monotonic clock since the trace began.
//
// Each line kind lists its fields once, in writing order, in describe();
// formatting and parsing are visitors over that list, so a field is never
// written down twice. Bytes are hexadecimal pairs separated by spaces.
//
//   {"k":"trace","format":1,"program":"vl6200-cli","version":"2.0.0","operation":"read","started":"..."}
//   {"k":"open","t":0,"device":"","port":5,"line":"9600,N,8,1","handshaking":0,"ok":true,"reason":""}
//   {"k":"state","t":35,"operation":"read","state":1,"name":"HandshakeSent"}
//   {"k":"tx","t":41,"bytes":"50 52 4F 47 52 41 4D"}
//   {"k":"rx","t":9210,"bytes":"5A 4D 06"}

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>
#include <variant>

namespace vl {

constexpr int kTraceFormatVersion = 1;

// First line: what recorded the trace and what it did.
struct TraceHeader {
    static constexpr const char *kKind = "trace";
    int format = kTraceFormatVersion;
    QString program;   // the recording program's name
    QString version;   // its version
    QString operation; // "read" or "write"
    QString started;   // wall-clock start, UTC, ISO 8601
    template <class V> void describe(V &v)
    {
        v("format", format);
        v("program", program);
        v("version", version);
        v("operation", operation);
        v("started", started);
    }
    bool operator==(const TraceHeader &) const = default;
};

// The port was opened with these settings (ok) or refused (reason).
struct TraceOpen {
    static constexpr const char *kKind = "open";
    qint64 t = 0;
    QString device; // the device path given instead of a number; empty: by number
    int port = 0;   // ComPortNumber
    QString line;   // "9600,N,8,1"
    int handshaking = 0;
    bool ok = false;
    QString reason;
    template <class V> void describe(V &v)
    {
        v("t", t);
        v("device", device);
        v("port", port);
        v("line", line);
        v("handshaking", handshaking);
        v("ok", ok);
        v("reason", reason);
    }
    bool operator==(const TraceOpen &) const = default;
};

// Bytes the program wrote (tx) or that arrived from the radio (rx).
struct TraceTx {
    static constexpr const char *kKind = "tx";
    qint64 t = 0;
    QByteArray bytes;
    template <class V> void describe(V &v)
    {
        v("t", t);
        v("bytes", bytes);
    }
    bool operator==(const TraceTx &) const = default;
};
struct TraceRx {
    static constexpr const char *kKind = "rx";
    qint64 t = 0;
    QByteArray bytes;
    template <class V> void describe(V &v)
    {
        v("t", t);
        v("bytes", bytes);
    }
    bool operator==(const TraceRx &) const = default;
};

struct TraceClose {
    static constexpr const char *kKind = "close";
    qint64 t = 0;
    template <class V> void describe(V &v) { v("t", t); }
    bool operator==(const TraceClose &) const = default;
};

// The port failed while open.
struct TracePortError {
    static constexpr const char *kKind = "port-error";
    qint64 t = 0;
    QString reason;
    template <class V> void describe(V &v)
    {
        v("t", t);
        v("reason", reason);
    }
    bool operator==(const TracePortError &) const = default;
};

// The link entered a state (number and name).
struct TraceState {
    static constexpr const char *kKind = "state";
    qint64 t = 0;
    QString operation;
    int state = 0;
    QString name;
    template <class V> void describe(V &v)
    {
        v("t", t);
        v("operation", operation);
        v("state", state);
        v("name", name);
    }
    bool operator==(const TraceState &) const = default;
};

// The reply timer ran out in this state.
struct TraceTimeout {
    static constexpr const char *kKind = "timeout";
    qint64 t = 0;
    int state = 0;
    QString name;
    template <class V> void describe(V &v)
    {
        v("t", t);
        v("state", state);
        v("name", name);
    }
    bool operator==(const TraceTimeout &) const = default;
};

struct TraceQuestion {
    static constexpr const char *kKind = "question";
    qint64 t = 0;
    QString text;
    QString buttons; // "OK", "OKCancel", "YesNo", "YesNoCancel", "RetryCancel"
    template <class V> void describe(V &v)
    {
        v("t", t);
        v("text", text);
        v("buttons", buttons);
    }
    bool operator==(const TraceQuestion &) const = default;
};

struct TraceAnswer {
    static constexpr const char *kKind = "answer";
    qint64 t = 0;
    QString answer; // "OK", "Cancel", "Yes", "No", "Retry"
    template <class V> void describe(V &v)
    {
        v("t", t);
        v("answer", answer);
    }
    bool operator==(const TraceAnswer &) const = default;
};

// A message shown to the user (no choice).
struct TraceMessage {
    static constexpr const char *kKind = "message";
    qint64 t = 0;
    QString text;
    template <class V> void describe(V &v)
    {
        v("t", t);
        v("text", text);
    }
    bool operator==(const TraceMessage &) const = default;
};

struct TraceEnd {
    static constexpr const char *kKind = "end";
    qint64 t = 0;
    bool ok = false;
    template <class V> void describe(V &v)
    {
        v("t", t);
        v("ok", ok);
    }
    bool operator==(const TraceEnd &) const = default;
};

using TraceLine = std::variant<TraceHeader, TraceOpen, TraceTx, TraceRx, TraceClose, TracePortError, TraceState,
                               TraceTimeout, TraceQuestion, TraceAnswer, TraceMessage, TraceEnd>;

// One line, '\n' included. Text is UTF-8; keys in describe() order after "k".
QByteArray FormatTraceLine(const TraceLine &line);
// One line (with or without its '\n'); nullopt with the reason when it is
// not JSON, names an unknown kind, or misses a field or has one of the wrong
// type. Fields it does not know are ignored.
std::optional<TraceLine> ParseTraceLine(const QByteArray &line, QString *error = nullptr);

// A whole trace: blank lines are skipped; the first line must be the header.
// On failure the reason names the line number. numbers, when given, gets
// each line's number in the text (from 1).
bool ReadTrace(const QByteArray &text, QList<TraceLine> &lines, QString *error = nullptr,
               QList<int> *numbers = nullptr);
bool ReadTraceFile(const QString &path, QList<TraceLine> &lines, QString *error = nullptr,
                   QList<int> *numbers = nullptr);

// "50 52 4F" and back; nullopt for anything but hexadecimal pairs separated by single spaces.
QString TraceHex(const QByteArray &bytes);
std::optional<QByteArray> ParseTraceHex(const QString &text);

} // namespace vl
