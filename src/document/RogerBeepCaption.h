#pragma once
// Caption table of the roger-beep texts, by id.

#include <QString>

namespace vl {

// The Chinese text when languageIndex is 2, otherwise the English one; an
// id the table does not hold gives an empty text.
QString RogerBeepCaption(int id, int languageIndex);

} // namespace vl
