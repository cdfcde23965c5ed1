#pragma once
// The settings file <base>/language/mysetup.ini (or the user's own, see
// AppFolders.h) and the start values that go with it. Writing one key keeps every other line of the file as it was.

#include "document/Prompt.h"

#include <QString>
#include <QStringList>

namespace vl {

class IniFile;

class Settings {
public:
    // baseFolder: the program's base folder (BaseFolder(), see AppFolders.h).
    explicit Settings(QString baseFolder = {});

    QString baseFolder;
    QString userFolder; // when set, the settings file lives here and its ports/ is searched too
    int ComPortNumber = 1;
    int Handshaking = 0;
    int StopBits = 1;
    int LanguageIndex = 1;
    bool firstRun = false;
    // Times a silent or garbled block is sent again before the user is asked
    // (key BlockResends, 0..kMaxBlockResends; optional).
    static constexpr int kDefaultBlockResends = 2;
    static constexpr int kMaxBlockResends = 5;
    int BlockResends = kDefaultBlockResends;
    // The port dialog's choice to record a trace of the next transfer (never stored in the file).
    bool TraceNextTransfer = false;
    // Backups kept before the oldest are removed (key BackupsKept, 1..1000; optional).
    static constexpr int kDefaultBackupsKept = 50;
    int BackupsKept = kDefaultBackupsKept;
    // Read the memory back after every write (key VerifyAfterWrite, 0/1; optional).
    bool VerifyAfterWrite = false;
    // The channel plans the checker uses (key CheckPlans, names separated by
    // commas; optional). Whether each exists is the plan library's to say.
    QStringList CheckPlans;
    static QStringList defaultCheckPlans();

    QString settingsFilePath() const; // <base>/language/mysetup.ini or <user>/mysetup.ini

    // Key k of section [language], surrounding spaces removed; null when absent.
    QString readKey(const QString &key) const;
    // Writes one key, creating the file and section when missing. false on an I/O error.
    bool writeKey(const QString &key, const QString &value);

    // What reading the file found.
    struct Check {
        QString path;        // the file read
        bool found = false;  // it existed
        QStringList invalid; // keys missing or out of range, in file order: their values are the defaults
        // The plain message for the user; empty when nothing is wrong.
        QString message() const;
    };

    // Every key of the file into the values above, each checked, defaults in
    // place of what is missing or invalid; nothing written, nothing said.
    // The one reading of the file for the application and every tool.
    Check read();

    // The settings procedure of start-up: read(), then the keys start-up
    // writes, then the message when anything was wrong.
    void load(Prompt &prompt);

private:
    Check readFrom(const IniFile &file);
};

} // namespace vl
