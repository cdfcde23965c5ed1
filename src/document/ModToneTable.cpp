#include "document/ModToneTable.h"

namespace vl {

namespace {

QString threeDigits(int n) { return QStringLiteral("%1").arg(n, 3, 10, QLatin1Char('0')); }

} // namespace

int QtToneTenthsHz(int position)
{
    return position >= 1 && position <= kQtToneCount ? kQtToneTenths[std::size_t(position - 1)] : 0;
}

int DqtCodeOctal(int position)
{
    return position >= 1 && position <= kDqtCodeCount ? kDqtCodes[std::size_t(position - 1)] : 0;
}

QString QtToneText(int position)
{
    const int t = QtToneTenthsHz(position);
    if (t == 0) return QString();
    return QStringLiteral("C_%1(%2.%3Hz)").arg(threeDigits(position)).arg(t / 10).arg(t % 10);
}

QString DqtCodeText(int position)
{
    const int c = DqtCodeOctal(position);
    if (c == 0) return QString();
    return QStringLiteral("D_%1(%2N)").arg(threeDigits(position), threeDigits(c));
}

QStringList QtListTexts(const QString &offText)
{
    QStringList l{offText};
    for (int p = 1; p <= kQtToneCount; ++p) l << QtToneText(p);
    return l;
}

QStringList DqtListTexts()
{
    QStringList l;
    for (int p = 1; p <= kDqtCodeCount; ++p) l << DqtCodeText(p);
    return l;
}

QStringList ToneCodeTexts(const QString &offText)
{
    return QtListTexts(offText) + DqtListTexts();
}

} // namespace vl
