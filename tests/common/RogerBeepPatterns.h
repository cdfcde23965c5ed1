#pragma once
// Roger-beep patterns written out in the tests as (ToneFreq, ToneLength) pairs.

#include "document/Records.h"

#include <initializer_list>
#include <utility>

namespace vl::test {

// Tones 1, 2, ... from the pairs, the rest silent; a and b: PatternValueA/B.
inline RogerBeepPattern makePattern(std::initializer_list<std::pair<int, int>> tones, int a, int b = 0)
{
    RogerBeepPattern p;
    int t = 1;
    for (auto [f, l] : tones) {
        p.Tone(t).ToneFreq = I16(f);
        p.Tone(t).ToneLength = I16(l);
        ++t;
    }
    p.PatternValueA = I16(a);
    p.PatternValueB = I16(b);
    return p;
}

} // namespace vl::test
