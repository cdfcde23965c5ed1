// Imports a 16 MiB channel list of a million short rows with vl6200-cli
// csv-import and reports, for each kind of file, the wall time and the peak
// memory (maximum resident set) of the importing process, its exit code and
// how many lines it wrote on stderr.
//
//   bench_csv [--keep DIR] [--cli PROGRAM]   (--keep: write the files to DIR and
//       leave them; --cli: another build of vl6200-cli, to compare)

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace {

constexpr qint64 kFileBytes = 16 * 1024 * 1024; // the import's file size limit

struct Kind {
    const char *name;
    const char *header;
    const char *row; // %d: the row's number, where the kind uses it
    QStringList extra; // options of csv-import
};

// Header and rows up to 16 MiB; returns the number of rows.
int writeCsv(const QString &path, const Kind &k)
{
    QByteArray text = QByteArray(k.header) + '\n';
    text.reserve(kFileBytes);
    int rows = 0;
    for (;;) {
        const QByteArray row = QByteArray(k.row).replace("%d", QByteArray::number(rows % 10)) + '\n';
        if (text.size() + row.size() > kFileBytes) break;
        text += row;
        ++rows;
    }
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(text) != text.size()) return -1;
    return rows;
}

struct Outcome {
    int code = -1;
    double seconds = 0;
    double cpuSeconds = 0; // user and system: the wall time less what other processes took
    long maxRssKiB = 0;
    int stderrLines = 0;
};

QByteArray program = QByteArray(VL_STAGE_BIN) + "/vl6200-cli";

Outcome runCli(const QStringList &args, const QString &errPath)
{
    QList<QByteArray> storage{program};
    for (const QString &a : args) storage << QFile::encodeName(a);
    std::vector<char *> argv;
    for (QByteArray &s : storage) argv.push_back(s.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    const QByteArray err = QFile::encodeName(errPath);
    posix_spawn_file_actions_addopen(&actions, 2, err.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    Outcome o;
    QElapsedTimer clock;
    clock.start();
    pid_t pid = 0;
    if (posix_spawn(&pid, program.constData(), &actions, nullptr, argv.data(), environ) != 0) return o;
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    rusage usage {};
    if (wait4(pid, &status, 0, &usage) != pid) return o;
    o.seconds = double(clock.nsecsElapsed()) / 1e9;
    o.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    o.maxRssKiB = usage.ru_maxrss;
    o.cpuSeconds = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
                   + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    QFile f(errPath);
    if (f.open(QIODevice::ReadOnly))
        while (!f.readLine().isEmpty()) ++o.stderrLines;
    return o;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    QTemporaryDir scratch;
    QString dir = scratch.path();
    if (const qsizetype k = args.indexOf(QStringLiteral("--keep")); k > 0 && k + 1 < args.size()) {
        dir = args[k + 1];
        QDir().mkpath(dir);
    }
    if (const qsizetype k = args.indexOf(QStringLiteral("--cli")); k > 0 && k + 1 < args.size())
        program = QFile::encodeName(args[k + 1]);
    const QString base = dir + QStringLiteral("/base.dat");
    if (runCli({QStringLiteral("new"), base}, dir + QStringLiteral("/new.err")).code != 0) {
        std::fprintf(stderr, "vl6200-cli new failed\n");
        return 1;
    }
    const QList<Kind> kinds = {
        // Every row's frequency outside the bank's range: an error per row.
        {"wrong frequency", "Bank,Group,Channel,RxMHz", "HF,A,%d,99.00000", {}},
        // Valid rows naming ten channels over and over: every later row is a duplicate.
        {"duplicate channel", "Bank,Group,Channel,RxMHz", "HF,A,%d,27.50000", {}},
        // The other dialect: valid rows for one group; all but the group's capacity do not fit.
        {"CHIRP, group full", "Location,Frequency", "%d,27.500000",
         {QStringLiteral("--format"), QStringLiteral("chirp"), QStringLiteral("--bank"), QStringLiteral("HF"),
          QStringLiteral("--group"), QStringLiteral("A")}},
        {"CHIRP, --skip-invalid", "Location,Frequency", "%d,27.500000",
         {QStringLiteral("--format"), QStringLiteral("chirp"), QStringLiteral("--bank"), QStringLiteral("HF"),
          QStringLiteral("--group"), QStringLiteral("A"), QStringLiteral("--skip-invalid")}},
    };
    std::printf("%-22s %10s %9s %5s %13s %9s %9s %11s\n", "file", "bytes", "rows", "exit", "stderr lines", "seconds",
                "cpu s", "peak MiB");
    int n = 0;
    for (const Kind &k : kinds) {
        const QString csv = dir + QStringLiteral("/rows%1.csv").arg(n);
        const int rows = writeCsv(csv, k);
        const Outcome o = runCli(QStringList{QStringLiteral("csv-import"), csv, base, QStringLiteral("-o"),
                                             dir + QStringLiteral("/out%1.dat").arg(n)}
                                     + k.extra,
                                 dir + QStringLiteral("/import%1.err").arg(n));
        std::printf("%-22s %10lld %9d %5d %13d %9.2f %9.2f %11.1f\n", k.name, qint64(QFileInfo(csv).size()), rows,
                    o.code, o.stderrLines, o.seconds, o.cpuSeconds, double(o.maxRssKiB) / 1024.0);
        std::fflush(stdout);
        ++n;
    }
    return 0;
}
