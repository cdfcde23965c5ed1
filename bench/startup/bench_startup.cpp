// Start-up of the application against an empty Qt main window: launch to the
// first frame of the main window drawn, median of N after a warm-up of each,
// and the resident size at that moment (the application with its channel
// window open, as it always starts).
//
// Programs, all at the application's window size (the frame's pixels cost the
// same whatever the window holds: a 996 x 725 frame alone is 2.8 MB of shared
// image and its page faults):
//   application   the staged vl6200
//   bare window   an empty QMainWindow: the yardstick
//   same widgets  the application's window made of plain Qt widgets with no
//                 application behind them: what Qt alone needs for that frame
//   ..., no child the same without the child window: the main window alone
// and, for reference, the empty window at the small size Qt gives it.
// Each launch starts on a quiet machine: the previous program's exit and the
// X server's clean-up after it are given time to finish first.
//
//   bench_startup [--runs N] [--xvfb] [--trace]
//     --xvfb   use a private Xvfb even when DISPLAY is set (one is started
//              anyway when there is no display)
//     --trace  show the programs' VL_STARTUP_TRACE steps of the last run
//
// Every program gets VL_STARTUP_MARK=<launch time>: at its first expose it
// prints the time since launch, VmRSS and the window size, and exits. The
// application runs from a copy of the staged install with its own settings,
// data and cache folders, so nothing of the user's is read or written.

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

namespace {

qint64 MonotonicNs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return qint64(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

bool CopyTree(const QString &from, const QString &to)
{
    QDir().mkpath(to);
    QDirIterator it(from, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString src = it.next();
        const QString dst = to + src.mid(from.size());
        if (it.fileInfo().isDir()) {
            if (!QDir().mkpath(dst)) return false;
        } else if (!QFile::copy(src, dst)) {
            return false;
        }
    }
    return true;
}

// A private X server on the first free display number from 90.
class Xvfb {
public:
    ~Xvfb()
    {
        if (proc_.state() != QProcess::NotRunning) {
            proc_.terminate();
            proc_.waitForFinished(3000);
        }
    }
    QString start()
    {
        for (int n = 90; n < 200; ++n) {
            if (QFileInfo::exists(QStringLiteral("/tmp/.X%1-lock").arg(n)) ||
                QFileInfo::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(n)))
                continue;
            proc_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            proc_.start(QStringLiteral("Xvfb"), {QStringLiteral(":%1").arg(n), QStringLiteral("-screen"),
                                                 QStringLiteral("0"), QStringLiteral("1280x1024x24"),
                                                 QStringLiteral("-nolisten"), QStringLiteral("tcp")});
            if (!proc_.waitForStarted(3000)) return {};
            // Ready once its socket is there.
            for (int i = 0; i < 100 && proc_.state() == QProcess::Running; ++i) {
                if (QFileInfo::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(n))) {
                    QThread::msleep(100);
                    return QStringLiteral(":%1").arg(n);
                }
                QThread::msleep(50);
            }
            proc_.kill();
            proc_.waitForFinished(1000);
        }
        return {};
    }

private:
    QProcess proc_;
};

struct Sample {
    double ms = -1;
    long rssKb = -1;
    QString size; // WxH of the window at its first frame
};

Sample Launch(const QString &program, QProcessEnvironment env, bool showTrace, const QStringList &args = {})
{
    QProcess p;
    if (showTrace) {
        env.insert(QStringLiteral("VL_STARTUP_TRACE"), QStringLiteral("1"));
        p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    }
    const qint64 launch = MonotonicNs();
    env.insert(QStringLiteral("VL_STARTUP_MARK"), QString::number(launch));
    p.setProcessEnvironment(env);
    p.start(program, args);
    if (!p.waitForFinished(30000)) {
        p.kill();
        p.waitForFinished(1000);
        return {};
    }
    // Let the exit and the X server's clean-up after it finish before the next launch.
    QThread::msleep(250);
    static const QRegularExpression mark(
        QStringLiteral("startup-mark ms=([0-9.]+) rss_kb=(-?[0-9]+) size=([0-9]+x[0-9]+)"));
    const auto m = mark.match(QString::fromLocal8Bit(p.readAllStandardOutput()));
    if (!m.hasMatch()) return {};
    return {m.captured(1).toDouble(), m.captured(2).toLong(), m.captured(3)};
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication a(argc, argv);
    int runs = 5;
    bool ownX = false, trace = false;
    const QStringList args = a.arguments();
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--runs") && i + 1 < args.size()) runs = std::max(1, args[++i].toInt());
        else if (args[i] == QLatin1String("--xvfb")) ownX = true;
        else if (args[i] == QLatin1String("--trace")) trace = true;
        else {
            std::fprintf(stderr, "usage: bench_startup [--runs N] [--xvfb] [--trace]\n");
            return 2;
        }
    }

    const QString stageBin = QStringLiteral(VL_STAGE_BIN);
    const QString stage = QFileInfo(stageBin).absolutePath();
    const QString bare = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("bench_startup_bare"));
    const QString floor = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("bench_startup_floor"));
    QTemporaryDir tmp;
    if (!tmp.isValid() || !CopyTree(stage, tmp.filePath(QStringLiteral("stage")))) {
        std::fprintf(stderr, "cannot copy %s to a scratch folder\n", qPrintable(stage));
        return 1;
    }
    const QString app = tmp.filePath(QStringLiteral("stage/bin/vl6200"));

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    Xvfb xvfb;
    QString display = env.value(QStringLiteral("DISPLAY"));
    if (ownX || display.isEmpty()) {
        display = xvfb.start();
        if (display.isEmpty()) {
            std::fprintf(stderr, "cannot start Xvfb\n");
            return 1;
        }
    }
    env.insert(QStringLiteral("DISPLAY"), display);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.remove(QStringLiteral("VL_STARTUP_TRACE"));
    for (const char *var : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME", "XDG_RUNTIME_DIR"}) {
        const QString dir = tmp.filePath(QString::fromLatin1(var).toLower());
        QDir().mkpath(dir);
        QFile::setPermissions(dir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        env.insert(QLatin1String(var), dir);
    }

    std::printf("display %s, %d runs after a warm-up of each\n", qPrintable(display), runs);
    // Warm-up: file caches, the font cache of the scratch folder; it also
    // tells the application's window size.
    const Sample warm = Launch(app, env, false);
    if (warm.ms < 0) {
        std::fprintf(stderr, "the application did not report its first frame (%s)\n", qPrintable(app));
        return 1;
    }
    const QStringList sameSize{QStringLiteral("--size"), warm.size};
    struct Program {
        const char *name;
        QString path;
        QStringList args;
        std::vector<double> ms, rss;
        QString size;
    };
    Program programs[] = {{"application", app, {}, {}, {}, {}},
                          {"bare window", bare, sameSize, {}, {}, {}},
                          {"same widgets", floor, sameSize, {}, {}, {}},
                          {"..., no child", floor, sameSize + QStringList{QStringLiteral("--no-child")}, {}, {}, {}},
                          {"bare, Qt's size", bare, {}, {}, {}, {}}};
    for (Program &p : programs) {
        if (Launch(p.path, env, false, p.args).ms < 0) {
            std::fprintf(stderr, "%s did not report its first frame (%s)\n", p.name, qPrintable(p.path));
            return 1;
        }
    }
    for (int i = 0; i < runs; ++i) {
        // Taking turns spreads any drift of the machine over all of them.
        std::printf("run %d:", i + 1);
        for (Program &p : programs) {
            const bool traced = trace && i == runs - 1 && &p < &programs[3];
            if (traced) std::fprintf(stderr, "%s:\n", p.name);
            const Sample s = Launch(p.path, env, traced, p.args);
            if (s.ms < 0) {
                std::fprintf(stderr, "\nrun %d: %s did not report its first frame\n", i + 1, p.name);
                return 1;
            }
            p.ms.push_back(s.ms);
            p.rss.push_back(double(s.rssKb));
            p.size = s.size;
            std::printf("  %s %.1f ms %.1f MB", p.name, s.ms, s.rssKb / 1024.0);
        }
        std::printf("\n");
    }
    const double am = Median(programs[0].ms), ar = Median(programs[0].rss);
    std::printf("window %s; launch to first frame and resident size then, medians:\n", qPrintable(warm.size));
    for (const Program &p : programs)
        std::printf("  %-16s %7.1f ms  %6.1f MB   application / this: %.2f and %.2f  (%s)\n", p.name, Median(p.ms),
                    Median(p.rss) / 1024, am / Median(p.ms), ar / Median(p.rss), qPrintable(p.size));
    const double tr = am / Median(programs[1].ms), mr = ar / Median(programs[1].rss);
    std::printf("target, application / bare window <= 1.30: time %.2f %s, memory %.2f %s\n", tr,
                tr <= 1.3 ? "met" : "MISSED", mr, mr <= 1.3 ? "met" : "MISSED");
    std::printf("what Qt alone needs for this window, same widgets / bare window: time %.2f, memory %.2f "
                "(without the child window %.2f and %.2f)\n",
                Median(programs[2].ms) / Median(programs[1].ms), Median(programs[2].rss) / Median(programs[1].rss),
                Median(programs[3].ms) / Median(programs[1].ms), Median(programs[3].rss) / Median(programs[1].rss));
    return 0;
}
