#include "document/ChannelCsv.h"

#include "document/ModFun.h"
#include "document/ModPubFun.h"
#include "document/ModRBPattern.h"
#include "document/ModShowFreFun.h"
#include "document/ModToneTable.h"

#include <QHash>
#include <QLocale>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

namespace vl {

// ======================================================================
// RFC 4180

CsvReader::CsvReader(const QByteArray &data, QChar separator) : text_(QString::fromUtf8(data)), separator_(separator)
{
    if (text_.startsWith(QChar(0xFEFF))) pos_ = 1;
}

bool CsvReader::next(CsvRecord &record)
{
    if (done_) return false;
    CsvRecord rec;
    rec.line = line_;
    QString field;
    // No field of a channel needs more: a longer one is kept cut, ending in
    // "…", so that neither the reader's memory nor a message quoting it grows
    // with the file.
    bool cut = false;
    auto add = [&](QChar c) {
        if (field.size() < kCsvFieldKept) field += c;
        else cut = true;
    };
    bool quoted = false;    // inside a quoted field
    bool wasQuoted = false; // the current field was quoted (and is closed)
    bool any = false;       // the record has a character
    auto endField = [&] {
        if (cut) field += QChar(0x2026);
        rec.fields << field;
        field.clear();
        cut = false;
        wasQuoted = false;
    };
    const QString &text = text_;
    const qsizetype n = text.size();
    while (pos_ < n) {
        const qsizetype i = pos_++;
        const QChar c = text.at(i);
        if (quoted) {
            if (c == QLatin1Char('"')) {
                if (i + 1 < n && text.at(i + 1) == QLatin1Char('"')) {
                    add(c);
                    ++pos_;
                } else {
                    quoted = false;
                    wasQuoted = true;
                }
            } else {
                if (c == QLatin1Char('\n') || (c == QLatin1Char('\r') && !(i + 1 < n && text.at(i + 1) == QLatin1Char('\n'))))
                    ++line_;
                add(c);
            }
            continue;
        }
        if (rec.fields.isEmpty() && !any) rec.line = line_;
        if (c == separator_) {
            any = true;
            endField();
        } else if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            if (c == QLatin1Char('\r') && i + 1 < n && text.at(i + 1) == QLatin1Char('\n')) ++pos_;
            ++line_;
            endField();
            // A blank line is no record.
            if (any) {
                record = std::move(rec);
                return true;
            }
            rec = CsvRecord{};
        } else if (c == QLatin1Char('"') && field.isEmpty() && !cut && !wasQuoted) {
            any = true;
            quoted = true;
        } else if (wasQuoted) {
            done_ = true;
            error_ = QStringLiteral("line %1, column %2: text after a closing quote").arg(line_).arg(rec.fields.size() + 1);
            return false;
        } else {
            any = true;
            add(c);
        }
    }
    done_ = true;
    if (quoted) {
        error_ = QStringLiteral("line %1, column %2: quote not closed").arg(rec.line).arg(rec.fields.size() + 1);
        return false;
    }
    if (!any) return false;
    endField();
    record = std::move(rec);
    return true;
}

bool CsvReader::skipToEnd()
{
    CsvRecord rec;
    while (next(rec)) {
    }
    return error_.isEmpty();
}

bool ParseCsv(const QByteArray &data, QList<CsvRecord> &records, QString &error)
{
    records.clear();
    CsvReader reader(data);
    CsvRecord rec;
    while (reader.next(rec)) records << rec;
    error = reader.error();
    return error.isEmpty();
}

void AddCsvError(QStringList &kept, int &more, const QString &error)
{
    if (kept.size() < kCsvErrorsListed) kept << error;
    else ++more;
}

QStringList ListedCsvErrors(const QStringList &kept, int more, int shown)
{
    QStringList out = kept.mid(0, shown);
    const qint64 rest = kept.size() - out.size() + qint64(more);
    if (rest > 0) out << QStringLiteral("... and %1 more").arg(QLocale(QLocale::English).toString(rest));
    return out;
}

QByteArray WriteCsv(const QList<QStringList> &rows)
{
    QString out;
    for (const QStringList &row : rows) {
        // Written bare it would be a blank line, which is no record.
        if (row.size() == 1 && row.front().isEmpty()) {
            out += QLatin1String("\"\"\r\n");
            continue;
        }
        for (int i = 0; i < row.size(); ++i) {
            if (i) out += QLatin1Char(',');
            const QString &f = row[i];
            const bool quote = f.contains(QLatin1Char(',')) || f.contains(QLatin1Char('"')) || f.contains(QLatin1Char('\n'))
                || f.contains(QLatin1Char('\r')) || (!f.isEmpty() && (f.front().isSpace() || f.back().isSpace()));
            if (quote) {
                QString q = f;
                q.replace(QLatin1String("\""), QLatin1String("\"\""));
                out += QLatin1Char('"') + q + QLatin1Char('"');
            } else {
                out += f;
            }
        }
        out += QLatin1String("\r\n");
    }
    return out.toUtf8();
}

// ======================================================================
// values

int BankOfName(const QString &name)
{
    const QString t = name.trimmed().toUpper();
    if (t == QLatin1String("HF")) return 0;
    if (t == QLatin1String("HAM")) return 1;
    return -1;
}

QString CsvFrequencyText(const QString &stored)
{
    const QString s = TrimNul(stored).trimmed();
    if (s.isEmpty() || s == QLatin1String("FFFFFFFF")) return QString();
    if (!IsNumericText(s) || s.contains(QLatin1Char('.')) || s.size() < 2) return s; // refused again on import
    QString decimals = s.mid(2);
    while (decimals.size() > 4 && decimals.endsWith(QLatin1Char('0'))) decimals.chop(1);
    return s.left(2) + QLatin1Char('.') + decimals.leftJustified(4, QLatin1Char('0'));
}

QString CheckCsvFrequency(const RadioDocument &doc, int bank, const QString &input, QString &stored)
{
    const QString text = input.trimmed();
    double v = 0;
    if (!ParseNumber(text, v)) return QStringLiteral("\"%1\" is no frequency").arg(text);
    if (v < BankLowMHz(bank) || v > BankHighMHz(bank))
        return QStringLiteral("%1 is outside the %2 range %3").arg(text, BankName(bank), BankRangeText(bank));
    const double hz = v * 1000000.0;
    const long long whole = RoundHalfEven(hz);
    if (std::fabs(hz - double(whole)) > 0.01 || !OnBankRaster(bank, whole))
        return QStringLiteral("%1 is not on the 10 Hz raster of the %2 bank").arg(text, BankName(bank));
    // Six decimals: the eight digits a radio read and the defaults store.
    const QString decimals = QStringLiteral("%1").arg(whole % 1000000, 6, 10, QLatin1Char('0'));
    stored = StoredFromDisplay(doc, QString::number(whole / 1000000) + QLatin1Char('.') + decimals);
    return QString();
}

QString ToneTextOf(int code)
{
    static const QStringList texts = ToneCodeTexts(QStringLiteral("Off"));
    return code >= 0 && code < texts.size() ? texts[code] : texts[0];
}

int ToneCodeOfText(const QString &text)
{
    static const QStringList texts = ToneCodeTexts(QStringLiteral("Off"));
    const QString t = text.trimmed();
    if (t.isEmpty()) return 0;
    for (int i = 0; i < texts.size(); ++i)
        if (texts[i].compare(t, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

static int toneKind(int code) { return int(KindOfToneCode(code)); }

void SettleImportedChannel(ChannelRecord &c)
{
    c.ChannelUsed = 1;
    c.ToneOn = I16(c.RxTone != 0 || c.TxTone != 0 ? 1 : 0);
    c.RxToneKind = I16(toneKind(c.RxTone));
    c.TxToneKind = I16(toneKind(c.TxTone));
    c.RxFreqCopy = c.RxFreq;
}

bool ChannelNumberFits(int bank, int group, int n)
{
    if (n >= 1 && n <= GroupCapacity(bank, group)) return true;
    return KindOfGroup(bank, group) == GroupKind::Vfo && n >= kVfoListedLow && n <= kVfoListedHigh;
}

void ReplaceGroups(RadioDocument &doc, const QList<ChannelRow> &rows)
{
    std::map<std::pair<int, int>, QList<const ChannelRow *>> groups;
    for (const ChannelRow &r : rows)
        if (ChannelTable::inRange(r.bank, 1, r.group)) groups[{r.bank, r.group}] << &r;
    for (const auto &[key, list] : groups) {
        // Plain variables: clang before 16 cannot capture a structured binding in a lambda.
        const int bank = key.first;
        const int group = key.second;
        auto numbers = [&] {
            QSet<int> set;
            const int count = std::clamp<int>(doc.rec.ChannelCount(bank, group), 0, kSlots);
            for (int k = 1; k <= count; ++k) set.insert(doc.channels.at(bank, k, group).ChannelNo);
            return set;
        };
        const QSet<int> before = numbers();
        const int n = std::min<int>(int(list.size()), kSlots);
        for (int k = 1; k <= n; ++k) doc.channels.at(bank, k, group) = list[k - 1]->ch;
        doc.rec.ChannelCount(bank, group) = I16(n);
        // References a radio holds stay as they are while the group keeps its channels.
        if (numbers() != before) FixGroupReferences(doc, bank, group);
    }
}

QList<ChannelRow> DocumentChannelRows(const RadioDocument &doc)
{
    QList<ChannelRow> rows;
    for (int bank = 0; bank < kBanks; ++bank)
        for (int group = 1; group <= GroupsInBank(bank); ++group) {
            const int count = std::clamp<int>(doc.rec.ChannelCount(bank, group), 0, kSlots);
            for (int s = 1; s <= count; ++s) {
                const ChannelRecord &c = doc.channels.at(bank, s, group);
                // A number the group has no place for is neither shown nor sent to the radio.
                if (ChannelNumberFits(bank, group, c.ChannelNo)) rows << ChannelRow{0, bank, group, c};
            }
        }
    return rows;
}

// ======================================================================
// our columns

namespace {

struct Column {
    QString name;
    bool required;
    bool needsPlace; // read only once bank and group are known
    std::function<QString(const RadioDocument &, const ChannelRow &)> toText;
    // Returns the reason a value is refused, or an empty text; `warning` says
    // how a value was moved to one the window offers.
    std::function<QString(const RadioDocument &, ChannelRow &, const QString &, QString &warning)> fromText;
    // Copies the fields the column writes.
    std::function<void(ChannelRecord &to, const ChannelRecord &from)> keep;
};

template <class... F>
std::function<void(ChannelRecord &, const ChannelRecord &)> keepFields(F ChannelRecord::*...fields)
{
    return [=](ChannelRecord &to, const ChannelRecord &from) { ((to.*fields = from.*fields), ...); };
}

// The channel the document already holds at the row's place, when there is one.
const ChannelRecord *heldAt(const RadioDocument &doc, const ChannelRow &row)
{
    if (!ChannelNumberFits(row.bank, row.group, row.ch.ChannelNo)) return nullptr;
    const int slot = doc.FindChannel(row.bank, row.group, row.ch.ChannelNo);
    return slot > 0 ? &doc.channels.at(row.bank, slot, row.group) : nullptr;
}

QString onOffText(int v) { return v != 0 ? QStringLiteral("On") : QStringLiteral("Off"); }

QString readOnOff(const QString &t, I16 &field)
{
    const QString v = t.trimmed();
    if (v.compare(QLatin1String("On"), Qt::CaseInsensitive) == 0) field = 1;
    else if (v.compare(QLatin1String("Off"), Qt::CaseInsensitive) == 0) field = 0;
    else return QStringLiteral("\"%1\" is neither On nor Off").arg(v);
    return QString();
}

Column onOff(const char *name, I16 ChannelRecord::*field)
{
    return {QLatin1String(name), false, false,
            [field](const RadioDocument &, const ChannelRow &r) { return onOffText(r.ch.*field); },
            [field](const RadioDocument &, ChannelRow &r, const QString &t, QString &) { return readOnOff(t, r.ch.*field); },
            keepFields(field)};
}

Column tone(const char *name, I16 ChannelRecord::*field)
{
    return {QLatin1String(name), false, false,
            // The code the radio holds, also while the tone switch (ToneOn) is off.
            [field](const RadioDocument &, const ChannelRow &r) { return ToneTextOf(r.ch.*field); },
            [field](const RadioDocument &, ChannelRow &r, const QString &t, QString &) {
                const int code = ToneCodeOfText(t);
                if (code < 0) return QStringLiteral("\"%1\" is no tone of the QT or DQT table").arg(t.trimmed());
                r.ch.*field = I16(code);
                return QString();
            },
            keepFields(field)};
}

Column frequency(const char *name, Text<8> ChannelRecord::*field, bool required)
{
    return {QLatin1String(name), required, true,
            // As the grid shows it: no text for no frequency, also for zero.
            [field](const RadioDocument &, const ChannelRow &r) {
                const QString text = CsvFrequencyText((r.ch.*field).str());
                double v = 0;
                return ParseNumber(text, v) && v == 0 ? QString() : text;
            },
            [field, required](const RadioDocument &doc, ChannelRow &r, const QString &t, QString &warning) {
                if (t.trimmed().isEmpty()) {
                    r.ch.*field = "";
                    return required ? QStringLiteral("a channel needs a receive frequency") : QString();
                }
                // The radio keeps 100 Hz: a finer frequency is rounded as the
                // channel window rounds what is typed, and the row says so.
                QString text = t.trimmed();
                double v = 0;
                if (ParseNumber(text, v) && std::isfinite(v) && std::fabs(v) < 1e6) {
                    const QString four = FourDecimals(v);
                    double r4 = 0;
                    if (ParseNumber(four, r4) && RoundHalfEven(r4 * 1000000.0) != RoundHalfEven(v * 1000000.0)) {
                        warning = QStringLiteral("%1 is rounded to %2 MHz, the radio's 100 Hz step").arg(text, four);
                        text = four;
                    }
                }
                QString stored;
                const QString why = CheckCsvFrequency(doc, r.bank, text, stored);
                if (why.isEmpty()) r.ch.*field = stored;
                return why;
            },
            keepFields(field)};
}

const QList<Column> &columns()
{
    static const QList<Column> table = {
        {QStringLiteral("Bank"), true, false,
         [](const RadioDocument &, const ChannelRow &r) { return BankName(r.bank); },
         [](const RadioDocument &, ChannelRow &r, const QString &t, QString &) {
             r.bank = BankOfName(t);
             return r.bank < 0 ? QStringLiteral("\"%1\" is no bank (HF or HAM)").arg(t.trimmed()) : QString();
         },
         {}},
        {QStringLiteral("Group"), true, true,
         [](const RadioDocument &, const ChannelRow &r) { return GroupLabel(r.bank, r.group); },
         [](const RadioDocument &, ChannelRow &r, const QString &t, QString &) {
             r.group = GroupNumber(r.bank, t.trimmed().toUpper());
             return r.group < 1 ? QStringLiteral("the %1 bank has no group \"%2\"").arg(BankName(r.bank), t.trimmed())
                                : QString();
         },
         {}},
        {QStringLiteral("Channel"), true, true,
         [](const RadioDocument &, const ChannelRow &r) { return QString::number(r.ch.ChannelNo); },
         [](const RadioDocument &, ChannelRow &r, const QString &t, QString &) {
             int n = 0;
             const int cap = GroupCapacity(r.bank, r.group);
             double v = 0;
             if (!ParseNumber(t, v) || v != std::floor(v) || !ParseInteger(t, n) || !ChannelNumberFits(r.bank, r.group, n))
                 return QStringLiteral("channel \"%1\" is outside 1..%2 of group %3")
                     .arg(t.trimmed())
                     .arg(cap)
                     .arg(GroupLabel(r.bank, r.group));
             r.ch.ChannelNo = I16(n);
             return QString();
         },
         {}},
        frequency("RxMHz", &ChannelRecord::RxFreq, true),
        frequency("TxMHz", &ChannelRecord::TxFreq, false),
        {QStringLiteral("Mode"), false, true,
         // A value no mode list has (a radio read holds the whole byte) as its number.
         [](const RadioDocument &, const ChannelRow &r) {
             return IsChannelMode(r.ch.ChannelMode) ? ChannelModeName(r.ch.ChannelMode) : QString::number(r.ch.ChannelMode);
         },
         [](const RadioDocument &doc, ChannelRow &r, const QString &t, QString &warning) {
             const QString m = t.trimmed().toUpper();
             const QStringList offered = GroupChannelModeList(doc.rec.Setup, r.bank, r.group);
             if (!ModeNames().mid(0, ModePAIndex + 1).contains(m))
                 return QStringLiteral("mode \"%1\" is not one of the enabled modes %2 here")
                     .arg(t.trimmed(), offered.join(QLatin1Char('/')));
             int mode = ChannelModeOfText(m);
             if (offered.isEmpty()) {
                 // No mode enabled (the option window never allows that): no list to follow.
                 warning = QStringLiteral("no mode is enabled here; %1 imported as it is").arg(m);
             } else if (!offered.contains(m)) {
                 // Moved as the option window moves a channel whose mode it switches off.
                 int moved = ValidMode(doc.rec.Setup, mode);
                 if (!offered.contains(ModeName(moved))) moved = ChannelModeOfText(offered.first());
                 if (moved != mode)
                     warning = QStringLiteral("mode %1 is not offered here; moved to %2").arg(m, ModeName(moved));
                 mode = moved;
             }
             r.ch.ChannelMode = I16(mode);
             return QString();
         },
         keepFields(&ChannelRecord::ChannelMode)},
        tone("RxTone", &ChannelRecord::RxTone),
        tone("TxTone", &ChannelRecord::TxTone),
        onOff("Scan", &ChannelRecord::ScanAdd),
        onOff("BusyLock", &ChannelRecord::BusyLock),
        onOff("Shift", &ChannelRecord::ShiftOn),
        {QStringLiteral("ShiftDirection"), false, false,
         [](const RadioDocument &, const ChannelRow &r) {
             const int d = r.ch.ShiftDirection;
             return d == 2 ? QStringLiteral("-") : d == 1 ? QStringLiteral("+") : QString::number(d);
         },
         // A radio read may hold any value of the direction's bits.
         [](const RadioDocument &, ChannelRow &r, const QString &t, QString &) {
             const QString v = t.trimmed();
             if (v == QLatin1String("+")) r.ch.ShiftDirection = 1;
             else if (v == QLatin1String("-")) r.ch.ShiftDirection = 2;
             else if (int n = 0; ParseInteger(v, n) && n >= 0 && n <= kShiftDirectionStoredHigh) r.ch.ShiftDirection = I16(n);
             else return QStringLiteral("\"%1\" is neither + nor -").arg(v);
             return QString();
         },
         keepFields(&ChannelRecord::ShiftDirection)},
        onOff("Public", &ChannelRecord::PublicChannel),
        onOff("HiCut", &ChannelRecord::HiCut),
        onOff("NbAnl", &ChannelRecord::NbAnl),
        onOff("Echo", &ChannelRecord::Echo),
        onOff("Plus10k", &ChannelRecord::Plus10k),
        {QStringLiteral("Roger"), false, false,
         [](const RadioDocument &, const ChannelRow &r) {
             return r.ch.RogerOn != 0 ? QString::number(r.ch.RogerPattern) : QStringLiteral("Off");
         },
         [](const RadioDocument &doc, ChannelRow &r, const QString &t, QString &warning) {
             const QString v = t.trimmed();
             if (v.compare(QLatin1String("Off"), Qt::CaseInsensitive) == 0) {
                 r.ch.RogerOn = 0;
                 return QString();
             }
             int n = 0;
             if (!ParseInteger(v, n) || n < 1 || n > kRogerPatterns)
                 return QStringLiteral("\"%1\" is neither Off nor a valid roger-beep pattern").arg(v);
             r.ch.RogerOn = 1;
             r.ch.RogerPattern = I16(n);
             // Moved as the roger-beep window moves a channel whose pattern it switches off.
             if (!IsValidPattern(doc.rec, n)) {
                 if (CountValidPatterns(doc.rec) == 0) {
                     r.ch.RogerOn = 0;
                     warning = QStringLiteral("roger-beep pattern %1 is switched off and no other is valid; moved to Off").arg(n);
                 } else {
                     r.ch.RogerPattern = I16(ValidPatternOr(doc.rec, n));
                     warning = QStringLiteral("roger-beep pattern %1 is switched off; moved to %2").arg(n).arg(r.ch.RogerPattern);
                 }
             }
             return QString();
         },
         keepFields(&ChannelRecord::RogerOn, &ChannelRecord::RogerPattern)},
        // Added columns: what the radio holds beyond the window's view.
        onOff("ToneOn", &ChannelRecord::ToneOn),
        {QStringLiteral("RogerPattern"), false, false,
         [](const RadioDocument &, const ChannelRow &r) { return QString::number(r.ch.RogerPattern); },
         // The pattern kept while the roger beep is off.
         [](const RadioDocument &, ChannelRow &r, const QString &t, QString &) {
             int n = 0;
             if (!ParseInteger(t.trimmed(), n) || n < 0 || n > kRogerPatternStoredHigh)
                 return QStringLiteral("\"%1\" is no roger-beep pattern number (0..%2)").arg(t.trimmed()).arg(kRogerPatternStoredHigh);
             if (r.ch.RogerOn == 0) r.ch.RogerPattern = I16(n);
             return QString();
         },
         keepFields(&ChannelRecord::RogerPattern)},
    };
    return table;
}

QString at(int line, const QString &column, const QString &reason)
{
    return QStringLiteral("line %1, column %2: %3").arg(line).arg(column, reason);
}

// Reads the fields of one record into `row` through the column table, from
// column `first` on (the columns before it are the caller's); false when a
// field is refused (the reasons went to addError).
bool readFields(const RadioDocument &doc, const QList<int> &position, int first, const CsvRecord &rec, ChannelRow &row,
                const std::function<void(const QString &)> &addError, QStringList &warnings, int &moreWarnings)
{
    const QList<Column> &table = columns();
    row.line = rec.line;
    SetNewChannelDefaults(row.ch);
    bool placed = true;
    bool ok = true;
    for (int c = first; c < table.size(); ++c) {
        if (position[c] < 0) continue;
        if (table[c].needsPlace && !placed) continue;
        if (position[c] >= rec.fields.size()) {
            addError(at(rec.line, table[c].name, QStringLiteral("missing (the row ends before it)")));
            ok = false;
            if (c < 2) placed = false;
            continue;
        }
        QString warning;
        QString why = table[c].fromText(doc, row, rec.fields[position[c]], warning);
        // What the document already holds at this place stays as it is: a file
        // exported from it comes back unchanged, whatever a window would offer.
        if ((!why.isEmpty() || !warning.isEmpty()) && table[c].keep && placed) {
            const ChannelRecord *held = heldAt(doc, row);
            if (held && table[c].toText(doc, ChannelRow{0, row.bank, row.group, *held}) == rec.fields[position[c]].trimmed()) {
                table[c].keep(row.ch, *held);
                why.clear();
                warning.clear();
            }
        }
        if (!warning.isEmpty()) AddCsvError(warnings, moreWarnings, at(rec.line, table[c].name, warning));
        if (!why.isEmpty()) {
            addError(at(rec.line, table[c].name, why));
            ok = false;
            if (c < 2) placed = false; // Bank and Group come first
        }
    }
    return ok;
}

// A ToneOn column keeps the tone switch as written; without one it follows the codes.
void settleRow(ChannelRow &row, bool toneOnGiven)
{
    const I16 toneOn = row.ch.ToneOn;
    SettleImportedChannel(row.ch);
    if (toneOnGiven) row.ch.ToneOn = toneOn;
}

// Tab-separated text (a spreadsheet's copy) when its first line holds a tab, else CSV.
QChar separatorOf(const QByteArray &data)
{
    const qsizetype end = data.indexOf('\n');
    return data.left(end < 0 ? data.size() : end).contains('\t') ? QLatin1Char('\t') : QLatin1Char(',');
}

} // namespace

const QStringList &ChannelCsvColumns()
{
    static const QStringList names = [] {
        QStringList l;
        for (const Column &c : columns()) l << c.name;
        return l;
    }();
    return names;
}

QByteArray ExportChannelCsv(const RadioDocument &doc)
{
    QList<QStringList> out{ChannelCsvColumns()};
    for (const ChannelRow &r : DocumentChannelRows(doc)) {
        QStringList row;
        for (const Column &c : columns()) row << c.toText(doc, r);
        out << row;
    }
    return WriteCsv(out);
}

CsvImportResult ImportChannelCsv(RadioDocument &doc, const QByteArray &data)
{
    CsvImportResult result;
    // Rows are read as they come; a broken quote anywhere is the one error reported, as before any row counts.
    CsvReader reader(data, separatorOf(data));
    auto brokenQuote = [&] {
        result = CsvImportResult{};
        result.errors << reader.error();
        return result;
    };
    auto finished = [&] { return reader.skipToEnd() ? result : brokenQuote(); };
    auto addError = [&](const QString &e) { AddCsvError(result.errors, result.moreErrors, e); };
    CsvRecord header;
    const bool haveHeader = reader.next(header);
    if (!reader.error().isEmpty()) return brokenQuote();
    const QList<Column> &table = columns();
    auto columnOf = [&](const QString &name) {
        for (int i = 0; i < table.size(); ++i)
            if (table[i].name.compare(name.trimmed(), Qt::CaseInsensitive) == 0) return i;
        return -1;
    };

    // Header: file position of every known column.
    QList<int> position(table.size(), -1);
    if (!haveHeader || std::none_of(header.fields.begin(), header.fields.end(),
                                    [&](const QString &f) { return columnOf(f) >= 0; })) {
        addError(at(!haveHeader ? 1 : header.line, QStringLiteral("1"),
                    QStringLiteral("no header row; the first row names the columns (%1)")
                        .arg(ChannelCsvColumns().join(QStringLiteral(", ")))));
        return finished();
    }
    for (int i = 0; i < header.fields.size(); ++i) {
        const QString name = header.fields[i].trimmed();
        const int c = columnOf(name);
        if (c < 0)
            addError(at(header.line, name.isEmpty() ? QString::number(i + 1) : name, QStringLiteral("unknown column")));
        else if (position[c] >= 0)
            addError(at(header.line, name, QStringLiteral("column named twice")));
        else
            position[c] = i;
    }
    for (int c = 0; c < table.size(); ++c)
        if (table[c].required && position[c] < 0)
            addError(at(header.line, table[c].name, QStringLiteral("required column missing")));
    if (!result.errors.isEmpty()) return finished();

    QList<ChannelRow> rows;
    QHash<QString, int> taken; // "bank/group/number" -> line
    int moreWarnings = 0;
    const int toneOnColumn = position[columnOf(QStringLiteral("ToneOn"))];
    CsvRecord rec;
    while (reader.next(rec)) {
        if (std::all_of(rec.fields.begin(), rec.fields.end(), [](const QString &f) { return f.trimmed().isEmpty(); }))
            continue;
        if (rec.fields.size() > header.fields.size()) {
            addError(at(rec.line, QString::number(header.fields.size() + 1),
                        QStringLiteral("more fields than the header names")));
            continue;
        }
        ChannelRow row;
        if (!readFields(doc, position, 0, rec, row, addError, result.warnings, moreWarnings)) continue;
        const QString key = QStringLiteral("%1/%2/%3").arg(row.bank).arg(row.group).arg(row.ch.ChannelNo);
        if (taken.contains(key)) {
            addError(at(rec.line, QStringLiteral("Channel"),
                        QStringLiteral("channel %1 of %2 %3 is already on line %4")
                            .arg(row.ch.ChannelNo)
                            .arg(BankName(row.bank), GroupLabel(row.bank, row.group))
                            .arg(taken.value(key))));
            continue;
        }
        taken.insert(key, rec.line);
        settleRow(row, toneOnColumn >= 0);
        // A row that reads exactly as the channel the document holds there is
        // that channel: what no column shows (the tone kinds the panel keeps,
        // the copy of the frequency) stays as well.
        if (const ChannelRecord *held = heldAt(doc, row)) {
            const ChannelRow was{0, row.bank, row.group, *held};
            if (std::all_of(table.begin(), table.end(), [&](const Column &c) { return c.toText(doc, was) == c.toText(doc, row); }))
                row.ch = *held;
        }
        rows << row;
    }
    if (!reader.error().isEmpty()) return brokenQuote();
    if (!result.errors.isEmpty()) {
        result.warnings.clear();
        return result;
    }
    // No transmit frequency keeps the form the channel at that place has
    // (none, zeros or eight F): they look alike but reach the radio apart.
    for (ChannelRow &r : rows) {
        if (!TrimNul(r.ch.TxFreq.str()).trimmed().isEmpty()) continue;
        const int count = std::clamp<int>(doc.rec.ChannelCount(r.bank, r.group), 0, kSlots);
        for (int k = 1; k <= count; ++k) {
            const ChannelRecord &old = doc.channels.at(r.bank, k, r.group);
            double v = 0;
            const QString shown = CsvFrequencyText(old.TxFreq.str());
            if (old.ChannelNo == r.ch.ChannelNo && (shown.isEmpty() || (ParseNumber(shown, v) && v == 0))) {
                r.ch.TxFreq = old.TxFreq;
                break;
            }
        }
    }

    ReplaceGroups(doc, rows);
    // Every value moved is listed; past the first ones they are counted.
    result.warnings = ListedCsvErrors(result.warnings, moreWarnings);
    QSet<QString> groups;
    for (const ChannelRow &r : rows) groups.insert(QStringLiteral("%1/%2").arg(r.bank).arg(r.group));
    result.channels = int(rows.size());
    result.groups = int(groups.size());
    return result;
}

QByteArray ChannelRowsText(const RadioDocument &doc, const QList<ChannelRow> &rows)
{
    // No field of a channel holds a tab or a line break: the texts go as they are.
    QString out = ChannelCsvColumns().join(QLatin1Char('\t')) + QLatin1String("\r\n");
    for (const ChannelRow &r : rows) {
        QStringList row;
        for (const Column &c : columns()) row << c.toText(doc, r);
        out += row.join(QLatin1Char('\t')) + QLatin1String("\r\n");
    }
    return out.toUtf8();
}

ChannelRowsRead ReadChannelRowsFor(const RadioDocument &doc, const QByteArray &data, int bank, int group)
{
    ChannelRowsRead result;
    const QList<Column> &table = columns();
    auto columnOf = [&](const QString &name) {
        for (int i = 0; i < table.size(); ++i)
            if (table[i].name.compare(name.trimmed(), Qt::CaseInsensitive) == 0) return i;
        return -1;
    };
    int moreErrors = 0;
    int moreWarnings = 0;
    auto addError = [&](const QString &e) { AddCsvError(result.errors, moreErrors, e); };
    QList<CsvRecord> records;
    CsvReader reader(data, separatorOf(data));
    for (CsvRecord rec; reader.next(rec);) records << rec;
    if (!reader.error().isEmpty()) {
        result.errors << reader.error();
        return result;
    }
    if (records.isEmpty()) return result;

    // The place columns (bank, group, channel) are the destination's, whatever the text says.
    constexpr int kFirstValue = 3;
    const int rxColumn = columnOf(QStringLiteral("RxMHz"));
    QList<int> position(table.size(), -1);
    const CsvRecord &first = records.front();
    const bool header = std::any_of(first.fields.begin(), first.fields.end(), [&](const QString &f) { return columnOf(f) >= 0; });
    if (header) {
        for (int i = 0; i < first.fields.size(); ++i)
            if (const int c = columnOf(first.fields[i]); c >= 0 && position[c] < 0) position[c] = i;
        if (position[columnOf(QStringLiteral("RxMHz"))] < 0) {
            result.errors << at(first.line, QStringLiteral("RxMHz"), QStringLiteral("required column missing"));
            return result;
        }
        records.removeFirst();
    } else {
        // Rows without a header are the own columns in order: from the bank on
        // when they start with a bank's name, else from the receive frequency on.
        const int from = !first.fields.isEmpty() && BankOfName(first.fields[0]) >= 0 ? 0 : kFirstValue;
        for (int c = from; c < table.size(); ++c) position[c] = c - from;
    }
    for (const CsvRecord &rec : records) {
        if (std::all_of(rec.fields.begin(), rec.fields.end(), [](const QString &f) { return f.trimmed().isEmpty(); }))
            continue;
        ChannelRow row;
        row.bank = bank;
        row.group = group;
        // A row may end early (a spreadsheet's frequencies only): the columns
        // it has no field for keep a new channel's settings.
        QList<int> fields = position;
        for (int c = 0; c < fields.size(); ++c)
            if (fields[c] >= rec.fields.size() && c != rxColumn) fields[c] = -1;
        if (!readFields(doc, fields, kFirstValue, rec, row, addError, result.warnings, moreWarnings)) continue;
        settleRow(row, position[columnOf(QStringLiteral("ToneOn"))] >= 0);
        result.rows << row;
    }
    result.errors = ListedCsvErrors(result.errors, moreErrors);
    result.warnings = ListedCsvErrors(result.warnings, moreWarnings);
    return result;
}

} // namespace vl
