#pragma once
// Frequency texts of a channel (stored and display form), the range check
// against the active bank, and the operations that add, change and remove
// channels of a group while keeping the group's channel references valid.
//
// The core never talks to widgets: where the channel window has to react,
// the caller hands in ChannelWindowHooks (empty members are skipped).

#include "document/Prompt.h"
#include "document/RadioDocument.h"

#include <QStringList>
#include <functional>

namespace vl {

struct ChannelWindowHooks {
    std::function<void()> InitValidComboList;
    std::function<void()> ShowValidComboText;
    std::function<void(int row)> reShowGrid;
};

// Messages go through `prompt` when it is given; nullptr keeps them silent.
struct FreqContext {
    const RadioDocument &doc;
    Prompt *prompt = nullptr;
    int languageIndex = 1;
};

// "General" text of a number as used for the band limit fallback (28, 24.715).
QString GeneralNumberText(double v);
// Four decimals, "." separator.
QString FourDecimals(double v);

// How a frequency shows in a grid, whatever redraws it: four decimals, and
// nothing for zero (an unset frequency, as the radio reports an empty one).
QString FrequencyDisplay(double mhz);

QString StoredFromDisplay(const RadioDocument &doc, const QString &s);
// Shows "Not IsNumeric" through ctx.prompt for a stored text that is no number.
QString DisplayFromStored(const FreqContext &ctx, const QString &s);
template <int N>
QString DisplayFromStored(const FreqContext &ctx, const Text<N> &t) { return DisplayFromStored(ctx, t.str()); }

double SnapFrequency(const RadioDocument &doc, double mhz);
// The 10 Hz raster counted from the band's lower edge.
double SnapFrequency(double bandLowMHz, double mhz);
double CheckFrequencyRange(const FreqContext &ctx, double mhz, bool clamp, bool warn);
// A typed frequency a cell may take: a number within the band. Otherwise
// the out-of-range message is said and false returned, so that a slip of
// the keyboard never replaces (or deletes) what the cell held.
bool AcceptTypedFrequency(const FreqContext &ctx, const QString &value);
QString NormaliseFrequency(const FreqContext &ctx, const QString &value, bool clamp, bool warn);
QString NormaliseFrequency(const FreqContext &ctx, double value, bool clamp, bool warn);

// Column 1 -> RxFreq, column 2 -> TxFreq, any other column: nothing.
void StoreChannelField(const RadioDocument &doc, ChannelRecord &channel, int column, const QString &value);

// Sets the receive (`receive`) or transmit tone code of a channel (0: none).
// A side set to none sends no tone; the other side keeps its own, and
// ToneOn is 0 only when neither side has a tone left. The first tone chosen
// while tones are off clears the other side, which showed none.
void SetChannelTone(ChannelRecord &c, bool receive, int code);

// The lists of one side's tone in the channel panel.
enum class ToneList {
    Kind, // "Off", "CTC", "DCS"
    Qt,   // "Off" and the QT tones
    Dqt,  // the DQT codes
    Code, // every tone code, "Off" first
};
// A choice at `position` (0-based) in one of those lists. A kind sets the
// side's kind and stores its tone as the value list it opens shows it:
// "Off" and "CTC" none, "DCS" the first DQT code. A value list sets the tone
// through SetChannelTone. A position outside its list changes nothing.
void ChooseChannelTone(ChannelRecord &c, bool receive, ToneList list, int position);

// The settings a channel starts with (scan on, NB/ANL on, public, roger
// pattern 1, shift "+" when switched on, FM, no tones, no transmit frequency).
void SetNewChannelDefaults(ChannelRecord &c);

// Appends a channel at the end of the group, public as its bank's flag says,
// and returns its slot; 0 (and
// nothing changed) when the bank/group is outside storage or the group is full.
int AppendChannel(RadioDocument &doc, int number, int bank, int group, const QString &frequencyText);
// Removes slot s (1..count) and closes the gap; false when s is not a used slot.
bool DeleteChannel(RadioDocument &doc, int bank, int group, int slot);
// A channel cleared in the grid goes only while a low channel (1..40) stays
// somewhere: one of its own group (any channel above 40 may go while one is
// left), or one below 40 in another valid group, in which case its group is
// no longer valid. The references then name channels that exist. False, and
// nothing changed, when it is the last such channel or s is not a used slot.
bool ClearChannel(RadioDocument &doc, int bank, int group, int slot, const ChannelWindowHooks *hooks = nullptr);

// What choosing "Off" (0) or "On" (1) for a group's Group Valid did.
enum class GroupValidOutcome {
    Refused,          // the last valid group of the bank stays valid; nothing changed
    Stored,
    DefaultChannelAdded, // switched on without a low channel: channel 1 was added, references renewed
};
// The Group Valid rule of a lettered group: "Off" is refused when no other
// group among those the rule looks at stays valid.
GroupValidOutcome ChooseGroupValid(RadioDocument &doc, int bank, int group, int valid);

int CountLowChannels(const RadioDocument &doc, int bank, int group);
int CountOtherLowChannels(const RadioDocument &doc, int bank, int group, int number);
int ValidReference(const RadioDocument &doc, int bank, int group, int value);
void FixGroupReferences(RadioDocument &doc, int bank, int group, const ChannelWindowHooks *hooks = nullptr);

// kind 0: numbers 1..40 as "n"; kind 1: numbers above 40 as "M" + (n - 40). Sorted ascending.
void FillChannelList(const RadioDocument &doc, int bank, int group, QStringList &list, int kind);

} // namespace vl
