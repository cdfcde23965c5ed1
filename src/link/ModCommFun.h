#pragma once
// The map between the RadioDocument and the radio's memory image: channel
// entries with their present and scan bits, the group and radio-wide
// settings, the roger-beep patterns and the weather channels.
//
// Packers write only the bytes they own; callers prefill the image first
// (PrefillImage). Nothing read from the image is ever used as an index
// without being checked.

#include "document/RadioDocument.h" // GroupCapacity
#include "link/MemoryImage.h"

#include <QChar>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace vl {

// The parts of the image a write can be limited to.
enum class ImageSection { ChannelsHF, ChannelsHAM, Options, Weather, RogerBeep };

// One thing the radio stores as a whole (a channel entry with its present and
// scan bits, one setting, one weather channel, one roger-beep value): the
// bits of each byte it owns, as (address, bit mask) pairs.
struct MapUnit {
    ImageSection section;
    std::vector<std::pair<int, std::uint8_t>> bits;
    // A channel's present bit (address -1 when the group has none): the
    // entry bytes of a channel absent on both sides mean nothing.
    std::pair<int, std::uint8_t> present{-1, 0};
};
// Every unit the packers write, taken from the same tables they walk.
const std::vector<MapUnit> &ImageMapUnits();

// Address of the 16-byte entry of channel number n, or -1 when n is outside
// the group's capacity.
int ChannelEntryAddress(int bank, int group, int n);
// First byte of the group's present bits, or -1 for the VFO groups (always present).
int PresentBitBase(int bank, int group);
// First byte of the group's scan (ScanAdd) bits, or -1 for a group the bank lacks.
int FlagBitBase(int bank, int group);

// Packs one channel at the place its ChannelNo decides. A ChannelNo outside
// the group's capacity writes nothing: returns false and appends a warning.
bool PackChannel(const ChannelRecord &record, int bank, int group, MemoryImage &img,
                 QStringList *warnings = nullptr);
// Appends channel number n of (bank, group) to the document's list when the
// image holds it. Invalid bank/group/n do nothing.
void UnpackChannel(int bank, int n, int group, const MemoryImage &img, RadioDocument &doc);

// Also sets GroupValid of HAM groups 10..12 to 0 in the document.
void PackSetup(RadioDocument &doc, MemoryImage &img, QStringList *warnings = nullptr);
void UnpackSetup(const MemoryImage &img, RadioDocument &doc);
void PackRogerBeep(const RadioDocument &doc, MemoryImage &img);
void UnpackRogerBeep(const MemoryImage &img, RadioDocument &doc);
// Weather channels whose frequency has no 8-digit form are written as 0xFF
// bytes (read back as not in use) and reported in `warnings`.
void PackBroadcast(const RadioDocument &doc, MemoryImage &img, QStringList *warnings = nullptr);
void UnpackBroadcast(const MemoryImage &img, RadioDocument &doc);

// 16-bit display pattern of one power-on-text character (0 for characters
// the display cannot show) and its reverse (a space for unknown codes).
std::uint16_t SegmentCode(QChar c);
QChar SegmentChar(std::uint16_t code);

} // namespace vl
