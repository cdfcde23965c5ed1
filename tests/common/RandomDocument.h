#pragma once
// Random documents for the channel-list tests: every group of both banks
// holds valid channels in the form an import writes them (tone switch and
// kinds following the codes, roger pattern 1 while the roger beep is off).

#include "document/ModInitV.h"
#include "document/ModToneTable.h"
#include "document/RadioDocument.h"

#include <QRandomGenerator>
#include <algorithm>
#include <random>

namespace vl::test {

// The data-file text of a frequency in Hz as a radio read stores it: eight digits.
inline QString storedText(long long hz) { return QString::number(hz).rightJustified(8, QLatin1Char('0')); }

// A document whose every group of both banks holds valid channels in the
// form an import writes them (tone switch and kinds following the codes,
// roger pattern 1 while the roger beep is off).
inline RadioDocument randomDocument(quint32 seed)
{
    RadioDocument doc;
    BuildNewDocument(doc, QString());
    QRandomGenerator rng(seed);
    for (int bank = 0; bank < kBanks; ++bank) {
        const long long low = bank == 0 ? 24715000 : 28000000, high = bank == 0 ? 30105000 : 29700000;
        for (int group = 1; group <= GroupsInBank(bank); ++group) {
            const bool mem = group == MemGroup(bank), vfo = group == VfoGroup(bank);
            const int capacity = mem ? 99 : vfo ? 1 : 60;
            QList<int> numbers;
            for (int n = 1; n <= capacity; ++n) numbers << n;
            std::shuffle(numbers.begin(), numbers.end(), std::mt19937(seed + bank * 100 + group));
            const int count = vfo ? 1 : 1 + int(rng.bounded(8));
            doc.rec.ChannelCount(bank, group) = I16(count);
            for (int s = 1; s <= count; ++s) {
                auto frequency = [&] {
                    const long long step = 100; // the radio's step: an import into another document rounds to it
                    return low + step * rng.bounded(int((high - low) / step) + 1);
                };
                ChannelRecord c;
                c.ChannelNo = I16(numbers[s - 1]);
                c.ChannelUsed = 1;
                const long long rx = frequency();
                c.RxFreq = storedText(rx);
                c.RxFreqCopy = c.RxFreq;
                const int txKind = int(rng.bounded(3));
                c.TxFreq = txKind == 0 ? QString() : storedText(txKind == 1 ? rx : frequency());
                c.ChannelMode = I16(rng.bounded(mem ? 4 : 5));
                c.RxTone = I16(rng.bounded(3) == 0 ? 0 : rng.bounded(kToneCodeCount));
                c.TxTone = I16(rng.bounded(3) == 0 ? 0 : rng.bounded(kToneCodeCount));
                c.ToneOn = I16(c.RxTone || c.TxTone);
                c.RxToneKind = I16(c.RxTone == 0 ? 0 : c.RxTone <= 38 ? 1 : 2);
                c.TxToneKind = I16(c.TxTone == 0 ? 0 : c.TxTone <= 38 ? 1 : 2);
                for (I16 *f : {&c.ScanAdd, &c.BusyLock, &c.ShiftOn, &c.PublicChannel, &c.HiCut, &c.NbAnl, &c.Echo, &c.Plus10k})
                    *f = I16(rng.bounded(2));
                c.ShiftDirection = I16(1 + rng.bounded(2));
                c.RogerOn = I16(rng.bounded(2));
                c.RogerPattern = I16(c.RogerOn ? 1 + rng.bounded(5) : 1); // patterns 1..5 are valid by default
                doc.channels.at(bank, s, group) = c;
            }
        }
    }
    return doc;
}

} // namespace vl::test
