#include "document/ModFun.h"

#include "document/AppFolders.h"

#include <QCoreApplication>
#include <QLocale>
#include <cmath>
#include <limits>

namespace vl {

QString TrimNul(const QString &text)
{
    QString t = text;
    int end = int(t.size());
    while (end > 0 && t.at(end - 1) == QLatin1Char(' ')) --end;
    t.truncate(end);
    const int nul = int(t.indexOf(QChar(0)));
    if (nul >= 0) t.truncate(nul);
    return t;
}

static int lastSeparator(const QString &path)
{
    return int(std::max(path.lastIndexOf(QLatin1Char('\\')), path.lastIndexOf(QLatin1Char('/'))));
}

QString FileNameOf(const QString &path)
{
    const int i = lastSeparator(path);
    return i < 0 ? path : path.mid(i + 1);
}

QString ParentFolder(const QString &path)
{
    const int i = lastSeparator(path);
    return i > 0 ? path.left(i) : path;
}

QString BaseFolder(const QString &executableFolder) { return ResolveAppFolders(executableFolder, {}).base; }

QString BaseFolder() { return BaseFolder(QCoreApplication::applicationDirPath()); }

bool ParseNumber(const QString &text, double &out)
{
    const QString t = text.trimmed();
    if (t.isEmpty()) return false;
    // Qt accepts "nan"/"inf"; a number text never means those.
    for (QChar c : t)
        if (!(c.isDigit() || c == QLatin1Char('.') || c == QLatin1Char('+') || c == QLatin1Char('-')
              || c == QLatin1Char('e') || c == QLatin1Char('E')))
            return false;
    bool ok = false;
    const double v = QLocale::c().toDouble(t, &ok);
    if (!ok || !std::isfinite(v)) return false;
    out = v;
    return true;
}

bool IsNumericText(const QString &text)
{
    double v;
    return ParseNumber(text, v);
}

long long RoundHalfEven(double v)
{
    if (!std::isfinite(v)) return 0;
    if (v >= 9.2e18) return std::numeric_limits<long long>::max();
    if (v <= -9.2e18) return std::numeric_limits<long long>::min();
    return static_cast<long long>(std::nearbyint(v)); // default rounding mode: to nearest, ties to even
}

bool ParseInteger(const QString &text, int &out)
{
    double v;
    if (!ParseNumber(text, v)) return false;
    const long long r = RoundHalfEven(v);
    if (r < -32768 || r > 32767) return false;
    out = int(r);
    return true;
}

int NumberOr(const QString &text, int defaultValue)
{
    int v;
    return ParseInteger(text, v) ? v : defaultValue;
}

void SplitOptional(int input, int &flag, int &value)
{
    if (input == 0) {
        flag = 0;
        return;
    }
    flag = 1;
    value = input;
}

} // namespace vl
