// `vl6200-cli apply` against vl6200-radio-sim paced at a given baud rate: the
// time when the radio already holds the document (one read, no write frame),
// when one channel differs (read, write, read-back), beside a plain write.
//
//   bench_apply [--baud N] [--fast] [--repeat N]   (--fast: 115200 baud)

#include "document/ModFreFile.h"
#include "document/ModInitV.h"
#include "document/Prompt.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

namespace {

class SilentPrompt : public vl::Prompt {
public:
    vl::Answer ask(const vl::PromptRequest &) override { return vl::Answer::OK; }
    using vl::Prompt::ask;
    QString openFileName(const QString &, const QString &, const QString &) override { return {}; }
    QString saveFileName(const QString &, const QString &, const QString &) override { return {}; }
};

bool save(vl::RadioDocument doc, const QString &path)
{
    SilentPrompt prompt;
    doc.DocumentPath = path;
    return vl::SaveDataFile(doc, prompt, 1);
}

// Seconds one run of the tool takes; negative when it failed.
double timeCli(const QTemporaryDir &tmp, QStringList args, QString *out)
{
    QProcess p;
    args << "--port" << "5" << "--base-folder" << tmp.path() << "--yes" << "--no-backup";
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_DATA_HOME", tmp.filePath("data"));
    p.setProcessEnvironment(env);
    QElapsedTimer t;
    t.start();
    p.start(QStringLiteral(VL_STAGE_BIN "/vl6200-cli"), args);
    if (!p.waitForFinished(-1) || p.exitCode() != 0) {
        std::fprintf(stderr, "%s", p.readAllStandardError().constData());
        return -1;
    }
    if (out) *out = QString::fromUtf8(p.readAllStandardOutput());
    return t.nsecsElapsed() / 1e9;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    int baud = 9600;
    int repeat = 1;
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == "--fast") baud = 115200;
        else if (args[i] == "--baud" && i + 1 < args.size()) baud = args[++i].toInt();
        else if (args[i] == "--repeat" && i + 1 < args.size()) repeat = args[++i].toInt();
        else {
            std::fprintf(stderr, "usage: bench_apply [--baud N] [--fast] [--repeat N]\n");
            return 2;
        }
    }
    if (baud <= 0 || repeat < 1) return 2;

    QTemporaryDir tmp;
    QDir().mkpath(tmp.filePath("ports"));
    QFile::copy(QStringLiteral(VL_VERSION_INI), tmp.filePath("Version.ini"));
    vl::RadioDocument doc;
    vl::BuildNewDocument(doc, vl::TemplatePath(QStringLiteral(VL_STAGE_BIN)));
    vl::RadioDocument other = doc;
    if (other.ChannelCount(0, 1) < 1) {
        std::fprintf(stderr, "bench_apply: the template holds no channel in HF A\n");
        return 1;
    }
    vl::ChannelRecord &c = other.Channel(0, 1, 1);
    c.RxTone = vl::I16(c.RxTone == 5 ? 6 : 5);
    if (!save(doc, tmp.filePath("plan.dat")) || !save(other, tmp.filePath("one.dat"))) return 1;

    QProcess sim;
    sim.start(QStringLiteral(VL_STAGE_BIN "/vl6200-radio-sim"),
              {"--baud", QString::number(baud), "--spin", "--link", tmp.filePath("ports/COM5")});
    if (!sim.waitForStarted(5000) || !sim.waitForReadyRead(5000)) return 1;

    std::printf("baud %d\n", baud);
    std::vector<double> plain, same, one;
    for (int run = 0; run < repeat; ++run) {
        QString out;
        plain.push_back(timeCli(tmp, {"write", tmp.filePath("plan.dat"), "--blind"}, nullptr));
        same.push_back(timeCli(tmp, {"apply", tmp.filePath("plan.dat")}, &out));
        if (!out.startsWith("No changes")) std::fprintf(stderr, "bench_apply: the radio was not found equal\n");
        one.push_back(timeCli(tmp, {"apply", tmp.filePath("one.dat")}, nullptr));
        // Back to the plan for the next round.
        timeCli(tmp, {"write", tmp.filePath("plan.dat"), "--blind"}, nullptr);
    }
    sim.terminate();
    sim.waitForFinished();
    auto report = [](const char *what, std::vector<double> v) {
        std::sort(v.begin(), v.end());
        if (v.front() < 0) return std::printf("%-34s failed\n", what), void();
        std::printf("%-34s median %7.2f s  (min %.2f, max %.2f)\n", what, v[v.size() / 2], v.front(), v.back());
    };
    report("plain write (--blind)", plain);
    report("apply, nothing differs", same);
    report("apply, one channel differs", one);
    return 0;
}
