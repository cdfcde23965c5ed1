#pragma once
// The radio's memory image (0x6601 bytes; 0x0000..0x65FF travels over the
// link) and the conversion between it and the RadioDocument.

#include "document/RadioDocument.h"

#include <QByteArray>
#include <QStringList>
#include <array>
#include <cstdint>

namespace vl {

constexpr int kImageSize = 0x6601;
constexpr int kTransferEnd = 0x6600; // first address not transferred

struct MemoryImage {
    std::array<std::uint8_t, kImageSize> bytes{};
    QByteArray transferBytes() const
    {
        return QByteArray(reinterpret_cast<const char *>(bytes.data()), kTransferEnd);
    }
};

void PrefillImage(MemoryImage &img);
// Packs the document into the image. Channels that cannot be placed (a
// ChannelNo outside the group's capacity) are skipped and described in `warnings`.
// The document is not const: packing marks HAM groups 10..12 (MEM, VFO, none)
// not valid.
void DocumentToImage(RadioDocument &doc, MemoryImage &img, QStringList *warnings = nullptr);
void ImageToDocument(const MemoryImage &img, RadioDocument &doc);

} // namespace vl
