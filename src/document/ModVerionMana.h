#pragma once
// Version list <base>/Version.ini and the compatibility rules.

#include "document/ModMsg.h"
#include "document/Prompt.h"

#include <QList>
#include <QPair>
#include <QString>
#include <functional>

namespace vl {

inline const QString kAppDataVersion = QStringLiteral("V200");

namespace Msg {
inline constexpr Caption FirmwareLabel{u"Firmware version is", u"固件版本为"};
inline constexpr Caption SoftwareLabel{u"programming software is", u"写频软件版本为"};
inline constexpr Caption DataFileVersionLabel{u"DataFile version is", u"数据文件版本为"};
inline constexpr Caption Incompatible{
    u"incompatible version. It may cause unknown error.To start the corresponding software version, or not?",
    u"版本不兼容，有可能引起未知错误，是否启动对应版本软件？"};
inline constexpr Caption StartFailed{u"Fail to start the software. This version does not exist.",
                                     u"未能启动，不存在此版本软件！"};
inline constexpr Caption UnknownDataVersion{u"Unknown version Of DataFile!", u"未能识别的数据版本!"};
} // namespace Msg

class VersionList {
public:
    QString CurrentVersion;
    QList<QString> SoftVersions;
    QList<QPair<QString, QString>> Firm; // compatibility table, in key order
    bool complete = false;               // the last load found a whole list

    // Reads <base>/Version.ini; a missing or incomplete list leaves an empty table.
    void load(const QString &baseFolder);

    bool IsCompatible(const QString &softwareVersion, const QString &otherVersion) const;
    // First software version whose pair accepts otherVersion; null when none.
    QString MatchingSoftware(const QString &otherVersion) const;
};

// Said once at start-up when the list is missing or incomplete.
QString VersionListMissingMessage(const QString &baseFolder);

bool IsVersionText(const QString &text);
// kind 0: firmware, 1: data file.
QString IncompatibleMessage(const QString &softwareVersion, const QString &otherVersion, int kind, int languageIndex);
QString ShowVersion(const QString &v); // "V200" -> "V2.00"

// Starts <base>/<version>/<own executable file name> detached. The caller ends
// the process when it returns true. Injected so tests never spawn processes.
using ProcessStarter = std::function<bool(const QString &program)>;
bool DetachedProcessStarter(const QString &program);

// The StartMatchingVersion rule: finds the version, shows "Fail to start..."
// when there is none or it cannot be started; true when the caller must exit now.
bool StartMatchingVersion(const VersionList &list, const QString &otherVersion, const QString &baseFolder,
                          const QString &ownExecutableName, Prompt &prompt, int languageIndex,
                          const ProcessStarter &start = DetachedProcessStarter);

} // namespace vl
