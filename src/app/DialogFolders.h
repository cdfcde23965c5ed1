#pragma once
// Where file dialogs start: the folder the user last chose a file in (any
// dialog: open, save, export, import), else the document's own folder, else
// the home folder — never the working folder the program was started in.

#include <QString>

namespace vl {

class RadioDocument;

QString DialogFolder(const RadioDocument &doc);
// Called with every file the user picked in a dialog.
void RememberDialogFolder(const QString &file);

} // namespace vl
