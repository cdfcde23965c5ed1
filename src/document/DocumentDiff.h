#pragma once
// The differences between two documents as readable rows: channels added,
// removed and changed per bank and group, and every other field of the
// document record that differs. A value a window shows is named by the
// window's caption and shown as there, with its unit ("Tx Offset: 0.0100 →
// 0.1000 MHz"); any other field by the name its record gives in describe(),
// so a new field shows up here without a second list. The CLI's diff, the
// write review and the verification all word their rows here.

#include "document/RadioDocument.h"

#include <QList>
#include <QString>

namespace vl {

struct DiffRow {
    enum class Kind { Changed, Added, Removed };
    Kind kind = Kind::Changed;
    QString where;     // "HF C channel 12", "Roger beep 2, tone 1"; empty for an option
    QString field;     // "RXCDT", "Tx Offset", "Setup.GroupName[0][3]"; empty where `where` names it all
    QString oldValue;  // empty for an added channel
    QString newValue;  // empty for a removed channel
    QString unit;      // "MHz", "Hz", "ms"; empty for none
    bool fileOnly = false; // differs in the files but changes nothing the radio holds
    QString text() const;
    bool operator==(const DiffRow &) const = default;
};

// One field of a record with the text shown for it and the exact bytes it compares by.
struct FlatField {
    QString path;
    QString text;
    QByteArray key;
};
// Every field of a record in describe() order, arrays with their indexes ("GroupName[0][3]").
QList<FlatField> FlattenDocumentRecord(const DocumentRecord &rec);
QList<FlatField> FlattenChannel(const ChannelRecord &ch);

// Rows that turn `a` into `b`. Only counted channels take part; a channel is
// matched by its number within its bank and group.
QList<DiffRow> DiffDocuments(const DocumentRecord &aRec, const ChannelTable &aCh, const DocumentRecord &bRec,
                             const ChannelTable &bCh);
inline QList<DiffRow> DiffDocuments(const RadioDocument &a, const RadioDocument &b)
{
    return DiffDocuments(a.rec, a.channels, b.rec, b.channels);
}

} // namespace vl
