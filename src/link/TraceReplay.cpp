#include "link/TraceReplay.h"

#include "link/Frames.h"

#include <algorithm>

namespace vl {

namespace {

int addressOf(const QByteArray &b) { return quint8(b[1]) * 256 + quint8(b[2]); }

QString hex4(int address) { return QStringLiteral("0x") + QStringLiteral("%1").arg(address, 4, 16, QLatin1Char('0')).toUpper(); }

constexpr int kShownBytes = 48; // of a frame in a report

QString shown(const QByteArray &b)
{
    return TraceHex(b.left(kShownBytes)) + (b.size() > kShownBytes ? QStringLiteral(" ...") : QString());
}

} // namespace

QString DescribeSentFrame(const QByteArray &b)
{
    if (b.isEmpty()) return QStringLiteral("nothing");
    if (b == HandshakeFrame()) return QStringLiteral("handshake (PROGRAM)");
    if (b == IdentityRequest()) return QStringLiteral("identity request");
    if (b == EndFrame()) return QStringLiteral("END");
    if (b.size() >= 3 && b[0] == 'R') return QStringLiteral("read request for ") + hex4(addressOf(b));
    if (b.size() >= 3 && b[0] == 'W') return QStringLiteral("data frame for ") + hex4(addressOf(b));
    return QStringLiteral("bytes %1").arg(shown(b));
}

bool TraceReplay::load(const QList<TraceLine> &lines, const QList<int> &numbers, QString *error)
{
    *this = TraceReplay();
    const TraceHeader *h = lines.isEmpty() ? nullptr : std::get_if<TraceHeader>(&lines.first());
    if (!h) {
        if (error) *error = QStringLiteral("the trace has no header");
        return false;
    }
    header_ = *h;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const int number = i < numbers.size() ? numbers[i] : int(i + 1);
        if (const auto *tx = std::get_if<TraceTx>(&lines[i])) {
            if (!tx->bytes.isEmpty()) steps_.append({tx->bytes, number, tx->t, {}});
        } else if (const auto *rx = std::get_if<TraceRx>(&lines[i])) {
            if (!steps_.isEmpty() && !rx->bytes.isEmpty())
                steps_.last().replies.append({std::max<qint64>(0, rx->t - steps_.last().t), rx->bytes});
        }
    }
    if (steps_.isEmpty()) {
        if (error) *error = QStringLiteral("the trace holds nothing the program sent");
        return false;
    }
    return true;
}

void TraceReplay::receive(const QByteArray &bytes, qint64 nowUs)
{
    if (mismatched()) return;
    partial_ += bytes;
    while (!partial_.isEmpty()) {
        if (next_ >= steps_.size()) return reportMismatch(nullptr);
        const Step &s = steps_[next_];
        const qsizetype n = std::min(partial_.size(), s.sent.size());
        if (partial_.left(n) != s.sent.left(n)) return reportMismatch(&s);
        if (partial_.size() < s.sent.size()) return; // the rest is on its way
        partial_.remove(0, s.sent.size());
        for (const Reply &r : s.replies) {
            const Due d{nowUs + r.offsetUs, r.bytes};
            const auto at = std::upper_bound(due_.begin(), due_.end(), d.atUs,
                                             [](qint64 t, const Due &x) { return t < x.atUs; });
            due_.insert(at, d);
        }
        ++next_;
    }
}

qint64 TraceReplay::nextDueUs() const { return due_.isEmpty() ? -1 : due_.first().atUs; }

QByteArray TraceReplay::takeDue(qint64 nowUs)
{
    QByteArray out;
    while (!due_.isEmpty() && due_.first().atUs <= nowUs) out += due_.takeFirst().bytes;
    return out;
}

void TraceReplay::reportMismatch(const Step *expected)
{
    const QString got = DescribeSentFrame(partial_);
    if (!expected) {
        mismatch_ = QStringLiteral("the trace ends, but the program sent the %1\n  received: %2").arg(got, shown(partial_));
        return;
    }
    const QByteArray &want = expected->sent;
    const QString wanted = DescribeSentFrame(want);
    qsizetype at = 0;
    while (at < partial_.size() && at < want.size() && partial_[at] == want[at]) ++at;
    QString where = QStringLiteral("first difference at byte %1").arg(at);
    // Inside the data of a data frame the difference has an address in the radio's memory.
    if (want[0] == 'W' && want.size() == kDataFrameSize && at >= 4 && at < 4 + kBlockSize)
        where += QStringLiteral(", memory address ") + hex4(addressOf(want) + int(at) - 4);
    mismatch_ = QStringLiteral("trace line %1 expects the %2, but the program sent %3%4 (%5)\n  expected: %6\n  received: %7")
                    .arg(expected->line)
                    .arg(wanted, got == wanted ? QStringLiteral("a different ") : QStringLiteral("the "), got, where,
                         shown(want), shown(partial_));
}

QString TraceReplay::summary() const
{
    if (mismatched()) return QStringLiteral("replay failed: ") + mismatch_;
    if (complete()) return QStringLiteral("replay complete: %1 frames as in the trace").arg(steps_.size());
    if (next_ >= steps_.size()) return QStringLiteral("replay incomplete: %1 replies were not sent yet").arg(due_.size());
    const Step &s = steps_[next_];
    return QStringLiteral("replay incomplete: the program stopped after %1 of %2 frames; trace line %3 expects the %4 next")
        .arg(next_)
        .arg(steps_.size())
        .arg(s.line)
        .arg(DescribeSentFrame(s.sent));
}

} // namespace vl
