#include "document/ModRBPattern.h"

namespace vl {

bool IsValidPattern(const RogerBeepPattern &p)
{
    if (p.PatternValueA < 1) return false;
    for (const ToneStep &t : p.Tone.v)
        if (t.ToneLength > 0) return true;
    return false;
}

bool IsValidPattern(const DocumentRecord &rec, int n)
{
    return n >= 1 && n <= kRogerPatterns && IsValidPattern(rec.RogerBeep(n));
}

int CountValidPatterns(const DocumentRecord &rec)
{
    int count = 0;
    for (int n = 1; n <= kRogerPatterns; ++n)
        if (IsValidPattern(rec, n)) ++count;
    return count;
}

int FirstValidPattern(const DocumentRecord &rec)
{
    for (int n = 1; n <= kRogerPatterns; ++n)
        if (IsValidPattern(rec, n)) return n;
    return 1;
}

int ValidPatternOr(const DocumentRecord &rec, int n)
{
    return IsValidPattern(rec, n) ? n : FirstValidPattern(rec);
}

} // namespace vl
