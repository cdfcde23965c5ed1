#include "editors/options/ModShowOptFun.h"

#include "editors/common/EditorKit.h"
#include "link/ModCommFun.h"

namespace vl {

void ApplyPublicFlagToBank(RadioDocument &doc, int bank, int value)
{
    if (bank != 0 && bank != 1) return;
    for (int g = 1; g <= GroupsInBank(bank); ++g)
        for (int s = 1; s <= GroupCapacity(bank, g); ++s) doc.Channel(bank, s, g).PublicChannel = I16(value);
}

int StartTextKeyFilter(int keyAscii)
{
    if (IsDroppedEverywhere(keyAscii)) return 0;
    if (keyAscii < 32 || keyAscii == 127) return keyAscii;
    if (keyAscii >= 'a' && keyAscii <= 'z') return keyAscii - 'a' + 'A';
    if ((keyAscii >= '0' && keyAscii <= '9') || (keyAscii >= 'A' && keyAscii <= 'Z') || keyAscii == '-') return keyAscii;
    return 0;
}

} // namespace vl
