#pragma once
// The printable channel sheet of a document: what it says, as sections of
// tables of texts, built from the document alone with the texts the windows
// show. Renderers (HTML, PDF, printer) only lay it out.

#include "document/RadioDocument.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

namespace vl {

struct SheetTable {
    QString heading;          // line above the table; empty: none
    QStringList columns;      // header row (repeated on every page); empty: none
    QList<QStringList> rows;  // each as long as columns (or as the widest row without columns)
    std::optional<RogerBeepPattern> drawing; // drawn under the table, as the roger-beep window draws it
};

struct SheetSection {
    QString title;
    QList<SheetTable> tables;
    bool newPage = false; // starts on a page of its own when printed
};

struct ChannelSheet {
    QString title;
    QList<std::pair<QString, QString>> facts; // title block: caption, value
    QString pageHeader;                       // left of every page's header line
    QString pageNumber;                       // "Page %1 of %2" at every page's foot
    QList<SheetSection> sections;
};

// Every bank and group that holds channels, the radio-wide options, the
// weather channels and the roger-beep patterns. languageIndex 1 English,
// 2 Chinese, as the windows use it.
ChannelSheet BuildChannelSheet(const RadioDocument &doc, int languageIndex);

} // namespace vl
