#pragma once
// Differences between two memory images, named after the document fields the
// bytes carry; bytes no packer writes are reported as address ranges.

#include "document/DocumentDiff.h"
#include "link/MemoryImage.h"

#include <QList>
#include <vector>

namespace vl {

// true for every address of the transferred range that a packer writes.
const std::vector<bool> &PackedAddresses();

// Rows that turn image a into image b. Both are unpacked over `start`: some
// fields read back relative to what the document already holds.
QList<DiffRow> DiffImages(const MemoryImage &a, const MemoryImage &b, const RadioDocument &start = RadioDocument());

// What differs in the radio's memory between two sides, each a document or
// an image read from the radio: a document is packed over the other side's
// image (or a blank one) as a write would send it, so only differences a
// radio would hold are listed. `fileOnlyToo` adds the document fields that
// differ without changing a radio byte, marked as such.
struct DiffSide {
    const RadioDocument &doc;
    const MemoryImage *image = nullptr; // the side is a radio image
};
QList<DiffRow> DiffRadioMemory(const DiffSide &a, const DiffSide &b, bool fileOnlyToo);

// The image a write of `doc` sends when it starts from `base`.
MemoryImage ImageToWrite(const RadioDocument &doc, const MemoryImage &base, QStringList *warnings = nullptr);

} // namespace vl
