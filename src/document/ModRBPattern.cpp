#include "document/ModRBPattern.h"

#include "document/RadioDocument.h"

#include <algorithm>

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

void RevalidatePatternUse(RadioDocument &doc)
{
    // Every group, MEM and VFO included: the radio receives all of them.
    for (int b = 0; b < kBanks; ++b)
        for (int g = 1; g <= GroupsInBank(b); ++g) {
            const int count = std::clamp<int>(doc.rec.ChannelCount(b, g), 0, kSlots);
            for (int s = 1; s <= count; ++s) {
                ChannelRecord &c = doc.Channel(b, s, g);
                c.RogerPattern = I16(ValidPatternOr(doc.rec, c.RogerPattern));
            }
        }
    I16 &pub = doc.rec.Setup.PublicRogerPattern;
    pub = I16(ValidPatternOr(doc.rec, pub));
}

} // namespace vl
