#pragma once
// Backups of the radio's memory: every read stores the image as received and
// every write the image it is about to send, each in a folder of its own
// (<root>/<yyyy-MM-dd_HH-mm-ss>_<model>/ with radio.raw, the data-file pair
// radio.dat + radio.fre, and info.json). Only the newest are kept.

#include "document/Records.h"
#include "document/Settings.h"
#include "link/MemoryImage.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>

namespace vl {

inline constexpr int kDefaultBackupsKept = Settings::kDefaultBackupsKept;

enum class BackupKind { Read, Written };

// info.json; its keys come from describe().
struct BackupInfo {
    QString Model;
    QString Firmware;
    QString Time; // ISO local date-time
    QString Port;
    QString Kind; // "read" or "written"
    // A write that did not finish: "cancelled" or "failed"; empty otherwise
    // (and in backups stored before the mark existed).
    QString Outcome;

    template <class V> void describe(V &v)
    {
        v("model", Model);
        v("firmware", Firmware);
        v("time", Time);
        v("port", Port);
        v("kind", Kind);
        v("outcome", Outcome);
    }
};
QJsonObject BackupInfoToJson(const BackupInfo &info);
BackupInfo BackupInfoFromJson(const QJsonObject &json);

// The per-user folder: the application's data location (named "vl6200") + "/backups".
QString DefaultBackupRoot();

struct BackupResult {
    bool ok = false;
    QString folder; // the folder written (ok)
    QString error;  // what went wrong, for the user (!ok)
};

struct BackupRequest {
    const MemoryImage &image;
    const RadioDocument &doc; // stored as a save of it would be
    QString model;
    QString firmware;
    QString port;
    BackupKind kind = BackupKind::Read;
    QDateTime when = QDateTime::currentDateTime();
};

// Stores one backup, then removes the oldest beyond `keep`. Never throws.
BackupResult StoreBackup(const QString &root, const BackupRequest &req, int keep = kDefaultBackupsKept);

struct BackupEntry {
    QString folder;  // absolute path
    BackupInfo info;
    QString problem; // empty when the backup is complete and readable
    bool usable() const { return problem.isEmpty(); }
    // A backup may serve as a base for writing only when it came from this model.
    bool offerAsBase() const;
    QString label() const; // "2026-12-12 20:41:07  ZM6200  read", "…  written  (cancelled)"
};

// Marks the backup of a write that did not finish ("cancelled" or "failed").
bool MarkBackupOutcome(const QString &folder, const QString &outcome, QString *error = nullptr);
// After a write that stopped part way: which backups put the radio right,
// the one of the radio read before the write and the one of the write
// itself (either may be empty). Empty when there is neither.
QString PartialWriteRemedy(const QString &readBefore, const QString &written);

// Newest first. Folders that are not backups are left out; damaged ones are
// listed with their problem.
QList<BackupEntry> ListBackups(const QString &root);
// Newest usable backup of `model`, or an entry with an empty folder.
BackupEntry NewestBackupOf(const QString &root, const QString &model);
// Removes the oldest backup folders beyond `keep`. Returns how many went.
int PruneBackups(const QString &root, int keep);

// The image of a backup: kTransferEnd bytes as stored, or kImageSize bytes
// as older backups hold it.
bool LoadBackupImage(const QString &folder, MemoryImage &img, QString *error);
// The data-file pair of a backup.
bool LoadBackupDocument(const QString &folder, DocumentRecord &rec, ChannelTable &channels, QString *error);

} // namespace vl
