#include "link/ImageDiff.h"

#include "document/ModTVCH.h"
#include "link/ModCommFun.h"

#include <QSet>

namespace vl {

namespace {

QString hex4(int a) { return QStringLiteral("0x") + QString::number(a, 16).toUpper().rightJustified(4, QLatin1Char('0')); }

void appendRanges(QList<DiffRow> &rows, const MemoryImage &a, const MemoryImage &b, const std::vector<bool> &select)
{
    for (int i = 0; i < kTransferEnd;) {
        if (!select[std::size_t(i)] || a.bytes[std::size_t(i)] == b.bytes[std::size_t(i)]) {
            ++i;
            continue;
        }
        int j = i;
        int differing = 0;
        while (j < kTransferEnd && select[std::size_t(j)] && (j - i < 16 || a.bytes[std::size_t(j)] != b.bytes[std::size_t(j)])) {
            if (a.bytes[std::size_t(j)] != b.bytes[std::size_t(j)]) ++differing;
            ++j;
        }
        // Trim the unchanged tail the look-ahead took in.
        while (j > i && a.bytes[std::size_t(j - 1)] == b.bytes[std::size_t(j - 1)]) --j;
        const QString range = j - i == 1 ? hex4(i) : hex4(i) + QLatin1Char('-') + hex4(j - 1);
        rows.append({DiffRow::Kind::Changed, QStringLiteral("Memory %1").arg(range), {}, {},
                     QStringLiteral("%1 byte(s) differ").arg(differing), {}, false});
        i = j;
    }
}

} // namespace

const std::vector<bool> &PackedAddresses()
{
    static const std::vector<bool> mask = [] {
        // Pack the same document over two opposite fillings: what a packer
        // (or the prefill) writes ends up equal in both.
        RadioDocument doc;
        MemoryImage x, y;
        x.bytes.fill(0x55);
        y.bytes.fill(0xAA);
        RadioDocument d1 = doc, d2 = doc;
        PrefillImage(x);
        PrefillImage(y);
        DocumentToImage(d1, x);
        DocumentToImage(d2, y);
        std::vector<bool> m(static_cast<std::size_t>(kTransferEnd));
        for (int i = 0; i < kTransferEnd; ++i) m[std::size_t(i)] = x.bytes[std::size_t(i)] == y.bytes[std::size_t(i)];
        return m;
    }();
    return mask;
}

QList<DiffRow> DiffImages(const MemoryImage &a, const MemoryImage &b, const RadioDocument &start)
{
    // A weather entry not in use unpacks without its frequency and bandwidth:
    // start both sides without them, or one coming into use would show none.
    RadioDocument base = start;
    for (int i = 1; i <= kWxEntries; ++i) {
        base.rec.BroadcastChannel(i).Frequency = 0;
        base.rec.BroadcastChannel(i).Bandwidth = 0;
    }
    RadioDocument da = base, db = base;
    ImageToDocument(a, da);
    ImageToDocument(b, db);
    QList<DiffRow> rows = DiffDocuments(da, db);
    const std::vector<bool> &packed = PackedAddresses();
    std::vector<bool> select(packed.size());
    // Bytes of a field the document does not show (or unpacks the same) still count.
    for (std::size_t i = 0; i < packed.size(); ++i) select[i] = rows.isEmpty() ? true : !packed[i];
    appendRanges(rows, a, b, select);
    return rows;
}

QList<DiffRow> DiffRadioMemory(const DiffSide &a, const DiffSide &b, bool fileOnlyToo)
{
    MemoryImage base;
    PrefillImage(base);
    if (a.image) base = *a.image;
    else if (b.image) base = *b.image;
    const MemoryImage ia = a.image ? *a.image : ImageToWrite(a.doc, base);
    const MemoryImage ib = b.image ? *b.image : ImageToWrite(b.doc, base);
    QList<DiffRow> rows = DiffImages(ia, ib);
    if (!fileOnlyToo) return rows;
    QSet<QString> listed;
    for (const DiffRow &r : rows) listed.insert(r.where + QLatin1Char('|') + r.field);
    for (DiffRow r : DiffDocuments(a.doc, b.doc)) {
        if (listed.contains(r.where + QLatin1Char('|') + r.field)) continue;
        r.fileOnly = true;
        rows << r;
    }
    return rows;
}

MemoryImage ImageToWrite(const RadioDocument &doc, const MemoryImage &base, QStringList *warnings)
{
    MemoryImage img = base;
    RadioDocument copy = doc;
    PrefillImage(img);
    DocumentToImage(copy, img, warnings);
    return img;
}

} // namespace vl
