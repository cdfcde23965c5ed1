#include "app/StartOptions.h"

#include <QFileInfo>
#include <QStringList>

namespace vl {

namespace {

QString UsageText()
{
    return QStringLiteral(
        "Usage: vl6200 [options] [FILE.dat]\n"
        "Reads, edits and writes the memory of a VL_6200 10-metre transceiver.\n"
        "FILE.dat (or its channel file FILE.fre) is opened in the new window.\n"
        "\n"
        "Options:\n"
        "  -h, --help      show this help and exit\n"
        "  -v, --version   show the version and exit\n"
        "Qt's own options (-platform NAME, -style NAME, ...) are accepted too.\n"
        "The command-line tool is vl6200-cli (see vl6200-cli --help).\n");
}

// The platform Qt will load: -platform wins over QT_QPA_PLATFORM.
QString ChosenPlatform(const QStringList &args, const DisplayEnv &env)
{
    for (qsizetype i = 0; i + 1 < args.size(); ++i)
        if (args[i] == QLatin1String("-platform") || args[i] == QLatin1String("--platform")) return args[i + 1];
    for (const QString &a : args)
        if (a.startsWith(QLatin1String("-platform="))) return a.mid(10);
    return env.platform;
}

bool HasDisplayFor(const QString &platform, const DisplayEnv &env)
{
    const QString name = platform.section(QLatin1Char(':'), 0, 0).section(QLatin1Char(';'), 0, 0);
    if (name.isEmpty()) return !env.display.isEmpty() || !env.waylandDisplay.isEmpty();
    if (name == QLatin1String("xcb")) return !env.display.isEmpty();
    if (name.startsWith(QLatin1String("wayland"))) return !env.waylandDisplay.isEmpty();
    return true; // offscreen, vnc, eglfs, ...: Qt reports its own problems
}

} // namespace

DisplayEnv DisplayEnv::FromProcess()
{
    return {qEnvironmentVariable("QT_QPA_PLATFORM"), qEnvironmentVariable("DISPLAY"),
            qEnvironmentVariable("WAYLAND_DISPLAY")};
}

StartDecision DecideStart(const QStringList &args, const DisplayEnv &env)
{
    for (const QString &a : args) {
        if (a == QLatin1String("-h") || a == QLatin1String("--help") || a == QLatin1String("-help"))
            return {StartDecision::Print, UsageText()};
        if (a == QLatin1String("-v") || a == QLatin1String("--version"))
            return {StartDecision::Print, QStringLiteral("vl6200 " VL_VERSION_TEXT "\n")};
    }
    if (!HasDisplayFor(ChosenPlatform(args, env), env))
        return {StartDecision::Fail,
                QStringLiteral("vl6200: no display to open the window on (DISPLAY and WAYLAND_DISPLAY are unset): "
                               "start it in a desktop session, or under a virtual display: "
                               "xvfb-run -a vl6200 (xvfb-run is in the package xvfb)\n")};
    return {};
}

QString DataFileFromArguments(const QStringList &args, QStringList *ignored)
{
    QString file;
    for (const QString &a : args) {
        if (a.startsWith(QLatin1Char('-'))) continue;
        if (!file.isEmpty()) {
            if (ignored) *ignored << a;
            continue;
        }
        file = a;
    }
    // The pair is named by its data file: same name, last three characters.
    if (QFileInfo(file).suffix().compare(QLatin1String("fre"), Qt::CaseInsensitive) == 0) {
        const bool upper = file.endsWith(QLatin1String("FRE"));
        file = file.left(file.size() - 3) + (upper ? QLatin1String("DAT") : QLatin1String("dat"));
    }
    return file;
}

} // namespace vl
