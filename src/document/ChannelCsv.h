#pragma once
// Channel lists as CSV (RFC 4180, UTF-8, header row): one row per channel,
// values as a user reads them in the channel window. The columns are a table
// (name, to-text, from-text) that export and import both walk.
//
// An import checks every row with the channel window's rules and changes the
// document only when no row is wrong; it replaces the channels of the groups
// the file names and leaves every other group alone. A value the document
// already holds at that place (same bank, group and channel) is kept as it
// is, so a file exported from a document comes back into it unchanged.

#include "document/Places.h"
#include "document/RadioDocument.h"

#include <QByteArray>
#include <QList>
#include <QStringList>

namespace vl {

// ---- RFC 4180 text

struct CsvRecord {
    int line = 0; // line of the file where the record starts (1-based)
    QStringList fields;
};

// Reads UTF-8 text (a byte-order mark is dropped) one record at a time, so
// that a long file is never held as records; CRLF, LF and quoted line breaks
// are understood, blank lines skipped.
// Characters of a field the reader keeps; the rest is cut (see CsvReader::next).
constexpr qsizetype kCsvFieldKept = 256;

class CsvReader {
public:
    explicit CsvReader(const QByteArray &data, QChar separator = QLatin1Char(','));
    // The next record; false at the end, or at a broken quote (error() then says where).
    bool next(CsvRecord &record);
    // "line N, column K: reason" once a broken quote was met, else empty.
    QString error() const { return error_; }
    // Reads to the end: false when a broken quote comes.
    bool skipToEnd();

private:
    QString text_;
    qsizetype pos_ = 0;
    int line_ = 1;
    bool done_ = false;
    QString error_;
    QChar separator_;
};

// All records at once (for short texts): false with the reader's error for a broken quote.
bool ParseCsv(const QByteArray &data, QList<CsvRecord> &records, QString &error);
// Quotes a field only where it needs it (separator, quote, line break, edge spaces); CRLF line ends.
QByteArray WriteCsv(const QList<QStringList> &rows);

// ---- the values of a channel row

// A channel with the place it takes; `line` is where it came from (0: not from a file).
struct ChannelRow {
    int line = 0;
    int bank = 1;
    int group = 1;
    ChannelRecord ch;
};

// The bank of "HF" / "HAM" (BankName); -1 for any other text.
int BankOfName(const QString &name);

// A stored frequency as the file shows it: four decimals, more only where
// the stored text has them ("28.1250", "28.12345"); empty for no frequency.
QString CsvFrequencyText(const QString &stored);
// Checks a frequency text against the bank's range and 10 Hz raster, as the
// channel window's store does; on success `stored` is the data-file text.
// Returns the reason it is refused, or an empty text.
QString CheckCsvFrequency(const RadioDocument &doc, int bank, const QString &text, QString &stored);

// The tone text of a tone code ("Off", "C_001(67.0Hz)", "D_001(023N)"); -1 for an unknown text.
QString ToneTextOf(int code);
int ToneCodeOfText(const QString &text);
// ToneOn and the tone kinds follow the codes; the copy of the receive frequency follows it.
void SettleImportedChannel(ChannelRecord &c);

// A channel number a group holds: 1 .. its capacity, and in the VFO group
// also 41..46, the numbers a new document gives the channels it lists there
// (the radio's one VFO entry takes the last of them, whatever its number).
bool ChannelNumberFits(int bank, int group, int n);

// Replaces the channels of every (bank, group) the rows name with those rows,
// in their order; where that changes which channel numbers a group holds, its
// references are pointed at channels that exist.
void ReplaceGroups(RadioDocument &doc, const QList<ChannelRow> &rows);

// The channels of both banks in bank, group, slot order; a channel whose
// number the group cannot hold (the window shows no row for it, the radio
// has no place for it) is left out.
QList<ChannelRow> DocumentChannelRows(const RadioDocument &doc);

// ---- our own columns

const QStringList &ChannelCsvColumns();

QByteArray ExportChannelCsv(const RadioDocument &doc);

// Errors of an import past the first ones are only counted: a file of a
// million wrong rows would otherwise take gigabytes to report.
constexpr int kCsvErrorsListed = 100;
// Keeps error while fewer than kCsvErrorsListed are kept, else counts it in more.
void AddCsvError(QStringList &kept, int &more, const QString &error);
// The first `shown` kept errors, then "... and 1,234 more" for the rest kept and counted.
QStringList ListedCsvErrors(const QStringList &kept, int more, int shown = kCsvErrorsListed);

// The columns of the earlier version come first; ToneOn and RogerPattern were
// added at the end, so that the file carries every channel value the radio
// holds (a tone kept while the tone switch is off, the pattern of a roger
// beep switched off). A file without them still imports as before.
struct CsvImportResult {
    QStringList errors;   // the first "line N, column X: reason", in file order
    int moreErrors = 0;   // errors past those, counted only
    QStringList warnings; // values moved to what the window offers, frequencies rounded to the radio's step
    int channels = 0;     // channels written (0 when any row was wrong)
    int groups = 0;       // groups replaced
    bool ok() const { return errors.isEmpty(); }
    int errorCount() const { return int(errors.size()) + moreErrors; }
};
CsvImportResult ImportChannelCsv(RadioDocument &doc, const QByteArray &data);

// Channel rows as tab-separated text with the own header: a spreadsheet
// takes them as cells, the import above reads them back.
QByteArray ChannelRowsText(const RadioDocument &doc, const QList<ChannelRow> &rows);

// Rows of pasted text (CSV or tab-separated, with the own header or, without
// one, the own columns in order) read for one group of one bank: every value
// is checked for that place as an import checks it. The text's bank, group
// and channel columns are left aside; the rows' channel numbers are 0.
struct ChannelRowsRead {
    QList<ChannelRow> rows;   // the rows taken, in text order
    QStringList errors;       // "line N, column X: reason" of the rows refused, the first ones and "... and N more"
    QStringList warnings;
};
ChannelRowsRead ReadChannelRowsFor(const RadioDocument &doc, const QByteArray &data, int bank, int group);

} // namespace vl
