#pragma once
// The rows of the option-features window described once, and the document
// side of every edit made there. QtCore only: the window walks the row table
// to build, fill, show and store, and reports show the same captions and
// values without a window.

#include "document/ModMsg.h"
#include "document/RadioDocument.h"
#include "document/RadioLimits.h"

#include <QString>
#include <QStringList>

#include <array>
#include <span>

namespace vl {

// How a row turns what it shows into its field.
enum class OptKind {
    Position,       // 0-based position of the chosen entry
    Number,         // the entry's text as an integer
    PositionPlus30, // CW tone list: position + 30 (units of 10 Hz)
    DwMode,         // index of the entry's name in the full mode order
    PublicMode,     // as DwMode; a name not found stores FM
    PublicFlag,     // bank-wide: also rewrites every channel of the bank
    Roger,          // leading OFF clears the enable flag; a number sets flag and pattern
    Check,          // 0/1
    ModeEnable,     // 0/1, at least one of the six stays ticked
    StartText,      // the five one-character boxes
    SwrMax,         // "Max" text box, tenths
    TxOffset,       // "Tx Offset" text box, units of 100 Hz
};

// Where a row stands; rows of one place are listed top to bottom.
enum class OptPlace { Left, Middle, PublicFrame, ModeFrame, Right, DwFrame };

// A document field of any integer width, read and written as int.
struct OptField {
    int (*get)(const DocumentRecord &) = nullptr;
    void (*set)(DocumentRecord &, int) = nullptr;
};

struct OptRow {
    int id;          // list: index in Combo1 (< 100) or 200 + index in Combo2; check box: 100 + index in Check1; text rows: -1
    OptPlace place;
    Caption caption;
    OptKind kind;
    OptField field;
    QStringList (*entries)(int languageIndex); // fixed lists; null for check boxes, text rows and the lists built from the document
};

std::span<const OptRow> OptRows();
// The row of that id, or nullptr (ids no row has, and the text rows' -1).
const OptRow *FindOptRow(int id);

constexpr int kRxNrcId = 26;
constexpr int kPublicModeId = 18;
constexpr int kRogerId = 205;
constexpr int kHfPublicId = 59;
constexpr int kHamPublicId = 60;
constexpr int kFirstModeEnableId = 105; // FM; then AM, USB, LSB, PA, CW up to 110

// Lists built from the document: "OFF" then each existing pattern number;
// the enabled modes in mode order, PA included.
QStringList RogerList(const DocumentRecord &rec, int languageIndex);
QStringList PublicModeList(const Setup &setup);
// The entries of any list row as shown for this document.
QStringList OptRowItems(const OptRow &row, const DocumentRecord &rec, int languageIndex);

// The entry a list row shows for its stored value (-1: none). `items` are
// the row's entries as filled.
int ShownIndex(const OptRow &row, const QStringList &items, const DocumentRecord &rec);
// Stores a list or check-box row: `position` is the chosen entry (-1: none,
// stores nothing except for the public mode) or the box state 0/1, `text` the
// chosen entry's text. A public flag sets only the bank flag here.
void StoreOptRow(DocumentRecord &rec, const OptRow &row, int position, const QString &text);

// The mode box `changed` (0 FM .. 5 CW) of the six `ticked` states was just
// cleared or ticked; its final state: a channel mode (FM..PA) is ticked
// again when no other channel mode is. CW does not count and may always go.
bool KeepOneModeEnabled(const std::array<bool, 6> &ticked, int changed);

// Every channel of every group of both banks gets its valid mode, and so do
// the emergency modes of every group and the two dual-watch modes.
void RevalidateChannelModes(RadioDocument &doc);

// The five characters the start-text boxes show (spaces where the stored
// text ends early); box i shows character i with its space removed.
QString StartTextShown(const Setup &setup);
// The start text from the five box texts, an empty box counting as a space.
void StoreStartText(Setup &setup, const QStringList &boxes);

QString SwrMaxText(int stored);   // tenths as "#0.0"
QString TxOffsetText(int stored); // units of 100 Hz as "#0.0000" MHz
// Leave rules of the two number boxes: the text the box then shows; the
// field is set from it.
QString LeaveSwrMax(const QString &typed, Setup &setup);
QString LeaveTxOffset(const QString &typed, DocumentRecord &rec);

} // namespace vl
