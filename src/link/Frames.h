#pragma once
// Frames exchanged with the radio and the recognition of a received answer.
// Everything here is pure: bytes in, bytes or a verdict out.

#include "link/MemoryImage.h"

#include <QByteArray>
#include <QString>
#include <cstdint>

namespace vl {

constexpr int kBlockSize = 16;                 // data bytes per frame
constexpr int kDataFrameSize = kBlockSize + 6; // "W", A_H, A_L, N, data, checksum, 06
constexpr int kIdentityReplySize = 16;
constexpr char kAck = 0x06;

// Receive thresholds: the length of the answer each request expects.
constexpr int kHandshakeThreshold = 3;
constexpr int kIdentityThreshold = kIdentityReplySize;
constexpr int kAckThreshold = 1;

QByteArray HandshakeFrame();                 // "PROGRAM"
QByteArray IdentityRequest();                // 02
QByteArray ReadRequest(int address);         // 52 A_H A_L 10
QByteArray EndFrame();                       // "END"
// "W" A_H A_L 10, the 16 image bytes at address, checksum, 06. The address
// must leave a whole block inside the image (checked; an empty array otherwise).
QByteArray DataFrame(const MemoryImage &img, int address);

// Sum of bytes 1 .. N+3 modulo 256; frame must hold at least N+4 bytes
// (a shorter frame sums what it has).
std::uint8_t FrameChecksum(const QByteArray &frame);

enum class AnswerKind { None, Ack, HandshakeReply, IdentityReply, DataFrame };

// Tries Ack, HandshakeReply, IdentityReply, DataFrame in that order; a data
// frame must carry expectedAddress and kBlockSize, be exactly 22 bytes long,
// end in 06 and have a matching checksum. Anything else is None (dropped).
AnswerKind ClassifyAnswer(const QByteArray &bytes, int expectedAddress);

struct RadioIdentity {
    QString RadioModel;      // bytes 1..7, trailing spaces removed, cut at the first NUL
    QString DataVersionText; // bytes 9..12, the radio's firmware version
};
// reply must be an IdentityReply (16 bytes).
RadioIdentity StoreIdentity(const QByteArray &reply);

// Copies the 16 data bytes of a recognised data frame to img at address.
// false (and nothing written) when the block would not lie inside the
// transferred part of the image or the frame is not a whole data frame.
bool StoreBlock(const QByteArray &frame, MemoryImage &img, int address);

// Nearest whole percent of address / end, an exact half to the even neighbour.
int ProgressPercent(int address, int endAddress = kTransferEnd);

} // namespace vl
