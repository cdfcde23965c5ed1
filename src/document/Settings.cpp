#include "document/Settings.h"

#include "document/AppFolders.h"
#include "document/ChannelPlan.h"
#include "document/IniFile.h"
#include "document/ModFun.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>

namespace vl {

namespace {

const QString kSection = QStringLiteral("language");

} // namespace

Settings::Settings(QString base) : baseFolder(std::move(base)), CheckPlans(DefaultPlanNames()) {}

QString Settings::settingsFilePath() const
{
    AppFolders folders;
    folders.base = baseFolder;
    folders.user = userFolder;
    return folders.settingsFile();
}

QString Settings::readKey(const QString &key) const { return IniReadKey(settingsFilePath(), kSection, key); }

bool Settings::writeKey(const QString &key, const QString &value)
{
    return IniWriteKey(settingsFilePath(), kSection, key, value);
}

Settings::Check Settings::read() { return readFrom(IniFile(settingsFilePath())); }

Settings::Check Settings::readFrom(const IniFile &file)
{
    Check check;
    check.path = settingsFilePath();
    check.found = file.existed();
    QStringList &bad = check.invalid;
    auto readKey = [&](const QString &key) { return file.value(kSection, key); };

    int firstRunValue = 0;
    if (!ParseInteger(readKey(QStringLiteral("IsFirstRun")), firstRunValue)) {
        bad << QStringLiteral("IsFirstRun");
        firstRunValue = 0;
    }
    firstRun = firstRunValue != 0;

    int v = 0;
    // A port number below 1, an unknown handshake or a stop-bit count other
    // than 1 or 2 would only fail later when the port opens; take the default now.
    if (ParseInteger(readKey(QStringLiteral("comPort")), v) && v >= 1) {
        ComPortNumber = v;
    } else {
        ComPortNumber = 1;
        bad << QStringLiteral("comPort");
    }
    if (ParseInteger(readKey(QStringLiteral("Handshaking")), v) && v >= 0 && v <= 3) {
        Handshaking = v;
    } else {
        Handshaking = 0;
        bad << QStringLiteral("Handshaking");
    }
    if (ParseInteger(readKey(QStringLiteral("StopBit")), v) && (v == 1 || v == 2)) {
        StopBits = v;
    } else {
        StopBits = 1;
        bad << QStringLiteral("StopBit");
    }

    // Optional: files written before the key existed simply lack it.
    BlockResends = kDefaultBlockResends;
    const QString resends = readKey(QStringLiteral("BlockResends"));
    if (!resends.isNull()) {
        if (ParseInteger(resends, v) && v >= 0 && v <= kMaxBlockResends) BlockResends = v;
        else bad << QStringLiteral("BlockResends");
    }
    BackupsKept = kDefaultBackupsKept;
    const QString kept = readKey(QStringLiteral("BackupsKept"));
    if (!kept.isNull()) {
        if (ParseInteger(kept, v) && v >= 1 && v <= 1000) BackupsKept = v;
        else bad << QStringLiteral("BackupsKept");
    }
    VerifyAfterWrite = false;
    const QString verify = readKey(QStringLiteral("VerifyAfterWrite"));
    if (!verify.isNull()) {
        if (ParseInteger(verify, v) && (v == 0 || v == 1)) VerifyAfterWrite = v == 1;
        else bad << QStringLiteral("VerifyAfterWrite");
    }
    CheckPlans = defaultCheckPlans();
    const QString plans = readKey(QStringLiteral("CheckPlans"));
    if (!plans.isNull()) {
        static const QRegularExpression name(QStringLiteral("^[a-z0-9][a-z0-9_-]*$"));
        QStringList names;
        for (const QString &n : plans.split(QLatin1Char(','), Qt::SkipEmptyParts)) names << n.trimmed();
        if (!names.isEmpty() && std::all_of(names.begin(), names.end(), [](const QString &n) { return name.match(n).hasMatch(); }))
            CheckPlans = names;
        else
            bad << QStringLiteral("CheckPlans");
    }
    return check;
}

QStringList Settings::defaultCheckPlans() { return DefaultPlanNames(); }

QString Settings::Check::message() const
{
    if (found && invalid.isEmpty()) return {};
    const QString native = QDir::toNativeSeparators(path);
    return found ? QStringLiteral("The settings file %1 lacks a valid value for: %2. Default settings are used.")
                       .arg(native, invalid.join(QStringLiteral(", ")))
                 : QStringLiteral("The settings file %1 was not found. Default settings are used.").arg(native);
}

void Settings::load(Prompt &prompt)
{
    LanguageIndex = 1;
    // One read of the file for every key, one write for the keys start-up sets.
    IniFile file(settingsFilePath());
    const Check check = readFrom(file);
    if (firstRun) file.setValue(kSection, QStringLiteral("IsFirstRun"), QStringLiteral("0"));
    file.setValue(kSection, QStringLiteral("comPort"), QString::number(ComPortNumber));
    file.save();
    // Asked of the file as start-up found it: the write above creates a missing one.
    const QString message = check.message();
    if (!message.isEmpty()) prompt.ask({message, Buttons::OK, Icon::None, {}, {}});
}

} // namespace vl
