#include "link/TraceRecorder.h"

#include "document/FileAccess.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace vl {

namespace {

struct StateName {
    std::int16_t state;
    const char *name;
};
constexpr StateName kStateNames[] = {
    {LinkState::Idle, "Idle"},
    {LinkState::HandshakeSent, "HandshakeSent"},
    {LinkState::IdentityRequested, "IdentityRequested"},
    {LinkState::Writing, "Writing"},
    {LinkState::Reading, "Reading"},
    {LinkState::EndSent, "EndSent"},
    {LinkState::EndAfterRejected, "EndAfterRejected"},
};

template <class T, std::size_t N>
QString nameOf(const char *const (&names)[N], T value)
{
    const auto i = std::size_t(value);
    return i < N ? QString::fromLatin1(names[i]) : QString::number(int(value));
}

constexpr const char *kButtonsNames[] = {"OK", "OKCancel", "YesNo", "YesNoCancel", "RetryCancel"};
constexpr const char *kAnswerNames[] = {"OK", "Cancel", "Yes", "No", "Retry"};
constexpr const char *kOperationNames[] = {"none", "read", "write"};

} // namespace

QString TraceOperationName(LinkOperation op) { return nameOf(kOperationNames, op); }
QString TraceButtonsName(Buttons b) { return nameOf(kButtonsNames, b); }
QString TraceAnswerName(Answer a) { return nameOf(kAnswerNames, a); }

QString TraceStateName(std::int16_t state)
{
    for (const StateName &s : kStateNames)
        if (s.state == state) return QString::fromLatin1(s.name);
    return QString::number(state);
}

// ---------------------------------------------------------------------------

TraceRecorder::TraceRecorder(QIODevice &out, TraceClock &clock) : out_(out), clock_(clock) {}

void TraceRecorder::begin(const TraceHeader &header)
{
    origin_ = clock_.nowUs();
    add(header);
}

void TraceRecorder::add(TraceLine line)
{
    const qint64 t = clock_.nowUs() - origin_;
    std::visit(
        [t](auto &l) {
            if constexpr (requires { l.t; }) l.t = t;
        },
        line);
    const QByteArray text = FormatTraceLine(line);
    if (out_.write(text) != text.size()) ok_ = false;
}

void TraceRecorder::event(const LinkEvent &e)
{
    using K = LinkEvent::Kind;
    switch (e.kind) {
    case K::State:
        add(TraceState{0, TraceOperationName(e.operation), e.state, TraceStateName(e.state)});
        break;
    case K::Timeout:
        add(TraceTimeout{0, e.state, TraceStateName(e.state)});
        break;
    case K::Question:
        add(TraceQuestion{0, e.text, TraceButtonsName(Buttons(e.value))});
        // The question may stay open for long, or be the last thing the program does.
        flush();
        break;
    case K::Answer:
        add(TraceAnswer{0, TraceAnswerName(Answer(e.value))});
        break;
    case K::Message:
        add(TraceMessage{0, e.text});
        flush();
        break;
    case K::Finished:
        add(TraceEnd{0, e.value == 1});
        flush();
        break;
    }
}

void TraceRecorder::flush()
{
    if (auto *f = qobject_cast<QFileDevice *>(&out_); f && !f->flush()) ok_ = false;
}

// ---------------------------------------------------------------------------

TracingPort::TracingPort(LinkPort &inner) : inner_(inner)
{
    inner_.onReceive = [this] {
        pull();
        if (onReceive) onReceive();
    };
    inner_.onError = [this](const QString &reason) {
        if (recorder_) recorder_->add(TracePortError{0, reason});
        if (onError) onError(reason);
    };
}

TracingPort::~TracingPort()
{
    inner_.onReceive = nullptr;
    inner_.onError = nullptr;
}

void TracingPort::setRecorder(TraceRecorder *recorder)
{
    pull();
    recorder_ = recorder;
}

void TracingPort::pull() const
{
    if (!recorder_ || inner_.bytesAvailable() <= 0) return;
    const QByteArray bytes = inner_.readAll();
    if (bytes.isEmpty()) return;
    recorder_->add(TraceRx{0, bytes});
    buffer_ += bytes;
}

bool TracingPort::open(const PortSettings &s, QString *reason)
{
    buffer_.clear();
    QString why;
    const bool ok = inner_.open(s, &why);
    if (reason) *reason = why;
    if (recorder_)
        recorder_->add(TraceOpen{0, s.devicePath, s.ComPortNumber, s.lineSettings(), s.Handshaking, ok, ok ? QString() : why});
    return ok;
}

void TracingPort::close()
{
    const bool wasOpen = inner_.isOpen();
    inner_.close();
    buffer_.clear();
    if (recorder_ && wasOpen) recorder_->add(TraceClose{});
}

bool TracingPort::isOpen() const { return inner_.isOpen(); }

void TracingPort::clearBuffers()
{
    // Bytes already noted stay in the trace: they did arrive.
    pull();
    buffer_.clear();
    inner_.clearBuffers();
}

bool TracingPort::write(const QByteArray &bytes)
{
    if (recorder_) {
        recorder_->add(TraceTx{0, bytes});
    }
    return inner_.write(bytes);
}

qint64 TracingPort::bytesAvailable() const
{
    pull();
    return buffer_.size() + (recorder_ ? 0 : inner_.bytesAvailable());
}

QByteArray TracingPort::readAll()
{
    pull();
    if (buffer_.isEmpty()) return inner_.readAll();
    QByteArray out = std::exchange(buffer_, {});
    if (!recorder_) out += inner_.readAll();
    return out;
}

// ---------------------------------------------------------------------------

TraceSession::TraceSession(TracingPort &port, LinkEngine &engine, TraceClock *clock)
    : port_(port), engine_(engine), ownClock_(clock ? nullptr : std::make_unique<MonotonicTraceClock>()),
      clock_(clock ? *clock : *ownClock_)
{
}

TraceSession::~TraceSession() { stop(); }

bool TraceSession::start(const QString &path, LinkOperation op, const QString &program, QString *reason)
{
    stop();
    const QFileInfo fi(path);
    // A trace holds the radio's whole memory: only its owner reads it.
    const QDir folder = fi.absoluteDir();
    if (!folder.exists() && !MakeFolder(folder.absolutePath(), Privacy::Private)) {
        if (reason) *reason = QStringLiteral("%1: cannot create the folder").arg(fi.absolutePath());
        return false;
    }
    if (!OpenForWriting(file_, fi.absoluteFilePath(), Privacy::Private, reason)) return false;
    path_ = fi.absoluteFilePath();
    recorder_ = std::make_unique<TraceRecorder>(file_, clock_);
    recorder_->begin(TraceHeader{kTraceFormatVersion, program, QStringLiteral(VL_VERSION_TEXT), TraceOperationName(op),
                                 QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs)});
    port_.setRecorder(recorder_.get());
    previousHook_ = engine_.hooks.event;
    engine_.hooks.event = [this](const LinkEvent &e) {
        if (recorder_) recorder_->event(e);
        if (previousHook_) previousHook_(e);
    };
    return true;
}

bool TraceSession::stop(QString *reason)
{
    if (!recorder_) return true;
    port_.setRecorder(nullptr);
    engine_.hooks.event = std::move(previousHook_);
    previousHook_ = nullptr;
    recorder_->flush();
    const bool ok = recorder_->ok() && file_.error() == QFileDevice::NoError;
    if (!ok && reason) *reason = QStringLiteral("%1: %2").arg(file_.fileName(), file_.errorString());
    recorder_.reset();
    file_.close();
    return ok;
}

void TraceSession::discard()
{
    const bool had = recording();
    stop();
    if (had) QFile::remove(path_);
    path_.clear();
}

QString TraceFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/traces");
}

QString NewTracePath(const QString &folder, LinkOperation op, const QDateTime &when)
{
    const QString stem = folder + u'/' + when.toString(QStringLiteral("yyyyMMdd-HHmmss")) + u'-' + TraceOperationName(op);
    QString path = stem + QStringLiteral(".jsonl");
    for (int n = 2; QFileInfo::exists(path); ++n) path = stem + u'-' + QString::number(n) + QStringLiteral(".jsonl");
    return path;
}

} // namespace vl
