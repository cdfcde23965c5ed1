#pragma once
// A write that knows the radio: what the radio holds now, compared item by
// item with the base the document was edited from and with what the document
// would write, and the image to send once each item's choice is made.
// The items carry their section and rows; how they are worded is the caller's.

#include "document/DocumentDiff.h"
#include "link/MemoryImage.h"
#include "link/ModCommFun.h"

#include <QList>
#include <QPair>
#include <QString>

namespace vl {

// "channels:HF", "channels:HAM", "options", "weather", "rogerbeep".
QString SectionKey(ImageSection s);
QList<ImageSection> AllSections();
// Every word ParseSections takes, for a message: "channels, channels:HF, …".
QString SectionKeysText();
// A comma-separated list of keys; "channels" stands for both banks. false
// with the word that names no section.
bool ParseSections(const QString &list, QList<ImageSection> &out, QString *wrong = nullptr);
// The address ranges (first, last) of every byte the section owns a bit of.
QList<QPair<int, int>> SectionRanges(ImageSection s);

struct CheckItem {
    ImageSection section = ImageSection::Options;
    int unit = -1;            // index into ImageMapUnits()
    bool radioChanged = false; // the radio differs from the base here
    bool mineChanged = false;  // the document differs from the base here
    QList<DiffRow> radioRows;  // base -> radio now
    QList<DiffRow> mineRows;   // base -> what the document writes
    // Read only where the radio changed: true keeps the radio's value.
    bool keepRadio = true;
};

// Items where what the document would write (`mine`, packed over `radio`)
// differs from the radio now, within `sections`. `base` is the image the
// document was edited from; when none is known pass the radio's, and every
// item is then a change of the document. Rows unpack over `start`.
QList<CheckItem> CompareThreeWay(const MemoryImage &base, const MemoryImage &radio, const MemoryImage &mine,
                                 const RadioDocument &start, const QList<ImageSection> &sections);

// The radio's image with the document's bits in every item that is to be written.
MemoryImage ImageToSend(const MemoryImage &radio, const MemoryImage &mine, const QList<CheckItem> &items);

// Puts every value a checked write keeps from the radio (items the radio
// changed and whose choice keeps it) into the document, field by field, so
// that the document writes what the radio holds there and keeps its own
// values elsewhere: a channel the radio added is appended to its group, one
// it removed is removed. `radio` and `mine` are the images the items were
// compared with. Returns the rows of what changed in the document.
QList<DiffRow> KeepRadioValues(RadioDocument &doc, const MemoryImage &radio, const MemoryImage &mine,
                               const QList<CheckItem> &items);
// Whether any item keeps the radio's value.
bool KeepsRadioValues(const QList<CheckItem> &items);
// The name of the undo step that takes those values into the document.
QString KeptValuesStepName(int count);

// Said when what would be written is what the radio holds: nothing is sent.
// A write of some sections names them.
QString NoChangesText(const QList<ImageSection> &sections = AllSections());

// true when the two images agree over the transferred range.
bool SameTransfer(const MemoryImage &a, const MemoryImage &b);

} // namespace vl
