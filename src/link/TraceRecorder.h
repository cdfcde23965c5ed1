#pragma once
// Recording a transfer trace. TracingPort sits between the engine and the
// real port and notes every byte written and received; TraceRecorder turns
// those and the engine's events (hooks.event) into trace lines. Recording
// only observes: the engine sees the same calls and the same bytes.
//
//   vl::SerialLinkPort serial;
//   vl::TracingPort port(serial);                  // the engine works on this
//   vl::LinkEngine link(port, timer, ctx);
//   vl::TraceSession trace(port, link);
//   trace.start(path, vl::LinkOperation::Read, "vl6200-cli", &reason);
//   ... run the operation ...
//   trace.stop(&reason);

#include "document/ModMsg.h"
#include "link/ModComm.h"
#include "link/TraceFormat.h"

#include <QElapsedTimer>
#include <QFile>
#include <QIODevice>

#include <memory>

namespace vl {

// Monotonic time for the trace; tests use a clock they set by hand.
class TraceClock {
public:
    virtual ~TraceClock() = default;
    virtual qint64 nowUs() = 0;
};

class MonotonicTraceClock : public TraceClock {
public:
    MonotonicTraceClock() { timer_.start(); }
    qint64 nowUs() override { return timer_.nsecsElapsed() / 1000; }

private:
    QElapsedTimer timer_;
};

// Names written into the trace beside the numbers.
QString TraceOperationName(LinkOperation op);     // "read", "write", "none"
QString TraceStateName(std::int16_t state);       // "HandshakeSent", ...
QString TraceButtonsName(Buttons b);              // "OKCancel", ...
QString TraceAnswerName(Answer a);                // "Retry", ...

class TraceRecorder {
public:
    TraceRecorder(QIODevice &out, TraceClock &clock);
    // Writes the header; the times of all later lines count from here.
    void begin(const TraceHeader &header);
    // Writes a line, its "t" set to now.
    void add(TraceLine line);
    void event(const LinkEvent &e);
    void flush();
    // false once a line could not be written.
    bool ok() const { return ok_; }

private:
    QIODevice &out_;
    TraceClock &clock_;
    qint64 origin_ = 0;
    bool ok_ = true;
};

class TracingPort : public LinkPort {
public:
    explicit TracingPort(LinkPort &inner);
    ~TracingPort() override;
    TracingPort(const TracingPort &) = delete;
    TracingPort &operator=(const TracingPort &) = delete;

    // Lines go to recorder from now on; null: everything passes straight through.
    void setRecorder(TraceRecorder *recorder);
    LinkPort &inner() { return inner_; }

    bool open(const PortSettings &settings, QString *reason) override;
    void close() override;
    bool isOpen() const override;
    void clearBuffers() override;
    bool write(const QByteArray &bytes) override;
    qint64 bytesAvailable() const override;
    QByteArray readAll() override;

private:
    // While recording, bytes are taken from the inner port as soon as they
    // are there, so each is noted with the time it arrived rather than the
    // time the engine looked.
    void pull() const;

    LinkPort &inner_;
    TraceRecorder *recorder_ = nullptr;
    mutable QByteArray buffer_; // received, noted, not yet read by the engine
};

// One recorded transfer: the file, the recorder, and its wiring to a
// TracingPort and an engine's hooks.event for as long as it runs.
class TraceSession {
public:
    // clock: null for the monotonic clock.
    TraceSession(TracingPort &port, LinkEngine &engine, TraceClock *clock = nullptr);
    ~TraceSession();
    TraceSession(const TraceSession &) = delete;
    TraceSession &operator=(const TraceSession &) = delete;

    // Creates the file (and its folder) and starts recording; false with the reason.
    bool start(const QString &path, LinkOperation op, const QString &program, QString *reason = nullptr);
    // Stops recording and closes the file; false with the reason when it is incomplete.
    bool stop(QString *reason = nullptr);
    // Stops and removes the file (a transfer that never began).
    void discard();
    bool recording() const { return recorder_ != nullptr; }
    const QString &path() const { return path_; }

private:
    TracingPort &port_;
    LinkEngine &engine_;
    std::unique_ptr<TraceClock> ownClock_;
    TraceClock &clock_;
    QFile file_;
    std::unique_ptr<TraceRecorder> recorder_;
    std::function<void(const LinkEvent &)> previousHook_;
    QString path_;
};

// The folder traces go to when the user names none: <application data>/traces.
QString TraceFolder();
// A new file name in folder for an operation started at `when` (local time),
// e.g. "20261213-014501-read.jsonl"; "-2", "-3", ... is added when taken.
QString NewTracePath(const QString &folder, LinkOperation op, const QDateTime &when);

// Told with the end of a recorded transfer.
inline constexpr Caption TraceSavedNote{u"A trace of this transfer was saved to %1",
                                        u"本次传输的跟踪记录已保存到 %1"};

} // namespace vl
