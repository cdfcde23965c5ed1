#pragma once
// Band plans, licence privileges and channel lists as data: one JSON file per
// plan, installed in <base>/plans and, for the user's own, in
// <user config>/plans, where a file of the same name replaces the installed one.

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

namespace vl {

// The emissions a plan names. The radio's channels hold FM, AM, USB, LSB (and
// PA, which sends nothing over the air); CW only appears in plans.
enum PlanMode : unsigned { PlanFM = 1u << 0, PlanAM = 1u << 1, PlanUSB = 1u << 2, PlanLSB = 1u << 3, PlanCW = 1u << 4 };
// "FM", "AM", "USB", "LSB", "CW" -> bit; 0 for any other text.
unsigned PlanModeOfText(const QString &text);
QString PlanModesText(unsigned modes); // "FM, AM" in bit order; "none" when empty

struct PlanSource {
    QString document; // title of the public document
    QString issuer;   // the body that issues it
    QString date;     // its date or version
    QString url;
    QString text() const; // "document, issuer, date, url"
};

struct PlanSegment {
    qint64 lowHz = 0;  // inclusive
    qint64 highHz = 0; // exclusive; a channel covers its frequency +- kChannelToleranceHz
    int channel = 0;   // the channel number of a channel list, 0 for a band segment
    unsigned modes = 0;
    bool transmit = true;
    int tones = -1;                // -1 no advice, 0 the plan uses no CTCSS/DCS here, 1 it does
    qint64 repeaterOffsetHz = 0;   // a repeater output: where its input lies (-100 kHz), 0 otherwise
    QString note;
    unsigned adviceModes = 0;      // these modes get `advice` as information
    QString advice;                // "data only, no phone"
    QString source;                // the clause or table it comes from, when more precise than the plan's
    QString label;                 // rangeText() and the note, made once when the plan is read
    bool contains(qint64 hz) const { return hz >= lowHz && hz < highHz; }
    QString rangeText() const;     // "28.0000-28.0700 MHz" or "channel 19, 27.1850 MHz"
};

struct ChannelPlan {
    QString name;  // file name without .json: "iaru-r1"
    QString title;
    QString kind;  // "band", "licence" or "channels"
    PlanSource source;
    qint64 lowHz = 0, highHz = 0; // what the plan governs; a frequency in here on no segment is outside the plan
    QList<PlanSegment> segments;  // ascending, not overlapping
    QString file;                 // where it was read from
    QString citation;             // source.text(), made once when the plan is read

    bool governs(qint64 hz) const { return hz >= lowHz && hz <= highHz; }
    const PlanSegment *segmentAt(qint64 hz) const;
};

// A radio frequency (100 Hz steps) matches a channel whose listed frequency
// it cannot hold exactly (27.60125 MHz is stored as 27.6012 MHz).
constexpr qint64 kChannelToleranceHz = 100;

// Parses one plan file; false with the reason (file name first) otherwise.
// Every plan must name its source document, issuer, date and address.
bool ReadChannelPlan(const QString &path, ChannelPlan &plan, QString &error);
bool ParseChannelPlan(const QByteArray &json, const QString &name, ChannelPlan &plan, QString &error);

// <base>/plans and <userConfig>/plans, in that order.
QStringList PlanFolders(const QString &baseFolder, const QString &userConfigFolder);

struct PlanLibrary {
    QMap<QString, ChannelPlan> plans; // by name; a later folder's file replaces an earlier one
    QStringList errors;               // files that could not be read, with the reason
    const ChannelPlan *find(const QString &name) const;
};
PlanLibrary LoadPlanLibrary(const QStringList &folders);
// The plans a program of the suite offers: its base folder's, then the user's own.
PlanLibrary ProgramPlans(const QString &baseFolder);

// The plans checked when the settings name none.
QStringList DefaultPlanNames();

} // namespace vl
