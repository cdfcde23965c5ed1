#pragma once
// The channel numbers a group holds, slot by slot, as tests compare them.

#include "document/RadioDocument.h"

#include <QList>

namespace vl {

inline QList<int> numbersOf(const RadioDocument &doc, int bank, int group)
{
    QList<int> l;
    for (int k = 1; k <= doc.ChannelCount(bank, group); ++k) l << doc.Channel(bank, k, group).ChannelNo;
    return l;
}

} // namespace vl
