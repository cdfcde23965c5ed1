#pragma once
// The channel-list dialect that repeater directories and general-purpose
// radio programmers exchange ("CHIRP CSV"): one row per memory with its
// receive frequency, duplex and offset, tone mode and tone values, mode and
// skip flag. Export numbers the rows 1.. and writes "HAM A 5" in Comment, so
// that our own import puts every channel back where it was.

#include "document/ChannelCsv.h"

namespace vl {

const QStringList &ChirpCsvColumns();

// True when the header row (the first row that is no "#" comment) is the
// dialect's: it names Location and Frequency.
bool LooksLikeChirpCsv(const QByteArray &data);

// The power every exported row carries: the dialect's readers refuse an
// empty one, and this radio has no power per channel.
inline constexpr const char *kChirpPower = "50W";

QByteArray ExportChirpCsv(const RadioDocument &doc);

// What an import would do: the rows that fit this radio, each placed, and the
// ones it cannot hold, each "line N, column X: reason" (the first ones; the
// rest are counted). `fatal` holds errors that stop the whole file (no
// header, a missing required column, bad quoting); `warnings` what was
// changed on the way in (a frequency rounded to the radio's step, a repeater
// offset the radio cannot shift by, a row skipped).
struct ChirpImportPlan {
    QStringList fatal;
    QStringList invalid; // the first kCsvErrorsListed by line
    int moreInvalid = 0; // the rows past those, counted only
    QStringList warnings;
    QList<ChannelRow> rows;
    // The radio shifts every repeater channel by one offset: the one the
    // shifted rows use (units of 100 Hz), 0 when no row shifts.
    int txOffset = 0;
    bool ok() const { return fatal.isEmpty() && invalid.isEmpty(); }
    int invalidCount() const { return int(invalid.size()) + moreInvalid; }
};

// Rows without our Comment form go to `bank`/`group`, numbered by Location
// when every Location fits the group's capacity and otherwise in file order.
ChirpImportPlan PlanChirpImport(const RadioDocument &doc, const QByteArray &data, int bank, int group);
// Replaces the groups the planned rows name (the invalid rows are left out)
// and sets the radio-wide offset the shifted rows need.
void ApplyChirpImport(RadioDocument &doc, const ChirpImportPlan &plan);

} // namespace vl
