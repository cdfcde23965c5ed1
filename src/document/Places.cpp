#include "document/Places.h"

#include "document/RadioDocument.h"

namespace vl {

QString BankName(int bank) { return bank == 0 ? QStringLiteral("HF") : QStringLiteral("HAM"); }

QString GroupPlace(int bank, int group) { return BankName(bank) + QLatin1Char(' ') + GroupLabel(bank, group); }

QString ChannelPlace(int bank, int group, int number)
{
    return GroupPlace(bank, group) + QStringLiteral(" channel ") + QString::number(number);
}

} // namespace vl
