#pragma once
// A port and a reply timer the test drives by hand, and a scripted radio that
// answers the frames the engine wrote, with faults on request.

#include "common/ScriptedPrompt.h"
#include "link/ModComm.h"

#include <QList>
#include <functional>

namespace vl::test {

class FakePort : public LinkPort {
public:
    bool openOk = true;
    QString openReason = QStringLiteral("No such device: /dev/ttyUSB9");
    bool opened = false;
    int openCount = 0;
    PortSettings lastSettings;
    QList<QByteArray> written; // every frame, in order
    QByteArray inbox;

    bool open(const PortSettings &s, QString *reason) override
    {
        ++openCount;
        lastSettings = s;
        if (!openOk) {
            *reason = openReason;
            return false;
        }
        opened = true;
        return true;
    }
    void close() override { opened = false; }
    bool isOpen() const override { return opened; }
    void clearBuffers() override { inbox.clear(); }
    bool write(const QByteArray &b) override
    {
        written.append(b);
        return opened;
    }
    qint64 bytesAvailable() const override { return inbox.size(); }
    QByteArray readAll() override { return std::exchange(inbox, {}); }

    void deliver(const QByteArray &b)
    {
        inbox += b;
        if (onReceive) onReceive();
    }
    void fail(const QString &why)
    {
        if (onError) onError(why);
    }
};

class FakeTimer : public ReplyTimer {
public:
    bool armed = false;
    int lastInterval = 0;
    void start(int ms) override
    {
        armed = true;
        lastInterval = ms;
    }
    void stop() override { armed = false; }
    // Lets the armed timer run out; false when nothing was armed.
    bool expire()
    {
        if (!armed) return false;
        armed = false;
        if (onExpired) onExpired();
        return true;
    }
};

// The radio's side of the protocol with injectable faults. answer() returns
// the bytes it sends for one frame (empty: silence).
struct ScriptedRadio {
    MemoryImage memory;
    QByteArray model = QByteArrayLiteral("ZM6200");
    QByteArray firmware = QByteArrayLiteral("V200");
    int silentHandshakes = 0;
    int silentIdentities = 0;
    bool ackEnd = true;
    int silentEnds = 0; // the first ENDs go unanswered
    int faultAddress = -1; // the first read requests / data frames for it get the fault
    int faultTimes = 1;    // how many of them
    enum class Fault { BadChecksum, StrayByte, Silence } fault = Fault::Silence;
    std::function<void(int address)> beforeBlock; // runs before a block is answered
    std::function<void()> onEnd;                  // runs when END arrives, before it is answered
    QList<int> readAddresses, writeAddresses;
    int handshakes = 0, identities = 0, ends = 0;

    QByteArray answer(const QByteArray &f)
    {
        if (f == "PROGRAM") {
            ++handshakes;
            if (silentHandshakes > 0) return --silentHandshakes, QByteArray();
            return QByteArrayLiteral("ZM\x06");
        }
        if (f == QByteArray(1, '\x02')) {
            ++identities;
            if (silentIdentities > 0) return --silentIdentities, QByteArray();
            QByteArray r(16, '\0');
            r[0] = 'I';
            r.replace(1, model.size(), model);
            r.replace(9, 4, firmware.left(4));
            return r;
        }
        if (f == "END") {
            ++ends;
            if (onEnd) onEnd();
            if (silentEnds > 0) return --silentEnds, QByteArray();
            return ackEnd ? QByteArray(1, '\x06') : QByteArray();
        }
        if (f.size() >= 4 && (f[0] == 'R' || f[0] == 'W')) {
            const int address = (quint8(f[1]) << 8) | quint8(f[2]);
            (f[0] == 'R' ? readAddresses : writeAddresses).append(address);
            if (beforeBlock) beforeBlock(address);
            const bool faulty = address == faultAddress;
            if (faulty && --faultTimes <= 0) faultAddress = -1;
            if (faulty && fault == Fault::Silence) return {};
            QByteArray reply;
            if (f[0] == 'R') {
                reply = DataFrame(memory, address);
                if (faulty && fault == Fault::BadChecksum) reply[20] = char(reply[20] + 1);
            } else {
                if (f.size() != 22 || quint8(f[20]) != FrameChecksum(f)) return {};
                std::copy(f.begin() + 4, f.begin() + 20, memory.bytes.begin() + address);
                reply = QByteArray(1, '\x06');
            }
            if (faulty && fault == Fault::StrayByte) reply.append('\x55');
            return reply;
        }
        return {};
    }

    // Answers frames until the engine stops; silence lets the timer run out.
    // Returns the number of steps (bounded so a broken engine cannot spin forever).
    int run(FakePort &port, FakeTimer &timer, const std::function<bool()> &running, int limit = 20000)
    {
        int steps = 0;
        int seen = 0; // every frame the engine wrote so far gets its answer
        while (running() && steps++ < limit) {
            if (int(port.written.size()) > seen) {
                seen = int(port.written.size());
                const QByteArray reply = answer(port.written.last());
                if (!reply.isEmpty()) {
                    port.deliver(reply);
                    continue;
                }
            }
            if (!timer.expire()) break;
        }
        return steps;
    }
};

// What a link engine works on, with the firmware the scripted radio reports.
struct LinkParts {
    RadioDocument doc;
    MemoryImage image;
    MessageQueue messages;
    ScriptedPrompt prompt;
    VersionList versions;
    Settings settings;

    LinkParts() { versions.Firm = {{"V200", "V200"}}; }
    LinkContext context() { return LinkContext{doc, image, messages, prompt, versions, settings}; }
};

} // namespace vl::test
