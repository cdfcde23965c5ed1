#pragma once
// Reading and writing keys of an INI file. Section and key names are
// compared without regard to case; writing a key leaves every other line of
// the file byte for byte as it was.

#include <QByteArray>
#include <QList>
#include <QString>

namespace vl {

// One file, read and parsed once: every lookup after that is in memory, and
// any number of keys can be set before it is written back once.
class IniFile {
public:
    // Reads the file; a missing file reads as empty.
    explicit IniFile(QString path);

    // Value with surrounding spaces removed; a null QString when the file, the
    // section or the key is missing. The first key of that name in a section of
    // that name counts.
    bool existed() const { return existed_; } // the file was there when read
    QString value(const QString &section, const QString &key) const;
    // Sets a key in memory, adding the section or the key where missing.
    void setValue(const QString &section, const QString &key, const QString &value);
    // Writes the file (creating its folder); false on an I/O error, or when the
    // file was there but could not be read (it is then left alone). A file
    // whose bytes would not change is not rewritten.
    bool save() const;

private:
    struct Entry {
        QByteArray section, key, value;
    };
    void parse();

    QString path_;
    QByteArray content_;
    QByteArray loaded_; // as read
    bool existed_ = false;
    bool unreadable_ = false;
    QList<Entry> entries_;
};

// One key read or written with the file read for that key alone.
QString IniReadKey(const QString &path, const QString &section, const QString &key);
// Creates the folder, the file and the section when they are missing.
bool IniWriteKey(const QString &path, const QString &section, const QString &key, const QString &value);

} // namespace vl
