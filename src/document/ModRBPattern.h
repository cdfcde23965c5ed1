#pragma once
// Which roger-beep patterns are usable. Every pattern reference (a channel's
// RogerPattern, the public pattern) must point at a valid pattern; the
// editors offer only valid ones.

#include "document/RadioLimits.h"
#include "document/Records.h"

namespace vl {

class RadioDocument;

// A pattern plays at least once and has at least one tone with a length.
bool IsValidPattern(const RogerBeepPattern &p);
// Pattern n of the document; false for n outside 1..8.
bool IsValidPattern(const DocumentRecord &rec, int n);

int CountValidPatterns(const DocumentRecord &rec);
// Lowest valid pattern number, or 1 when none is valid.
int FirstValidPattern(const DocumentRecord &rec);
// n when it names a valid pattern, otherwise FirstValidPattern (so 0 is never kept).
int ValidPatternOr(const DocumentRecord &rec, int n);

// Points every pattern reference of the document at a valid pattern: the
// channels of every group of both banks and the public pattern. A channel
// whose pattern was switched off moves to the first valid one.
void RevalidatePatternUse(RadioDocument &doc);

} // namespace vl
