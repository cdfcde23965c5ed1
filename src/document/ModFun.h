#pragma once
// Small text, path and number helpers shared by the document, the link and
// every editor.

#include "document/Layout.h"

#include <QString>

namespace vl {

// Removes trailing spaces, then cuts before the first code-0 character.
QString TrimNul(const QString &text);
template <int N>
QString TrimNul(const Text<N> &t) { return TrimNul(t.str()); }

// Paths are split at "\" and, on this platform, also at "/".
QString FileNameOf(const QString &path);
QString ParentFolder(const QString &path);
// The base folder of the running executable (see AppFolders.h): its folder's
// parent, or <prefix>/share/vl6200 when installed.
QString BaseFolder();
QString BaseFolder(const QString &executableFolder);

// A number text as the application understands it: "." decimal separator,
// surrounding spaces allowed, finite. Never consults the user's locale.
bool IsNumericText(const QString &text);
bool ParseNumber(const QString &text, double &out);
// Rounds half to even, as integer conversions of number texts do.
long long RoundHalfEven(double v);

// The text as an Integer (-32768..32767, rounded half to even); false when
// it is not numeric or out of that range.
bool ParseInteger(const QString &text, int &out);
// The text as an Integer when it is one, otherwise the default.
int NumberOr(const QString &text, int defaultValue);

// 0 gives flag 0 and leaves `value` untouched; anything else gives flag 1 and the value.
void SplitOptional(int input, int &flag, int &value);

} // namespace vl
