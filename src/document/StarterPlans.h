#pragma once
// Ready channel lists for a new document: 10 m FM simplex and repeaters,
// 10 m calling frequencies, and the citizens band channel lists. Each names
// the plans it is checked against and passes that check without a warning.

#include <QList>
#include <QString>
#include <QStringList>

namespace vl {

class RadioDocument;

struct StarterChannel {
    QString mhz;      // as typed in the channel window, "29.6200"
    int mode = 0;     // ModeIndex
    int shift = 0;    // 0 none, 1 "+", 2 "-"
};

struct StarterPlan {
    QString name;  // "10m-fm"
    QString title;
    QStringList checkPlans; // the channel plans it keeps to
    bool hfOnly = false;    // outside the HAM bank's range
    int txOffset = 0;       // the radio-wide Tx offset it needs (100 Hz units), 0: any
    QList<StarterChannel> channels; // numbered 1, 2, ...
};

const QList<StarterPlan> &StarterPlans();
const StarterPlan *FindStarterPlan(const QString &name);

// Replaces the channels of the group with the plan's. false, with the reason
// and the document untouched, when the group cannot hold them (the VFO entry,
// fewer slots than channels, a bank whose range misses them, a mode switched
// off in the options).
bool ApplyStarterPlan(RadioDocument &doc, const StarterPlan &plan, int bank, int group, QString &why);
// File > New from Plan on a new document: the plan's channels, and their bank
// and group the ones in front.
bool PlaceStarterPlan(RadioDocument &doc, const StarterPlan &plan, int bank, int group, QString &why);

} // namespace vl
