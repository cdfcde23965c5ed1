#include "link/Backups.h"

#include "document/FileAccess.h"
#include "document/ModFreFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QStandardPaths>
#include <algorithm>
#include <limits>

namespace vl {

namespace {

const QString kRaw = QStringLiteral("radio.raw");
const QString kDat = QStringLiteral("radio.dat");
const QString kInfo = QStringLiteral("info.json");
const char *kStampFormat = "yyyy-MM-dd_HH-mm-ss";
constexpr qint64 kMaxInfoBytes = 64 * 1024;

struct ToJson {
    QJsonObject o;
    void operator()(const char *name, QString &value) { o.insert(QLatin1String(name), value); }
};
struct FromJson {
    const QJsonObject &o;
    void operator()(const char *name, QString &value) { value = o.value(QLatin1String(name)).toString(); }
};

// Folder names this module made: stamp, model, and an optional "-N" when two fell in one second.
const QRegularExpression &folderPattern()
{
    static const QRegularExpression re(QStringLiteral("^(\\d{4}-\\d\\d-\\d\\d_\\d\\d-\\d\\d-\\d\\d)_([A-Za-z0-9]{0,16})(-\\d+)?$"));
    return re;
}

QString safeModel(const QString &model)
{
    QString out;
    for (QChar c : model)
        if (c.isLetterOrNumber() && c.unicode() < 128 && out.size() < 16) out += c;
    return out;
}

// A backup holds the radio's whole memory: only its owner reads it.
bool writeFile(const QString &path, const QByteArray &bytes, QString *error)
{
    return WriteFileContents(path, bytes, Privacy::Private, error);
}

// Names of backup folders under root, oldest first: real folders only, never a link to one.
QStringList backupFolderNames(const QString &root)
{
    QStringList names;
    const QDir dir(root);
    for (const QString &n : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks))
        if (folderPattern().match(n).hasMatch() && !QFileInfo(dir.filePath(n)).isSymLink()) names << n;
    std::sort(names.begin(), names.end(), [](const QString &a, const QString &b) {
        const auto ma = folderPattern().match(a), mb = folderPattern().match(b);
        if (ma.captured(1) != mb.captured(1)) return ma.captured(1) < mb.captured(1);
        return ma.captured(3).mid(1).toInt() < mb.captured(3).mid(1).toInt();
    });
    return names;
}

// A real folder directly inside root (the canonical paths say so, whatever
// links lie on the way) holding a regular info file: one StoreBackup made.
bool madeByBackup(const QString &root, const QString &name)
{
    const QString folder = QDir(root).filePath(name);
    const QFileInfo fi(folder);
    if (fi.isSymLink() || !fi.isDir()) return false;
    const QFileInfo info(folder + QLatin1Char('/') + kInfo);
    if (info.isSymLink() || !info.isFile()) return false;
    const QString canonicalRoot = QFileInfo(root).canonicalFilePath();
    return !canonicalRoot.isEmpty() && fi.canonicalFilePath() == canonicalRoot + QLatin1Char('/') + name;
}

} // namespace

QJsonObject BackupInfoToJson(const BackupInfo &info)
{
    ToJson v;
    const_cast<BackupInfo &>(info).describe(v);
    return v.o;
}

BackupInfo BackupInfoFromJson(const QJsonObject &json)
{
    BackupInfo info;
    FromJson v{json};
    info.describe(v);
    return info;
}

QString DefaultBackupRoot()
{
    // The application's data location, also when the command-line tool (another application name) asks.
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/vl6200/backups");
}

QString PartialWriteRemedy(const QString &readBefore, const QString &written)
{
    QStringList said;
    if (!readBefore.isEmpty())
        said << QStringLiteral("The backup in %1 holds the radio as it was before this write.")
                    .arg(QDir::toNativeSeparators(readBefore));
    if (!written.isEmpty())
        said << QStringLiteral("The backup in %1 holds what was being written.").arg(QDir::toNativeSeparators(written));
    return said.join(QLatin1Char(' '));
}

BackupResult StoreBackup(const QString &root, const BackupRequest &req, int keep)
{
    BackupResult r;
    try {
        const QString base = req.when.toString(QLatin1String(kStampFormat)) + QLatin1Char('_') + safeModel(req.model);
        QDir dir(root);
        if (!MakeFolder(root, Privacy::Private)) {
            r.error = QStringLiteral("The backup folder %1 cannot be created.").arg(QDir::toNativeSeparators(root));
            return r;
        }
        QString name = base;
        for (int n = 2; QFileInfo(dir.filePath(name)).exists() || QFileInfo(dir.filePath(name)).isSymLink(); ++n)
            name = base + QStringLiteral("-%1").arg(n);
        // Private from its creation: the image is written into it at once.
        if (!dir.mkdir(name, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner) || !MakeFolder(dir.filePath(name), Privacy::Private)) {
            r.error = QStringLiteral("The backup folder %1 cannot be created.").arg(QDir::toNativeSeparators(dir.filePath(name)));
            return r;
        }
        const QString folder = dir.absoluteFilePath(name);
        BackupInfo info{req.model, req.firmware, req.when.toString(Qt::ISODate), req.port,
                        req.kind == BackupKind::Read ? QStringLiteral("read") : QStringLiteral("written"), {}};
        QString why;
        // Exactly the bytes that travel over the link: the image's last byte never does.
        bool ok = writeFile(folder + QLatin1Char('/') + kRaw, req.image.transferBytes(), &why)
            && [&] {
                   RadioDocument copy = req.doc;
                   CopyToSavedImage(copy);
                   return WriteDataPair(folder + QLatin1Char('/') + kDat, copy.savedRec, copy.savedChannels, &why, {},
                                        Privacy::Private);
               }()
            // info.json last: a folder without it is an unfinished backup.
            && writeFile(folder + QLatin1Char('/') + kInfo,
                         QJsonDocument(BackupInfoToJson(info)).toJson(QJsonDocument::Indented), &why);
        if (!ok) {
            QDir(folder).removeRecursively();
            r.error = QStringLiteral("The backup could not be stored in %1: %2")
                          .arg(QDir::toNativeSeparators(folder), why.isEmpty() ? QStringLiteral("write error") : why);
            return r;
        }
        r.ok = true;
        r.folder = folder;
        PruneBackups(root, keep);
    } catch (const std::exception &e) {
        r.ok = false;
        r.error = QStringLiteral("The backup could not be stored: %1").arg(QString::fromLocal8Bit(e.what()));
    }
    return r;
}

bool BackupEntry::offerAsBase() const
{
    return usable() && info.Model == kAppModelCode;
}

QString BackupEntry::label() const
{
    const QDateTime t = QDateTime::fromString(info.Time, Qt::ISODate);
    const QString when = t.isValid() ? t.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) : QFileInfo(folder).fileName();
    QString text = QStringLiteral("%1  %2  %3").arg(when, info.Model.isEmpty() ? QStringLiteral("?") : info.Model,
                                                    info.Kind.isEmpty() ? QStringLiteral("?") : info.Kind);
    if (!info.Outcome.isEmpty()) text += QStringLiteral("  (%1)").arg(info.Outcome);
    return text;
}

bool MarkBackupOutcome(const QString &folder, const QString &outcome, QString *error)
{
    const QString path = folder + QLatin1Char('/') + kInfo;
    QFile f(path);
    if (f.size() > kMaxInfoBytes || !f.open(QIODevice::ReadOnly)) {
        if (error) *error = QStringLiteral("%1 cannot be read").arg(QDir::toNativeSeparators(path));
        return false;
    }
    const QJsonDocument jd = QJsonDocument::fromJson(f.readAll());
    f.close();
    if (!jd.isObject()) {
        if (error) *error = QStringLiteral("%1 is damaged").arg(QDir::toNativeSeparators(path));
        return false;
    }
    BackupInfo info = BackupInfoFromJson(jd.object());
    info.Outcome = outcome;
    return writeFile(path, QJsonDocument(BackupInfoToJson(info)).toJson(QJsonDocument::Indented), error);
}

QList<BackupEntry> ListBackups(const QString &root)
{
    QList<BackupEntry> out;
    const QStringList names = backupFolderNames(root);
    for (auto it = names.crbegin(); it != names.crend(); ++it) {
        BackupEntry e;
        e.folder = QDir(root).absoluteFilePath(*it);
        QJsonParseError perr{};
        QByteArray text;
        const bool read = ReadFileContents(e.folder + QLatin1Char('/') + kInfo, kMaxInfoBytes, text);
        const QJsonDocument jd = QJsonDocument::fromJson(text, &perr);
        if (!read) e.problem = QStringLiteral("info.json is missing");
        else if (perr.error != QJsonParseError::NoError || !jd.isObject()) e.problem = QStringLiteral("info.json is damaged");
        else e.info = BackupInfoFromJson(jd.object());
        if (e.info.Model.isEmpty()) e.info.Model = folderPattern().match(*it).captured(2);
        const qint64 rawSize = QFileInfo(e.folder + QLatin1Char('/') + kRaw).size();
        if (e.problem.isEmpty() && rawSize != kImageSize && rawSize != kTransferEnd)
            e.problem = QStringLiteral("radio.raw is missing or has the wrong size");
        out << e;
    }
    return out;
}

BackupEntry NewestBackupOf(const QString &root, const QString &model)
{
    for (const BackupEntry &e : ListBackups(root))
        if (e.usable() && e.info.Model == model) return e;
    return {};
}

int PruneBackups(const QString &root, int keep)
{
    // Only what a backup left: a folder of its own name holding the info file it wrote.
    QStringList names;
    for (const QString &n : backupFolderNames(root))
        if (madeByBackup(root, n)) names << n;
    int removed = 0;
    for (int i = 0; i + std::max(keep, 1) < names.size(); ++i)
        if (madeByBackup(root, names[i]) && QDir(QDir(root).filePath(names[i])).removeRecursively()) ++removed;
    return removed;
}

bool LoadBackupImage(const QString &folder, MemoryImage &img, QString *error)
{
    QFile f;
    QString why;
    if (!OpenForReading(f, folder + QLatin1Char('/') + kRaw, std::numeric_limits<qint64>::max() / 2, &why)) {
        if (error) *error = QStringLiteral("The backup has no image (%1).").arg(why);
        return false;
    }
    const QByteArray data = f.read(kImageSize + 1);
    if (data.size() != kImageSize && data.size() != kTransferEnd) {
        if (error) *error = QStringLiteral("The backup's image has the wrong size (%1 bytes).").arg(data.size());
        return false;
    }
    img.bytes.fill(0);
    std::copy(data.begin(), data.end(), img.bytes.begin());
    return true;
}

bool LoadBackupDocument(const QString &folder, DocumentRecord &rec, ChannelTable &channels, QString *error)
{
    const PairError e = ReadDataPair(folder + QLatin1Char('/') + kDat, rec, channels);
    if (e == PairError::None) return true;
    if (error) *error = QStringLiteral("The backup's data files cannot be read.");
    return false;
}

} // namespace vl
