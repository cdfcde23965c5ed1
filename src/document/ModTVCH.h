#pragma once
// The weather-channel table below its window: the frequency raster, what a
// row and the settings show, and what each commit stores. QtCore only.

#include "document/RadioLimits.h"
#include "document/Records.h"

#include <QString>
#include <QStringList>

namespace vl {

constexpr int kWxSettings = 6;  // settings column, k = 0..5

// A frequency in MHz on the 5 kHz or 6.25 kHz raster; anything else is cut
// down to the 5 kHz raster below it.
double TV_CH_Step(double frequency);
// A typed frequency checked: "" when it is not a number, else the value
// held to 136..174 MHz (limits are not put on the raster) as text.
QString TV_CH_CheckFre(const QString &text);

// Three integer and five decimal digits: 162.55 -> "162.55000".
QString WxFrequencyText(double mhz);

// Columns 1..4 of an entry's row; all empty when the entry is not in use.
QStringList WxRowTexts(const BroadcastChannelEntry &entry, int languageIndex);

// Entries of setting 1: the numbers of the entries 1..40 in use, ascending.
QStringList WxChannelNumbers(const DocumentRecord &rec);
// Entries of setting k (1..5); setting 0 is filled from the table.
QStringList WxSettingItems(int k, int languageIndex);
// Entries of the list editor of grid column 2, 3 or 4.
QStringList WxColumnItems(int column, int languageIndex);

// The stored position of setting k (1..5); nullptr for any other k.
I16 *WxSettingField(DocumentRecord &rec, int k);
// Setting 1 chosen: the current weather channel is the chosen number (0 when
// the text is not a number).
void StoreCurrentWxChannel(DocumentRecord &rec, const QString &chosen);

// A frequency editor committed on entry 1..41: a valid text puts the entry
// in use at the checked frequency with EntryWordA 0, Wide only when it was
// not in use before (a used entry keeps its bandwidth); an invalid one
// empties it. False, and nothing stored, when the entry is out of range or
// the text is the one the row shows.
bool CommitWxFrequency(DocumentRecord &rec, int entry, const QString &typed);
// A list editor of column 2, 3 or 4 committed: its position goes into
// EntryWordA, Bandwidth or ScanAdd. False when entry or column is out of range.
bool CommitWxColumn(DocumentRecord &rec, int entry, int column, int position);

} // namespace vl
