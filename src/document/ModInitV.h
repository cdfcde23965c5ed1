#pragma once
// Built-in defaults of a new document and the template pair beside the executable.

#include "document/ModShowFreFun.h"
#include "document/RadioDocument.h"

#include <QDate>

#include <initializer_list>
#include <utility>

namespace vl {

// Steps 1..9 of building a new document: defaults, template when complete, copy to saved image.
void BuildNewDocument(RadioDocument &doc, const QString &templatePath, const QDate &today = QDate::currentDate());
// New and Initial Setting: the document start-up builds, from nothing, so
// nothing of the document before is kept (without a template pair: the
// built-in defaults). The caption callback stays.
void ResetToNewDocument(RadioDocument &doc, const QString &templatePath, const QDate &today = QDate::currentDate());
QString TemplatePath(const QString &executableFolder); // <exe folder>/Init/ZM3131N_New.dat (installed: <share>/Init)
// Appends the default channel of group g (1..10) as channel 1; false when g has none.
// With hooks (the channel window is loaded), its grid row 1 is redrawn afterwards.
bool AppendDefaultChannel(RadioDocument &doc, int bank, int group, const ChannelWindowHooks *hooks = nullptr);
// The six default frequency texts, index 1..6 ("" outside).
QString DefaultFrequencyText(int index);
// A roger-beep pattern from its (ToneFreq, ToneLength) pairs as tones 1, 2, ...,
// the rest silent; valueA and valueB: PatternValueA/B.
RogerBeepPattern MakeRogerBeepPattern(std::initializer_list<std::pair<int, int>> tones, int valueA, int valueB = 0);

} // namespace vl
