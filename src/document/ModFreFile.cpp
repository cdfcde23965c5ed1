#include "document/ModFreFile.h"

#include "document/FileAccess.h"
#include "document/ModFun.h"
#include "document/ModMsg.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <algorithm>
#include <sys/stat.h>
#include <limits>

namespace vl {

namespace {

template <class F>
void forEachCountedSlot(const DocumentRecord &rec, F f)
{
    for (int bank = 0; bank < kBanks; ++bank)
        for (int group = 1; group <= kGroups; ++group) {
            const int count = std::clamp<int>(rec.ChannelCount(bank, group), 0, kSlots);
            for (int k = 1; k <= count; ++k) f(bank, k, group);
        }
}

std::string withNul(const QString &text) { return text.toLatin1().toStdString() + std::string(1, '\0'); }

void tell(Prompt &prompt, const QString &text)
{
    prompt.ask({text, Buttons::OK, Icon::None, {}, {}});
}

} // namespace

QString OtherModelWarning(const QString &model)
{
    return QStringLiteral("This file was made for the model \"%1\". It is opened as it is, but only a %2 radio is "
                          "read or written.")
        .arg(model, kAppModelCode);
}

QString SaveFailureDetail(const QString &path, const QString &reason)
{
    return reason.isEmpty() ? path : path + QStringLiteral(": ") + reason;
}

QString CompanionPath(const QString &dataPath)
{
    return dataPath.left(std::max<qsizetype>(0, dataPath.size() - 3)) + QStringLiteral("fre");
}

bool CountsValid(const DocumentRecord &rec)
{
    for (I16 c : rec.ChannelCount.v)
        if (c < 0 || c > kSlots) return false;
    return true;
}

QByteArray ChannelFileBytes(const DocumentRecord &rec, const ChannelTable &channels)
{
    QByteArray out;
    forEachCountedSlot(rec, [&](int b, int k, int g) { out += toBytes(channels.at(b, k, g)); });
    return out;
}

PairError ParseDataPair(const QByteArray &dataBytes, const QByteArray &channelBytes, DocumentRecord &rec,
                        ChannelTable &channels)
{
    if (dataBytes.size() != kDocumentRecordSize) return PairError::DataLength;
    DocumentRecord r;
    if (!fromBytes(dataBytes, r)) return PairError::DataLength;
    if (!CountsValid(r)) return PairError::BadCounts;
    qsizetype need = 0;
    for (I16 c : r.ChannelCount.v) need += qsizetype(c) * kChannelRecordSize;
    if (channelBytes.size() < need) return PairError::ChannelsShort;
    qsizetype pos = 0;
    forEachCountedSlot(r, [&](int b, int k, int g) {
        fromBytes(channelBytes.constData() + pos, kChannelRecordSize, channels.at(b, k, g));
        pos += kChannelRecordSize;
    });
    rec = r;
    return PairError::None;
}

bool IsRegularOrAbsent(const QString &path)
{
    const QFileInfo fi(path);
    return !fi.exists() || fi.isFile();
}

bool IsDataFileName(const QString &path)
{
    return QFileInfo(path).fileName().endsWith(QLatin1String(".dat"), Qt::CaseInsensitive)
           && QFileInfo(path).fileName().size() > 4;
}

namespace {

PairError readPairOnce(const QString &dataPath, DocumentRecord &rec, ChannelTable &channels)
{
    constexpr qint64 anySize = std::numeric_limits<qint64>::max() / 2;
    QFile dat;
    if (!OpenForReading(dat, dataPath, anySize)) return PairError::DataUnreadable;
    if (dat.size() != kDocumentRecordSize) return PairError::DataLength;
    const QByteArray dataBytes = dat.readAll();
    if (dat.error() != QFileDevice::NoError) return PairError::DataUnreadable;
    if (dataBytes.size() != kDocumentRecordSize) return PairError::DataLength;
    DocumentRecord r;
    fromBytes(dataBytes, r);
    if (!CountsValid(r)) return PairError::BadCounts;
    QFile fre;
    if (!OpenForReading(fre, CompanionPath(dataPath), anySize)) return PairError::ChannelsUnreadable;
    qint64 need = 0;
    for (I16 c : r.ChannelCount.v) need += qint64(c) * kChannelRecordSize;
    const QByteArray channelBytes = fre.read(need);
    if (fre.error() != QFileDevice::NoError) return PairError::ChannelsUnreadable;
    return ParseDataPair(dataBytes, channelBytes, rec, channels);
}

// Which files the pair's names lead to, and their sizes and times: a save
// renames new files in, so a pair read between two equal looks is one save's.
QList<qint64> pairLook(const QString &dataPath)
{
    QList<qint64> look;
    for (const QString &p : {dataPath, CompanionPath(dataPath)}) {
        struct stat st {};
        if (::stat(QFile::encodeName(p).constData(), &st) != 0) {
            look << -1;
            continue;
        }
        look << qint64(st.st_dev) << qint64(st.st_ino) << qint64(st.st_size) << qint64(st.st_mtim.tv_sec)
             << qint64(st.st_mtim.tv_nsec);
    }
    return look;
}

} // namespace

PairError ReadDataPair(const QString &dataPath, DocumentRecord &rec, ChannelTable &channels)
{
    if (!IsRegularOrAbsent(dataPath) || !IsRegularOrAbsent(CompanionPath(dataPath))) return PairError::NotAFile;
    // Another program's save renames the two files one after the other:
    // under the pair's lock both come from one save.
    PairSaveLock lock(ResolvedTarget(dataPath));
    switch (lock.acquire(kPairLockWaitMs)) {
    case PairSaveLock::State::Held: return readPairOnce(dataPath, rec, channels);
    case PairSaveLock::State::Busy: return PairError::Busy;
    case PairSaveLock::State::Failed: break;
    }
    // No lock to be had (a folder this program may not write): read until
    // the pair looks the same before and after.
    PairError err = PairError::None;
    for (int attempt = 0; attempt < 20; ++attempt) {
        const QList<qint64> before = pairLook(dataPath);
        err = readPairOnce(dataPath, rec, channels);
        if (pairLook(dataPath) == before) return err;
        QThread::msleep(10);
    }
    return err == PairError::None ? PairError::Busy : err;
}

QString PairErrorDetail(PairError err, const QString &dataPath)
{
    const QString dat = QDir::toNativeSeparators(dataPath);
    const QString fre = QDir::toNativeSeparators(CompanionPath(dataPath));
    auto unreadable = [](const QString &file) {
        return file + (QFileInfo::exists(file) ? QStringLiteral(": cannot be read") : QStringLiteral(": not found"));
    };
    switch (err) {
    case PairError::None: return {};
    case PairError::DataUnreadable: return unreadable(dat);
    case PairError::DataLength: return dat + QStringLiteral(": not one data record long");
    case PairError::BadCounts: return dat + QStringLiteral(": a channel count outside 0..99");
    case PairError::ChannelsUnreadable: return unreadable(fre);
    case PairError::ChannelsShort: return fre + QStringLiteral(": shorter than the data file's channel counts need");
    case PairError::Busy:
        return dat + QStringLiteral(": being saved by another program; try again when it has finished");
    case PairError::NotAFile:
        return (IsRegularOrAbsent(dataPath) ? fre : dat) + QStringLiteral(": not a regular file");
    }
    return {};
}

QString PairTargetRefusal(const QString &dataPath)
{
    // The channel file's name is the data file's with "dat" replaced: any other name would make a stray companion.
    if (!IsDataFileName(dataPath)) return QStringLiteral("the name of a data file ends in .dat");
    // Worded as the save words them: the data file's path is said with the reason.
    if (const QString refusal = WriteRefusal(dataPath); !refusal.isEmpty()) return refusal;
    const QString channels = CompanionPath(dataPath);
    if (const QString refusal = WriteRefusal(channels); !refusal.isEmpty())
        return channels + QStringLiteral(": ") + refusal;
    return {};
}

PairSaveResult SaveDataPair(const QString &dataPath, const DocumentRecord &rec, const ChannelTable &channels,
                            const SaveStepHook &hook, Privacy privacy)
{
    if (const QString refusal = PairTargetRefusal(dataPath); !refusal.isEmpty()) return {false, refusal};
    return SaveFilePair(dataPath, toBytes(rec), CompanionPath(dataPath), ChannelFileBytes(rec, channels), hook, privacy);
}

bool WriteDataPair(const QString &dataPath, const DocumentRecord &rec, const ChannelTable &channels, QString *reason,
                   const SaveStepHook &hook, Privacy privacy)
{
    const PairSaveResult r = SaveDataPair(dataPath, rec, channels, hook, privacy);
    if (!r.ok && reason) *reason = r.reason;
    return r.ok;
}

void CopyToSavedImage(RadioDocument &doc)
{
    RadioInfo &info = doc.rec.RadioInfo;
    info.InfoName = withNul(doc.ModelCode);
    info.InfoWordB = doc.IsHfRange() ? 0 : 1;
    info.InfoWordA = 248;
    info.ModelCode = withNul(doc.ModelCode);
    doc.rec.DataVersion = kAppDataVersion;
    doc.savedRec = doc.rec;
    forEachCountedSlot(doc.rec, [&](int b, int k, int g) { doc.savedChannels.at(b, k, g) = doc.channels.at(b, k, g); });
}

void CopyFromSavedImage(RadioDocument &doc)
{
    doc.rec = doc.savedRec;
    QString model = doc.rec.RadioInfo.InfoName.str();
    const int nul = int(model.indexOf(QChar(0)));
    if (nul >= 0) model.truncate(nul);
    if (model == QLatin1String("ZM31313")) {
        model = QStringLiteral("ZM6200");
        doc.rec.RadioInfo.InfoName = withNul(model);
    }
    doc.ModelCode = model;
    doc.SetBandRangeFromActiveBank();
    doc.notifyCaption();
    forEachCountedSlot(doc.rec, [&](int b, int k, int g) { doc.channels.at(b, k, g) = doc.savedChannels.at(b, k, g); });
}

namespace {

// The record as far as it counts for "changed": view state (bank and group
// selection, last opened rows) is blanked, group names compare trimmed.
QByteArray comparable(DocumentRecord r)
{
    r.ActiveBank = 0;
    r.CurrentGroup = {};
    r.SelectedChannel = {};
    for (auto &name : r.Setup.GroupName.v) {
        // Cut at the first code-0 character, then drop trailing spaces.
        std::string t = name.raw();
        t = t.substr(0, t.find('\0'));
        t.erase(t.find_last_not_of(' ') + 1);
        name.setRaw(t);
    }
    return toBytes(r);
}

} // namespace

bool IsDocumentChanged(const RadioDocument &doc)
{
    // Counts are part of the record bytes, so equal records mean equal counts.
    if (comparable(doc.rec) != comparable(doc.savedRec)) return true;
    for (int bank = 0; bank < kBanks; ++bank)
        for (int group = 1; group <= kGroups; ++group) {
            const int count = std::clamp<int>(doc.savedRec.ChannelCount(bank, group), 0, kSlots);
            for (int k = 1; k <= count; ++k) {
                const ChannelRecord &saved = doc.savedChannels.at(bank, k, group);
                // A channel moved inside its group is found by its number.
                int slot = k;
                if (doc.channels.at(bank, k, group).ChannelNo != saved.ChannelNo)
                    slot = RadioDocument::FindChannel(doc.rec, doc.channels, bank, group, saved.ChannelNo);
                if (slot == 0) return true;
                if (!(doc.channels.at(bank, slot, group) == saved)) return true;
            }
        }
    return false;
}

bool SaveDataFile(RadioDocument &doc, Prompt &prompt, int languageIndex)
{
    const DocumentRecord previousRec = doc.savedRec;
    const ChannelTable previousChannels = doc.savedChannels;
    CopyToSavedImage(doc);
    const PairSaveResult saved = SaveDataPair(doc.DocumentPath, doc.savedRec, doc.savedChannels);
    if (!saved.ok) {
        // Nothing was stored: the saved image goes back to what the files hold,
        // so the document still counts as changed.
        doc.savedRec = previousRec;
        doc.savedChannels = previousChannels;
        if (saved.busy) prompt.tell(saved.reason, Icon::Warning);
        else prompt.tell(Msg::FileError(languageIndex), Icon::None, SaveFailureDetail(doc.DocumentPath, saved.reason));
        return false;
    }
    doc.DocumentState = 0;
    doc.notifyCaption();
    return true;
}

OpenResult CheckDataFile(const QString &path, const OpenContext &ctx)
{
    const int lang = ctx.languageIndex;
    if (!IsRegularOrAbsent(path)) {
        ctx.prompt.tell(Msg::FileError(lang), Icon::None, path + QStringLiteral(": not a regular file"));
        return OpenResult::Refused;
    }
    QFile f;
    QString why;
    if (!OpenForReading(f, path, std::numeric_limits<qint64>::max() / 2, &why)) {
        ctx.prompt.tell(Msg::FileError(lang), Icon::None, why);
        return OpenResult::Refused;
    }
    const QByteArray head = f.read(4);
    if (f.error() != QFileDevice::NoError) {
        ctx.prompt.tell(Msg::FileError(lang), Icon::None, SaveFailureDetail(path, f.errorString()));
        return OpenResult::Refused;
    }
    const QString version = QString::fromLatin1(head);
    if (!IsVersionText(version)) {
        tell(ctx.prompt, Msg::UnknownDataVersion(lang));
        return OpenResult::Refused;
    }
    const QString fileVersion = TrimNul(version);
    if (!ctx.versions.IsCompatible(kAppDataVersion, fileVersion)) {
        const Answer a = ctx.prompt.ask({IncompatibleMessage(kAppDataVersion, fileVersion, 1, lang), Buttons::YesNo,
                                         Icon::None, {}, {}});
        if (a == Answer::Yes
            && StartMatchingVersion(ctx.versions, fileVersion, ctx.baseFolder, ctx.ownExecutableName, ctx.prompt, lang,
                                    ctx.startProcess))
            return OpenResult::ExitNow;
        return OpenResult::Refused;
    }
    if (f.size() != kDocumentRecordSize) {
        tell(ctx.prompt, Msg::StartFailed(lang));
        return OpenResult::Refused;
    }
    return OpenResult::Opened;
}

OpenResult OpenDataFile(RadioDocument &doc, const OpenContext &ctx)
{
    const int lang = ctx.languageIndex;
    const RecoveryResult recovered = RecoverInterruptedSave(doc.DocumentPath, CompanionPath(doc.DocumentPath));
    if (recovered.blocked) {
        if (recovered.busy) ctx.prompt.tell(recovered.message, Icon::Warning);
        else ctx.prompt.tell(Msg::FileError(lang), Icon::Warning, recovered.message);
        return OpenResult::Refused;
    }
    if (!recovered.message.isEmpty()) tell(ctx.prompt, recovered.message);
    const OpenResult checked = CheckDataFile(doc.DocumentPath, ctx);
    if (checked != OpenResult::Opened) return checked;

    DocumentRecord rec;
    const PairError err = ReadDataPair(doc.DocumentPath, rec, doc.savedChannels);
    if (err != PairError::None) {
        ctx.prompt.ask({err == PairError::DataLength ? Msg::StartFailed(lang) : Msg::FileError(lang), Buttons::OK,
                        Icon::None, {}, PairErrorDetail(err, doc.DocumentPath)});
        return OpenResult::Refused;
    }
    rec.DataVersion = kAppDataVersion;
    doc.savedRec = rec;
    CopyFromSavedImage(doc);
    doc.DocumentState = 0;
    doc.notifyCaption();
    if (doc.ModelCode != kAppModelCode)
        ctx.prompt.tell(OtherModelWarning(doc.ModelCode), Icon::Warning);
    return OpenResult::Opened;
}

bool LoadTemplate(RadioDocument &doc, const QString &path)
{
    DocumentRecord rec;
    if (path.isEmpty() || ReadDataPair(path, rec, doc.savedChannels) != PairError::None) {
        CopyToSavedImage(doc);
        return false;
    }
    doc.savedRec = rec;
    CopyFromSavedImage(doc);
    return true;
}

} // namespace vl
