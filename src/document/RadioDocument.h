#pragma once
// The one RadioDocument of a run: the working record and channel table, the
// saved image they are compared with, and the application values that travel
// with them (path, state, band range, model code).

#include "document/RadioLimits.h"
#include "document/Records.h"

#include <QString>
#include <functional>

namespace vl {

inline const QString kHfRangeText = QString::fromLatin1(kBankLimits[0].rangeText.data(), qsizetype(kBankLimits[0].rangeText.size()));
inline const QString kHamRangeText = QString::fromLatin1(kBankLimits[1].rangeText.data(), qsizetype(kBankLimits[1].rangeText.size()));

// The radio this application programs; the link accepts no other, whatever a
// data file names.
inline const QString kAppModelCode = QStringLiteral("ZM6200");

class RadioDocument {
public:
    RadioDocument();

    DocumentRecord rec;
    ChannelTable channels;
    DocumentRecord savedRec;     // SavedDocumentRecord
    ChannelTable savedChannels;  // SavedChannelTable

    QString DocumentPath = QStringLiteral("new.dat");
    int DocumentState = -1;
    QString ModelCode = kAppModelCode; // the model the document's data file names

    // Called whenever the main-window caption must be rebuilt (no-op without a window).
    std::function<void()> onCaptionChanged;
    void notifyCaption() const { if (onCaptionChanged) onCaptionChanged(); }

    // Band range of the active bank.
    const QString &BandRangeText() const { return bandRangeText_; }
    double BandLowMHz() const { return bandLow_; }
    double BandHighMHz() const { return bandHigh_; }
    void SetBandRangeText(const QString &text);
    void SetBandRangeFromActiveBank(); // HF text when ActiveBank is 0, HAM text otherwise
    bool IsHfRange() const { return bandRangeText_ == kHfRangeText; }

    // Checked accessors: a bank/group/slot outside storage throws std::out_of_range.
    int ChannelCount(int bank, int group) const { return rec.ChannelCount(bank, group); }
    ChannelRecord &Channel(int bank, int slot, int group) { return channels.at(bank, slot, group); }
    const ChannelRecord &Channel(int bank, int slot, int group) const { return channels.at(bank, slot, group); }

    // Slot 1..ChannelCount holding channel number n, or 0.
    int FindChannel(int bank, int group, int n) const;
    static int FindChannel(const DocumentRecord &r, const ChannelTable &t, int bank, int group, int n);

private:
    QString bandRangeText_;
    double bandLow_ = 0, bandHigh_ = 0;
};

// Group-label rule.
QString GroupLabel(int bank, int group);
int GroupNumber(int bank, const QString &label); // 0 when the bank has no such label
// Groups a bank really has (14 for HF, 11 for HAM) and the numbers of its MEM/VFO groups.
int GroupsInBank(int bank);
int MemGroup(int bank);
int VfoGroup(int bank);
// Channel numbers a group holds: 1..99 in MEM, 1 in VFO, 1..60 elsewhere; 0 for no such group.
int GroupCapacity(int bank, int group);
// The band-range text of a bank (HF for 0, HAM otherwise).
const QString &BankRangeText(int bank);

// Parses "<low> - <high> MHz" as the band-range rule says.
void ParseBandRange(const QString &text, double &low, double &high);

} // namespace vl
