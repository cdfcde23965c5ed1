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
    enum Rule { ModeRule, TransmitRule, OutsideRule, RepeaterRule, DuplicateRule, ToneRule, NoteRule };
    Severity severity = Warning;
    Rule rule = ModeRule;
    int bank = 0, group = 0, slot = 0, channel = 0; // channel: its number as the grid shows it
    qint64 rxHz = 0, txHz = 0;
    QString message;
    QString plan;    // the plan's name; empty for a rule of the document alone
    QString segment; // the segment's range and note
    QString source;  // the plan's source and the segment's clause
    bool factory = false; // on a channel equal to one of the new-document defaults

    QString place() const;        // "HF A 12", "HAM MEM M3"
    QString severityText() const; // "warning" / "information"
    QString ruleText() const;     // "mode", "transmit", "outside", "repeater", "duplicate", "tone", "note"
};

// Findings in bank, group, channel order. Plans absent from the list are skipped.
QList<PlanFinding> CheckChannelPlans(const DocumentRecord &rec, const ChannelTable &channels,
                                     const QList<const ChannelPlan *> &plans);
QList<PlanFinding> CheckChannelPlans(const RadioDocument &doc, const QList<const ChannelPlan *> &plans);

int CountWarnings(const QList<PlanFinding> &findings);

// Marks (PlanFinding::factory) the findings on channels of `doc` that equal a
// channel of the same group in `base`: with the new document as the base, what
// the user has not touched; with the radio's memory, what a write leaves as it is.
void MarkUnchangedFindings(QList<PlanFinding> &findings, const RadioDocument &doc, const RadioDocument &base);

// The same finding over many channels as one line.
struct FindingGroup {
    QList<int> members; // indexes into the findings, in place order
    bool factory = false;
    QString key;        // the rule, plan and message the members share
    QString places;     // "HF A-L and HAM A-I channel 1"
    QString text(const QList<PlanFinding> &findings) const; // "message: places, 22 channels"; one: "place: message"
};

struct PlanSummary {
    QList<FindingGroup> groups; // the user's first, then the factory channels'; each in the order of its first place
    int warnings = 0, information = 0;              // outside the factory channels
    int factoryFindings = 0, factoryFrequencies = 0, factoryWarnings = 0;
    // "... in the factory channels: 300 findings in 7 frequencies"; empty without any.
    QString factoryLine() const;
};
PlanSummary SummarisePlanFindings(const QList<PlanFinding> &findings);
// "HF A-L and HAM A-I channel 1"; "HF A channels 1, 41"; "HF B 7" for one.
QString PlacesText(const QList<const PlanFinding *> &findings);

// The plans of the library with these names; unknown names go to `missing`.
QList<const ChannelPlan *> ChoosePlans(const PlanLibrary &lib, const QStringList &names, QStringList *missing = nullptr);

// A stored frequency text in Hz; -1 for an empty, unset ("FFFFFFFF") or garbled one.
qint64 StoredFrequencyHz(const QString &stored);

} // namespace vl
