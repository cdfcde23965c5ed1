#pragma once
// Reading and writing one key of an INI file. Section and key names are
// compared without regard to case; writing a key leaves every other line of
// the file byte for byte as it was.

#include <QString>

namespace vl {

// Value with surrounding spaces removed; a null QString when the file, the
// section or the key is missing.
QString IniReadKey(const QString &path, const QString &section, const QString &key);
// Creates the folder, the file and the section when they are missing.
bool IniWriteKey(const QString &path, const QString &section, const QString &key, const QString &value);

} // namespace vl
