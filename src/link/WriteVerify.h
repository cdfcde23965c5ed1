#pragma once
// Reading a write back: what the radio holds compared with what was sent,
// named after the fields the bytes carry, and the one message that says it.

#include "document/DocumentDiff.h"
#include "link/MemoryImage.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace vl {

// The image a read-back fills, starting from what was sent: the byte past the
// transferred range never travels and must not count as a difference.
MemoryImage ReadBackStart(const MemoryImage &sent);

struct VerifyOutcome {
    bool answered = false; // the radio answered the read-back
    QList<DiffRow> rows;   // places where it differs from what was sent
    bool portOpened = true; // false: the read-back could not open the port, so the radio was never asked
    bool verified() const { return answered && rows.isEmpty(); }
    // "Verified: …", the heading of the list of places, or that the radio did not answer.
    QString headline() const;
    QStringList places() const;
    // "Write the radio again." when places differ; empty otherwise.
    QString advice() const;
};

// `doc` is the document that was written: the rows unpack over it.
VerifyOutcome CompareReadBack(const MemoryImage &sent, const MemoryImage &back, const RadioDocument &doc);
VerifyOutcome ReadBackUnanswered();
VerifyOutcome ReadBackPortNotOpened();

} // namespace vl
