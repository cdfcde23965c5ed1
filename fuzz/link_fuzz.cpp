// Feeds the link engine random answers and timer expiries: whatever the
// radio sends, nothing may be read or written outside the image or a frame,
// and a write counts as done only when every block was acknowledged.
//
// Input bytes are a script: each step's first byte picks an action
//   0-3  deliver the next n (1..32) input bytes as received data
//   4    let the reply timer run out
//   5    deliver a well-formed answer for the frame just sent
//   6    port failure
// The prompt's answers also come from the input.

#include "link/ModComm.h"

#include <QSet>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

struct Input {
    const std::uint8_t *p;
    std::size_t n;
    bool empty() const { return n == 0; }
    std::uint8_t byte()
    {
        if (!n) return 0;
        --n;
        return *p++;
    }
};

class FuzzPort : public vl::LinkPort {
public:
    bool opened = false;
    QByteArray inbox, last;
    QSet<int> acknowledged; // blocks whose data frame was answered with the acknowledgement alone
    // Called before the engine looks at the inbox.
    void noteAnswer()
    {
        if (last.size() == 22 && last[0] == 'W' && inbox == QByteArray(1, '\x06'))
            acknowledged.insert((quint8(last[1]) << 8) | quint8(last[2]));
    }
    bool open(const vl::PortSettings &, QString *) override { return opened = true; }
    void close() override { opened = false; }
    bool isOpen() const override { return opened; }
    void clearBuffers() override { inbox.clear(); }
    bool write(const QByteArray &b) override
    {
        last = b;
        return opened;
    }
    qint64 bytesAvailable() const override { return inbox.size(); }
    QByteArray readAll() override { return std::exchange(inbox, {}); }
};

class FuzzTimer : public vl::ReplyTimer {
public:
    bool armed = false;
    void start(int) override { armed = true; }
    void stop() override { armed = false; }
};

class FuzzPrompt : public vl::Prompt {
public:
    Input *in = nullptr;
    vl::Answer ask(const vl::PromptRequest &) override
    {
        static const vl::Answer answers[] = {vl::Answer::OK, vl::Answer::Cancel, vl::Answer::Yes, vl::Answer::No,
                                             vl::Answer::Retry};
        return answers[in->byte() % 5];
    }
    using vl::Prompt::ask;
    QString openFileName(const QString &, const QString &, const QString &) override { return {}; }
    QString saveFileName(const QString &, const QString &, const QString &) override { return {}; }
};

QByteArray wellFormed(const QByteArray &sent, const vl::MemoryImage &mem)
{
    if (sent == "PROGRAM") return QByteArrayLiteral("ZM\x06");
    if (sent.size() == 1) {
        QByteArray r(16, '\0');
        r[0] = 'I';
        r.replace(1, 6, "ZM6200");
        r.replace(9, 4, "V200");
        return r;
    }
    if (sent.size() == 4 && sent[0] == 'R') return vl::DataFrame(mem, (quint8(sent[1]) << 8) | quint8(sent[2]));
    return QByteArray(1, '\x06');
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    Input in{data, size};
    vl::RadioDocument doc;
    vl::MemoryImage image, radio;
    vl::MessageQueue messages;
    FuzzPrompt prompt;
    prompt.in = &in;
    vl::VersionList versions;
    versions.Firm = {{"V200", "V200"}};
    vl::Settings settings;
    FuzzPort port;
    FuzzTimer timer;
    vl::LinkEngine link(port, timer,
                        {doc, image, messages, prompt, versions, settings, QString(), [](const QString &) { return false; }});
    const auto op = (in.byte() & 1) ? vl::LinkOperation::Write : vl::LinkOperation::Read;
    if (!link.PrepareOperation(op)) return 0;
    link.StartOperation();
    for (int steps = 0; !in.empty() && link.running() && steps < 20000; ++steps) {
        const std::uint8_t action = in.byte() % 7;
        if (action <= 3) {
            const int count = 1 + in.byte() % 32;
            QByteArray chunk;
            for (int i = 0; i < count && !in.empty(); ++i) chunk.append(char(in.byte()));
            port.inbox += chunk;
            port.noteAnswer();
            link.OnFrameReceived();
        } else if (action == 4) {
            if (timer.armed) {
                timer.armed = false;
                link.OnReplyTimeout();
            }
        } else if (action == 5) {
            port.inbox += wellFormed(port.last, radio);
            port.noteAnswer();
            link.OnFrameReceived();
        } else {
            link.OnPortError(QStringLiteral("fuzz"));
        }
    }
    link.Cancel();
    if (op == vl::LinkOperation::Write && link.lastSucceeded() && port.acknowledged.size() != vl::kTransferEnd / 16)
        std::abort();
    return 0;
}
