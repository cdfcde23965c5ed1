#pragma once
// Mode lists and the selection rules that put a stored value into a
// drop-down list. Lists are plain QStringLists of entry texts; the Select*
// operations return the index the window should select (-1: none).

#include "document/ModFun.h"
#include "document/RadioLimits.h"
#include "document/Records.h"

#include <QStringList>

namespace vl {

// "FM", "AM", "USB", "LSB", "PA", "CW" in mode-index order.
const QStringList &ModeNames();
QString ModeName(int modeIndex); // "" outside 0..5

// The modes the Setup offers; PA left out when withoutPA is not 0.
void FillModeList(QStringList &list, const Setup &setup, int withoutPA);
QStringList ModeList(const Setup &setup, int withoutPA);
// The modes a channel can hold: a channel entry has no CW mode (choosing it
// would store FM), so CW is left out whatever its enable says.
QStringList ChannelModeList(const Setup &setup, int withoutPA);
// The modes a channel of that group can hold (the MEM group has no PA).
QStringList GroupChannelModeList(const Setup &setup, int bank, int group);

// A channel's mode is one of FM..PA; any other stored value, CW included, counts as FM.
int ChannelMode(int mode);
QString ChannelModeName(int mode);
int ChannelModeOfText(const QString &text);

// The mode kept for a channel: m when it is an offered mode 0..4, otherwise
// the lowest offered of FM..PA (0 when none). CW is never kept.
int ValidMode(const Setup &setup, int m);
// The mode kept for an emergency or dual-watch mode, whose lists offer the
// enabled modes without PA (ModeList(setup, 1)): m when offered, otherwise
// the first offered; m unchanged when nothing is offered.
int ValidListMode(const Setup &setup, int m);

int SelectText(const QStringList &list, const QString &text);
int SelectIndex(const QStringList &list, int index);
int SelectValue(const QStringList &list, int flag, int value);
int SelectPosition(const QStringList &list, int flag, int position);

} // namespace vl
