#include "link/WriteVerify.h"

#include "link/ImageDiff.h"

namespace vl {

MemoryImage ReadBackStart(const MemoryImage &sent)
{
    MemoryImage back;
    back.bytes[kTransferEnd] = sent.bytes[kTransferEnd];
    return back;
}

QString VerifyOutcome::headline() const
{
    if (!portOpened)
        return QStringLiteral("Not verified: the port could not be opened for the verification read; the write itself finished.");
    if (!answered) return QStringLiteral("Not verified: the radio did not answer the verification read; the write itself finished.");
    return rows.isEmpty() ? QStringLiteral("Verified: the radio holds what was written.")
                          : QStringLiteral("The radio does not hold what was written in these places:");
}

QStringList VerifyOutcome::places() const
{
    QStringList out;
    for (const DiffRow &r : rows) out << r.text();
    return out;
}

QString VerifyOutcome::advice() const
{
    return answered && !rows.isEmpty() ? QStringLiteral("Write the radio again.") : QString();
}

VerifyOutcome CompareReadBack(const MemoryImage &sent, const MemoryImage &back, const RadioDocument &doc)
{
    return {true, DiffImages(sent, back, doc)};
}

VerifyOutcome ReadBackUnanswered()
{
    return {};
}

VerifyOutcome ReadBackPortNotOpened()
{
    VerifyOutcome out;
    out.portOpened = false;
    return out;
}

} // namespace vl
