// backups / diff: looking at what the radio held and what a write would change.
#include "Commands.h"

#include "document/DocumentDiff.h"
#include "document/DocumentJson.h"
#include "document/FileAccess.h"
#include "document/ModFreFile.h"
#include "link/Backups.h"
#include "link/ImageDiff.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <cstdio>

namespace vlcli {

namespace {

// A document pair, a raw image or a JSON export, as the user named it.
struct Side {
    bool isImage = false;
    vl::MemoryImage image;
    vl::RadioDocument doc;
};

bool loadSide(const QString &path, Side &side, QString &error)
{
    QFile f;
    // Larger than any export, image or data file: not one of them, and not read.
    if (!vl::OpenForReading(f, path, vl::kMaxJsonBytes, &error)) return false;
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("json")) {
        if (f.size() > vl::kMaxJsonBytes) {
            error = path + QStringLiteral(": too large for a JSON export");
            return false;
        }
        QJsonParseError perr{};
        const QJsonDocument jd = QJsonDocument::fromJson(f.readAll(), &perr);
        if (!jd.isObject()) {
            error = path + QStringLiteral(": not a JSON export (") + perr.errorString() + QLatin1Char(')');
            return false;
        }
        QString why;
        if (!vl::DocumentFromJson(jd.object(), side.doc.rec, side.doc.channels, &why)) {
            error = path + QStringLiteral(": ") + why;
            return false;
        }
        return true;
    }
    if (suffix != QLatin1String("dat") && (f.size() == vl::kImageSize || f.size() == vl::kTransferEnd)) {
        const QByteArray data = f.readAll();
        std::copy(data.begin(), data.end(), side.image.bytes.begin());
        side.isImage = true;
        vl::ImageToDocument(side.image, side.doc);
        return true;
    }
    f.close();
    // A pair is read as show reads it: an interrupted save finished first, then the checks of an open.
    return readPair(path, false, side.doc.rec, side.doc.channels, error, false);
}

} // namespace

int cmdDiff(const QStringList &args)
{
    QStringList files = args;
    const bool all = files.removeAll(QStringLiteral("--all")) > 0;
    if (files.size() != 2 || files[0].startsWith('-') || files[1].startsWith('-')) return usage("diff");
    Side a, b;
    QString error;
    // 1 says something was listed: trouble is 2.
    if (!loadSide(files[0], a, error) || !loadSide(files[1], b, error)) return failure(error, 2);
    const QList<vl::DiffRow> rows = vl::DiffRadioMemory({a.doc, a.isImage ? &a.image : nullptr},
                                                        {b.doc, b.isImage ? &b.image : nullptr}, all);
    for (const vl::DiffRow &r : rows) std::printf("%s\n", qPrintable(r.text()));
    return rows.isEmpty() ? 0 : 1;
}

int cmdBackups(const QStringList &args)
{
    if (!args.isEmpty()) return usage("backups");
    const QString root = vl::DefaultBackupRoot();
    const QList<vl::BackupEntry> list = vl::ListBackups(root);
    if (list.isEmpty()) std::fprintf(stderr, "No backups in %s\n", qPrintable(root));
    for (const vl::BackupEntry &e : list) {
        std::printf("%s  %s", qPrintable(e.label()), qPrintable(e.folder));
        if (!e.usable()) std::printf("  (damaged: %s)", qPrintable(e.problem));
        std::printf("\n");
    }
    return 0;
}

} // namespace vlcli
