#include "document/ChannelPlan.h"

#include "document/AppFolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>

namespace vl {

namespace {

struct ModeName {
    PlanMode bit;
    const char *text;
};
constexpr ModeName kModes[] = {{PlanFM, "FM"}, {PlanAM, "AM"}, {PlanUSB, "USB"}, {PlanLSB, "LSB"}, {PlanCW, "CW"}};

// Plan files are small; anything bigger is not one.
constexpr qint64 kMaxPlanBytes = 1024 * 1024;
// The radio's frequencies all lie in 24-31 MHz; a plan elsewhere is a slip.
constexpr double kLowestMHz = 1.0, kHighestMHz = 100.0;

qint64 hzOf(double mhz) { return qRound64(mhz * 1e6); }

QString mhzText(qint64 hz) { return QString::number(double(hz) / 1e6, 'f', 4); }

bool readModes(const QJsonValue &v, unsigned &modes, QString &why)
{
    if (!v.isArray()) {
        why = QStringLiteral("\"modes\" is not a list");
        return false;
    }
    modes = 0;
    for (const QJsonValue &m : v.toArray()) {
        const unsigned bit = PlanModeOfText(m.toString());
        if (!bit) {
            why = QStringLiteral("unknown mode \"%1\"").arg(m.toString());
            return false;
        }
        modes |= bit;
    }
    return true;
}

// A segment's own keys over the plan's defaults.
bool readSegment(const QJsonObject &o, const PlanSegment &defaults, PlanSegment &s, QString &why)
{
    s = defaults;
    if (o.contains(QStringLiteral("channel"))) {
        s.channel = o.value(QStringLiteral("channel")).toInt();
        const double mhz = o.value(QStringLiteral("mhz")).toDouble();
        if (s.channel <= 0 || !(mhz >= kLowestMHz && mhz <= kHighestMHz)) {
            why = QStringLiteral("a channel needs a number and \"mhz\"");
            return false;
        }
        s.lowHz = hzOf(mhz) - kChannelToleranceHz;
        s.highHz = hzOf(mhz) + kChannelToleranceHz + 1;
    } else {
        const double from = o.value(QStringLiteral("from")).toDouble();
        const double to = o.value(QStringLiteral("to")).toDouble();
        if (!(from >= kLowestMHz && to <= kHighestMHz && from < to)) {
            why = QStringLiteral("a segment needs \"from\" below \"to\" (MHz)");
            return false;
        }
        s.lowHz = hzOf(from);
        s.highHz = hzOf(to);
    }
    if (o.contains(QStringLiteral("modes")) && !readModes(o.value(QStringLiteral("modes")), s.modes, why)) return false;
    if (o.contains(QStringLiteral("transmit"))) s.transmit = o.value(QStringLiteral("transmit")).toBool();
    if (o.contains(QStringLiteral("tones"))) s.tones = o.value(QStringLiteral("tones")).toBool() ? 1 : 0;
    if (o.contains(QStringLiteral("repeaterOffsetKHz")))
        s.repeaterOffsetHz = qRound64(o.value(QStringLiteral("repeaterOffsetKHz")).toDouble() * 1000);
    if (o.contains(QStringLiteral("note"))) s.note = o.value(QStringLiteral("note")).toString();
    if (o.contains(QStringLiteral("advice"))) {
        const QJsonObject a = o.value(QStringLiteral("advice")).toObject();
        if (!readModes(a.value(QStringLiteral("modes")), s.adviceModes, why)) return false;
        s.advice = a.value(QStringLiteral("text")).toString();
        if (s.advice.isEmpty()) {
            why = QStringLiteral("\"advice\" needs its \"text\"");
            return false;
        }
    }
    if (o.contains(QStringLiteral("source"))) s.source = o.value(QStringLiteral("source")).toString();
    return true;
}

} // namespace

unsigned PlanModeOfText(const QString &text)
{
    for (const ModeName &m : kModes)
        if (text == QLatin1String(m.text)) return m.bit;
    return 0;
}

QString PlanModesText(unsigned modes)
{
    QStringList names;
    for (const ModeName &m : kModes)
        if (modes & m.bit) names << QLatin1String(m.text);
    return names.isEmpty() ? QStringLiteral("none") : names.join(QStringLiteral(", "));
}

QString PlanSource::text() const { return QStringList{document, issuer, date, url}.join(QStringLiteral(", ")); }

QString PlanSegment::rangeText() const
{
    if (channel) return QStringLiteral("channel %1, %2 MHz").arg(channel).arg(mhzText(lowHz + kChannelToleranceHz));
    return QStringLiteral("%1-%2 MHz").arg(mhzText(lowHz), mhzText(highHz));
}

const PlanSegment *ChannelPlan::segmentAt(qint64 hz) const
{
    // Segments are few (at most some dozens): a scan is as fast as a search.
    for (const PlanSegment &s : segments)
        if (s.contains(hz)) return &s;
    return nullptr;
}

bool ParseChannelPlan(const QByteArray &json, const QString &name, ChannelPlan &plan, QString &error)
{
    auto fail = [&](const QString &why) {
        error = QStringLiteral("%1: %2").arg(name, why);
        return false;
    };
    QJsonParseError pe;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &pe);
    if (!doc.isObject()) return fail(pe.error != QJsonParseError::NoError ? pe.errorString() : QStringLiteral("not a JSON object"));
    const QJsonObject o = doc.object();
    plan = ChannelPlan{};
    plan.name = name;
    plan.title = o.value(QStringLiteral("title")).toString();
    plan.kind = o.value(QStringLiteral("kind")).toString();
    if (plan.title.isEmpty()) return fail(QStringLiteral("no \"title\""));
    if (plan.kind != QLatin1String("band") && plan.kind != QLatin1String("licence") && plan.kind != QLatin1String("channels"))
        return fail(QStringLiteral("\"kind\" is not band, licence or channels"));
    const QJsonObject src = o.value(QStringLiteral("source")).toObject();
    plan.source = {src.value(QStringLiteral("document")).toString(), src.value(QStringLiteral("issuer")).toString(),
                   src.value(QStringLiteral("date")).toString(), src.value(QStringLiteral("url")).toString()};
    if (plan.source.document.isEmpty() || plan.source.issuer.isEmpty() || plan.source.date.isEmpty()
        || plan.source.url.isEmpty())
        return fail(QStringLiteral("the source needs its document, issuer, date and url"));

    PlanSegment defaults;
    const QJsonObject d = o.value(QStringLiteral("defaults")).toObject();
    QString why;
    if (d.contains(QStringLiteral("modes")) && !readModes(d.value(QStringLiteral("modes")), defaults.modes, why))
        return fail(why);
    if (d.contains(QStringLiteral("transmit"))) defaults.transmit = d.value(QStringLiteral("transmit")).toBool();
    if (d.contains(QStringLiteral("tones"))) defaults.tones = d.value(QStringLiteral("tones")).toBool() ? 1 : 0;

    const QJsonArray segments = o.value(QStringLiteral("segments")).toArray();
    if (segments.isEmpty()) return fail(QStringLiteral("no segments"));
    for (const QJsonValue &v : segments) {
        PlanSegment s;
        if (!readSegment(v.toObject(), defaults, s, why))
            return fail(QStringLiteral("segment %1: %2").arg(plan.segments.size() + 1).arg(why));
        plan.segments << s;
    }
    std::sort(plan.segments.begin(), plan.segments.end(),
              [](const PlanSegment &a, const PlanSegment &b) { return a.lowHz < b.lowHz; });
    for (int i = 1; i < plan.segments.size(); ++i)
        if (plan.segments[i].lowHz < plan.segments[i - 1].highHz)
            return fail(QStringLiteral("%1 overlaps %2").arg(plan.segments[i].rangeText(), plan.segments[i - 1].rangeText()));

    plan.citation = plan.source.text();
    for (PlanSegment &s : plan.segments) s.label = s.note.isEmpty() ? s.rangeText() : s.rangeText() + QStringLiteral(": ") + s.note;
    const QJsonObject range = o.value(QStringLiteral("range")).toObject();
    if (range.isEmpty()) {
        plan.lowHz = plan.segments.first().lowHz;
        plan.highHz = plan.segments.last().highHz;
    } else {
        plan.lowHz = hzOf(range.value(QStringLiteral("from")).toDouble());
        plan.highHz = hzOf(range.value(QStringLiteral("to")).toDouble());
        if (!(plan.lowHz < plan.highHz)) return fail(QStringLiteral("\"range\" needs \"from\" below \"to\""));
    }
    return true;
}

bool ReadChannelPlan(const QString &path, ChannelPlan &plan, QString &error)
{
    const QString name = QFileInfo(path).completeBaseName();
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(path), f.errorString());
        return false;
    }
    if (f.size() > kMaxPlanBytes) {
        error = QStringLiteral("%1: larger than a plan file can be").arg(QDir::toNativeSeparators(path));
        return false;
    }
    if (!ParseChannelPlan(f.readAll(), name, plan, error)) {
        error = QDir::toNativeSeparators(path) + error.mid(name.size());
        return false;
    }
    plan.file = path;
    return true;
}

QStringList PlanFolders(const QString &baseFolder, const QString &userConfigFolder)
{
    QStringList folders{QDir(baseFolder).filePath(QStringLiteral("plans"))};
    if (!userConfigFolder.isEmpty()) folders << QDir(userConfigFolder).filePath(QStringLiteral("plans"));
    return folders;
}

const ChannelPlan *PlanLibrary::find(const QString &name) const
{
    const auto it = plans.constFind(name);
    return it == plans.constEnd() ? nullptr : &*it;
}

PlanLibrary LoadPlanLibrary(const QStringList &folders)
{
    PlanLibrary lib;
    for (const QString &folder : folders) {
        const QFileInfoList files = QDir(folder).entryInfoList({QStringLiteral("*.json")}, QDir::Files, QDir::Name);
        for (const QFileInfo &fi : files) {
            ChannelPlan plan;
            QString error;
            if (ReadChannelPlan(fi.filePath(), plan, error)) lib.plans.insert(plan.name, plan);
            else lib.errors << error;
        }
    }
    return lib;
}

PlanLibrary ProgramPlans(const QString &baseFolder) { return LoadPlanLibrary(PlanFolders(baseFolder, UserConfigFolder())); }

QStringList DefaultPlanNames() { return {QStringLiteral("iaru-r1"), QStringLiteral("cept-cb")}; }

} // namespace vl
