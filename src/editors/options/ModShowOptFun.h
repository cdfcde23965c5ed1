#pragma once
// The option window's rules that need the radio's group capacities or the
// editors' key rules; the row table itself is in document/ModOptRows.

#include "document/ModOptRows.h"

namespace vl {

// Every channel of every group of the bank, free positions up to the group's
// capacity included, gets the public flag.
void ApplyPublicFlagToBank(RadioDocument &doc, int bank, int value);

// Start-text key filter: the code to type (letters capitalised), 0 when dropped.
int StartTextKeyFilter(int keyAscii);

} // namespace vl
