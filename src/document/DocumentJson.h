#pragma once
// Lossless JSON form of a data file pair, driven by the records' describe()
// lists: every field under its own name, arrays nested with the first index
// outermost, texts as strings of their exact bytes (Latin-1), doubles that
// JSON cannot carry exactly (NaN, infinities, -0) as "0x" + 16 hex digits of
// their bits, and per bank and group the counted channels.

#include "document/Records.h"

#include <QJsonObject>
#include <QString>

namespace vl {

QJsonObject DocumentToJson(const DocumentRecord &rec, const ChannelTable &channels);
// On success rec and the counted slots of `channels` are replaced; on failure
// nothing is touched and `error` says what is wrong.
bool DocumentFromJson(const QJsonObject &json, DocumentRecord &rec, ChannelTable &channels, QString *error);

// Largest JSON document an import reads: a full export is about 2 MiB.
inline constexpr qint64 kMaxJsonBytes = 16 * 1024 * 1024;

} // namespace vl
