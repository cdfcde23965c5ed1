#pragma once
// The option window's rules that need the radio's group capacities or the
// editors' key rules; the row table itself is in document/ModOptRows.

#include "document/ModOptRows.h"

namespace vl {

// Every channel of every group of the bank, free positions up to the group's
// capacity and every listed channel beyond it included, gets the public
// flag. True when a position changed.
bool ApplyPublicFlagToBank(RadioDocument &doc, int bank, int value);

// Start-text key filter: the code to type (letters capitalised), 0 when dropped.
int StartTextKeyFilter(int keyAscii);
// A start-text box's text however it arrived (typed, pasted, dropped): each
// character through the key filter, control characters dropped.
QString StartTextFiltered(const QString &text);

} // namespace vl
