#pragma once
// The data-file records. Field order in each describe() is the file order;
// offsets follow from the widths (int16 = Integer, int32 = Long,
// uint8 = Byte, double, Text<n>). Tests pin the offsets with hand-made bytes.

#include "document/Layout.h"

#include <vector>

namespace vl {

using I16 = std::int16_t;
using I32 = std::int32_t;
using U8 = std::uint8_t;

using BankDim = Dim<0, 1>;
using Group14 = Dim<1, 14>;
using Group13 = Dim<1, 13>;
using KDim = Dim<0, 1>;

struct RadioInfo {
    Text<7> InfoName;
    I16 InfoWordA = 0;
    I16 InfoWordB = 0;
    Text<8> DataDate;
    Text<5> DataRevision;
    Text<6> ModelCode;
    I16 BandFlag = 0;
    I16 InfoChar = 0;

    template <class V> void describe(V &v)
    {
        v("InfoName", InfoName);
        v("InfoWordA", InfoWordA);
        v("InfoWordB", InfoWordB);
        v("DataDate", DataDate);
        v("DataRevision", DataRevision);
        v("ModelCode", ModelCode);
        v("BandFlag", BandFlag);
        v("InfoChar", InfoChar);
    }
    bool operator==(const RadioInfo &) const = default;
};

struct Setup {
    Array<I16, BankDim, Group13> GroupValid;
    Array<Text<4>, BankDim, Group13> GroupName;
    Array<I16, BankDim, Group13, KDim> EmgChannel;
    I16 SetupWord0 = 0;
    I16 SetupWord1 = 0;
    I16 WorkGroupHF = 0;
    I16 WorkGroupHAM = 0;
    I16 SetupWord4 = 0;
    I16 SetupWord5 = 0;
    I16 SetupWord6 = 0;
    I16 SetupWord7 = 0;
    Array<I16, BankDim, Group13> WorkChannel;
    Array<I16, BankDim, Group13, KDim> DwChannel;
    Array<I16, BankDim, Group14, KDim> EmgMode;
    I16 FuncWord0 = 0;
    I16 FuncWord1 = 0;
    I16 PublicHiCut = 0;
    I16 PublicNbAnl = 0;
    I16 PublicEcho = 0;
    I16 PublicAdd10K = 0;
    I16 PublicRogerPattern = 0;
    I16 PublicRogerEnable = 0;
    I16 CwBeep = 0;
    I16 CwFrequency = 0;
    I16 KeyBeep = 0;
    I16 MicGain = 0;
    I16 Nog = 0;
    I16 Tot = 0;
    I16 SwrProtect = 0;
    I16 ScanType = 0;
    I16 FuncWord16 = 0;
    I16 FuncWord17 = 0;
    Text<5> StartText;
    I16 SwrMax = 0;
    I16 PublicMode = 0;
    I16 ModeFM = 0;
    I16 ModeAM = 0;
    I16 ModeUSB = 0;
    I16 ModeLSB = 0;
    I16 ModeCW = 0;
    I16 ModePA = 0;
    I16 WxChannel = 0;
    I16 WxAlert = 0;
    I16 WxScan = 0;
    I16 WxVfo = 0;
    I16 Fin = 0;
    I16 FreqChDisplay = 0;
    I16 MenuPage = 0;
    I16 Dim = 0;
    I16 FmDeviation = 0;
    I16 AudioTone = 0;
    I16 Agc = 0;
    I16 BroadcastWord11 = 0;
    I16 RfgDisplay = 0;
    I16 PowerDisplay = 0;
    I16 WxDisplay = 0;

    template <class V> void describe(V &v)
    {
        v("GroupValid", GroupValid);
        v("GroupName", GroupName);
        v("EmgChannel", EmgChannel);
        v("SetupWord0", SetupWord0);
        v("SetupWord1", SetupWord1);
        v("WorkGroupHF", WorkGroupHF);
        v("WorkGroupHAM", WorkGroupHAM);
        v("SetupWord4", SetupWord4);
        v("SetupWord5", SetupWord5);
        v("SetupWord6", SetupWord6);
        v("SetupWord7", SetupWord7);
        v("WorkChannel", WorkChannel);
        v("DwChannel", DwChannel);
        v("EmgMode", EmgMode);
        v("FuncWord0", FuncWord0);
        v("FuncWord1", FuncWord1);
        v("PublicHiCut", PublicHiCut);
        v("PublicNbAnl", PublicNbAnl);
        v("PublicEcho", PublicEcho);
        v("PublicAdd10K", PublicAdd10K);
        v("PublicRogerPattern", PublicRogerPattern);
        v("PublicRogerEnable", PublicRogerEnable);
        v("CwBeep", CwBeep);
        v("CwFrequency", CwFrequency);
        v("KeyBeep", KeyBeep);
        v("MicGain", MicGain);
        v("Nog", Nog);
        v("Tot", Tot);
        v("SwrProtect", SwrProtect);
        v("ScanType", ScanType);
        v("FuncWord16", FuncWord16);
        v("FuncWord17", FuncWord17);
        v("StartText", StartText);
        v("SwrMax", SwrMax);
        v("PublicMode", PublicMode);
        v("ModeFM", ModeFM);
        v("ModeAM", ModeAM);
        v("ModeUSB", ModeUSB);
        v("ModeLSB", ModeLSB);
        v("ModeCW", ModeCW);
        v("ModePA", ModePA);
        v("WxChannel", WxChannel);
        v("WxAlert", WxAlert);
        v("WxScan", WxScan);
        v("WxVfo", WxVfo);
        v("Fin", Fin);
        v("FreqChDisplay", FreqChDisplay);
        v("MenuPage", MenuPage);
        v("Dim", Dim);
        v("FmDeviation", FmDeviation);
        v("AudioTone", AudioTone);
        v("Agc", Agc);
        v("BroadcastWord11", BroadcastWord11);
        v("RfgDisplay", RfgDisplay);
        v("PowerDisplay", PowerDisplay);
        v("WxDisplay", WxDisplay);
    }
    bool operator==(const Setup &) const = default;
};

struct ToneStep {
    I16 ToneFreq = 0;   // 10 Hz units
    I16 ToneLength = 0; // 10 ms units
    template <class V> void describe(V &v)
    {
        v("ToneFreq", ToneFreq);
        v("ToneLength", ToneLength);
    }
    bool operator==(const ToneStep &) const = default;
};

struct RogerBeepPattern {
    Array<ToneStep, Dim<1, 14>> Tone;
    I16 PatternValueA = 0;
    I16 PatternValueB = 0;
    template <class V> void describe(V &v)
    {
        v("Tone", Tone);
        v("PatternValueA", PatternValueA);
        v("PatternValueB", PatternValueB);
    }
    bool operator==(const RogerBeepPattern &) const = default;
};

struct BroadcastChannelEntry {
    I16 InUse = 0;
    double Frequency = 0.0;
    I16 EntryWordA = 0;
    I16 Bandwidth = 0;
    I16 ScanAdd = 0;
    template <class V> void describe(V &v)
    {
        v("InUse", InUse);
        v("Frequency", Frequency);
        v("EntryWordA", EntryWordA);
        v("Bandwidth", Bandwidth);
        v("ScanAdd", ScanAdd);
    }
    // Bitwise on Frequency so that a NaN read from a file still compares equal to itself.
    bool operator==(const BroadcastChannelEntry &o) const
    {
        return InUse == o.InUse && std::memcmp(&Frequency, &o.Frequency, sizeof Frequency) == 0
            && EntryWordA == o.EntryWordA && Bandwidth == o.Bandwidth && ScanAdd == o.ScanAdd;
    }
};

struct DocumentRecord {
    Text<4> DataVersion;
    I16 ActiveBank = 0;
    Array<I16, BankDim> CurrentGroup;
    Array<I16, BankDim, Group14> SelectedChannel;
    Array<I16, BankDim, Group14> ChannelCount;
    vl::RadioInfo RadioInfo;
    vl::Setup Setup;
    Array<RogerBeepPattern, Dim<1, 8>> RogerBeep;
    I16 AdjustType = 0;
    I16 AsqLevel = 0;
    Array<I16, Dim<0, 13>> RssiTable;
    I32 TxOffset = 0;
    U8 MicType = 0;
    U8 RxNrc = 0;
    U8 TxGate = 0;
    U8 RxComp = 0;
    U8 VoxLevel = 0;
    U8 VoxTime = 0;
    U8 EchoVol = 0;
    U8 EchoTime = 0;
    U8 Tdc = 0;
    U8 TxNrc = 0;
    U8 OptByteA10 = 0;
    U8 OptByteA11 = 0;
    U8 OptByteA12 = 0;
    Array<BroadcastChannelEntry, Dim<1, 41>> BroadcastChannel;
    U8 HfPosition = 0;
    U8 HamPosition = 0;
    U8 SqlDisplay = 0;
    U8 VolDisplay = 0;
    I16 WxSql = 0;
    U8 VoxSpeaker = 0;
    U8 HfDwGroup = 0;
    U8 HfDwChannel = 0;
    U8 HfDwMode = 0;
    U8 HamDwGroup = 0;
    U8 HamDwChannel = 0;
    U8 HamDwMode = 0;
    U8 FinRange = 0;
    U8 VolPath = 0;
    U8 HfPublic = 0;
    U8 HamPublic = 0;

    template <class V> void describe(V &v)
    {
        v("DataVersion", DataVersion);
        v("ActiveBank", ActiveBank);
        v("CurrentGroup", CurrentGroup);
        v("SelectedChannel", SelectedChannel);
        v("ChannelCount", ChannelCount);
        v("RadioInfo", RadioInfo);
        v("Setup", Setup);
        v("RogerBeep", RogerBeep);
        v("AdjustType", AdjustType);
        v("AsqLevel", AsqLevel);
        v("RssiTable", RssiTable);
        v("TxOffset", TxOffset);
        v("MicType", MicType);
        v("RxNrc", RxNrc);
        v("TxGate", TxGate);
        v("RxComp", RxComp);
        v("VoxLevel", VoxLevel);
        v("VoxTime", VoxTime);
        v("EchoVol", EchoVol);
        v("EchoTime", EchoTime);
        v("Tdc", Tdc);
        v("TxNrc", TxNrc);
        v("OptByteA10", OptByteA10);
        v("OptByteA11", OptByteA11);
        v("OptByteA12", OptByteA12);
        v("BroadcastChannel", BroadcastChannel);
        v("HfPosition", HfPosition);
        v("HamPosition", HamPosition);
        v("SqlDisplay", SqlDisplay);
        v("VolDisplay", VolDisplay);
        v("WxSql", WxSql);
        v("VoxSpeaker", VoxSpeaker);
        v("HfDwGroup", HfDwGroup);
        v("HfDwChannel", HfDwChannel);
        v("HfDwMode", HfDwMode);
        v("HamDwGroup", HamDwGroup);
        v("HamDwChannel", HamDwChannel);
        v("HamDwMode", HamDwMode);
        v("FinRange", FinRange);
        v("VolPath", VolPath);
        v("HfPublic", HfPublic);
        v("HamPublic", HamPublic);
    }
    bool operator==(const DocumentRecord &) const = default;
};

struct ChannelRecord {
    I16 ChannelNo = 0;
    I16 ChannelUsed = 0;
    I16 ScanAdd = 0;
    Text<8> RxFreq;
    Text<8> RxFreqCopy;
    I16 SpareWord = 0;
    I16 ChannelMode = 0;
    I16 RxTone = 0;
    I16 TxTone = 0;
    I16 HiCut = 0;
    I16 NbAnl = 0;
    I16 Echo = 0;
    I16 Plus10k = 0;
    I16 BusyLock = 0;
    I16 RogerPattern = 0;
    I16 RogerOn = 0;
    I16 ShiftOn = 0;
    I16 ShiftDirection = 0;
    I16 ToneOn = 0;
    I16 PublicChannel = 0;
    I16 TxToneKind = 0;
    I16 RxToneKind = 0;
    Text<8> TxFreq;

    template <class V> void describe(V &v)
    {
        v("ChannelNo", ChannelNo);
        v("ChannelUsed", ChannelUsed);
        v("ScanAdd", ScanAdd);
        v("RxFreq", RxFreq);
        v("RxFreqCopy", RxFreqCopy);
        v("SpareWord", SpareWord);
        v("ChannelMode", ChannelMode);
        v("RxTone", RxTone);
        v("TxTone", TxTone);
        v("HiCut", HiCut);
        v("NbAnl", NbAnl);
        v("Echo", Echo);
        v("Plus10k", Plus10k);
        v("BusyLock", BusyLock);
        v("RogerPattern", RogerPattern);
        v("RogerOn", RogerOn);
        v("ShiftOn", ShiftOn);
        v("ShiftDirection", ShiftDirection);
        v("ToneOn", ToneOn);
        v("PublicChannel", PublicChannel);
        v("TxToneKind", TxToneKind);
        v("RxToneKind", RxToneKind);
        v("TxFreq", TxFreq);
    }
    bool operator==(const ChannelRecord &) const = default;
};

constexpr int kDocumentRecordSize = 1989;
constexpr int kChannelRecordSize = 64;
constexpr int kBanks = 2;
constexpr int kSlots = 99;
constexpr int kGroups = 14;

// Channel slots indexed (bank 0..1, slot 1..99, group 1..14); all always present.
class ChannelTable {
public:
    ChannelTable() : slots_(std::size_t(Index::count)) {}
    static bool inRange(int bank, int slot, int group) { return Index::inRange(bank, slot, group); }
    ChannelRecord &at(int bank, int slot, int group) { return slots_[std::size_t(Index::linear(bank, slot, group))]; }
    const ChannelRecord &at(int bank, int slot, int group) const
    {
        return slots_[std::size_t(Index::linear(bank, slot, group))];
    }
    bool operator==(const ChannelTable &) const = default;

private:
    using Index = Array<char, BankDim, Dim<1, kSlots>, Group14>;
    std::vector<ChannelRecord> slots_;
};

} // namespace vl
