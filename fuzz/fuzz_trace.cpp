// libFuzzer target for the trace parser: every line of the input is parsed;
// a line that parses must format to a line that parses to the same value and
// formats to the same text. Hex texts that parse must print back the same
// bytes, and any bytes printed as hex must parse back.
#include "link/TraceFormat.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));

    for (const QByteArray &text : input.split('\n')) {
        QString error;
        const std::optional<vl::TraceLine> line = vl::ParseTraceLine(text, &error);
        if (!line) continue;
        const QByteArray formatted = vl::FormatTraceLine(*line);
        const std::optional<vl::TraceLine> again = vl::ParseTraceLine(formatted, &error);
        if (!again || !(*again == *line) || vl::FormatTraceLine(*again) != formatted) std::abort();
    }

    QList<vl::TraceLine> lines;
    QList<int> numbers;
    if (vl::ReadTrace(input, lines, nullptr, &numbers) && numbers.size() != lines.size()) std::abort();

    const QString asText = QString::fromUtf8(input);
    if (const std::optional<QByteArray> bytes = vl::ParseTraceHex(asText)) {
        const std::optional<QByteArray> back = vl::ParseTraceHex(vl::TraceHex(*bytes));
        if (!back || *back != *bytes) std::abort();
    }
    const std::optional<QByteArray> raw = vl::ParseTraceHex(vl::TraceHex(input));
    if (!raw || *raw != input) std::abort();
    return 0;
}
