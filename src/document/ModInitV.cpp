#include "document/ModInitV.h"
#include "document/AppFolders.h"

#include "document/ModFreFile.h"

#include <QDir>

#include <memory>

namespace vl {

namespace {

const char *const kDefaultFrequencies[6] = {"28.015000", "28.145000", "28.115000",
                                            "28.085000", "28.055000", "28.025000"};

} // namespace

QString DefaultFrequencyText(int index)
{
    return index >= 1 && index <= 6 ? QString::fromLatin1(kDefaultFrequencies[index - 1]) : QString();
}

QString TemplatePath(const QString &executableFolder)
{
    return QDir(ResolveAppFolders(executableFolder, {}).resources).filePath(QStringLiteral("Init/ZM3131N_New.dat"));
}

bool AppendDefaultChannel(RadioDocument &doc, int bank, int group, const ChannelWindowHooks *hooks)
{
    if (group < 1 || group > 10) return false;
    if (AppendChannel(doc, 1, bank, group, DefaultFrequencyText((group - 1) % 6 + 1)) == 0) return false;
    if (hooks && hooks->reShowGrid) hooks->reShowGrid(1);
    return true;
}

void BuildNewDocument(RadioDocument &doc, const QString &templatePath, const QDate &today)
{
    DocumentRecord &r = doc.rec;
    doc.DocumentState = -1;
    doc.DocumentPath = QStringLiteral("new.dat");

    r.DataVersion = kAppDataVersion;
    for (int bank = 0; bank < kBanks; ++bank) {
        r.CurrentGroup(bank) = 1;
        for (int g = 1; g <= 13; ++g) r.SelectedChannel(bank, g) = 1;
    }

    // Both banks public, as every channel appended below then is.
    r.HfPublic = 1;
    r.HamPublic = 1;
    for (int bank = 0; bank < kBanks; ++bank) {
        for (int g = 1; g <= 12; ++g) {
            r.ChannelCount(bank, g) = 0;
            for (int i = 1; i <= 6; ++i) AppendChannel(doc, 40 + i, bank, g, DefaultFrequencyText(i));
        }
        for (int g = 1; g <= 10; ++g) AppendDefaultChannel(doc, bank, g);
    }

    Setup &s = r.Setup;
    for (int bank = 0; bank < kBanks; ++bank)
        for (int g = 1; g <= 12; ++g) {
            s.GroupValid(bank, g) = 1;
            s.GroupName(bank, g) = std::string{char('A' + g - 1), '\0'};
            s.EmgChannel(bank, g, 0) = 1;
            s.EmgChannel(bank, g, 1) = 1;
            s.DwChannel(bank, g, 0) = 1;
            s.DwChannel(bank, g, 1) = 1;
            s.WorkChannel(bank, g) = 1;
        }
    s.SetupWord0 = 2;
    s.SetupWord1 = 1;
    s.WorkGroupHF = 1;
    s.WorkGroupHAM = 1;
    s.SetupWord4 = 0;
    s.SetupWord5 = 0;
    s.SetupWord6 = 0;
    s.FuncWord0 = 0;
    s.FuncWord1 = 0;
    s.PublicHiCut = 0;
    s.PublicNbAnl = 1;
    s.PublicEcho = 0;
    s.PublicAdd10K = 0;
    // Off, as the option window shows a pattern 0 that names no pattern: the
    // radio gets what the window shows.
    s.PublicRogerPattern = 0;
    s.PublicRogerEnable = 0;
    s.KeyBeep = 1;
    s.MicGain = 15;
    s.Nog = 15;
    s.Tot = 0;
    s.SwrProtect = 1;
    s.ScanType = 0;
    s.FuncWord16 = 0;
    s.FuncWord17 = 1;
    s.StartText = "6200";
    s.SwrMax = 160;
    s.PublicMode = 1;
    s.ModeFM = 1;
    s.ModeAM = 1;
    s.ModeUSB = 1;
    s.ModeLSB = 1;
    s.ModePA = 1;
    r.AdjustType = 0;
    r.AsqLevel = 1;
    const I16 rssi[14] = {1, 3, 11, 16, 26, 31, 36, 1, 3, 11, 16, 26, 31, 36};
    for (int i = 0; i < 14; ++i) r.RssiTable(i) = rssi[i];
    r.TxOffset = 100;

    RadioInfo &info = r.RadioInfo;
    info.BandFlag = doc.IsHfRange() ? 0 : 1;
    info.ModelCode = (doc.ModelCode.toLatin1() + QByteArray(1, '\0')).left(6).toStdString();
    info.InfoChar = 67;
    info.DataDate = today.toString(QStringLiteral("yyyyMMdd"));
    info.DataRevision = "V1.00";

    r.RogerBeep(1) = MakeRogerBeepPattern({{210, 10}, {0, 10}, {210, 10}, {0, 10}, {210, 10}, {0, 10}, {210, 10}}, 1);
    r.RogerBeep(2) = MakeRogerBeepPattern({{80, 4}, {0, 4}, {80, 4}, {0, 4}, {80, 4}, {0, 4}, {80, 4}, {0, 4},
                                           {80, 4}, {0, 4}, {80, 4}, {0, 4}, {80, 4}, {0, 4}},
                                          1);
    r.RogerBeep(3) = MakeRogerBeepPattern({{170, 3}, {90, 3}, {170, 3}, {90, 3}, {170, 3}, {90, 3}, {170, 3}}, 1);
    r.RogerBeep(4) = MakeRogerBeepPattern({{64, 6}, {94, 6}, {134, 6}, {163, 6}, {192, 6}}, 1);
    r.RogerBeep(5) = MakeRogerBeepPattern({{150, 20}, {70, 20}, {150, 20}, {70, 20}, {150, 20}, {70, 20}}, 1);
    for (int p = 6; p <= 8; ++p) r.RogerBeep(p) = RogerBeepPattern{};

    // Only a complete template pair replaces the built-in defaults.
    LoadTemplate(doc, templatePath);
    CopyToSavedImage(doc);
}

void ResetToNewDocument(RadioDocument &doc, const QString &templatePath, const QDate &today)
{
    auto fresh = std::make_unique<RadioDocument>(); // large: not on the stack
    fresh->rec.DataVersion = kAppDataVersion;
    BuildNewDocument(*fresh, templatePath, today);
    fresh->onCaptionChanged = std::move(doc.onCaptionChanged);
    doc = std::move(*fresh);
}

RogerBeepPattern MakeRogerBeepPattern(std::initializer_list<std::pair<int, int>> tones, int valueA, int valueB)
{
    RogerBeepPattern p;
    int i = 1;
    for (auto [freq, len] : tones) {
        p.Tone(i).ToneFreq = I16(freq);
        p.Tone(i).ToneLength = I16(len);
        ++i;
    }
    p.PatternValueA = I16(valueA);
    p.PatternValueB = I16(valueB);
    return p;
}

} // namespace vl
