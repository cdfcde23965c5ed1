#pragma once
// Operations on many channels of a group at once: a details choice applied to
// several channels, copy and paste of channel rows, clearing, inserting,
// deleting, moving and sorting rows, copying a group, finding a frequency.
// Each changes the document in one go, so that one undo step takes it back;
// what a channel could not take is listed, never dropped in silence.

#include "document/ChannelCsv.h"
#include "document/RadioDocument.h"

#include <QByteArray>
#include <QList>
#include <QStringList>
#include <optional>

namespace vl {

// What an operation did: the channel numbers it changed (or placed) and one
// line per row it left as it was, with the reason.
struct ChannelEditOutcome {
    QList<int> changed;
    QStringList refused;
    // References of the group that no longer named their channel and were
    // pointed at one that exists ("Emergency 1: 12 -> 1").
    QStringList references;
};

// A choice of the details panel; the value is what the panel's list offers:
enum class ChannelChoice {
    Mode,    // a channel mode code (ChannelModeOfText)
    RxKind,  // ToneList::Kind position (Off, CTC, DCS)
    RxQt,    // ToneList::Qt position
    RxDqt,   // ToneList::Dqt position
    TxKind,
    TxQt,
    TxDqt,
    Shift,   // 0 off, 1 "+", 2 "-"
    Scan,    // 0 delete, 1 add
    Busy,    // 0/1
    Roger,   // 0 off, else a pattern number
    HiCut,   // 0/1
    NbAnl,
    Echo,
    Plus10k,
    Public,
};
// Applies one choice to one channel, as it stands (no public or enabled-mode rule).
void ApplyChoiceTo(ChannelRecord &c, ChannelChoice choice, int value);

// Applies one choice to the channels numbered `numbers` of a group. A channel
// that uses the public settings keeps its own HI-CUT, NB/ANL, ECHO, +10KHz,
// roger and mode; a mode the group does not offer and a roger pattern switched
// off are refused for every channel. Numbers without a channel are skipped.
ChannelEditOutcome ApplyChannelChoice(RadioDocument &doc, int bank, int group, const QList<int> &numbers,
                                      ChannelChoice choice, int value);

// The channels numbered `numbers` of a group, in number order, as CSV rows.
QList<ChannelRow> ChannelRowsOf(const RadioDocument &doc, int bank, int group, const QList<int> &numbers);

// Every field of the channels, for a paste inside the program.
QByteArray ChannelRecordsData(const QList<ChannelRow> &rows);
// The channels of ChannelRecordsData; false for data that is not such a list.
bool ChannelRecordsFromData(const QByteArray &data, QList<ChannelRecord> &channels);

// Pastes rows into the group from channel number `from` on, into free rows
// only: a row that holds a channel is passed over (and counted in
// `skipped`), never overwritten. `records` (the program's own data) is
// preferred to `text`; both are checked as a CSV import checks them for this
// bank and group. Rows the group has no free row left for are refused.
struct PasteOutcome : ChannelEditOutcome {
    int skipped = 0; // occupied rows passed over
};
PasteOutcome PasteChannels(RadioDocument &doc, int bank, int group, int from, const QByteArray &records,
                           const QByteArray &text);

// Clears the channels as emptying their frequency cell does (ClearChannel):
// the last low channel the rules keep is refused and listed.
ChannelEditOutcome ClearChannels(RadioDocument &doc, int bank, int group, const QList<int> &numbers);

// Inserts an empty row at `number`: the channels from there on move one
// number up. Refused when a channel holds the group's last row.
ChannelEditOutcome InsertChannelRow(RadioDocument &doc, int bank, int group, int number);
// Deletes row `number` (its channel cleared by the ClearChannel rule) and the
// channels after it move one number down.
ChannelEditOutcome DeleteChannelRow(RadioDocument &doc, int bank, int group, int number);
// Swaps row `number` with the row `delta` (-1 or +1) away.
ChannelEditOutcome MoveChannelRow(RadioDocument &doc, int bank, int group, int number, int delta);
// The group's channels take its channel numbers in ascending frequency order.
ChannelEditOutcome SortGroupByFrequency(RadioDocument &doc, int bank, int group);
// Replaces the channels of the target group with those of the source group;
// each is checked for the target as a paste is, refused ones listed.
ChannelEditOutcome CopyGroup(RadioDocument &doc, int fromBank, int fromGroup, int toBank, int toGroup);

// A channel whose receive or transmit frequency as shown ("28.1250") holds
// `text`, searched after the given place in bank, group, number order, from
// the start again after the end.
struct ChannelPlaceRef {
    int bank = 0;
    int group = 0;
    int number = 0;
};
std::optional<ChannelPlaceRef> FindFrequency(const RadioDocument &doc, const QString &text, const ChannelPlaceRef &after);

} // namespace vl
