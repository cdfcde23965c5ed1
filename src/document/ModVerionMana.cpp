#include "document/ModVerionMana.h"

#include "document/IniFile.h"
#include "document/ModFun.h"

#include <QDir>
#include <QProcess>

namespace vl {

void VersionList::load(const QString &baseFolder)
{
    CurrentVersion.clear();
    SoftVersions.clear();
    Firm.clear();
    complete = false;
    const QString path = QDir(baseFolder).filePath(QStringLiteral("Version.ini"));
    const IniFile file(path);
    auto read = [&](const QString &section, const QString &key) { return file.value(section, key); };

    const QString current = read(QStringLiteral("Version"), QStringLiteral("CurrentVersion"));
    const QString softText = read(QStringLiteral("Version"), QStringLiteral("SoftVersionCount"));
    const QString firmText = read(QStringLiteral("Version"), QStringLiteral("FirmVersionCount"));
    const int softCount = NumberOr(softText, -1);
    const int firmCount = NumberOr(firmText, -1);
    // A list that is missing or incomplete is treated as empty.
    if (current.isNull() || softCount < 0 || firmCount < 0) return;

    QList<QString> soft;
    for (int i = 0; i < softCount; ++i) {
        const QString v = read(QStringLiteral("Soft"), QStringLiteral("Version%1").arg(i));
        if (v.isNull()) return;
        soft << v;
    }
    QList<QPair<QString, QString>> firm;
    for (int i = 0; i < firmCount; ++i) {
        const QString v = read(QStringLiteral("Firm"), QStringLiteral("Firm%1").arg(i));
        if (v.isNull()) return;
        firm.append({v.left(4), v.right(4)});
    }
    CurrentVersion = current;
    SoftVersions = soft;
    Firm = firm;
    complete = true;
}

bool VersionList::IsCompatible(const QString &softwareVersion, const QString &otherVersion) const
{
    // This application and its own data version always agree, list or no list.
    if (softwareVersion == kAppDataVersion && otherVersion == kAppDataVersion) return true;
    for (const auto &p : Firm)
        if (p.first == softwareVersion && p.second == otherVersion) return true;
    return false;
}

QString VersionList::MatchingSoftware(const QString &otherVersion) const
{
    for (const auto &p : Firm)
        if (p.second == otherVersion) return p.first;
    return QString();
}

QString VersionListMissingMessage(const QString &baseFolder)
{
    return QStringLiteral("The version list %1 is missing or incomplete. Only data files and radios of version %2 "
                          "are accepted.")
        .arg(QDir::toNativeSeparators(QDir(baseFolder).filePath(QStringLiteral("Version.ini"))),
             ShowVersion(kAppDataVersion));
}

bool IsVersionText(const QString &text)
{
    const QString t = TrimNul(text);
    return t.size() == 4 && t.at(0) == QLatin1Char('V') && IsNumericText(t.right(3));
}

QString ShowVersion(const QString &v) { return v.left(2) + QLatin1Char('.') + v.right(2); }

QString IncompatibleMessage(const QString &softwareVersion, const QString &otherVersion, int kind, int languageIndex)
{
    const QString br = QStringLiteral("\r\n");
    const QString s = ShowVersion(softwareVersion);
    const QString o = ShowVersion(otherVersion);
    const QString softwareLine = br + Msg::SoftwareLabel(languageIndex) + QLatin1Char(' ') + s;
    QString otherLine;
    if (kind == 0)
        otherLine = br + Msg::FirmwareLabel(languageIndex) + QLatin1Char(' ') + o;
    else if (kind == 1)
        otherLine = br + Msg::DataFileVersionLabel(languageIndex) + QLatin1Char(' ') + o;
    else
        otherLine = o;
    return Msg::Incompatible(languageIndex) + otherLine + softwareLine;
}

bool DetachedProcessStarter(const QString &program) { return QProcess::startDetached(program, {}); }

bool StartMatchingVersion(const VersionList &list, const QString &otherVersion, const QString &baseFolder,
                          const QString &ownExecutableName, Prompt &prompt, int languageIndex,
                          const ProcessStarter &start)
{
    const QString version = list.MatchingSoftware(otherVersion);
    bool started = false;
    if (!version.isNull()) {
        const QString program = QDir(QDir(baseFolder).filePath(version)).filePath(ownExecutableName);
        started = start && start(program);
    }
    if (!started) prompt.ask({Msg::StartFailed(languageIndex), Buttons::OK, Icon::None, {}, {}});
    return started;
}

} // namespace vl
