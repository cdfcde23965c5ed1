#include "editors/options/ModShowOptFun.h"

#include "editors/common/EditorKit.h"

#include <algorithm>

namespace vl {

bool ApplyPublicFlagToBank(RadioDocument &doc, int bank, int value)
{
    if (bank != 0 && bank != 1) return false;
    bool changed = false;
    for (int g = 1; g <= GroupsInBank(bank); ++g) {
        // A VFO list may hold more channels than its one position (a new
        // document's holds six); the last is what the radio gets.
        const int last = std::max(GroupCapacity(bank, g), std::clamp<int>(doc.ChannelCount(bank, g), 0, kSlots));
        for (int s = 1; s <= last; ++s) {
            I16 &flag = doc.Channel(bank, s, g).PublicChannel;
            changed = changed || flag != value;
            flag = I16(value);
        }
    }
    return changed;
}

int StartTextKeyFilter(int keyAscii)
{
    if (IsDroppedEverywhere(keyAscii)) return 0;
    if (keyAscii < 32 || keyAscii == 127) return keyAscii;
    if (keyAscii >= 'a' && keyAscii <= 'z') return keyAscii - 'a' + 'A';
    if ((keyAscii >= '0' && keyAscii <= '9') || (keyAscii >= 'A' && keyAscii <= 'Z') || keyAscii == '-') return keyAscii;
    return 0;
}

QString StartTextFiltered(const QString &text)
{
    QString out;
    for (const QChar c : text) {
        const int code = c.unicode();
        if (code < 32 || code == 127) continue;
        if (const int kept = StartTextKeyFilter(code)) out += QChar(kept);
    }
    return out;
}

} // namespace vl
