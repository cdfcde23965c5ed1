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

// The image a write of `doc` sends when it starts from `base`.
MemoryImage ImageToWrite(const RadioDocument &doc, const MemoryImage &base, QStringList *warnings = nullptr);

} // namespace vl
