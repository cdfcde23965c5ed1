#include "link/ModCommFun.h"

#include "document/ModFun.h"
#include "document/ModRBPattern.h"
#include "document/Places.h"
#include "document/RadioLimits.h"

#include <algorithm>
#include <bitset>
#include <cmath>
#include <limits>
#include <string>

namespace vl {

namespace {

using Img = MemoryImage;

// ---- small helpers ----------------------------------------------------------

bool allDigits(const std::string &s)
{
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::uint8_t bcdPair(char hi, char lo) { return std::uint8_t(((hi - '0') << 4) | (lo - '0')); }

std::string hexPair(std::uint8_t b)
{
    static const char digits[] = "0123456789ABCDEF";
    return {digits[b >> 4], digits[b & 0x0F]};
}

bool bitAt(const Img &img, int base, int index) { return (img.bytes[std::size_t(base + index / 8)] >> (index % 8)) & 1; }
// A flag: any non-zero value sets the one bit, never a neighbour's.
void orBit(Img &img, int base, int index, int value)
{
    if (value != 0) img.bytes[std::size_t(base + index / 8)] |= std::uint8_t(1 << (index % 8));
}

// What a bit field of `width` bits sends for value: a one-bit field 1 for
// any non-zero value, a wider one the value limited to what its bits hold.
int FitToWidth(int value, int width)
{
    if (width == 1) return value != 0 ? 1 : 0;
    return std::clamp(value, 0, (1 << width) - 1);
}

// Assigns an unpacked number to a document field, clamped to what the field can hold.
template <class F>
void setClamped(F &field, long long value)
{
    value = std::clamp<long long>(value, std::numeric_limits<F>::min(), std::numeric_limits<F>::max());
    field = F(value);
}

// ---- frequencies ------------------------------------------------------------

// Stored-form frequency text into three BCD bytes, lowest pair first
// (the last two of the eight digits are dropped).
void packFrequency(const Text<8> &text, std::uint8_t *out)
{
    const std::string raw = text.raw();
    std::string t = raw == "FFFFFFFF" ? raw : TrimNul(text).toLatin1().toStdString();
    if (t.size() < 8) t.append(8 - t.size(), '0');
    if (raw == "FFFFFFFF" || !allDigits(t)) {
        out[0] = out[1] = out[2] = 0xFF;
        return;
    }
    out[2] = bcdPair(t[0], t[1]);
    out[1] = bcdPair(t[2], t[3]);
    out[0] = bcdPair(t[4], t[5]);
}

// Eight-digit text of three BCD bytes, or empty when they are not BCD.
std::string unpackFrequency(const std::uint8_t *in)
{
    const std::string t = hexPair(in[2]) + hexPair(in[1]) + hexPair(in[0]) + "00";
    return allDigits(t) ? t : std::string();
}

// ---- channel entry layout ---------------------------------------------------

struct ChannelBits {
    I16 ChannelRecord::*field;
    const char *name;
    int byte; // offset in the 16-byte entry
    int shift;
    int width;
};

// Fields share their bytes: each is fitted to its width before it is added
// in, so a value from a file never spills into a neighbour.
constexpr ChannelBits kChannelBits[] = {
    {&ChannelRecord::ChannelMode, "ChannelMode", 6, 0, 8},
    {&ChannelRecord::HiCut, "HiCut", 9, 0, 1},
    {&ChannelRecord::NbAnl, "NbAnl", 9, 1, 1},
    {&ChannelRecord::Echo, "Echo", 9, 2, 1},
    {&ChannelRecord::Plus10k, "Plus10k", 9, 3, 1},
    {&ChannelRecord::BusyLock, "BusyLock", 9, 4, 1},
    {&ChannelRecord::RogerPattern, "RogerPattern", 10, 0, 4},
    {&ChannelRecord::RogerOn, "RogerOn", 10, 4, 1},
    {&ChannelRecord::ShiftOn, "ShiftOn", 11, 0, 1},
    {&ChannelRecord::ShiftDirection, "ShiftDirection", 11, 1, 2},
    {&ChannelRecord::ToneOn, "ToneOn", 11, 3, 1},
    {&ChannelRecord::PublicChannel, "PublicChannel", 11, 7, 1},
};

// Tone A is the receive tone, tone B the transmit tone: a code byte plus a
// 2-bit kind (0 none, 1 QT, 2 DQT) in the flag bytes.
struct ToneBits {
    I16 ChannelRecord::*tone;
    I16 ChannelRecord::*kind;
    const char *name;
    int codeByte;
    int kindByte;
    int kindShift;
};
constexpr ToneBits kToneBits[] = {
    {&ChannelRecord::RxTone, &ChannelRecord::RxToneKind, "RxTone", 5, 11, 4},
    {&ChannelRecord::TxTone, &ChannelRecord::TxToneKind, "TxTone", 7, 10, 5},
};

// Every value a field may hold fits its bits, so only a value the radio
// cannot hold is ever fitted.
constexpr bool fieldsFitTheirBits()
{
    for (const ChannelBits &f : kChannelBits) {
        const FieldLimits *l = LimitsOfChannelField(f.name);
        if (!l || l->low < 0 || l->high >= (1 << f.width)) return false;
    }
    return true;
}
static_assert(fieldsFitTheirBits());
static_assert(kDqtCodeCount <= 0xFF, "a DQT position fits the code byte");

constexpr int kRxFreqByte = 0;
constexpr int kTxFreqByte = 12;

// ---- settings layout --------------------------------------------------------

constexpr int kPublicRogerAddress = 0x6508;
constexpr std::uint8_t kPublicRogerOn = 0x10; // PublicRogerEnable
//
// Every byte-sized setting is listed once; the pack and unpack visitors walk
// the same list.
//   v.byte(addr, field, bias)       byte = field + bias (bias -1: stored one lower)
//   v.bits(addr, field, shift, w)   w bits at shift
//   v.scaled(addr, field, factor)   byte = field * factor
//   v.word(lo, hi, field)           16-bit value split over two bytes
// R is DocumentRecord (unpacking) or const DocumentRecord (packing).
template <class R, class V>
void describeSetup(R &r, V &v)
{
    auto &s = r.Setup;
    for (int bank = 0; bank <= 1; ++bank)
        for (int g = 1; g <= 12; ++g)
            v.bits(0x6360 + 2 * bank + (g - 1) / 8, s.GroupValid(bank, g), (g - 1) % 8, 1);
    // Emergency channels and modes: HF groups 1-12 from 0x6120 / 0x6160, HAM
    // groups 1-10 from 0x6140 / 0x6180.
    for (int bank = 0; bank <= 1; ++bank)
        for (int g = 1; g <= (bank == 0 ? 12 : 10); ++g)
            for (int k = 0; k <= 1; ++k) {
                const int at = 0x20 * bank + 2 * (g - 1) + k;
                v.byte(0x6120 + at, s.EmgChannel(bank, g, k), -1);
                v.byte(0x6160 + at, s.EmgMode(bank, g, k), 0);
            }

    v.byte(0x6354, s.WxDisplay, 0);
    v.byte(0x6355, r.WxSql, 0);
    v.byte(0x6365, s.WorkGroupHF, -1);
    v.byte(0x6366, s.WorkGroupHAM, -1);
    v.bits(0x6367, s.SetupWord5, 0, 1);
    v.bits(0x6367, s.SetupWord6, 1, 1);
    v.bits(0x6367, s.SetupWord7, 2, 1);
    v.byte(0x6368, r.HfPosition, 0);
    v.byte(0x6369, r.HamPosition, 0);
    v.byte(0x6380, r.HfDwGroup, 0);
    v.byte(0x6381, r.HfDwChannel, 0);
    v.byte(0x6382, r.HfDwMode, 0);
    v.byte(0x6383, r.HamDwGroup, 0);
    v.byte(0x6384, r.HamDwChannel, 0);
    v.byte(0x6385, r.HamDwMode, 0);

    v.byte(0x6501, s.CwBeep, 0);
    v.word(0x6502, 0x6503, s.CwFrequency);
    v.byte(0x6504, s.SwrMax, 0);
    v.byte(0x6505, s.PublicMode, 0);
    v.bits(0x6506, s.ModeFM, 0, 1);
    v.bits(0x6506, s.ModeAM, 1, 1);
    v.bits(0x6506, s.ModeUSB, 2, 1);
    v.bits(0x6506, s.ModeLSB, 3, 1);
    v.bits(0x6506, s.ModePA, 4, 1);
    v.bits(0x6506, s.ModeCW, 5, 1);
    v.bits(0x6507, s.PublicHiCut, 0, 1);
    v.bits(0x6507, s.PublicNbAnl, 1, 1);
    v.bits(0x6507, s.PublicEcho, 2, 1);
    v.bits(0x6507, s.PublicAdd10K, 3, 1);
    v.bits(kPublicRogerAddress, s.PublicRogerPattern, 0, 4);
    v.bits(kPublicRogerAddress, s.PublicRogerEnable, 4, 1);
    v.bits(kPublicRogerAddress, s.BroadcastWord11, 5, 1);
    v.byte(0x6509, s.KeyBeep, 0);
    v.byte(0x650A, s.MicGain, 0);
    v.byte(0x650B, s.Nog, 0);
    v.scaled(0x650C, s.Tot, 3);
    v.byte(0x650D, s.SwrProtect, 0);
    v.byte(0x650E, s.ScanType, 0);
    v.byte(0x650F, s.Fin, 0);
    v.byte(0x6511, s.FreqChDisplay, 0);
    v.byte(0x6512, r.AsqLevel, 0);
    v.word(0x6513, 0x6514, r.TxOffset);
    v.byte(0x6515, s.MenuPage, 0);
    v.byte(0x6516, r.MicType, 0);
    v.byte(0x6517, r.RxNrc, 0);
    v.byte(0x6518, s.Dim, 0);
    v.byte(0x6519, s.FmDeviation, 0);
    v.byte(0x651A, r.VoxLevel, 0);
    v.byte(0x651B, r.VoxTime, 0);
    v.byte(0x651C, r.EchoVol, 0);
    v.byte(0x651D, r.EchoTime, 0);
    v.byte(0x651E, r.Tdc, 0);
    v.byte(0x651F, r.TxNrc, 0);
    v.byte(0x6520, s.AudioTone, 0);
    v.byte(0x6521, s.Agc, 0);
    v.byte(0x6522, s.RfgDisplay, 0);
    v.byte(0x6523, s.PowerDisplay, 0);
    v.byte(0x6524, r.SqlDisplay, 0);
    v.byte(0x6525, r.VolDisplay, 0);
    v.byte(0x6526, r.VoxSpeaker, 0);
    v.byte(0x6527, r.FinRange, 0);
    v.byte(0x6528, r.VolPath, 0);

    // Work channels last, as the radio's software stores them.
    for (int bank = 0; bank <= 1; ++bank)
        for (int g = 1; g <= 12; ++g) v.byte(0x6100 + 0x10 * bank + (g - 1), s.WorkChannel(bank, g), -1);
}

template <class R, class V>
void describeWeather(R &r, V &v)
{
    auto &s = r.Setup;
    v.byte(0x6340, s.WxChannel, 0);
    v.byte(0x6341, s.WxAlert, 0);
    v.byte(0x6342, s.WxScan, 0);
    v.byte(0x6353, s.WxVfo, 0);
}

template <class R, class V>
void describeRogerBeep(R &r, V &v)
{
    static constexpr int kPatternAddress[8] = {0x6400, 0x641E, 0x6440, 0x645E, 0x6480, 0x649E, 0x64C0, 0x64DE};
    for (int p = 1; p <= 8; ++p) {
        auto &pat = r.RogerBeep(p);
        const int a = kPatternAddress[p - 1];
        v.byte(a + 0, pat.PatternValueA, 0);
        v.byte(a + 1, pat.PatternValueB, 0);
        for (int t = 1; t <= 14; ++t) {
            v.byte(a + 1 + t, pat.Tone(t).ToneFreq, 0);
            v.byte(a + 15 + t, pat.Tone(t).ToneLength, 0);
        }
    }
}

struct PackVisitor {
    Img &img;
    // Bit-field bytes start from 0 the first time a field is added into them.
    std::bitset<kImageSize> started;
    QStringList *warnings = nullptr;

    std::uint8_t &at(int addr) { return img.bytes[std::size_t(addr)]; }
    template <class F> void byte(int addr, const F &field, int bias) { at(addr) = std::uint8_t(int(field) + bias); }
    template <class F> void bits(int addr, const F &field, int shift, int width)
    {
        if (!started[std::size_t(addr)]) {
            started.set(std::size_t(addr));
            at(addr) = 0;
        }
        const int sent = FitToWidth(int(field), width);
        if (sent != int(field) && warnings)
            warnings->append(QStringLiteral("The setting at 0x%1 holds %2, more than its %3 bits take; %4 is written.")
                                 .arg(addr, 4, 16, QLatin1Char('0'))
                                 .arg(int(field))
                                 .arg(width)
                                 .arg(sent));
        at(addr) = std::uint8_t(at(addr) + (sent << shift));
    }
    template <class F> void scaled(int addr, const F &field, int factor) { at(addr) = std::uint8_t(int(field) * factor); }
    template <class F> void word(int lo, int hi, const F &field)
    {
        const auto v = std::uint32_t(field);
        at(lo) = std::uint8_t(v & 0xFF);
        at(hi) = std::uint8_t((v >> 8) & 0xFF);
    }
};

struct UnpackVisitor {
    const Img &img;
    int at(int addr) const { return img.bytes[std::size_t(addr)]; }
    template <class F> void byte(int addr, F &field, int bias) { setClamped(field, at(addr) - bias); }
    template <class F> void bits(int addr, F &field, int shift, int width)
    {
        setClamped(field, (at(addr) >> shift) & ((1 << width) - 1));
    }
    template <class F> void scaled(int addr, F &field, int factor)
    {
        setClamped(field, (at(addr) + factor / 2) / factor); // nearest integer
    }
    template <class F> void word(int lo, int hi, F &field) { setClamped(field, at(hi) * 256 + at(lo)); }
};

constexpr int kBankWordAddress = 0x6364; // high nibble SetupWord0 + 1, low nibble ActiveBank
constexpr int kStartTextAddress = 0x6580;
constexpr int kReservedZero = 0x6510;

// ---- weather channels -------------------------------------------------------

constexpr int kWxScanBits = 0x6343;
constexpr int kWxInUseBits = 0x634B;
int weatherEntryAddress(int i) { return i < kWxVfoEntry ? 0x6200 + 8 * (i - 1) : 0x6590; }

// ---- power-on text ----------------------------------------------------------

struct Segment {
    char c;
    std::uint16_t code;
};
// Order matters for the reverse: "0" comes before "O", which shares its pattern.
constexpr Segment kSegments[] = {
    {' ', 0x0000}, {'0', 0x1598}, {'1', 0x0090}, {'2', 0x13A8}, {'3', 0x12B8}, {'4', 0x06B0},
    {'5', 0x1638}, {'6', 0x1738}, {'7', 0x0098}, {'8', 0x17B8}, {'9', 0x16B8}, {'A', 0x07B8},
    {'B', 0x10BE}, {'C', 0x1508}, {'D', 0x109E}, {'E', 0x1728}, {'F', 0x0728}, {'G', 0x1538},
    {'H', 0x07B0}, {'I', 0x100E}, {'J', 0x2148}, {'K', 0x0741}, {'L', 0x1500}, {'M', 0x45D0},
    {'N', 0x4591}, {'O', 0x1598}, {'P', 0x07A8}, {'Q', 0x1599}, {'R', 0x07A9}, {'S', 0x5038},
    {'T', 0x000E}, {'U', 0x1590}, {'V', 0x2540}, {'W', 0x2591}, {'X', 0x6041}, {'Y', 0x4042},
    {'Z', 0x3048}, {'-', 0x0220},
};

} // namespace

// ---- channels ---------------------------------------------------------------

int ChannelEntryAddress(int bank, int group, int n)
{
    const int cap = GroupCapacity(bank, group);
    if (n < 1 || n > cap) return -1;
    if (cap == 60) return ((group - 1) * 60 + (n - 1)) * 16 + bank * 0x2D00;
    if (cap == 99) return (bank == 0 ? 0x5280 : 0x58C0) + (n - 1) * 16;
    return bank == 0 ? 0x5F00 : 0x5F10;
}

int PresentBitBase(int bank, int group)
{
    if (bank == 0) {
        if (group >= 1 && group <= 12) return 0x5F20 + (group - 1) * 8;
        if (group == 13) return 0x61A0;
    } else if (bank == 1) {
        if (group >= 1 && group <= 9) return 0x5F80 + (group - 1) * 8;
        if (group == 10) return 0x61B0;
    }
    return -1;
}

int FlagBitBase(int bank, int group)
{
    if (bank == 0) {
        if (group >= 1 && group <= 11) return 0x6000 + (group - 1) * 8;
        if (group == 12) return 0x61C0;
        if (group == 13) return 0x61A0; // the MEM group's present bits double as its scan bits
        if (group == 14) return 0x5F88; // shared with HAM group 2, channel 1 present
    } else if (bank == 1) {
        if (group >= 1 && group <= 9) return 0x6060 + (group - 1) * 8;
        if (group == 10) return 0x61D0;
        if (group == 11) return 0x5FD0;
    }
    return -1;
}

bool PackChannel(const ChannelRecord &record, int bank, int group, MemoryImage &img, QStringList *warnings)
{
    // The VFO has one entry whatever the channel is numbered (a new document
    // numbers it 41..46); packing its list in order leaves the last one there.
    const bool vfo = (bank == 0 || bank == 1) && group == VfoGroup(bank);
    const int n = vfo ? 1 : int(record.ChannelNo);
    const int e = ChannelEntryAddress(bank, group, n);
    if (e < 0) {
        if (warnings) {
            const int cap = GroupCapacity(bank, group);
            warnings->append(QStringLiteral("Channel %1 of %2 group %3 was not written to the radio: "
                                            "the group holds channels 1 to %4.")
                                 .arg(n)
                                 .arg(BankName(bank), GroupLabel(bank, group))
                                 .arg(cap));
        }
        return false;
    }
    std::uint8_t *entry = img.bytes.data() + e;

    packFrequency(record.RxFreq, entry + kRxFreqByte);
    entry[3] = entry[4] = entry[8] = 0;
    // Every value fitted to its bits is named, so nothing the radio gets
    // differs from the document unsaid.
    auto say = [&](const char *name, int value, int sent) {
        if (warnings)
            warnings->append(QStringLiteral("Channel %1 of %2 group %3: %4 %5 does not fit the radio; %6 is written.")
                                 .arg(n)
                                 .arg(BankName(bank), GroupLabel(bank, group), QLatin1String(name))
                                 .arg(value)
                                 .arg(sent));
    };
    auto fit = [&](const char *name, int value, int width) {
        const int sent = FitToWidth(value, width);
        if (sent != value) say(name, value, sent);
        return sent;
    };
    for (const ChannelBits &f : kChannelBits) entry[f.byte] = 0; // fields below are summed in
    for (const ChannelBits &f : kChannelBits)
        entry[f.byte] = std::uint8_t(entry[f.byte] + (fit(f.name, record.*f.field, f.width) << f.shift));
    for (const ToneBits &t : kToneBits) {
        // A code beyond the tone tables would reach the radio as some other
        // tone (its low byte): it is sent as none, and said.
        int value = record.*t.tone;
        if (!IsToneCode(value)) {
            say(t.name, value, 0);
            value = 0;
        }
        const int kind = int(KindOfToneCode(value));
        const int code = KindOfToneCode(value) == ToneKind::Dqt ? value - kQtToneCount : value;
        entry[t.codeByte] = std::uint8_t(code);
        entry[t.kindByte] = std::uint8_t(entry[t.kindByte] + (kind << t.kindShift));
    }
    packFrequency(record.TxFreq, entry + kTxFreqByte);

    const int bit = n - 1;
    const int present = PresentBitBase(bank, group);
    if (present >= 0) orBit(img, present, bit, 1);
    orBit(img, FlagBitBase(bank, group), bit, fit("ScanAdd", record.ScanAdd, 1));
    return true;
}

void UnpackChannel(int bank, int n, int group, const MemoryImage &img, RadioDocument &doc)
{
    const int e = ChannelEntryAddress(bank, group, n);
    if (e < 0) return;
    const int bit = n - 1;
    const int present = PresentBitBase(bank, group);
    if (present >= 0 && !bitAt(img, present, bit)) return;

    const std::string rx = unpackFrequency(img.bytes.data() + e + kRxFreqByte);
    if (rx.empty()) return; // not BCD: the radio holds no usable channel here
    const int count = doc.ChannelCount(bank, group);
    if (count < 0 || count >= kSlots) return; // a count from a data file may be anything
    doc.rec.ChannelCount(bank, group) = I16(count + 1);
    ChannelRecord &c = doc.Channel(bank, count + 1, group);
    const std::uint8_t *entry = img.bytes.data() + e;

    c.ChannelNo = I16(n);
    c.ChannelUsed = 1;
    c.ScanAdd = bitAt(img, FlagBitBase(bank, group), bit) ? 1 : 0;
    c.RxFreq = rx == "02809000" ? std::string("28") : rx;
    for (const ChannelBits &f : kChannelBits)
        c.*f.field = I16((entry[f.byte] >> f.shift) & ((1 << f.width) - 1));
    for (const ToneBits &t : kToneBits) {
        const int kind = (entry[t.kindByte] >> t.kindShift) & 3;
        const int code = entry[t.codeByte];
        c.*t.tone = I16(kind == 1 ? code : kind == 2 ? DqtToneCode(code) : 0);
        // The kind follows the bits that decided the tone, so a DQT code
        // below 40 stays DQT.
        c.*t.kind = I16(c.ToneOn == 0 || kind > 2 ? 0 : kind);
    }
    // Transmit bytes that are not BCD come back as the text that packs to
    // 0xFF bytes again, not as what the record slot held before.
    const std::string tx = unpackFrequency(entry + kTxFreqByte);
    c.TxFreq = tx.empty() ? std::string("FFFFFFFF") : tx;
}

// ---- settings ---------------------------------------------------------------

void PackSetup(RadioDocument &doc, MemoryImage &img, QStringList *warnings)
{
    // HAM groups 10..12 are MEM, VFO and none: never selectable groups.
    for (int g = 10; g <= 12; ++g) doc.rec.Setup.GroupValid(1, g) = 0;

    const DocumentRecord &r = doc.rec;
    PackVisitor v{img, {}, warnings};
    describeSetup(r, v);
    // The bank the application works in: 0 is HF, any other value HAM, as the
    // band range and the channel window read it; a raw value would spill into
    // the SetupWord0 nibble or name a bank the radio does not have.
    const int bank = r.ActiveBank == 0 ? 0 : 1;
    if (bank != r.ActiveBank && warnings)
        warnings->append(QStringLiteral("ActiveBank %1 names no bank of the radio; %2 (HAM) is written.")
                             .arg(r.ActiveBank)
                             .arg(bank));
    // SetupWord0 + 1 fills the high nibble: a value beyond it would wrap into another.
    const int word0 = std::clamp<int>(r.Setup.SetupWord0, -1, 14);
    if (word0 != r.Setup.SetupWord0 && warnings)
        warnings->append(QStringLiteral("SetupWord0 %1 does not fit the radio's four bits; %2 is written.")
                             .arg(r.Setup.SetupWord0)
                             .arg(word0));
    img.bytes[kBankWordAddress] = std::uint8_t((word0 + 1) * 16 + bank);
    img.bytes[kReservedZero] = 0;
    // The option window shows a public roger beep whose pattern is no valid
    // one as OFF (it has no entry for it): the radio gets OFF as well.
    const int pattern = r.Setup.PublicRogerPattern;
    if (r.Setup.PublicRogerEnable != 0 && !IsValidPattern(r, pattern)) {
        img.bytes[kPublicRogerAddress] = std::uint8_t(img.bytes[kPublicRogerAddress] & ~kPublicRogerOn);
        if (warnings)
            warnings->append(QStringLiteral("Public Roger: pattern %1 is no valid roger-beep pattern, so the option "
                                            "window shows OFF; OFF is written.")
                                 .arg(pattern));
    }
    for (int j = 0; j < 5; ++j) {
        const std::uint16_t code = SegmentCode(QChar(char16_t(r.Setup.StartText.b[std::size_t(j)])));
        img.bytes[std::size_t(kStartTextAddress + 2 * j)] = std::uint8_t(code & 0xFF);
        img.bytes[std::size_t(kStartTextAddress + 2 * j + 1)] = std::uint8_t(code >> 8);
    }
}

void UnpackSetup(const MemoryImage &img, RadioDocument &doc)
{
    DocumentRecord &r = doc.rec;
    UnpackVisitor v{img};
    describeSetup(r, v);

    const int bankWord = img.bytes[kBankWordAddress];
    r.ActiveBank = I16(bankWord & 0x0F);
    if (r.ActiveBank > 1) r.ActiveBank = 0;
    r.Setup.SetupWord0 = I16((bankWord >> 4) - 1);
    doc.SetBandRangeFromActiveBank();

    std::string text;
    for (int j = 0; j < 5; ++j) {
        const int lo = img.bytes[std::size_t(kStartTextAddress + 2 * j)];
        const int hi = img.bytes[std::size_t(kStartTextAddress + 2 * j + 1)];
        text += char(SegmentChar(std::uint16_t(hi * 256 + lo)).toLatin1());
    }
    r.Setup.StartText = text;
}

void PackRogerBeep(const RadioDocument &doc, MemoryImage &img)
{
    PackVisitor v{img, {}};
    describeRogerBeep(doc.rec, v);
}

void UnpackRogerBeep(const MemoryImage &img, RadioDocument &doc)
{
    UnpackVisitor v{img};
    describeRogerBeep(doc.rec, v);
}

void PackBroadcast(const RadioDocument &doc, MemoryImage &img, QStringList *warnings)
{
    const DocumentRecord &r = doc.rec;
    PackVisitor v{img, {}};
    describeWeather(r, v);
    for (int i = 1; i <= kWxEntries; ++i) {
        const BroadcastChannelEntry &ch = r.BroadcastChannel(i);
        if (ch.InUse != 1) {
            if (ch.InUse != 0 && warnings)
                warnings->append(QStringLiteral("Weather channel %1: InUse %2 is not 1; the channel is written as not in use.")
                                     .arg(i)
                                     .arg(ch.InUse));
            continue;
        }
        orBit(img, kWxInUseBits, i - 1, 1);
        const int scan = FitToWidth(ch.ScanAdd, 1);
        if (scan != ch.ScanAdd && warnings)
            warnings->append(QStringLiteral("Weather channel %1: ScanAdd %2 does not fit the radio; %3 is written.")
                                 .arg(i)
                                 .arg(ch.ScanAdd)
                                 .arg(scan));
        orBit(img, kWxScanBits, i - 1, scan);
        std::uint8_t *f = img.bytes.data() + weatherEntryAddress(i);
        const double scaled = ch.Frequency * 100000.0;
        if (std::isfinite(scaled) && scaled > -0.5 && scaled < 99999999.5) {
            const std::string t = QStringLiteral("%1").arg(std::llround(scaled), 8, 10, QLatin1Char('0')).toStdString();
            for (int k = 0; k < 4; ++k) f[k] = bcdPair(t[std::size_t(2 * k)], t[std::size_t(2 * k + 1)]);
        } else {
            std::fill(f, f + 4, std::uint8_t(0xFF));
            if (warnings)
                warnings->append(QStringLiteral("Weather channel %1 has a frequency the radio cannot hold; "
                                                "it will read back as not in use.")
                                     .arg(i));
        }
        f[4] = std::uint8_t(ch.Bandwidth);
    }
}

void UnpackBroadcast(const MemoryImage &img, RadioDocument &doc)
{
    DocumentRecord &r = doc.rec;
    UnpackVisitor v{img};
    describeWeather(r, v);
    for (int i = 1; i <= kWxEntries; ++i) {
        BroadcastChannelEntry &ch = r.BroadcastChannel(i);
        // The weather VFO entry too: its bits are what the radio holds, and a
        // write sends back what was read.
        ch.InUse = bitAt(img, kWxInUseBits, i - 1) ? 1 : 0;
        ch.ScanAdd = bitAt(img, kWxScanBits, i - 1) ? 1 : 0;
        if (ch.InUse != 1) continue;
        const std::uint8_t *f = img.bytes.data() + weatherEntryAddress(i);
        const std::string t = hexPair(f[0]) + hexPair(f[1]) + hexPair(f[2]) + hexPair(f[3]);
        if (allDigits(t)) {
            ch.Frequency = std::stod(t) / 100000.0;
            ch.Bandwidth = f[4] & 1;
        } else {
            ch.InUse = 0;
        }
    }
}

// ---- power-on text ----------------------------------------------------------

std::uint16_t SegmentCode(QChar c)
{
    for (const Segment &s : kSegments)
        if (c == QLatin1Char(s.c)) return s.code;
    return 0;
}

QChar SegmentChar(std::uint16_t code)
{
    for (const Segment &s : kSegments)
        if (s.code == code) return QLatin1Char(s.c);
    return QLatin1Char(' ');
}

// ---- units of the map -------------------------------------------------------

namespace {

// Walks the settings tables and notes the bits each entry owns, one unit per entry.
struct UnitVisitor {
    ImageSection section;
    std::vector<MapUnit> &out;
    void add(std::vector<std::pair<int, std::uint8_t>> bits) { out.push_back({section, std::move(bits)}); }
    template <class F> void byte(int addr, const F &, int) { add({{addr, 0xFF}}); }
    template <class F> void bits(int addr, const F &, int shift, int width)
    {
        add({{addr, std::uint8_t(((1 << width) - 1) << shift)}});
    }
    template <class F> void scaled(int addr, const F &, int) { add({{addr, 0xFF}}); }
    template <class F> void word(int lo, int hi, const F &) { add({{lo, 0xFF}, {hi, 0xFF}}); }
};

std::pair<int, std::uint8_t> bitOf(int base, int index) { return {base + index / 8, std::uint8_t(1 << (index % 8))}; }

} // namespace

const std::vector<MapUnit> &ImageMapUnits()
{
    static const std::vector<MapUnit> units = [] {
        std::vector<MapUnit> out;
        for (int bank = 0; bank <= 1; ++bank)
            for (int group = 1; group <= GroupsInBank(bank); ++group)
                for (int n = 1; n <= GroupCapacity(bank, group); ++n) {
                    MapUnit u{bank == 0 ? ImageSection::ChannelsHF : ImageSection::ChannelsHAM, {}};
                    const int e = ChannelEntryAddress(bank, group, n);
                    for (int k = 0; k < 16; ++k) u.bits.push_back({e + k, 0xFF});
                    if (PresentBitBase(bank, group) >= 0) {
                        u.present = bitOf(PresentBitBase(bank, group), n - 1);
                        u.bits.push_back(u.present);
                    }
                    if (FlagBitBase(bank, group) >= 0) u.bits.push_back(bitOf(FlagBitBase(bank, group), n - 1));
                    out.push_back(std::move(u));
                }
        const DocumentRecord r{};
        UnitVisitor options{ImageSection::Options, out};
        describeSetup(r, options);
        options.add({{kBankWordAddress, 0xFF}});
        options.add({{kReservedZero, 0xFF}});
        std::vector<std::pair<int, std::uint8_t>> text;
        for (int k = 0; k < 10; ++k) text.push_back({kStartTextAddress + k, 0xFF});
        options.add(std::move(text));

        UnitVisitor weather{ImageSection::Weather, out};
        describeWeather(r, weather);
        for (int i = 1; i <= kWxEntries; ++i) {
            std::vector<std::pair<int, std::uint8_t>> bits;
            for (int k = 0; k < 5; ++k) bits.push_back({weatherEntryAddress(i) + k, 0xFF});
            bits.push_back(bitOf(kWxInUseBits, i - 1));
            bits.push_back(bitOf(kWxScanBits, i - 1));
            weather.add(std::move(bits));
        }
        UnitVisitor roger{ImageSection::RogerBeep, out};
        describeRogerBeep(r, roger);
        return out;
    }();
    return units;
}

// ---- whole image ------------------------------------------------------------

void PrefillImage(MemoryImage &img)
{
    std::fill(img.bytes.begin(), img.bytes.begin() + 0x5F20, std::uint8_t(0xFF));
    std::fill(img.bytes.begin() + 0x5F20, img.bytes.begin() + 0x6361, std::uint8_t(0x00));
}

void DocumentToImage(RadioDocument &doc, MemoryImage &img, QStringList *warnings)
{
    for (int bank = 0; bank <= 1; ++bank)
        for (int group = 1; group <= GroupsInBank(bank); ++group) {
            // A count from a data file may be anything; only real slots are read.
            const int count = std::clamp<int>(doc.ChannelCount(bank, group), 0, kSlots);
            for (int k = 1; k <= count; ++k) PackChannel(doc.Channel(bank, k, group), bank, group, img, warnings);
        }
    PackSetup(doc, img, warnings);
    PackRogerBeep(doc, img);
    PackBroadcast(doc, img, warnings);
}

void ImageToDocument(const MemoryImage &img, RadioDocument &doc)
{
    UnpackSetup(img, doc);
    for (int bank = 0; bank <= 1; ++bank)
        for (int group = 1; group <= GroupsInBank(bank); ++group) {
            doc.rec.ChannelCount(bank, group) = 0;
            for (int n = 1; n <= GroupCapacity(bank, group); ++n) UnpackChannel(bank, n, group, img, doc);
        }
    UnpackRogerBeep(img, doc);
    UnpackBroadcast(img, doc);
}

} // namespace vl
