// libFuzzer target for our own channel CSV: the input is split into records
// and imported into a new document. A successful import must leave every
// group within its capacity with distinct channel numbers, and its export must
// import again to the same channels; a refused one must leave the document
// as it was.
#include "document/ChannelCsv.h"
#include "document/ModFreFile.h"
#include "document/ModInitV.h"

#include <QSet>
#include <cstdlib>

namespace {

bool sameGroup(const vl::RadioDocument &a, const vl::RadioDocument &b, int bank, int group)
{
    if (a.ChannelCount(bank, group) != b.ChannelCount(bank, group)) return false;
    for (int s = 1; s <= vl::kSlots; ++s)
        if (!(a.Channel(bank, s, group) == b.Channel(bank, s, group))) return false;
    return true;
}

// The groups the import changed (a new document's own groups are not its doing).
void checkGroups(const vl::RadioDocument &doc, const vl::RadioDocument &fresh)
{
    for (int bank = 0; bank < vl::kBanks; ++bank)
        for (int group = 1; group <= vl::GroupsInBank(bank); ++group) {
            if (sameGroup(doc, fresh, bank, group)) continue;
            const int count = doc.ChannelCount(bank, group);
            if (count < 0 || count > vl::GroupCapacity(bank, group)) std::abort();
            QSet<int> numbers;
            for (int s = 1; s <= count; ++s) {
                const int n = doc.Channel(bank, s, group).ChannelNo;
                if (n < 1 || n > vl::GroupCapacity(bank, group) || numbers.contains(n)) std::abort();
                numbers.insert(n);
            }
        }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));

    // Whatever splits writes back to records that split the same way.
    QList<vl::CsvRecord> records;
    QString error;
    if (vl::ParseCsv(input, records, error)) {
        QList<QStringList> rows;
        for (const vl::CsvRecord &r : records) rows << r.fields;
        QList<vl::CsvRecord> again;
        if (!vl::ParseCsv(vl::WriteCsv(rows), again, error) || again.size() != records.size()) std::abort();
        for (qsizetype i = 0; i < records.size(); ++i)
            if (again[i].fields != records[i].fields) std::abort();
    }

    static const vl::RadioDocument fresh = [] {
        vl::RadioDocument d;
        vl::BuildNewDocument(d, QString(), QDate(2024, 1, 1));
        return d;
    }();
    vl::RadioDocument doc = fresh;
    const vl::CsvImportResult r = vl::ImportChannelCsv(doc, input);
    if (!r.ok()) {
        if (r.channels != 0 || vl::toBytes(doc.rec) != vl::toBytes(fresh.rec)
            || vl::ChannelFileBytes(doc.rec, doc.channels) != vl::ChannelFileBytes(fresh.rec, fresh.channels))
            std::abort();
        return 0;
    }
    checkGroups(doc, fresh);

    const QByteArray exported = vl::ExportChannelCsv(doc);
    vl::RadioDocument back = fresh;
    if (!vl::ImportChannelCsv(back, exported).ok()) std::abort();
    if (vl::ExportChannelCsv(back) != exported) std::abort();
    return 0;
}
