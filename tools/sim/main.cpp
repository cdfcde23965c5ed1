// vl6200-radio-sim: answers the programming protocol on a pseudo-terminal,
// for tests, benchmarks and trying the application without a radio.

#include "document/FileAccess.h"
#include "document/Utf8Locale.h"
#include "link/Frames.h"
#include "link/TraceReplay.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <random>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <limits>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/prctl.h>
#include <termios.h>
#include <unistd.h>

namespace {

const char *kUsage =
    "Usage: vl6200-radio-sim [options]\n"
    "Opens a pseudo-terminal, prints its device path on the first line of stdout\n"
    "and answers as the radio does.\n"
    "\n"
    "  --link PATH            also create a symlink PATH to the device (a symlink already\n"
    "                         there is replaced; anything else there is refused)\n"
    "  --image RAW            load the radio memory from a raw image file\n"
    "  --save RAW             save the memory after every END and on exit\n"
    "  --exit-after-end       exit once END has been handled\n"
    "  --sessions N           answer nothing after the Nth END, as a radio switched off\n"
    "  --baud N               pace the line at N baud, 10 bits a byte both ways (default: unpaced)\n"
    "  --spin                 busy-wait instead of sleeping, so the pacing is not blurred by\n"
    "                         this process's own wake-up latency (for benchmarks; uses a core)\n"
    "  --model TEXT           model in the identity reply (default ZM6200)\n"
    "  --firmware TEXT        firmware version in the identity reply (default V200)\n"
    "  --silent-handshakes N  ignore the first N handshakes\n"
    "  --silent-identity N    ignore the first N identity requests\n"
    "  --silent-end           never acknowledge END\n"
    "  --bad-checksum ADDR    answer the first read of ADDR with a wrong checksum\n"
    "  --silent-at ADDR       ignore the first read request or data frame for ADDR\n"
    "  --stray-at ADDR        follow the first answer for ADDR with a stray byte\n"
    "  --identity-at ADDR     answer the first read request or data frame for ADDR with the\n"
    "                         identity reply, as a radio does that takes a garbled frame's\n"
    "                         0x02 for an identity request\n"
    "  --fault-repeat N       the four faults above happen the first N times, not once\n"
    "  --garble-identity N    change one character of the model in the first N identity\n"
    "                         replies, a different one each time\n"
    "  --noise RATE           garble each byte on the line, either way, with probability RATE\n"
    "                         (0.003 is 0.3 %); reports on stderr at exit what it garbled\n"
    "  --seed N               seed of the noise (default 1): the same seed garbles the same bytes\n"
    "  --latency-ms N         hold each reply back as a USB adapter's latency timer of N ms does\n"
    "  --low-latency          the adapter's driver was asked for low latency: hold nothing back\n"
    "  --replay TRACE         answer as the radio in a recorded trace did: the same bytes after\n"
    "                         the same delays; reports on stderr the first thing the program\n"
    "                         sends that the trace does not expect, then stays silent. Exit\n"
    "                         status 0 when the whole trace was replayed (with --exit-after-end:\n"
    "                         exits as soon as it was)\n"
    "  --stuck-at ADDR        the memory byte at ADDR keeps its value whatever is written\n"
    "ADDR may be decimal or 0x-prefixed hexadecimal.\n";

volatile std::sig_atomic_t g_stop = 0;
void onSignal(int) { g_stop = 1; }

struct Options {
    QString link, image, save;
    bool exitAfterEnd = false;
    bool spin = false;
    int baud = 0;
    QByteArray model = "ZM6200", firmware = "V200";
    int silentHandshakes = 0, silentIdentity = 0;
    bool silentEnd = false;
    int sessions = 0; // answer only this many sessions (0: all)
    int badChecksumAt = -1, silentAt = -1, strayAt = -1, identityAt = -1;
    int garbleIdentity = 0;
    double noise = 0;
    unsigned seed = 1;
    int faultRepeat = 1; // times each block fault happens at its address
    int latencyMs = 0;    // a USB adapter's latency timer holding replies back
    bool lowLatency = false; // the driver was asked for low latency: nothing held back
    QString replay;      // trace file
    int stuckAt = -1;    // a memory cell that ignores writes
};

struct Sim {
    Options opt;
    vl::MemoryImage memory;
    int master = -1;
    QByteArray pending;
    timespec rxEnd{}; // when the last received byte would have finished arriving
    long long byteNs = 0;

    static timespec now()
    {
        timespec t{};
        clock_gettime(CLOCK_MONOTONIC, &t);
        return t;
    }
    static timespec add(timespec t, long long ns)
    {
        t.tv_sec += ns / 1000000000LL;
        t.tv_nsec += ns % 1000000000LL;
        if (t.tv_nsec >= 1000000000L) {
            t.tv_nsec -= 1000000000L;
            ++t.tv_sec;
        }
        return t;
    }
    static bool before(const timespec &a, const timespec &b)
    {
        return a.tv_sec < b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec < b.tv_nsec);
    }
    void sleepUntil(const timespec &t) const
    {
        if (opt.spin) {
            while (before(now(), t) && !g_stop) {
            }
            return;
        }
        while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &t, nullptr) == EINTR && !g_stop) {
        }
    }

    void saveMemory() const
    {
        if (opt.save.isEmpty()) return;
        const QByteArray bytes(reinterpret_cast<const char *>(memory.bytes.data()), vl::kImageSize);
        if (!vl::WriteFileContents(opt.save, bytes, vl::Privacy::Shared))
            std::fprintf(stderr, "vl6200-radio-sim: cannot save %s\n", qPrintable(opt.save));
    }

    void reply(QByteArray bytes)
    {
        if (bytes.isEmpty()) return;
        garble(bytes.data(), bytes.size());
        const timespec start = byteNs > 0 && before(now(), rxEnd) ? rxEnd : now();
        if (byteNs > 0) sleepUntil(add(start, byteNs * bytes.size()));
        if (opt.latencyMs > 0 && !opt.lowLatency) {
            // The adapter passes what it holds on when its timer, started by
            // the first byte waiting, runs out.
            sleepUntil(add(add(start, byteNs), opt.latencyMs * 1000000LL));
        }
        qsizetype off = 0;
        while (off < bytes.size()) {
            const ssize_t n = ::write(master, bytes.constData() + off, size_t(bytes.size() - off));
            if (n < 0) {
                if (errno == EINTR || errno == EAGAIN) continue;
                return;
            }
            off += n;
        }
    }

    int silentLeft = 0, badChecksumLeft = 0, strayLeft = 0, identityLeft = 0;
    int identitiesGarbled = 0;
    int endsHandled = 0;

    // The noisy line: the same seed garbles the same bytes.
    std::mt19937 rng;
    long long bytesGarbled = 0, strayIdentities = 0;
    bool blocksStarted = false; // a read request or data frame arrived: identity replies now are stray
    void garble(char *bytes, qsizetype n)
    {
        if (opt.noise <= 0) return;
        std::uniform_real_distribution<double> chance(0.0, 1.0);
        std::uniform_int_distribution<int> other(1, 255);
        for (qsizetype i = 0; i < n; ++i) {
            if (chance(rng) >= opt.noise) continue;
            bytes[i] = char(quint8(bytes[i]) ^ other(rng));
            ++bytesGarbled;
        }
    }
    vl::TraceReplay replay;

    static qint64 nowUs()
    {
        const timespec t = now();
        return qint64(t.tv_sec) * 1000000 + t.tv_nsec / 1000;
    }

    // Reads what the program sends and answers from the trace on time.
    int runReplay()
    {
        pollfd p{master, POLLIN, 0};
        bool reported = false;
        while (!g_stop) {
            const qint64 due = replay.nextDueUs();
            const qint64 waitUs = due < 0 ? 500000 : std::clamp<qint64>(due - nowUs(), 0, 500000);
            const timespec timeout{time_t(waitUs / 1000000), long(waitUs % 1000000) * 1000};
            const int r = ::ppoll(&p, 1, &timeout, nullptr);
            if (r < 0 && errno != EINTR) break;
            if (r > 0) {
                char buf[512];
                const ssize_t n = ::read(master, buf, sizeof buf);
                if (n > 0) {
                    replay.receive(QByteArray(buf, int(n)), nowUs());
                } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
                    usleep(20000); // no one has the terminal open right now
                    continue;
                }
            }
            const QByteArray out = replay.takeDue(nowUs());
            if (!out.isEmpty()) reply(out);
            if (replay.mismatched() && !reported) {
                std::fprintf(stderr, "vl6200-radio-sim: %s\n", qPrintable(replay.mismatch()));
                reported = true;
            }
            if (replay.complete() && opt.exitAfterEnd) break;
        }
        std::fprintf(stderr, "vl6200-radio-sim: %s\n", qPrintable(replay.summary()));
        return replay.complete() ? 0 : 1;
    }

    // A block fault at its address, for its first opt.faultRepeat visits.
    static bool takeFault(int &faultAddress, int &left, int address)
    {
        if (faultAddress != address) return false;
        if (--left <= 0) faultAddress = -1;
        return true;
    }

    QByteArray identity()
    {
        QByteArray r(vl::kIdentityReplySize, '\0');
        r[0] = 'I';
        const QByteArray m = opt.model.left(7);
        r.replace(1, m.size(), m);
        if (identitiesGarbled < opt.garbleIdentity) {
            const int at = 1 + identitiesGarbled % 6;
            r[at] = char(quint8(r[at]) ^ (0x20 + identitiesGarbled));
            ++identitiesGarbled;
        }
        if (blocksStarted) ++strayIdentities;
        const QByteArray v = opt.firmware.left(4).leftJustified(4, ' ');
        r.replace(9, 4, v);
        return r;
    }

    // Handles one whole frame at the front of `pending`; false when more bytes are needed.
    bool handleOne(bool &ended)
    {
        const QByteArray &b = pending;
        const char c = b.at(0);
        auto consume = [&](int n) { pending.remove(0, n); };
        if (c == 'P' || c == 'E') {
            const QByteArray frame = c == 'P' ? vl::HandshakeFrame() : vl::EndFrame();
            const QByteArray head = b.left(frame.size());
            if (!frame.startsWith(head)) return consume(1), true; // not this frame: resynchronise
            if (head.size() < frame.size()) return false;
            consume(int(frame.size()));
            if (c == 'P') {
                if (opt.silentHandshakes > 0) return --opt.silentHandshakes, true;
                reply(QByteArrayLiteral("ZM\x06"));
            } else {
                if (!opt.silentEnd) reply(QByteArray(1, vl::kAck));
                saveMemory();
                ended = true;
            }
            return true;
        }
        if (c == '\x02') {
            consume(1);
            if (opt.silentIdentity > 0) return --opt.silentIdentity, true;
            reply(identity());
            return true;
        }
        if (c == 'R') {
            if (b.size() < 4) return false;
            const int address = quint8(b[1]) * 256 + quint8(b[2]);
            const int len = quint8(b[3]);
            consume(4);
            if (len != vl::kBlockSize || address + len > vl::kTransferEnd) return true;
            blocksStarted = true;
            if (takeFault(opt.silentAt, silentLeft, address)) return true;
            if (takeFault(opt.identityAt, identityLeft, address)) return reply(identity()), true;
            QByteArray frame = vl::DataFrame(memory, address);
            if (takeFault(opt.badChecksumAt, badChecksumLeft, address)) frame[vl::kBlockSize + 4] = char(frame[vl::kBlockSize + 4] ^ 0x5A);
            if (takeFault(opt.strayAt, strayLeft, address)) frame.append('\x55');
            reply(frame);
            return true;
        }
        if (c == 'W') {
            if (b.size() < vl::kDataFrameSize) return false;
            const QByteArray f = b.left(vl::kDataFrameSize);
            const int address = quint8(f[1]) * 256 + quint8(f[2]);
            // The PC's data frame has the layout of the radio's own.
            const bool ok = vl::ClassifyAnswer(f, address) == vl::AnswerKind::DataFrame
                && address + vl::kBlockSize <= vl::kTransferEnd;
            if (!ok) return consume(1), true; // not a frame here: resynchronise
            consume(vl::kDataFrameSize);
            blocksStarted = true;
            if (takeFault(opt.silentAt, silentLeft, address)) return true;
            // Taken as an identity request: the block is not stored.
            if (takeFault(opt.identityAt, identityLeft, address)) return reply(identity()), true;
            const int stuck = opt.stuckAt;
            const std::uint8_t kept = stuck >= 0 && stuck < vl::kImageSize ? memory.bytes[std::size_t(stuck)] : 0;
            vl::StoreBlock(f, memory, address);
            if (stuck >= 0 && stuck < vl::kImageSize) memory.bytes[std::size_t(stuck)] = kept;
            QByteArray ack(1, vl::kAck);
            if (takeFault(opt.strayAt, strayLeft, address)) ack.append('\x55');
            reply(ack);
            return true;
        }
        consume(1);
        return true;
    }

    int run()
    {
        if (!opt.replay.isEmpty()) return runReplay();
        pollfd p{master, POLLIN, 0};
        timespec lastInput = now();
        while (!g_stop) {
            const int r = ::poll(&p, 1, opt.spin ? 0 : pending.isEmpty() ? 500 : 200);
            if (r < 0) {
                if (errno == EINTR) continue;
                break;
            }
            if (r == 0) {
                // A partial frame that never completed is dropped after 200 ms.
                if (!opt.spin || !before(now(), add(lastInput, 200000000LL))) pending.clear();
                continue;
            }
            lastInput = now();
            char buf[512];
            const ssize_t n = ::read(master, buf, sizeof buf);
            if (n <= 0) {
                if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
                usleep(20000); // no one has the terminal open right now
                continue;
            }
            if (byteNs > 0) rxEnd = add(before(now(), rxEnd) ? rxEnd : now(), byteNs * n);
            garble(buf, n);
            pending.append(buf, int(n));
            bool ended = false;
            if (opt.sessions > 0 && endsHandled >= opt.sessions) pending.clear(); // switched off
            while (!pending.isEmpty() && handleOne(ended)) {
            }
            if (ended) ++endsHandled;
            if (ended && opt.exitAfterEnd) break;
        }
        saveMemory();
        if (opt.noise > 0)
            std::fprintf(stderr, "vl6200-radio-sim: noise garbled %lld bytes; %lld identity replies after the first block\n",
                         bytesGarbled, strayIdentities);
        return 0;
    }
};

int parseAddress(const QString &s, bool *ok) { return s.toInt(ok, 0); }

} // namespace

int main(int argc, char **argv)
{
    vl::ChooseUtf8LocaleWhenUnset();
    QCoreApplication app(argc, argv);
    Sim sim;
    Options &o = sim.opt;
    const QStringList args = app.arguments().mid(1);
    for (int i = 0; i < args.size(); ++i) {
        const QString &a = args[i];
        auto value = [&]() -> QString {
            if (i + 1 >= args.size()) {
                std::fprintf(stderr, "vl6200-radio-sim: %s needs a value\n", qPrintable(a));
                std::exit(2);
            }
            return args[++i];
        };
        auto number = [&]() {
            bool ok = false;
            const int v = parseAddress(value(), &ok);
            if (!ok || v < 0) {
                std::fprintf(stderr, "vl6200-radio-sim: bad number for %s\n", qPrintable(a));
                std::exit(2);
            }
            return v;
        };
        if (a == "--help" || a == "-h") return std::fputs(kUsage, stdout), 0;
        else if (a == "--link") o.link = value();
        else if (a == "--image") o.image = value();
        else if (a == "--save") o.save = value();
        else if (a == "--exit-after-end") o.exitAfterEnd = true;
        else if (a == "--sessions") o.sessions = number();
        else if (a == "--spin") o.spin = true;
        else if (a == "--baud") o.baud = number();
        else if (a == "--model") o.model = value().toLatin1();
        else if (a == "--firmware") o.firmware = value().toLatin1();
        else if (a == "--silent-handshakes") o.silentHandshakes = number();
        else if (a == "--silent-identity") o.silentIdentity = number();
        else if (a == "--silent-end") o.silentEnd = true;
        else if (a == "--bad-checksum") o.badChecksumAt = number();
        else if (a == "--silent-at") o.silentAt = number();
        else if (a == "--stray-at") o.strayAt = number();
        else if (a == "--identity-at") o.identityAt = number();
        else if (a == "--fault-repeat") o.faultRepeat = number();
        else if (a == "--garble-identity") o.garbleIdentity = number();
        else if (a == "--seed") o.seed = unsigned(number());
        else if (a == "--noise") {
            bool ok = false;
            o.noise = value().toDouble(&ok);
            if (!ok || o.noise < 0 || o.noise > 1) {
                std::fprintf(stderr, "vl6200-radio-sim: --noise needs a probability from 0 to 1\n");
                return 2;
            }
        }
        else if (a == "--latency-ms") o.latencyMs = number();
        else if (a == "--low-latency") o.lowLatency = true;
        else if (a == "--replay") o.replay = value();
        else if (a == "--stuck-at") o.stuckAt = number();
        else {
            std::fprintf(stderr, "vl6200-radio-sim: unknown option %s\n%s", qPrintable(a), kUsage);
            return 2;
        }
    }
    sim.silentLeft = sim.badChecksumLeft = sim.strayLeft = sim.identityLeft = std::max(1, o.faultRepeat);
    sim.rng.seed(o.seed);
    if (o.baud > 0) {
        sim.byteNs = 10LL * 1000000000LL / o.baud;
        prctl(PR_SET_TIMERSLACK, 1UL); // wake on time: the pacing is the point
    }

    if (!o.replay.isEmpty()) {
        QList<vl::TraceLine> lines;
        QList<int> numbers;
        QString error;
        if (!vl::ReadTraceFile(o.replay, lines, &error, &numbers) || !sim.replay.load(lines, numbers, &error)) {
            std::fprintf(stderr, "vl6200-radio-sim: %s: %s\n", qPrintable(o.replay), qPrintable(error));
            return 2;
        }
        const vl::TraceHeader &h = sim.replay.header();
        std::fprintf(stderr, "vl6200-radio-sim: replaying a %s recorded by %s %s at %s: %d frames\n",
                     qPrintable(h.operation), qPrintable(h.program), qPrintable(h.version), qPrintable(h.started),
                     sim.replay.framesExpected());
        prctl(PR_SET_TIMERSLACK, 1UL); // the delays are the point
    }

    if (!o.image.isEmpty()) {
        QFile f;
        QString why;
        if (!vl::OpenForReading(f, o.image, std::numeric_limits<qint64>::max() / 2, &why)) {
            std::fprintf(stderr, "vl6200-radio-sim: cannot read %s\n", qPrintable(why));
            return 1;
        }
        const QByteArray data = f.read(vl::kImageSize);
        std::memcpy(sim.memory.bytes.data(), data.constData(), size_t(data.size()));
    }

    sim.master = posix_openpt(O_RDWR | O_NOCTTY);
    if (sim.master < 0 || grantpt(sim.master) != 0 || unlockpt(sim.master) != 0) {
        std::perror("vl6200-radio-sim: pseudo-terminal");
        return 1;
    }
    const char *slaveName = ptsname(sim.master);
    if (!slaveName) {
        std::perror("vl6200-radio-sim: ptsname");
        return 1;
    }
    const QByteArray device(slaveName);
    // Hold the far end open so the master never sees a hang-up between
    // clients; raw, so nothing is echoed or translated before a client configures it.
    const int keep = ::open(device.constData(), O_RDWR | O_NOCTTY);
    if (keep >= 0) {
        termios t{};
        if (tcgetattr(keep, &t) == 0) {
            cfmakeraw(&t);
            tcsetattr(keep, TCSANOW, &t);
        }
    }
    if (!o.link.isEmpty()) {
        // Only a link (one left by an earlier run) is replaced: a file or
        // folder someone named by mistake keeps its contents.
        const QByteArray linkName = QFile::encodeName(o.link);
        struct stat st{};
        if (::lstat(linkName.constData(), &st) == 0) {
            if (!S_ISLNK(st.st_mode)) {
                std::fprintf(stderr, "vl6200-radio-sim: --link %s: something other than a link is there; not replaced\n",
                             linkName.constData());
                return 1;
            }
            ::unlink(linkName.constData());
        }
        if (::symlink(device.constData(), QFile::encodeName(o.link).constData()) != 0) {
            std::perror("vl6200-radio-sim: --link");
            return 1;
        }
    }
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    std::printf("%s\n", device.constData());
    std::fflush(stdout);

    const int rc = sim.run();
    if (!o.link.isEmpty()) {
        // Removed only while it is still the link to this device.
        const QByteArray linkName = QFile::encodeName(o.link);
        char target[4096];
        const ssize_t n = ::readlink(linkName.constData(), target, sizeof target);
        if (n > 0 && QByteArray(target, int(n)) == device) ::unlink(linkName.constData());
    }
    if (keep >= 0) ::close(keep);
    ::close(sim.master);
    return rc;
}
