#include "link/Frames.h"

#include "document/ModFun.h"

#include <cstring>

namespace vl {

namespace {

std::uint8_t byteAt(const QByteArray &b, int i) { return static_cast<std::uint8_t>(b.at(i)); }

QString latin1(const QByteArray &b, int from, int count)
{
    return QString::fromLatin1(b.constData() + from, count);
}

bool blockInside(int address) { return address >= 0 && address + kBlockSize <= kTransferEnd; }

} // namespace

QByteArray HandshakeFrame() { return QByteArrayLiteral("PROGRAM"); }

QByteArray IdentityRequest() { return QByteArray(1, '\x02'); }

QByteArray ReadRequest(int address)
{
    QByteArray f;
    f.append('R');
    f.append(char((address >> 8) & 0xFF));
    f.append(char(address & 0xFF));
    f.append(char(kBlockSize));
    return f;
}

QByteArray EndFrame() { return QByteArrayLiteral("END"); }

QByteArray DataFrame(const MemoryImage &img, int address)
{
    if (!blockInside(address)) return {};
    QByteArray f;
    f.reserve(kDataFrameSize);
    f.append('W');
    f.append(char((address >> 8) & 0xFF));
    f.append(char(address & 0xFF));
    f.append(char(kBlockSize));
    f.append(reinterpret_cast<const char *>(img.bytes.data() + address), kBlockSize);
    f.append(char(0)); // checksum, filled below
    f.append(kAck);
    f[kBlockSize + 4] = char(FrameChecksum(f));
    return f;
}

std::uint8_t FrameChecksum(const QByteArray &frame)
{
    const int last = std::min<int>(kBlockSize + 3, int(frame.size()) - 1);
    unsigned sum = 0;
    for (int i = 1; i <= last; ++i) sum += byteAt(frame, i);
    return std::uint8_t(sum & 0xFF);
}

AnswerKind ClassifyAnswer(const QByteArray &b, int expectedAddress)
{
    const int n = int(b.size());
    if (n == 1 && b.at(0) == kAck) return AnswerKind::Ack;
    if (n == 3 && b.at(0) == 'Z' && b.at(1) == 'M' && b.at(2) == kAck) return AnswerKind::HandshakeReply;
    if (n == kIdentityReplySize && b.at(0) == 'I') return AnswerKind::IdentityReply;
    if (n >= 4 && b.at(0) == 'W') {
        const int address = byteAt(b, 1) * 256 + byteAt(b, 2);
        if (address == expectedAddress && byteAt(b, 3) == kBlockSize && n == kDataFrameSize
            && b.at(n - 1) == kAck && byteAt(b, kBlockSize + 4) == FrameChecksum(b))
            return AnswerKind::DataFrame;
    }
    return AnswerKind::None;
}

RadioIdentity StoreIdentity(const QByteArray &reply)
{
    RadioIdentity id;
    if (reply.size() < kIdentityReplySize) return id;
    id.RadioModel = TrimNul(latin1(reply, 1, 7));
    id.DataVersionText = latin1(reply, 9, 4);
    return id;
}

bool StoreBlock(const QByteArray &frame, MemoryImage &img, int address)
{
    if (!blockInside(address) || frame.size() < kBlockSize + 4) return false;
    std::memcpy(img.bytes.data() + address, frame.constData() + 4, kBlockSize);
    return true;
}

int ProgressPercent(int address, int endAddress)
{
    if (endAddress <= 0) return 0;
    const long long num = 100LL * address;
    long long q = num / endAddress;
    long long r = num % endAddress;
    if (r < 0) { // floor division for negative addresses
        r += endAddress;
        --q;
    }
    if (2 * r > endAddress || (2 * r == endAddress && (q & 1))) ++q;
    return int(q);
}

} // namespace vl
