#include "document/ModOptRows.h"

#include "document/ModFun.h"
#include "document/ModPubFun.h"
#include "document/ModRBPattern.h"

#include <algorithm>

namespace vl {

namespace {

template <auto Member>
OptField setupField()
{
    return {[](const DocumentRecord &r) -> int { return r.Setup.*Member; },
            [](DocumentRecord &r, int v) { r.Setup.*Member = static_cast<std::remove_reference_t<decltype(r.Setup.*Member)>>(v); }};
}

template <auto Member>
OptField recField()
{
    return {[](const DocumentRecord &r) -> int { return r.*Member; },
            [](DocumentRecord &r, int v) { r.*Member = static_cast<std::remove_reference_t<decltype(r.*Member)>>(v); }};
}

QStringList numbers(int from, int to, int step = 1)
{
    QStringList l;
    for (int n = from; n <= to; n += step) l << QString::number(n);
    return l;
}

constexpr Caption kOff{u"OFF", u"关"};
constexpr Caption kOn{u"ON", u"开"};
constexpr Caption kOffMixed{u"Off", u"关"};

QStringList offOn(int l) { return {kOff(l), kOn(l)}; }
QStringList plainOffOn(int) { return {QStringLiteral("Off"), QStringLiteral("On")}; }
QStringList offThen(int l, int to) { return QStringList{kOff(l)} + numbers(1, to); }
QStringList groupLabels(int bank)
{
    QStringList l;
    for (int g = 1; g < MemGroup(bank); ++g) l << GroupLabel(bank, g);
    return l;
}

// One caption for both languages.
#define SAME(text) Caption{u"" text, u"" text}

const OptRow kRows[] = {
    // ---- left column
    {-1, OptPlace::Left, SAME("Start Char"), OptKind::StartText, OptField{}, nullptr},
    {37, OptPlace::Left, SAME("CW Beep"), OptKind::Position, setupField<&Setup::CwBeep>(), [](int l) { return offThen(l, 63); }},
    {38, OptPlace::Left, Caption{u"CW Frequecy[Hz]", u"CW 频率[Hz]"}, OptKind::PositionPlus30, setupField<&Setup::CwFrequency>(),
     [](int) { return numbers(300, 3000, 10); }},
    {39, OptPlace::Left, SAME("Scan Type"), OptKind::Position, setupField<&Setup::ScanType>(),
     [](int) { return QStringList{QStringLiteral("SQ"), QStringLiteral("TI")}; }},
    {41, OptPlace::Left, SAME("FREQ CH "), OptKind::Position, setupField<&Setup::FreqChDisplay>(),
     [](int) { return QStringList{QStringLiteral("Channel"), QStringLiteral("Frequency")}; }},
    {24, OptPlace::Left, Caption{u"ASQ Level", u"ASQ等级"}, OptKind::Number, recField<&DocumentRecord::AsqLevel>(),
     [](int) { return numbers(1, 9); }},
    {-1, OptPlace::Left, SAME("Tx Offset"), OptKind::TxOffset, recField<&DocumentRecord::TxOffset>(), nullptr},
    {42, OptPlace::Left, SAME("Current Menu Page"), OptKind::Number, setupField<&Setup::MenuPage>(),
     [](int) { return numbers(1, 29); }},
    {26, OptPlace::Left, SAME("RX NRC"), OptKind::Position, recField<&DocumentRecord::RxNrc>(), [](int l) { return offThen(l, 5); }},
    {35, OptPlace::Left, SAME("TX NRC"), OptKind::Position, recField<&DocumentRecord::TxNrc>(), [](int l) { return offThen(l, 5); }},
    {43, OptPlace::Left, SAME("Dim"), OptKind::Position, setupField<&Setup::Dim>(),
     [](int) { return QStringList{QStringLiteral("Off")} + numbers(1, 5); }},
    {44, OptPlace::Left, SAME("FM DEV"), OptKind::Position, setupField<&Setup::FmDeviation>(),
     [](int) { return QStringList{QStringLiteral("2.5K"), QStringLiteral("4K")}; }},
    {29, OptPlace::Left, Caption{u"VoxLevel", u"声控等级"}, OptKind::Position, recField<&DocumentRecord::VoxLevel>(),
     [](int l) { return offThen(l, 9); }},
    {30, OptPlace::Left, Caption{u"VoxTime", u"声控延时"}, OptKind::Position, recField<&DocumentRecord::VoxTime>(),
     [](int) { return numbers(1, 9); }},
    {50, OptPlace::Left, SAME("Vox Spk"), OptKind::Position, recField<&DocumentRecord::VoxSpeaker>(), offOn},
    {31, OptPlace::Left, SAME("Echo Vol"), OptKind::Position, recField<&DocumentRecord::EchoVol>(), [](int) { return numbers(1, 32); }},
    {32, OptPlace::Left, SAME("Echo Time"), OptKind::Position, recField<&DocumentRecord::EchoTime>(), [](int) { return numbers(1, 32); }},
    {33, OptPlace::Left, Caption{u"TDC", u"电压保护"}, OptKind::Position, recField<&DocumentRecord::Tdc>(), offOn},
    {9, OptPlace::Left, SAME("Tone"), OptKind::Position, setupField<&Setup::AudioTone>(),
     [](int) { return QStringList{QStringLiteral("HI-4K"), QStringLiteral("LO-3K")}; }},
    {3, OptPlace::Left, SAME("AGC"), OptKind::Position, setupField<&Setup::Agc>(),
     [](int) { return QStringList{QStringLiteral("SLOW"), QStringLiteral("FAST")}; }},
    {10, OptPlace::Left, SAME("NOG"), OptKind::Position, setupField<&Setup::Nog>(),
     [](int l) { return QStringList{kOffMixed(l)} + numbers(1, 32); }},
    {11, OptPlace::Left, Caption{u"TOT", u"超时定时器预警[秒]"}, OptKind::Position, setupField<&Setup::Tot>(),
     [](int l) { return QStringList{kOffMixed(l)} + numbers(30, 600, 30); }},

    // ---- middle column
    {102, OptPlace::Middle, Caption{u"Beep", u"提示音"}, OptKind::Check, setupField<&Setup::KeyBeep>(), nullptr},
    {103, OptPlace::Middle, Caption{u"SWR Protect", u"驻波保护"}, OptKind::Check, setupField<&Setup::SwrProtect>(), nullptr},
    {-1, OptPlace::Middle, SAME("Max"), OptKind::SwrMax, setupField<&Setup::SwrMax>(), nullptr},
    {45, OptPlace::Middle, SAME("RFG Display"), OptKind::Position, setupField<&Setup::RfgDisplay>(), offOn},
    {46, OptPlace::Middle, Caption{u"Power Display", u"Power Displaye"}, OptKind::Position, setupField<&Setup::PowerDisplay>(), offOn},
    {48, OptPlace::Middle, Caption{u"SQL Display", u"SQL Displaye"}, OptKind::Position, recField<&DocumentRecord::SqlDisplay>(), offOn},
    {49, OptPlace::Middle, Caption{u"VOL Display", u"VOL Displaye"}, OptKind::Position, recField<&DocumentRecord::VolDisplay>(), offOn},
    {59, OptPlace::Middle, SAME("HF Public"), OptKind::PublicFlag, recField<&DocumentRecord::HfPublic>(), plainOffOn},
    {60, OptPlace::Middle, SAME("HAM Public"), OptKind::PublicFlag, recField<&DocumentRecord::HamPublic>(), plainOffOn},

    {200, OptPlace::PublicFrame, SAME("HI-CUT"), OptKind::Position, setupField<&Setup::PublicHiCut>(), offOn},
    {201, OptPlace::PublicFrame, SAME("NB/ANL"), OptKind::Position, setupField<&Setup::PublicNbAnl>(), offOn},
    {202, OptPlace::PublicFrame, SAME("ECHO"), OptKind::Position, setupField<&Setup::PublicEcho>(), offOn},
    {203, OptPlace::PublicFrame, SAME("+10KHz"), OptKind::Position, setupField<&Setup::PublicAdd10K>(), offOn},
    {205, OptPlace::PublicFrame, SAME("Roger"), OptKind::Roger, setupField<&Setup::PublicRogerEnable>(), nullptr},
    {18, OptPlace::PublicFrame, SAME("Mode"), OptKind::PublicMode, setupField<&Setup::PublicMode>(), nullptr},

    {105, OptPlace::ModeFrame, SAME("FM Enable"), OptKind::ModeEnable, setupField<&Setup::ModeFM>(), nullptr},
    {106, OptPlace::ModeFrame, SAME("AM Enable"), OptKind::ModeEnable, setupField<&Setup::ModeAM>(), nullptr},
    {107, OptPlace::ModeFrame, SAME("USB Enable"), OptKind::ModeEnable, setupField<&Setup::ModeUSB>(), nullptr},
    {108, OptPlace::ModeFrame, SAME("LSB Enable"), OptKind::ModeEnable, setupField<&Setup::ModeLSB>(), nullptr},
    {109, OptPlace::ModeFrame, SAME("PA Enable"), OptKind::ModeEnable, setupField<&Setup::ModePA>(), nullptr},
    {110, OptPlace::ModeFrame, SAME("CW Enable"), OptKind::ModeEnable, setupField<&Setup::ModeCW>(), nullptr},

    // ---- right column
    {40, OptPlace::Right, SAME("FIN"), OptKind::Position, setupField<&Setup::Fin>(),
     [](int l) { return QStringList{kOff(l), QStringLiteral("R"), QStringLiteral("T"), QStringLiteral("RT")}; }},
    {57, OptPlace::Right, SAME("FinRange"), OptKind::Position, recField<&DocumentRecord::FinRange>(),
     [](int) { return QStringList{QStringLiteral("500Hz"), QStringLiteral("5000Hz")}; }},
    {8, OptPlace::Right, SAME("Mic"), OptKind::Number, setupField<&Setup::MicGain>(), [](int) { return numbers(1, 36); }},
    {25, OptPlace::Right, Caption{u"MicType", u"Mic类型"}, OptKind::Position, recField<&DocumentRecord::MicType>(),
     [](int) { return QStringList{QStringLiteral("EL"), QStringLiteral("DY")}; }},
    {58, OptPlace::Right, SAME("Vol Path"), OptKind::Position, recField<&DocumentRecord::VolPath>(),
     [](int) { return QStringList{QStringLiteral("MAIN"), QStringLiteral("MIC"), QStringLiteral("BOTH")}; }},

    {51, OptPlace::DwFrame, SAME("HF Dw Band"), OptKind::Position, recField<&DocumentRecord::HfDwGroup>(),
     [](int) { return groupLabels(0); }},
    {52, OptPlace::DwFrame, SAME("HF Dw Chan"), OptKind::Position, recField<&DocumentRecord::HfDwChannel>(),
     [](int) { return numbers(1, 60); }},
    {53, OptPlace::DwFrame, SAME("HF DW Mode"), OptKind::DwMode, recField<&DocumentRecord::HfDwMode>(), nullptr},
    {54, OptPlace::DwFrame, SAME("HAM Dw Band"), OptKind::Position, recField<&DocumentRecord::HamDwGroup>(),
     [](int) { return groupLabels(1); }},
    {55, OptPlace::DwFrame, SAME("HAM Dw Chan"), OptKind::Position, recField<&DocumentRecord::HamDwChannel>(),
     [](int) { return numbers(1, 60); }},
    {56, OptPlace::DwFrame, SAME("HAM DW Mode"), OptKind::DwMode, recField<&DocumentRecord::HamDwMode>(), nullptr},
};

#undef SAME

int modeIndexOf(const QString &name) { return int(ModeNames().indexOf(name)); }

} // namespace

std::span<const OptRow> OptRows() { return kRows; }

const OptRow *FindOptRow(int id)
{
    if (id < 0) return nullptr;
    for (const OptRow &r : kRows)
        if (r.id == id) return &r;
    return nullptr;
}

QStringList RogerList(const DocumentRecord &rec, int languageIndex)
{
    QStringList l{kOff(languageIndex)};
    for (int n = 1; n <= kRogerPatterns; ++n)
        if (IsValidPattern(rec, n)) l << QString::number(n);
    return l;
}

QStringList PublicModeList(const Setup &setup) { return ModeList(setup, 0); }

QStringList OptRowItems(const OptRow &row, const DocumentRecord &rec, int languageIndex)
{
    if (row.entries) return row.entries(languageIndex);
    switch (row.kind) {
    case OptKind::Roger: return RogerList(rec, languageIndex);
    case OptKind::PublicMode: return PublicModeList(rec.Setup);
    case OptKind::DwMode: return ModeList(rec.Setup, 1); // the enabled modes, no PA
    default: return {};
    }
}

int ShownIndex(const OptRow &row, const QStringList &items, const DocumentRecord &rec)
{
    const int v = row.field.get ? row.field.get(rec) : 0;
    switch (row.kind) {
    case OptKind::Position:
    case OptKind::PublicFlag: return SelectIndex(items, v);
    case OptKind::Number: return SelectText(items, QString::number(v));
    case OptKind::PositionPlus30: return SelectIndex(items, v - 30);
    // PA or an index outside the order has no entry: nothing is selected.
    case OptKind::DwMode: return ModeName(v).isEmpty() ? -1 : int(items.indexOf(ModeName(v)));
    case OptKind::PublicMode: return SelectText(items, ModeName(v >= 0 && v <= 5 ? v : ModeFMIndex));
    case OptKind::Roger: return SelectValue(items, rec.Setup.PublicRogerEnable, rec.Setup.PublicRogerPattern);
    default: return -1;
    }
}

void StoreOptRow(DocumentRecord &rec, const OptRow &row, int position, const QString &text)
{
    if (!row.field.set) return;
    if (row.kind == OptKind::PublicMode) {
        const int m = modeIndexOf(text);
        row.field.set(rec, position >= 0 && m >= 0 ? m : ModeFMIndex);
        return;
    }
    if (position < 0) return;
    switch (row.kind) {
    case OptKind::Position:
    case OptKind::PublicFlag: row.field.set(rec, position); break;
    case OptKind::Number: {
        int n;
        if (ParseInteger(text, n)) row.field.set(rec, n);
        break;
    }
    case OptKind::PositionPlus30: row.field.set(rec, position + 30); break;
    case OptKind::DwMode:
        if (modeIndexOf(text) >= 0) row.field.set(rec, modeIndexOf(text));
        break;
    case OptKind::Roger: {
        int flag = rec.Setup.PublicRogerEnable, pattern = rec.Setup.PublicRogerPattern;
        SplitOptional(NumberOr(text, 0), flag, pattern);
        rec.Setup.PublicRogerEnable = I16(flag);
        rec.Setup.PublicRogerPattern = I16(pattern);
        break;
    }
    case OptKind::Check:
    case OptKind::ModeEnable: row.field.set(rec, position != 0 ? 1 : 0); break;
    default: break;
    }
}

bool KeepOneModeEnabled(const std::array<bool, 6> &ticked, int changed)
{
    if (changed < 0 || changed >= 6) return false;
    if (ticked[std::size_t(changed)]) return true;
    // CW is no channel mode (a channel cannot be stored in it): it never
    // counts as the mode that keeps the channels stored.
    constexpr int kCw = 5;
    if (changed == kCw) return false;
    for (int i = 0; i < kCw; ++i)
        if (i != changed && ticked[std::size_t(i)]) return false;
    return true;
}

void RevalidateChannelModes(RadioDocument &doc)
{
    const Setup &setup = doc.rec.Setup;
    for (int bank = 0; bank <= 1; ++bank)
        for (int g = 1; g <= GroupsInBank(bank); ++g) {
            const int count = std::clamp<int>(doc.ChannelCount(bank, g), 0, kSlots);
            for (int s = 1; s <= count; ++s) {
                ChannelRecord &c = doc.Channel(bank, s, g);
                c.ChannelMode = I16(ValidMode(setup, c.ChannelMode));
            }
        }
    Setup &s = doc.rec.Setup;
    for (int bank = 0; bank <= 1; ++bank)
        for (int g = 1; g <= 12; ++g)
            for (int k = 0; k <= 1; ++k) s.EmgMode(bank, g, k) = I16(ValidListMode(s, s.EmgMode(bank, g, k)));
    doc.rec.HfDwMode = I16(ValidListMode(s, doc.rec.HfDwMode));
    doc.rec.HamDwMode = I16(ValidListMode(s, doc.rec.HamDwMode));
}

QString StartTextShown(const Setup &setup)
{
    return TrimNul(setup.StartText).leftJustified(5, QLatin1Char(' '), true);
}

void StoreStartText(Setup &setup, const QStringList &boxes)
{
    QString text;
    for (int i = 0; i < 5; ++i) {
        const QString b = boxes.value(i);
        text += b.isEmpty() ? QStringLiteral(" ") : b.left(1);
    }
    setup.StartText = text;
}

QString SwrMaxText(int stored) { return QString::number(stored / 10.0, 'f', 1); }

QString TxOffsetText(int stored) { return QString::number(stored / 10000.0, 'f', 4); }

QString LeaveSwrMax(const QString &typed, Setup &setup)
{
    double v;
    const QString shown = ParseNumber(typed, v) ? QString::number(std::clamp(v, 1.2, 20.0), 'f', 1) : QStringLiteral("20.0");
    setup.SwrMax = I16(RoundHalfEven(shown.toDouble() * 10));
    return shown;
}

QString LeaveTxOffset(const QString &typed, DocumentRecord &rec)
{
    double v;
    const QString shown = ParseNumber(typed, v) ? QString::number(std::clamp(v, kTxOffsetLowest / 10000.0, kTxOffsetHighest / 10000.0), 'f', 4) : QStringLiteral("5.0000");
    rec.TxOffset = I32(RoundHalfEven(shown.toDouble() * 10000));
    return shown;
}

} // namespace vl
