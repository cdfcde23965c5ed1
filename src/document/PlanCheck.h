#pragma once
// Checks a document's channels against chosen band plans, licence
// privileges and channel lists (ChannelPlan.h). The rules judge where the
// radio transmits: the receive frequency, or with the channel's shift on,
// the receive frequency plus or minus the radio-wide Tx offset.

#include "document/ChannelPlan.h"
#include "document/Records.h"

#include <QList>
#include <QString>

namespace vl {

class RadioDocument;

struct PlanFinding {
    enum Severity { Warning, Information };
    enum Rule { ModeRule, TransmitRule, OutsideRule, RepeaterRule, DuplicateRule, ToneRule };
    Severity severity = Warning;
    Rule rule = ModeRule;
    int bank = 0, group = 0, slot = 0, channel = 0; // channel: its number as the grid shows it
    qint64 rxHz = 0, txHz = 0;
    QString message;
    QString plan;    // the plan's name; empty for a rule of the document alone
    QString segment; // the segment's range and note
    QString source;  // the plan's source and the segment's clause

    QString place() const;        // "HF A 12", "HAM MEM M3"
    QString severityText() const; // "warning" / "information"
    QString ruleText() const;     // "mode", "transmit", "outside", "repeater", "duplicate", "tone"
};

// Findings in bank, group, channel order. Plans absent from the list are skipped.
QList<PlanFinding> CheckChannelPlans(const DocumentRecord &rec, const ChannelTable &channels,
                                     const QList<const ChannelPlan *> &plans);
QList<PlanFinding> CheckChannelPlans(const RadioDocument &doc, const QList<const ChannelPlan *> &plans);

int CountWarnings(const QList<PlanFinding> &findings);

// The plans of the library with these names; unknown names go to `missing`.
QList<const ChannelPlan *> ChoosePlans(const PlanLibrary &lib, const QStringList &names, QStringList *missing = nullptr);

// A stored frequency text in Hz; -1 for an empty, unset ("FFFFFFFF") or garbled one.
qint64 StoredFrequencyHz(const QString &stored);

} // namespace vl
