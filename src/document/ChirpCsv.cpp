#include "document/ChirpCsv.h"

#include "document/ModFun.h"
#include "document/ModOptRows.h"
#include "document/ModPubFun.h"
#include "document/ModShowFreFun.h"
#include "document/ModToneTable.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <cmath>

namespace vl {

namespace {

// One memory of the dialect, field by field as the file holds it.
struct ChirpMemory {
    QString Location, Name, Frequency, Duplex, Offset, Tone, rToneFreq, cToneFreq, DtcsCode, DtcsPolarity,
        RxDtcsCode, CrossMode, Mode, TStep, Skip, Power, Comment, URCALL, RPT1CALL, RPT2CALL, DVCODE;
};

struct ChirpColumn {
    const char *name;
    QString ChirpMemory::*field;
    bool required;
};

const ChirpColumn kColumns[] = {
    {"Location", &ChirpMemory::Location, true},     {"Name", &ChirpMemory::Name, false},
    {"Frequency", &ChirpMemory::Frequency, true},   {"Duplex", &ChirpMemory::Duplex, false},
    {"Offset", &ChirpMemory::Offset, false},        {"Tone", &ChirpMemory::Tone, false},
    {"rToneFreq", &ChirpMemory::rToneFreq, false},  {"cToneFreq", &ChirpMemory::cToneFreq, false},
    {"DtcsCode", &ChirpMemory::DtcsCode, false},    {"DtcsPolarity", &ChirpMemory::DtcsPolarity, false},
    {"RxDtcsCode", &ChirpMemory::RxDtcsCode, false}, {"CrossMode", &ChirpMemory::CrossMode, false},
    {"Mode", &ChirpMemory::Mode, false},            {"TStep", &ChirpMemory::TStep, false},
    {"Skip", &ChirpMemory::Skip, false},            {"Power", &ChirpMemory::Power, false},
    {"Comment", &ChirpMemory::Comment, false},      {"URCALL", &ChirpMemory::URCALL, false},
    {"RPT1CALL", &ChirpMemory::RPT1CALL, false},    {"RPT2CALL", &ChirpMemory::RPT2CALL, false},
    {"DVCODE", &ChirpMemory::DVCODE, false},
};

const QStringList kCrossModes = {QStringLiteral("Tone->Tone"), QStringLiteral("Tone->DTCS"), QStringLiteral("DTCS->Tone"),
                                 QStringLiteral("->Tone"),     QStringLiteral("->DTCS"),     QStringLiteral("DTCS->"),
                                 QStringLiteral("DTCS->DTCS"), QStringLiteral("Tone->")};

// What a reader of the dialect does with a row's text, beyond single fields.
struct ReadRules {
    bool copyRTone = false; // only rToneFreq is a column: cToneFreq takes its value
    bool copyCTone = false; // only cToneFreq is a column: rToneFreq takes its value
};

// Rows that need a change on the way in, and the repeater offset the shifted rows share.
struct RowNotes {
    QStringList warnings;
    int txOffset = 0;
};

// A row's problem: the column it is in and why.
struct RowError {
    QString column;
    QString reason;
    bool any() const { return !reason.isEmpty(); }
};

// ---- frequencies in whole Hz

long long storedHz(const Text<8> &stored)
{
    double v = 0;
    return ParseNumber(CsvFrequencyText(stored.str()), v) ? RoundHalfEven(v * 1000000.0) : 0;
}

QString mhzText(long long hz)
{
    return QStringLiteral("%1.%2").arg(hz / 1000000).arg(hz % 1000000, 6, 10, QLatin1Char('0'));
}

// ---- tones

QString qtHzText(int code) { return QStringLiteral("%1.%2").arg(QtToneTenthsHz(code) / 10).arg(QtToneTenthsHz(code) % 10); }
QString dcsText(int code) { return QStringLiteral("%1").arg(DqtCodeOctal(code - kQtToneCount), 3, 10, QLatin1Char('0')); }

RowError qtCode(const QString &column, const QString &text, int &code)
{
    double hz = 0;
    if (ParseNumber(text, hz)) {
        const long long tenths = RoundHalfEven(hz * 10);
        for (int p = 1; p <= kQtToneCount; ++p)
            if (QtToneTenthsHz(p) == tenths) {
                code = p;
                return {};
            }
    }
    return {column, QStringLiteral("CTCSS tone \"%1\" is not in the QT table").arg(text)};
}

RowError dcsCode(const QString &column, const QString &text, QChar polarity, int &code)
{
    if (polarity != QLatin1Char('N'))
        return {QStringLiteral("DtcsPolarity"),
                QStringLiteral("DTCS polarity \"%1\" is not supported by this radio: the DQT table holds normal (N) codes only")
                    .arg(polarity)};
    int n = 0;
    if (ParseInteger(text, n))
        for (int p = 1; p <= kDqtCodeCount; ++p)
            if (DqtCodeOctal(p) == n) {
                code = DqtToneCode(p);
                return {};
            }
    return {column, QStringLiteral("DTCS code \"%1\" is not in the DQT table").arg(text)};
}

// Our tones as the dialect's tone mode and values (unused values keep their defaults).
void tonesToChirp(const ChannelRecord &c, ChirpMemory &m)
{
    const int rx = c.ToneOn ? c.RxTone : 0;
    const int tx = c.ToneOn ? c.TxTone : 0;
    auto isQt = [](int t) { return t >= 1 && t <= kQtToneCount; };
    auto isDqt = [](int t) { return IsToneCode(t) && KindOfToneCode(t) == ToneKind::Dqt; };
    const int r = isQt(rx) || isDqt(rx) ? rx : 0;
    const int t = isQt(tx) || isDqt(tx) ? tx : 0;
    if (r == 0 && t == 0) return;
    if (r == 0 && isQt(t)) {
        m.Tone = QStringLiteral("Tone");
        m.rToneFreq = qtHzText(t);
    } else if (r == t && isQt(t)) {
        m.Tone = QStringLiteral("TSQL");
        m.rToneFreq = m.cToneFreq = qtHzText(t);
    } else if (r == t) {
        m.Tone = QStringLiteral("DTCS");
        m.DtcsCode = m.RxDtcsCode = dcsText(t);
    } else {
        m.Tone = QStringLiteral("Cross");
        const QString txPart = t == 0 ? QString() : isQt(t) ? QStringLiteral("Tone") : QStringLiteral("DTCS");
        const QString rxPart = r == 0 ? QString() : isQt(r) ? QStringLiteral("Tone") : QStringLiteral("DTCS");
        m.CrossMode = txPart + QStringLiteral("->") + rxPart;
        if (isQt(t)) m.rToneFreq = qtHzText(t);
        if (isDqt(t)) m.DtcsCode = dcsText(t);
        if (isQt(r)) m.cToneFreq = qtHzText(r);
        if (isDqt(r)) m.RxDtcsCode = dcsText(r);
    }
}

RowError tonesFromChirp(const ChirpMemory &m, ChannelRecord &c)
{
    const QString pol = m.DtcsPolarity.trimmed().toUpper();
    const QChar txPol = pol.size() >= 1 ? pol[0] : QLatin1Char('N');
    const QChar rxPol = pol.size() >= 2 ? pol[1] : QLatin1Char('N');
    const QString mode = m.Tone.trimmed();
    int tx = 0, rx = 0;
    RowError e;
    if (mode.isEmpty()) {
    } else if (mode.compare(QLatin1String("Tone"), Qt::CaseInsensitive) == 0) {
        e = qtCode(QStringLiteral("rToneFreq"), m.rToneFreq.trimmed(), tx);
    } else if (mode.compare(QLatin1String("TSQL"), Qt::CaseInsensitive) == 0) {
        e = qtCode(QStringLiteral("cToneFreq"), m.cToneFreq.trimmed(), tx);
        rx = tx;
    } else if (mode.compare(QLatin1String("DTCS"), Qt::CaseInsensitive) == 0) {
        e = dcsCode(QStringLiteral("DtcsCode"), m.DtcsCode.trimmed(), txPol, tx);
        if (!e.any()) e = dcsCode(QStringLiteral("DtcsCode"), m.DtcsCode.trimmed(), rxPol, rx);
    } else if (mode.compare(QLatin1String("TSQL-R"), Qt::CaseInsensitive) == 0
               || mode.compare(QLatin1String("DTCS-R"), Qt::CaseInsensitive) == 0) {
        return {QStringLiteral("Tone"),
                QStringLiteral("tone mode \"%1\" (reversed squelch) is not supported by this radio").arg(mode)};
    } else if (mode.compare(QLatin1String("Cross"), Qt::CaseInsensitive) == 0) {
        const QString cross = m.CrossMode.trimmed();
        if (!kCrossModes.contains(cross))
            return {QStringLiteral("CrossMode"), QStringLiteral("\"%1\" is no cross mode").arg(cross)};
        const QString txPart = cross.section(QStringLiteral("->"), 0, 0);
        const QString rxPart = cross.section(QStringLiteral("->"), 1, 1);
        if (txPart == QLatin1String("Tone")) e = qtCode(QStringLiteral("rToneFreq"), m.rToneFreq.trimmed(), tx);
        if (txPart == QLatin1String("DTCS")) e = dcsCode(QStringLiteral("DtcsCode"), m.DtcsCode.trimmed(), txPol, tx);
        if (!e.any() && rxPart == QLatin1String("Tone")) e = qtCode(QStringLiteral("cToneFreq"), m.cToneFreq.trimmed(), rx);
        if (!e.any() && rxPart == QLatin1String("DTCS"))
            e = dcsCode(QStringLiteral("RxDtcsCode"), m.RxDtcsCode.trimmed(), rxPol, rx);
    } else {
        return {QStringLiteral("Tone"), QStringLiteral("\"%1\" is no tone mode").arg(mode)};
    }
    if (e.any()) return e;
    c.RxTone = I16(rx);
    c.TxTone = I16(tx);
    return {};
}

// ---- modes

RowError modeFromChirp(const RadioDocument &doc, const ChirpMemory &m, bool pa, int bank, int group, ChannelRecord &c)
{
    const QString t = m.Mode.trimmed().toUpper();
    int mode;
    if (pa) mode = ModePAIndex;
    else if (t.isEmpty() || t == QLatin1String("FM") || t == QLatin1String("NFM")) mode = ModeFMIndex;
    else if (t == QLatin1String("AM") || t == QLatin1String("NAM")) mode = ModeAMIndex;
    else if (t == QLatin1String("USB")) mode = ModeUSBIndex;
    else if (t == QLatin1String("LSB")) mode = ModeLSBIndex;
    else return {QStringLiteral("Mode"), QStringLiteral("mode \"%1\": channels of this radio have no such mode").arg(m.Mode.trimmed())};
    const QStringList offered = GroupChannelModeList(doc.rec.Setup, bank, group);
    if (!offered.contains(ModeName(mode)))
        return {QStringLiteral("Mode"), QStringLiteral("mode %1 is not one of the enabled modes %2 here")
                                            .arg(ModeName(mode), offered.join(QLatin1Char('/')))};
    c.ChannelMode = I16(mode);
    return {};
}

// ---- one row

// The radio keeps 100 Hz: a finer frequency is rounded to four decimals as
// the channel window rounds what is typed, and the row says so.
RowError roundedHz(const QString &column, const QString &text, long long &hz, int line, RowNotes &notes)
{
    double v = 0;
    if (!ParseNumber(text, v)) return {column, QStringLiteral("\"%1\" is no frequency").arg(text.trimmed())};
    const QString four = FourDecimals(v);
    double r = 0;
    ParseNumber(four, r);
    hz = RoundHalfEven(r * 1000000.0);
    if (RoundHalfEven(v * 1000000.0) != hz)
        notes.warnings << QStringLiteral("line %1, column %2: %3 is rounded to %4 MHz, the radio's 100 Hz step")
                              .arg(line)
                              .arg(column, text.trimmed(), four);
    return {};
}

RowError frequencyOf(const RadioDocument &doc, int bank, const QString &column, long long hz, Text<8> &out)
{
    QString stored;
    const QString text = mhzText(hz);
    const QString why = CheckCsvFrequency(doc, bank, text, stored);
    if (why.isEmpty()) {
        out = stored;
        return {};
    }
    QString other;
    if (CheckCsvFrequency(doc, 1 - bank, text, other).isEmpty())
        return {column, why + QStringLiteral("; the %1 bank holds it").arg(BankName(1 - bank))};
    return {column, why};
}

// The radio transmits on the receive frequency shifted by its one Tx Offset
// when a channel's shift is on, and on the channel's transmit frequency
// otherwise. A "+"/"-" row becomes a shift when its offset is the one the
// other shifted rows use (and the radio can hold it); any other offset is
// kept exactly as the channel's transmit frequency.
RowError rowFromChirp(const RadioDocument &doc, const ChirpMemory &m, bool pa, ChannelRow &row, RowNotes &notes)
{
    ChannelRecord &c = row.ch;
    SetNewChannelDefaults(c);
    long long rxHz = 0, shiftHz = 0;
    if (RowError e = roundedHz(QStringLiteral("Frequency"), m.Frequency, rxHz, row.line, notes); e.any()) return e;
    if (RowError e = frequencyOf(doc, row.bank, QStringLiteral("Frequency"), rxHz, c.RxFreq); e.any()) return e;
    const QString duplex = m.Duplex.trimmed().toLower();
    if (duplex.isEmpty()) {
        c.TxFreq = c.RxFreq;
    } else if (duplex == QLatin1String("+") || duplex == QLatin1String("-") || duplex == QLatin1String("split")) {
        const bool split = duplex == QLatin1String("split");
        long long offHz = 0;
        if (split) {
            if (RowError e = roundedHz(QStringLiteral("Offset"), m.Offset, offHz, row.line, notes); e.any()) return e;
        } else {
            double offset = 0;
            if (!ParseNumber(m.Offset, offset) || offset < 0)
                return {QStringLiteral("Offset"), QStringLiteral("\"%1\" is no frequency").arg(m.Offset.trimmed())};
            offHz = RoundHalfEven(offset * 1000000.0);
        }
        const long long txHz = duplex == QLatin1String("+") ? rxHz + offHz : duplex == QLatin1String("-") ? rxHz - offHz : offHz;
        if (txHz <= 0) return {QStringLiteral("Offset"), QStringLiteral("no transmit frequency follows")};
        if (RowError e = frequencyOf(doc, row.bank, QStringLiteral("Offset"), txHz, c.TxFreq); e.any()) {
            e.reason = QStringLiteral("transmit frequency ") + e.reason;
            return e;
        }
        if (!split && offHz != 0) {
            shiftHz = offHz;
            c.ShiftDirection = I16(duplex == QLatin1String("+") ? 1 : 2);
        }
    } else if (duplex == QLatin1String("off")) {
        return {QStringLiteral("Duplex"), QStringLiteral("\"off\": this radio has no receive-only channels")};
    } else {
        return {QStringLiteral("Duplex"), QStringLiteral("\"%1\" is no duplex (empty, +, -, split or off)").arg(m.Duplex.trimmed())};
    }
    if (RowError e = tonesFromChirp(m, c); e.any()) return e;
    if (RowError e = modeFromChirp(doc, m, pa, row.bank, row.group, c); e.any()) return e;
    c.ScanAdd = I16(m.Skip.trimmed().compare(QLatin1String("S"), Qt::CaseInsensitive) == 0 ? 0 : 1);
    SettleImportedChannel(c);
    if (shiftHz != 0) {
        const long long units = shiftHz / 100;
        const bool holdable = shiftHz % 100 == 0 && units >= kTxOffsetLowest && units <= kTxOffsetHighest;
        if (holdable && (notes.txOffset == 0 || notes.txOffset == units)) {
            notes.txOffset = int(units);
            c.ShiftOn = 1;
        } else {
            c.ShiftDirection = 1;
            notes.warnings << QStringLiteral("line %1, column Offset: the radio shifts every repeater channel by one "
                                             "Tx Offset (%2 MHz); %3 is kept as the transmit frequency %4 MHz")
                                  .arg(row.line)
                                  .arg(holdable ? TxOffsetText(notes.txOffset) : TxOffsetText(kTxOffsetLowest) + QStringLiteral(" to ") + TxOffsetText(kTxOffsetHighest),
                                       mhzText(shiftHz), CsvFrequencyText(c.TxFreq.str()));
        }
    }
    return {};
}

QString at(int line, const QString &column, const QString &reason)
{
    return QStringLiteral("line %1, column %2: %3").arg(line).arg(column, reason);
}

// A reader of the dialect skips a record whose first field starts with "#",
// wherever it stands.
bool isComment(const CsvRecord &r) { return !r.fields.isEmpty() && r.fields[0].startsWith(QLatin1Char('#')); }

} // namespace

const QStringList &ChirpCsvColumns()
{
    static const QStringList names = [] {
        QStringList l;
        for (const ChirpColumn &c : kColumns) l << QLatin1String(c.name);
        return l;
    }();
    return names;
}

bool LooksLikeChirpCsv(const QByteArray &data)
{
    // Comment lines may stand before the header: read on until it is found.
    CsvReader reader(data);
    CsvRecord first;
    bool found = reader.next(first);
    while (found && isComment(first)) found = reader.next(first);
    if (!found) return false;
    QStringList header;
    for (const QString &f : first.fields) header << f.trimmed().toLower();
    return header.contains(QLatin1String("location")) && header.contains(QLatin1String("frequency"));
}

QByteArray ExportChirpCsv(const RadioDocument &doc)
{
    QList<QStringList> out{ChirpCsvColumns()};
    int location = 0;
    for (const ChannelRow &r : DocumentChannelRows(doc)) {
        const ChannelRecord &c = r.ch;
        ChirpMemory m;
        m.Location = QString::number(++location);
        const long long rx = storedHz(c.RxFreq);
        const long long tx = storedHz(c.TxFreq);
        m.Frequency = mhzText(rx);
        m.Offset = mhzText(0);
        if (c.ShiftOn != 0) {
            m.Duplex = c.ShiftDirection == 2 ? QStringLiteral("-") : QStringLiteral("+");
            m.Offset = mhzText(qint64(doc.rec.TxOffset) * 100);
        } else if (tx != 0 && tx != rx) {
            m.Duplex = QStringLiteral("split");
            m.Offset = mhzText(tx);
        }
        m.rToneFreq = m.cToneFreq = QStringLiteral("88.5");
        m.DtcsCode = m.RxDtcsCode = QStringLiteral("023");
        m.DtcsPolarity = QStringLiteral("NN");
        m.CrossMode = QStringLiteral("Tone->Tone");
        tonesToChirp(c, m);
        const bool pa = ChannelMode(c.ChannelMode) == ModePAIndex;
        m.Mode = pa ? ModeName(ModeFMIndex) : ChannelModeName(c.ChannelMode);
        m.TStep = QStringLiteral("5.00");
        m.Skip = c.ScanAdd == 0 ? QStringLiteral("S") : QString();
        m.Power = QLatin1String(kChirpPower);
        m.Comment = QStringLiteral("%1 %2 %3").arg(BankName(r.bank), GroupLabel(r.bank, r.group)).arg(c.ChannelNo);
        if (pa) m.Comment += QStringLiteral(" PA"); // the dialect has no PA mode
        QStringList row;
        for (const ChirpColumn &col : kColumns) row << m.*col.field;
        out << row;
    }
    return WriteCsv(out);
}

ChirpImportPlan PlanChirpImport(const RadioDocument &doc, const QByteArray &data, int bank, int group)
{
    ChirpImportPlan plan;
    // Rows are read as they come; a broken quote anywhere is the one error reported.
    CsvReader reader(data);
    auto brokenQuote = [&] {
        plan = ChirpImportPlan{};
        plan.fatal << reader.error();
        return plan;
    };
    auto finished = [&] { return reader.skipToEnd() ? plan : brokenQuote(); };
    CsvRecord first;
    bool haveHeader = reader.next(first);
    while (haveHeader && isComment(first)) haveHeader = reader.next(first);
    if (!reader.error().isEmpty()) return brokenQuote();
    if (!ChannelTable::inRange(bank, 1, group) || group > GroupsInBank(bank)) {
        plan.fatal << QStringLiteral("the target group does not exist");
        return finished();
    }
    // Header: file position of each known column; unknown columns are ignored.
    QList<int> position;
    const CsvRecord *header = haveHeader ? &first : nullptr;
    for (const ChirpColumn &col : kColumns) {
        int p = -1;
        if (header)
            for (int i = 0; i < header->fields.size(); ++i)
                if (header->fields[i].trimmed().compare(QLatin1String(col.name), Qt::CaseInsensitive) == 0) p = i;
        position << p;
    }
    const int headerLine = header ? header->line : 1;
    if (position[0] < 0 && position[2] < 0) {
        plan.fatal << at(headerLine, QStringLiteral("1"),
                         QStringLiteral("no header row; the first row names the columns (Location, Frequency, ...)"));
        return finished();
    }
    for (int c = 0; c < int(std::size(kColumns)); ++c)
        if (kColumns[c].required && position[c] < 0)
            plan.fatal << at(headerLine, QLatin1String(kColumns[c].name), QStringLiteral("required column missing"));
    if (!plan.fatal.isEmpty()) return finished();
    const int rTone = 6, cTone = 7;
    Q_ASSERT(QLatin1String(kColumns[rTone].name) == QLatin1String("rToneFreq"));
    const ReadRules rules{position[rTone] >= 0 && position[cTone] < 0, position[cTone] >= 0 && position[rTone] < 0};

    static const QRegularExpression ours(QStringLiteral("^\\s*(HF|HAM)\\s+(\\S+)\\s+(\\d+)(\\s+PA)?\\s*$"),
                                         QRegularExpression::CaseInsensitiveOption);
    struct Pending {
        ChannelRow row;
        int location = 0;
        bool placed = false; // by our Comment form
    };
    // The rows it cannot hold: the first ones by line are kept, the rest counted.
    struct Refused {
        int line;
        QString text;
    };
    QList<Refused> refused;
    auto refuse = [&](int line, const QString &column, const QString &reason) {
        if (refused.size() == kCsvErrorsListed) {
            ++plan.moreInvalid;
            if (line >= refused.last().line) return;
            refused.removeLast();
        }
        const auto before = std::upper_bound(refused.begin(), refused.end(), line,
                                             [](int l, const Refused &r) { return l < r.line; });
        refused.insert(before, Refused{line, at(line, column, reason)});
    };
    QHash<QString, int> taken; // "bank/group/number" -> line
    auto key = [](int b, int g, int n) { return QStringLiteral("%1/%2/%3").arg(b).arg(g).arg(n); };
    const int capacity = GroupCapacity(bank, group);
    auto groupFull = [&] {
        return QStringLiteral("group %1 holds %2 channels and is full").arg(GroupLabel(bank, group)).arg(capacity);
    };
    // Kept are the rows that may get a place: each place once, and no more
    // rows for the group than it has numbers (a later one never gets one).
    QList<Pending> pending;
    int unplaced = 0;
    bool overflow = false;
    RowNotes notes;
    CsvRecord rec;
    while (reader.next(rec)) {
        if (isComment(rec)) continue;
        if (std::all_of(rec.fields.begin(), rec.fields.end(), [](const QString &f) { return f.trimmed().isEmpty(); }))
            continue;
        if (rec.fields.size() < header->fields.size()) {
            refuse(rec.line, QString::number(rec.fields.size() + 1),
                   QStringLiteral("the row has %1 columns, the header names %2").arg(rec.fields.size()).arg(header->fields.size()));
            continue;
        }
        ChirpMemory m;
        for (int c = 0; c < int(std::size(kColumns)); ++c)
            if (position[c] >= 0 && position[c] < rec.fields.size()) m.*kColumns[c].field = rec.fields[position[c]];
        if (rules.copyRTone) m.cToneFreq = m.rToneFreq;
        if (rules.copyCTone) m.rToneFreq = m.cToneFreq;
        if (m.Frequency.trimmed().isEmpty()) {
            if (notes.warnings.size() < kCsvErrorsListed)
                notes.warnings << at(rec.line, QStringLiteral("Frequency"), QStringLiteral("empty: the row is skipped"));
            continue;
        }
        Pending p;
        p.row.line = rec.line;
        p.row.bank = bank;
        p.row.group = group;
        bool pa = false;
        if (!ParseInteger(m.Location.trimmed(), p.location)) {
            refuse(rec.line, QStringLiteral("Location"), QStringLiteral("\"%1\" is no number").arg(m.Location.trimmed()));
            continue;
        }
        // A comment that only looks like our place ("HF Net 3") leaves the row to its Location.
        if (const QRegularExpressionMatch hit = ours.match(m.Comment); hit.hasMatch()) {
            const int b = BankOfName(hit.captured(1));
            const int g = GroupNumber(b, hit.captured(2).toUpper());
            int n = 0;
            ParseInteger(hit.captured(3), n);
            if (g >= 1 && ChannelNumberFits(b, g, n)) {
                p.row.bank = b;
                p.row.group = g;
                p.row.ch.ChannelNo = I16(n);
                p.placed = true;
                pa = !hit.captured(4).isEmpty();
            }
        }
        if (const RowError e = rowFromChirp(doc, m, pa, p.row, notes); e.any()) {
            refuse(rec.line, e.column, e.reason);
            continue;
        }
        if (p.placed) {
            // Our Comment places go first, in file order.
            const QString k = key(p.row.bank, p.row.group, p.row.ch.ChannelNo);
            if (taken.contains(k)) {
                refuse(p.row.line, QStringLiteral("Comment"),
                       QStringLiteral("channel %1 of %2 %3 is already on line %4")
                           .arg(p.row.ch.ChannelNo)
                           .arg(BankName(p.row.bank), GroupLabel(p.row.bank, p.row.group))
                           .arg(taken.value(k)));
                continue;
            }
            taken.insert(k, p.row.line);
        } else if (++unplaced > capacity) {
            overflow = true;
            refuse(p.row.line, QStringLiteral("Location"), groupFull());
            continue;
        }
        pending << p;
    }
    if (!reader.error().isEmpty()) return brokenQuote();

    // Numbers: then Location where every one fits, else file order.
    QList<Pending> placed;
    for (const Pending &p : pending)
        if (p.placed) placed << p;
    bool byLocation = !overflow;
    QSet<int> locations;
    for (const Pending &p : pending) {
        if (p.placed) continue;
        if (p.location < 1 || p.location > capacity || locations.contains(p.location)
            || taken.contains(key(bank, group, p.location)))
            byLocation = false;
        locations.insert(p.location);
    }
    int next = 1;
    for (Pending p : pending) {
        if (p.placed) continue;
        int n = p.location;
        if (!byLocation) {
            while (next <= capacity && taken.contains(key(bank, group, next))) ++next;
            n = next;
        }
        if (n > capacity) {
            refuse(p.row.line, QStringLiteral("Location"), groupFull());
            continue;
        }
        p.row.ch.ChannelNo = I16(n);
        taken.insert(key(bank, group, n), p.row.line);
        placed << p;
    }
    // Invalid rows in file order, the rows in file order.
    for (const Refused &r : refused) plan.invalid << r.text;
    std::stable_sort(placed.begin(), placed.end(), [](const Pending &a, const Pending &b) { return a.row.line < b.row.line; });
    for (const Pending &p : placed) plan.rows << p.row;
    plan.warnings = notes.warnings;
    plan.txOffset = notes.txOffset;
    if (plan.txOffset != 0 && plan.txOffset != doc.rec.TxOffset)
        plan.warnings << QStringLiteral("the radio-wide Tx Offset becomes %1 MHz (was %2 MHz); every channel with its "
                                        "shift on transmits with it")
                             .arg(TxOffsetText(plan.txOffset), TxOffsetText(doc.rec.TxOffset));
    return plan;
}

void ApplyChirpImport(RadioDocument &doc, const ChirpImportPlan &plan)
{
    if (!plan.fatal.isEmpty()) return;
    ReplaceGroups(doc, plan.rows);
    if (plan.txOffset != 0) doc.rec.TxOffset = I32(plan.txOffset);
}

} // namespace vl
