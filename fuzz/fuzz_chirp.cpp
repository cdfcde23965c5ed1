// libFuzzer target for the CHIRP channel-list reader: the first byte picks
// the bank and group that rows without a place go to, the rest is the file.
// Every planned row must fit its group, and applying the plan must leave
// every group within its capacity with distinct channel numbers.
#include "document/ChirpCsv.h"
#include "document/ModFreFile.h"
#include "document/ModInitV.h"

#include <QSet>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1) return 0;
    const int bank = data[0] & 1;
    // MEM, VFO, an ordinary group, and the last group of the bank.
    const int choice = (data[0] >> 1) % 4;
    const int group = choice == 0   ? vl::MemGroup(bank)
                      : choice == 1 ? vl::VfoGroup(bank)
                      : choice == 2 ? 1
                                    : vl::GroupsInBank(bank);
    const QByteArray input(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));

    static const vl::RadioDocument fresh = [] {
        vl::RadioDocument d;
        vl::BuildNewDocument(d, QString(), QDate(2024, 1, 1));
        return d;
    }();
    vl::RadioDocument doc = fresh;
    (void)vl::LooksLikeChirpCsv(input);
    const vl::ChirpImportPlan plan = vl::PlanChirpImport(doc, input, bank, group);
    QSet<QString> seen;
    for (const vl::ChannelRow &row : plan.rows) {
        if (row.bank < 0 || row.bank >= vl::kBanks || row.group < 1 || row.group > vl::GroupsInBank(row.bank))
            std::abort();
        const int n = row.ch.ChannelNo;
        if (!vl::ChannelNumberFits(row.bank, row.group, n)) std::abort();
        const QString key = QStringLiteral("%1/%2/%3").arg(row.bank).arg(row.group).arg(n);
        if (seen.contains(key)) std::abort();
        seen.insert(key);
    }
    vl::ApplyChirpImport(doc, plan);
    if (!plan.fatal.isEmpty()
        && (vl::toBytes(doc.rec) != vl::toBytes(fresh.rec)
            || vl::ChannelFileBytes(doc.rec, doc.channels) != vl::ChannelFileBytes(fresh.rec, fresh.channels)))
        std::abort();
    for (int b = 0; b < vl::kBanks; ++b)
        for (int g = 1; g <= vl::GroupsInBank(b); ++g) {
            // Only the groups the import changed: a new document's own groups are not its doing.
            bool same = doc.ChannelCount(b, g) == fresh.ChannelCount(b, g);
            for (int s = 1; same && s <= vl::kSlots; ++s) same = doc.Channel(b, s, g) == fresh.Channel(b, s, g);
            if (same) continue;
            const int count = doc.ChannelCount(b, g);
            if (count < 0 || count > vl::kSlots) std::abort();
            QSet<int> numbers;
            for (int s = 1; s <= count; ++s) {
                const int n = doc.Channel(b, s, g).ChannelNo;
                if (!vl::ChannelNumberFits(b, g, n) || numbers.contains(n)) std::abort();
                numbers.insert(n);
            }
        }
    return 0;
}
