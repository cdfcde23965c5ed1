#include "document/IniFile.h"

#include "document/FileAccess.h"

#include <QByteArrayList>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace vl {

namespace {

// A settings file is a few hundred bytes; anything near this is not one.
constexpr qint64 kMaxIniBytes = 1024 * 1024;

QByteArray trimmedLine(const QByteArray &line) { return line.trimmed(); }

bool isSectionLine(const QByteArray &t, QByteArray *name)
{
    if (!t.startsWith('[')) return false;
    const int close = int(t.indexOf(']'));
    if (close < 0) return false;
    if (name) *name = t.mid(1, close - 1).trimmed();
    return true;
}

// Key and value of a "key=value" line; false for comments and other lines.
bool keyLine(const QByteArray &t, QByteArray *key, QByteArray *value)
{
    if (t.isEmpty() || t.startsWith(';') || t.startsWith('#')) return false;
    const int eq = int(t.indexOf('='));
    if (eq <= 0) return false;
    if (key) *key = t.left(eq).trimmed();
    if (value) *value = t.mid(eq + 1).trimmed();
    return true;
}

bool sameName(const QByteArray &a, const QString &b) { return QString::fromLatin1(a).compare(b, Qt::CaseInsensitive) == 0; }

} // namespace

IniFile::IniFile(QString path) : path_(std::move(path))
{
    existed_ = QFileInfo::exists(path_);
    // A pipe, a device or a huge file in its place is left alone and never overwritten.
    if (existed_ && !ReadFileContents(path_, kMaxIniBytes, content_)) unreadable_ = true;
    loaded_ = content_;
    parse();
}

void IniFile::parse()
{
    entries_.clear();
    QByteArray section;
    bool inSection = false;
    for (const QByteArray &line : content_.split('\n')) {
        const QByteArray t = trimmedLine(line);
        QByteArray name, k, v;
        if (isSectionLine(t, &name)) {
            section = name;
            inSection = true;
        } else if (inSection && keyLine(t, &k, &v)) {
            entries_.append({section, k, v});
        }
    }
}

QString IniFile::value(const QString &section, const QString &key) const
{
    for (const Entry &e : entries_)
        // Values are ASCII in practice; Latin-1 keeps any other byte as it is.
        if (sameName(e.section, section) && sameName(e.key, key)) return QString::fromLatin1(e.value);
    return QString();
}

void IniFile::setValue(const QString &section, const QString &key, const QString &value)
{
    const QByteArray eol = content_.contains("\r\n") || content_.isEmpty() ? QByteArray("\r\n") : QByteArray("\n");
    QByteArrayList lines = content_.split('\n');
    const bool endsWithNewline = content_.isEmpty() || content_.endsWith('\n');
    if (endsWithNewline) lines.removeLast(); // the empty piece after the final newline
    const QByteArray cr = eol == "\r\n" ? QByteArray("\r") : QByteArray();
    const QByteArray newLine = key.toLatin1() + '=' + value.toLatin1() + cr;

    int sectionAt = -1, lastInSection = -1, keyAt = -1;
    bool inSection = false;
    for (int i = 0; i < lines.size(); ++i) {
        const QByteArray t = trimmedLine(lines[i]);
        QByteArray name, k;
        if (isSectionLine(t, &name)) {
            inSection = sameName(name, section);
            if (inSection && sectionAt < 0) {
                sectionAt = i;
                lastInSection = i;
            }
            continue;
        }
        if (inSection && sectionAt >= 0) {
            if (keyLine(t, &k, nullptr)) {
                lastInSection = i;
                if (keyAt < 0 && sameName(k, key)) keyAt = i;
            }
        }
    }
    if (keyAt >= 0) {
        lines[keyAt] = newLine;
    } else if (sectionAt >= 0) {
        lines.insert(lastInSection + 1, newLine);
    } else {
        lines.append('[' + section.toLatin1() + ']' + cr);
        lines.append(newLine);
    }
    content_ = lines.join('\n');
    if (endsWithNewline || keyAt < 0) content_ += '\n';
    parse();
}

bool IniFile::save() const
{
    if (unreadable_) return false;
    // The file already holds these bytes: a rewrite would only cost a disk
    // flush (every start-up stores the settings).
    if (existed_ && content_ == loaded_) return true;
    QDir().mkpath(QFileInfo(path_).absolutePath());
    return WriteFileContents(path_, content_, Privacy::Shared);
}

QString IniReadKey(const QString &path, const QString &section, const QString &key)
{
    return IniFile(path).value(section, key);
}

bool IniWriteKey(const QString &path, const QString &section, const QString &key, const QString &value)
{
    IniFile file(path);
    file.setValue(section, key, value);
    return file.save();
}

} // namespace vl
