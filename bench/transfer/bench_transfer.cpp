// Full read and full write against vl6200-radio-sim paced at a given baud
// rate; reports each time and its ratio to the wire time of the same bytes,
// plain and while a trace of the transfer is recorded, the two taking turns.
//
//   bench_transfer [--baud N] [--fast] [--repeat N]   (--fast: 115200 baud)
//   bench_transfer --latency-ms N [--baud N]   a USB adapter that holds replies
//       back N ms, against the same adapter with its driver in low-latency mode

#include "document/ModInitV.h"
#include "document/ModVerionMana.h"
#include "link/ModComm.h"
#include "link/SerialLink.h"
#include "link/TraceRecorder.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QProcess>
#include <algorithm>
#include <QTemporaryDir>
#include <cstdio>

namespace {

class YesPrompt : public vl::Prompt {
public:
    QStringList texts;
    vl::Answer ask(const vl::PromptRequest &r) override
    {
        texts << r.text;
        return r.buttons == vl::Buttons::YesNo ? vl::Answer::No : vl::Answer::OK;
    }
    using vl::Prompt::ask;
    QString openFileName(const QString &, const QString &, const QString &) override { return {}; }
    QString saveFileName(const QString &, const QString &, const QString &) override { return {}; }
};

// Bytes on the wire, both directions, for one complete operation.
long long wireBytes(vl::LinkOperation op)
{
    const long long blocks = vl::kTransferEnd / vl::kBlockSize;
    const long long perBlock = op == vl::LinkOperation::Read ? vl::ReadRequest(0).size() + vl::kDataFrameSize
                                                              : vl::kDataFrameSize + vl::kAckThreshold;
    return vl::HandshakeFrame().size() + vl::kHandshakeThreshold + vl::IdentityRequest().size()
        + vl::kIdentityReplySize + blocks * perBlock + vl::EndFrame().size() + vl::kAckThreshold;
}

// Passes everything through to the real port and measures the engine's own
// reaction time: from a receive event to the next frame it writes. What is
// left of the gap to the wire time is the operating system's wake-up latency.
class TimedPort : public vl::LinkPort {
public:
    explicit TimedPort(vl::LinkPort &inner) : inner_(inner)
    {
        inner_.onReceive = [this] {
            clock_.start();
            armed_ = true;
            if (onReceive) onReceive();
        };
        inner_.onError = [this](const QString &e) { if (onError) onError(e); };
    }
    bool open(const vl::PortSettings &s, QString *reason) override { return inner_.open(s, reason); }
    void close() override { inner_.close(); }
    bool isOpen() const override { return inner_.isOpen(); }
    void clearBuffers() override { inner_.clearBuffers(); }
    bool write(const QByteArray &bytes) override
    {
        if (armed_) {
            reactionNs += clock_.nsecsElapsed();
            ++reactions;
            armed_ = false;
        }
        return inner_.write(bytes);
    }
    qint64 bytesAvailable() const override { return inner_.bytesAvailable(); }
    QByteArray readAll() override { return inner_.readAll(); }

    qint64 reactionNs = 0;
    long reactions = 0;

private:
    vl::LinkPort &inner_;
    QElapsedTimer clock_;
    bool armed_ = false;
};

// What a link needs around it: the default document, an image, a prompt
// that confirms, and a version list that accepts the simulator.
struct LinkContextParts {
    vl::RadioDocument doc;
    vl::MemoryImage image;
    vl::MessageQueue messages;
    YesPrompt prompt;
    vl::VersionList versions;
    vl::Settings settings;
    LinkContextParts()
    {
        vl::BuildNewDocument(doc, vl::TemplatePath(QStringLiteral(VL_STAGE_BIN)));
        versions.Firm = {{"V200", "V200"}};
    }
    vl::LinkContext context() { return {doc, image, messages, prompt, versions, settings}; }
};

// Read and write times through an adapter whose latency timer holds every
// reply back, and through the same adapter once the link has asked its
// driver for low latency (which the simulator is told, as a pty has no driver).
int latencyComparison(int baud, int latencyMs)
{
    std::printf("baud %d, adapter latency timer %d ms\n", baud, latencyMs);
    int rc = 0;
    for (const bool low : {false, true}) {
        QTemporaryDir tmp;
        QProcess sim;
        QStringList simArgs{"--baud", QString::number(baud), "--spin", "--link", tmp.filePath("radio"),
                            "--latency-ms", QString::number(latencyMs)};
        if (low) simArgs << "--low-latency";
        sim.start(QStringLiteral(VL_STAGE_BIN "/vl6200-radio-sim"), simArgs);
        if (!sim.waitForStarted() || !sim.waitForReadyRead(5000)) return 1;
        LinkContextParts parts;
        vl::SerialLinkPort port;
        vl::QtReplyTimer timer;
        vl::LinkEngine link(port, timer, parts.context());
        link.devicePath = tmp.filePath("radio");
        QEventLoop loop;
        link.hooks.finished = [&](bool) { loop.quit(); };
        for (const vl::LinkOperation op : {vl::LinkOperation::Read, vl::LinkOperation::Write}) {
            if (!link.PrepareOperation(op)) return 1;
            QElapsedTimer t;
            t.start();
            link.StartOperation();
            loop.exec();
            const double wire = wireBytes(op) * 10.0 / baud;
            const double secs = t.nsecsElapsed() / 1e9;
            std::printf("%-12s %-5s %s: %8.3f s, wire time %8.3f s, ratio %.3f\n", low ? "low latency" : "batching",
                        op == vl::LinkOperation::Read ? "read" : "write", link.lastSucceeded() ? "ok" : "FAILED", secs,
                        wire, secs / wire);
            if (!link.lastSucceeded()) rc = 1;
        }
        sim.terminate();
        sim.waitForFinished();
    }
    return rc;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    int baud = 9600;
    int repeat = 1;
    int latencyMs = 0;
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == "--fast") baud = 115200;
        else if (args[i] == "--baud" && i + 1 < args.size()) baud = args[++i].toInt();
        else if (args[i] == "--repeat" && i + 1 < args.size()) repeat = args[++i].toInt();
        else if (args[i] == "--latency-ms" && i + 1 < args.size()) latencyMs = args[++i].toInt();
        else {
            std::fprintf(stderr, "usage: bench_transfer [--baud N] [--fast] [--repeat N] [--latency-ms N]\n");
            return 2;
        }
    }
    if (baud <= 0 || repeat < 1 || latencyMs < 0) return 2;
    if (latencyMs > 0) return latencyComparison(baud, latencyMs);

    QTemporaryDir tmp;
    QProcess sim;
    sim.start(QStringLiteral(VL_STAGE_BIN "/vl6200-radio-sim"),
              {"--baud", QString::number(baud), "--spin", "--link", tmp.filePath("radio")});
    if (!sim.waitForStarted() || !sim.waitForReadyRead(5000)) {
        std::fprintf(stderr, "bench_transfer: the simulator did not start\n");
        return 1;
    }

    LinkContextParts parts;
    vl::SerialLinkPort serial;
    // Timed below the tracing port, so the reaction time includes the trace's own work.
    TimedPort timed(serial);
    vl::TracingPort port(timed);
    vl::QtReplyTimer timer;
    vl::LinkEngine link(port, timer, parts.context());
    link.devicePath = tmp.filePath("radio");
    QEventLoop loop;
    link.hooks.finished = [&](bool) { loop.quit(); };

    std::printf("baud %d\n", baud);
    int rc = 0;
    // [traced][read, write]: every run's whole time and engine reaction time.
    QList<double> seconds[2][2], reactionMs[2][2];
    for (int o = 0; o < 2; ++o) {
        const vl::LinkOperation op = o == 0 ? vl::LinkOperation::Read : vl::LinkOperation::Write;
        const double wire = wireBytes(op) * 10.0 / baud;
        // Plain and traced take turns, so a change in the machine's load falls on both.
        for (int run = 0; run < 2 * repeat; ++run) {
            const int traced = run % 2;
            vl::TraceSession trace(port, link);
            const QString tracePath = tmp.filePath(QStringLiteral("trace-%1.jsonl").arg(o));
            if (traced && !trace.start(tracePath, op, QStringLiteral("bench_transfer"))) return 1;
            if (!link.PrepareOperation(op)) return 1;
            timed.reactionNs = 0;
            timed.reactions = 0;
            QElapsedTimer t;
            t.start();
            link.StartOperation();
            loop.exec();
            const double s = t.nsecsElapsed() / 1e9;
            const bool traceOk = !traced || trace.stop();
            seconds[traced][o] << s;
            reactionMs[traced][o] << timed.reactionNs / 1e6;
            std::printf("%-5s %-7s %s: %8.3f s, wire time %8.3f s, ratio %.4f\n", o == 0 ? "read" : "write",
                        traced ? "traced" : "plain", link.lastSucceeded() && traceOk ? "ok" : "FAILED", s, wire,
                        s / wire);
            std::printf("      engine reaction (receive event to next frame): %ld frames, mean %.1f us, total %.1f ms = %.4f of the wire time\n",
                        timed.reactions, timed.reactions ? timed.reactionNs / 1e3 / timed.reactions : 0.0,
                        timed.reactionNs / 1e6, timed.reactionNs / 1e9 / wire);
            if (traced) std::printf("      trace: %lld bytes\n", static_cast<long long>(QFileInfo(tracePath).size()));
            if (!link.lastSucceeded() || !traceOk) rc = 1;
        }
    }
    // The trace's cost is what it adds to the engine's reaction time (it
    // works only between a receive event and the next frame); the difference
    // of the whole times carries the run-to-run noise of the machine as well.
    auto median = [](QList<double> v) {
        std::sort(v.begin(), v.end());
        return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
    };
    for (int o = 0; o < 2; ++o) {
        const double plain = median(seconds[0][o]), traced = median(seconds[1][o]);
        const double added = median(reactionMs[1][o]) - median(reactionMs[0][o]);
        std::printf("recording cost, %-5s: reaction +%.1f ms = %.3f %% of the transfer time; median whole time %.3f s "
                    "plain, %.3f s traced (%+.2f %%)\n",
                    o == 0 ? "read" : "write", added, 100.0 * added / 1e3 / plain, plain, traced,
                    100.0 * (traced - plain) / plain);
    }
    sim.terminate();
    sim.waitForFinished();
    return rc;
}
