#include "document/IniFile.h"

#include <QByteArrayList>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace vl {

namespace {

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

QString IniReadKey(const QString &path, const QString &section, const QString &key)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return QString();
    const QByteArrayList lines = f.readAll().split('\n');
    bool inSection = false;
    for (const QByteArray &line : lines) {
        const QByteArray t = trimmedLine(line);
        QByteArray name, k, v;
        if (isSectionLine(t, &name)) {
            inSection = sameName(name, section);
        } else if (inSection && keyLine(t, &k, &v) && sameName(k, key)) {
            // Values are ASCII in practice; Latin-1 keeps any other byte as it is.
            return QString::fromLatin1(v);
        }
    }
    return QString();
}

bool IniWriteKey(const QString &path, const QString &section, const QString &key, const QString &value)
{
    QByteArray content;
    {
        QFile f(path);
        if (f.exists()) {
            if (!f.open(QIODevice::ReadOnly)) return false;
            content = f.readAll();
        }
    }
    const QByteArray eol = content.contains("\r\n") || content.isEmpty() ? QByteArray("\r\n") : QByteArray("\n");
    QByteArrayList lines = content.split('\n');
    const bool endsWithNewline = content.isEmpty() || content.endsWith('\n');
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
    QByteArray out = lines.join('\n');
    if (endsWithNewline || keyAt < 0) out += '\n';

    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile sf(path);
    if (!sf.open(QIODevice::WriteOnly)) return false;
    if (sf.write(out) != out.size()) {
        sf.cancelWriting();
        return false;
    }
    return sf.commit();
}

} // namespace vl
