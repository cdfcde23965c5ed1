#pragma once
// Playing the radio's side of a recorded trace: the bytes the radio sent, in
// answer to the same bytes from the program, after the same delays. The
// first thing the program sends that the trace does not expect is reported,
// and from then on the radio stays silent.
//
// Each received chunk of the trace belongs to the last send before it and
// is replayed as long after that send arrives as it came in the recording.
// Chunks before the first send are left out: the program empties its input
// before its first frame anyway. Pure logic on a clock the caller passes in;
// the simulator drives it over a pseudo-terminal.

#include "link/TraceFormat.h"

#include <QList>

namespace vl {

// "read request for 0x0120", "data frame for 0x0120", "handshake", ... for a report.
QString DescribeSentFrame(const QByteArray &bytes);

class TraceReplay {
public:
    // numbers: each line's number in the file (ReadTraceFile), for the reports.
    bool load(const QList<TraceLine> &lines, const QList<int> &numbers, QString *error = nullptr);
    const TraceHeader &header() const { return header_; }

    // Bytes from the program, arriving at nowUs (any monotonic microseconds).
    void receive(const QByteArray &bytes, qint64 nowUs);
    // When the next reply is due; -1 when none is waiting.
    qint64 nextDueUs() const;
    // Every reply due by nowUs, in order, taken off the schedule.
    QByteArray takeDue(qint64 nowUs);

    bool mismatched() const { return !mismatch_.isEmpty(); }
    // What the program sent that the trace did not expect, and where.
    const QString &mismatch() const { return mismatch_; }
    // Every send of the trace came and every reply went out.
    bool complete() const { return next_ == steps_.size() && due_.isEmpty() && !mismatched(); }
    int framesMatched() const { return int(next_); }
    int framesExpected() const { return int(steps_.size()); }
    // One line for the end of a replay: complete, mismatched, or where it stopped.
    QString summary() const;

private:
    struct Reply {
        qint64 offsetUs; // after its send arrived
        QByteArray bytes;
    };
    struct Step {
        QByteArray sent;
        int line = 0;
        qint64 t = 0;
        QList<Reply> replies;
    };
    struct Due {
        qint64 atUs;
        QByteArray bytes;
    };
    void reportMismatch(const Step *expected);

    TraceHeader header_;
    QList<Step> steps_;
    qsizetype next_ = 0;
    QByteArray partial_; // received, not yet a whole expected send
    QList<Due> due_;     // ordered by atUs
    QString mismatch_;
};

} // namespace vl
