#pragma once
// How a bank, a group and a channel are named wherever the program tells of
// one (undo steps, the comparison before a write, warnings, the sheet), in the
// channel window's order: bank, group, channel.

#include <QString>

namespace vl {

// "HF" for bank 0, "HAM" otherwise.
QString BankName(int bank);
// "HAM A", "HF VFO".
QString GroupPlace(int bank, int group);
// "HAM A channel 5".
QString ChannelPlace(int bank, int group, int number);

} // namespace vl
