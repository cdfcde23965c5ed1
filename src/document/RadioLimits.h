#pragma once
// What the radio can hold, written once: its banks with their ranges and
// groups, what each kind of group holds, the tone tables, the mode sets,
// and the values each channel field may take. Windows, imports, the packer
// and checks read these instead of writing their own numbers, so that two
// copies of a limit cannot drift apart. Plain constexpr data: no Qt.

#include <array>
#include <string_view>

namespace vl {

// ---- banks ------------------------------------------------------------------

struct BankLimits {
    std::string_view name;      // "HF", "HAM"
    std::string_view rangeText; // the range as the window and the caption show it
    long long lowHz;            // lowest and highest receive frequency, inclusive
    long long highHz;
    int groups;                 // groups the bank has, MEM and VFO included
    int letteredGroups;         // "A".. up to the MEM group
    int validRuleGroups;        // groups the group-valid and deletion rules look at
};

inline constexpr std::array<BankLimits, 2> kBankLimits{{
    {"HF", "24.7150 - 30.1050 MHz", 24'715'000, 30'105'000, 14, 12, 10},
    {"HAM", "28.0000 - 29.7000 MHz", 28'000'000, 29'700'000, 11, 9, 9},
}};

// Any bank number other than 0 counts as HAM, as the active bank does.
constexpr const BankLimits &LimitsOfBank(int bank) { return kBankLimits[bank == 0 ? 0 : 1]; }
constexpr bool IsBank(int bank) { return bank == 0 || bank == 1; }

// Frequencies are whole steps of this many Hz counted from the bank's lower edge.
constexpr int kRasterHz = 10;

constexpr double BankLowMHz(int bank) { return double(LimitsOfBank(bank).lowHz) / 1000000.0; }
constexpr double BankHighMHz(int bank) { return double(LimitsOfBank(bank).highHz) / 1000000.0; }
constexpr bool InBankRange(int bank, long long hz)
{
    return hz >= LimitsOfBank(bank).lowHz && hz <= LimitsOfBank(bank).highHz;
}
constexpr bool OnBankRaster(int bank, long long hz) { return (hz - LimitsOfBank(bank).lowHz) % kRasterHz == 0; }

// ---- groups -----------------------------------------------------------------

enum class GroupKind { None, Lettered, Mem, Vfo };

constexpr int MemGroupOf(int bank) { return LimitsOfBank(bank).letteredGroups + 1; }
constexpr int VfoGroupOf(int bank) { return LimitsOfBank(bank).letteredGroups + 2; }

constexpr GroupKind KindOfGroup(int bank, int group)
{
    if (!IsBank(bank) || group < 1 || group > LimitsOfBank(bank).groups) return GroupKind::None;
    if (group <= LimitsOfBank(bank).letteredGroups) return GroupKind::Lettered;
    return group == MemGroupOf(bank) ? GroupKind::Mem : GroupKind::Vfo;
}

struct GroupKindLimits {
    GroupKind kind;
    int capacity;   // channel numbers 1..capacity
    bool offersPA;  // a channel of the group may use PA
};

inline constexpr std::array<GroupKindLimits, 3> kGroupKindLimits{{
    {GroupKind::Lettered, 60, true},
    {GroupKind::Mem, 99, false},
    {GroupKind::Vfo, 1, true},
}};

constexpr const GroupKindLimits *LimitsOfGroupKind(GroupKind kind)
{
    for (const GroupKindLimits &k : kGroupKindLimits)
        if (k.kind == kind) return &k;
    return nullptr;
}

// Channel numbers a group holds (0 for no such group).
constexpr int CapacityOfGroup(int bank, int group)
{
    const GroupKindLimits *k = LimitsOfGroupKind(KindOfGroup(bank, group));
    return k ? k->capacity : 0;
}

// A new document lists six channels numbered 41..46 in the VFO group; the
// radio's one VFO entry takes the last of the list, whatever its number.
constexpr int kVfoListedLow = 41;
constexpr int kVfoListedHigh = 46;

// Channel numbers 1..40 are the low ones: the emergency and dual-watch lists
// offer them, and a valid group keeps at least one.
constexpr int kLowChannelMax = 40;

// Groups 1..13 of both banks carry group settings (valid flag, emergency,
// dual-watch and work channels); the VFO of the HF bank has none.
constexpr int kGroupSettingGroups = 13;
constexpr bool HasGroupSettings(int group) { return group >= 1 && group <= kGroupSettingGroups; }

// ---- tones ------------------------------------------------------------------
//
// A channel's tone code is 0 for none, 1..38 for a QT tone and 38 + position
// for a DQT code.

constexpr int kQtToneCount = 38;
constexpr int kDqtCodeCount = 104;
constexpr int kToneCodeCount = 1 + kQtToneCount + kDqtCodeCount; // 143 with "Off"

// QT tones in tenths of a hertz, in position order.
inline constexpr std::array<int, kQtToneCount> kQtToneTenths{
    670,  719,  744,  770,  797,  825,  854,  885,  915,  948,  974,  1000, 1035,
    1072, 1109, 1148, 1188, 1230, 1273, 1318, 1365, 1413, 1462, 1514, 1567, 1622,
    1679, 1738, 1799, 1862, 1928, 2035, 2107, 2181, 2257, 2336, 2418, 2503,
};

// DQT codes, their octal digits read as decimal (23 for 023), in position order.
inline constexpr std::array<int, kDqtCodeCount> kDqtCodes{
    23,  25,  26,  31,  32,  36,  43,  47,  51,  53,  54,  65,  71,  72,  73,  74,  114, 115,
    116, 122, 125, 131, 132, 134, 143, 145, 152, 155, 156, 162, 165, 172, 174, 205, 212, 223,
    225, 226, 243, 244, 245, 246, 251, 252, 255, 261, 263, 265, 266, 271, 274, 306, 311, 315,
    325, 331, 332, 343, 346, 351, 356, 364, 365, 371, 411, 412, 413, 423, 431, 432, 445, 446,
    452, 454, 455, 462, 464, 465, 466, 503, 506, 516, 523, 526, 532, 546, 565, 606, 612, 624,
    627, 631, 632, 654, 662, 664, 703, 712, 723, 731, 732, 734, 743, 754,
};

enum class ToneKind { None = 0, Qt = 1, Dqt = 2 };

constexpr bool IsToneCode(int code) { return code >= 0 && code < kToneCodeCount; }
constexpr ToneKind KindOfToneCode(int code)
{
    return code <= 0 ? ToneKind::None : code <= kQtToneCount ? ToneKind::Qt : ToneKind::Dqt;
}
constexpr int DqtToneCode(int position) { return kQtToneCount + position; } // position 1..104

// ---- modes ------------------------------------------------------------------

enum ModeIndex { ModeFMIndex = 0, ModeAMIndex, ModeUSBIndex, ModeLSBIndex, ModePAIndex, ModeCWIndex };

struct ModeLimits {
    ModeIndex index;
    std::string_view name;
    bool channelMode; // a channel may hold it (CW is radio-wide only)
};

inline constexpr std::array<ModeLimits, 6> kModeLimits{{
    {ModeFMIndex, "FM", true},
    {ModeAMIndex, "AM", true},
    {ModeUSBIndex, "USB", true},
    {ModeLSBIndex, "LSB", true},
    {ModePAIndex, "PA", true},
    {ModeCWIndex, "CW", false},
}};

constexpr bool IsChannelMode(int mode) { return mode >= 0 && mode < int(kModeLimits.size()) && kModeLimits[mode].channelMode; }

// ---- channel fields ---------------------------------------------------------

// The values a channel field may hold; the packer names any value that its
// bits cannot carry.
struct FieldLimits {
    std::string_view name;
    int low;
    int high;
};

constexpr int kRogerPatterns = 8;

inline constexpr FieldLimits kChannelFieldLimits[] = {
    {"ChannelMode", ModeFMIndex, ModePAIndex},
    {"ScanAdd", 0, 1},
    {"PublicChannel", 0, 1},
    {"RxTone", 0, kToneCodeCount - 1},
    {"TxTone", 0, kToneCodeCount - 1},
    {"RxToneKind", 0, 2},
    {"TxToneKind", 0, 2},
    {"ToneOn", 0, 1},
    {"HiCut", 0, 1},
    {"NbAnl", 0, 1},
    {"Echo", 0, 1},
    {"Plus10k", 0, 1},
    {"BusyLock", 0, 1},
    {"RogerPattern", 1, kRogerPatterns},
    {"RogerOn", 0, 1},
    {"ShiftOn", 0, 1},
    {"ShiftDirection", 1, 2}, // 1 "+", 2 "-"
};

// What the bits of a channel field hold in a radio read beyond the values
// above: the stored roger pattern while the roger beep is off (four bits),
// the shift direction while the shift is off (two bits).
constexpr int kRogerPatternStoredHigh = 15;
constexpr int kShiftDirectionStoredHigh = 3;

// A switch the radio keeps in one bit gets 1 for any value but 0: windows
// show it so, whatever a file put into the field.
constexpr int SwitchSent(int value) { return value != 0 ? 1 : 0; }

// ---- radio-wide settings ----------------------------------------------------

// The repeater offset every shifted channel transmits with ("Tx Offset"), in units of 100 Hz.
constexpr int kTxOffsetLowest = 1;
constexpr int kTxOffsetHighest = 50000;

constexpr const FieldLimits *LimitsOfChannelField(std::string_view name)
{
    for (const FieldLimits &f : kChannelFieldLimits)
        if (f.name == name) return &f;
    return nullptr;
}

// ---- weather receiver -------------------------------------------------------

constexpr int kWxEntries = 41;  // entries 1..40 are numbered channels
constexpr int kWxVfoEntry = 41; // the weather VFO
constexpr long long kWxLowHz = 136'000'000;
constexpr long long kWxHighHz = 174'000'000;

} // namespace vl
