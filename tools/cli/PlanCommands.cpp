// check and plans: a document's channels against band plans, licence
// privileges and channel lists.
#include "Commands.h"

#include "document/ChannelPlan.h"
#include "document/ModInitV.h"
#include "document/PlanCheck.h"
#include "document/RadioDocument.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cstdio>

namespace vlcli {

namespace {

vl::PlanLibrary programPlans()
{
    const vl::PlanLibrary lib = vl::ProgramPlans(ProgramFolders({}).base);
    for (const QString &e : lib.errors) std::fprintf(stderr, "warning: plan file skipped: %s\n", qPrintable(e));
    return lib;
}

QJsonObject findingJson(const vl::PlanFinding &f, int groupKey)
{
    return QJsonObject{{"groupKey", groupKey},
                       {"factory", f.factory},
                       {"severity", f.severityText()},
                       {"rule", f.ruleText()},
                       {"bank", f.bank == 0 ? "HF" : "HAM"},
                       {"group", vl::GroupLabel(f.bank, f.group)},
                       {"channel", f.channel},
                       {"place", f.place()},
                       {"rxMHz", double(f.rxHz) / 1e6},
                       {"txMHz", double(f.txHz) / 1e6},
                       {"message", f.message},
                       {"plan", f.plan},
                       {"segment", f.segment},
                       {"source", f.source}};
}

} // namespace

int cmdCheck(const QStringList &args)
{
    QString path;
    QStringList names;
    bool json = false, all = false;
    for (int i = 0; i < args.size(); ++i) {
        const QString &a = args[i];
        if (a == QLatin1String("--help")) return help("check");
        if (a == QLatin1String("--json")) {
            json = true;
        } else if (a == QLatin1String("--all")) {
            all = true;
        } else if (a == QLatin1String("--plan")) {
            if (i + 1 >= args.size()) return usage("check", QStringLiteral("--plan needs a name"));
            names << args[++i];
        } else if (a.startsWith(QLatin1Char('-')) || !path.isEmpty()) {
            return badArgument("check", a);
        } else {
            path = a;
        }
    }
    if (path.isEmpty()) return usage("check");
    if (names.isEmpty()) names = ProgramSettings(ProgramFolders({})).CheckPlans;

    const vl::PlanLibrary lib = programPlans();
    QStringList missing;
    const QList<const vl::ChannelPlan *> plans = vl::ChoosePlans(lib, names, &missing);
    if (!missing.isEmpty())
        return failure(QStringLiteral("no plan named %1 ('vl6200-cli plans' lists them)").arg(missing.join(QStringLiteral(", "))), 2);

    vl::RadioDocument doc;
    QString error;
    if (!readPair(path, false, doc.rec, doc.channels, error, false)) return failure(error);
    QList<vl::PlanFinding> findings = vl::CheckChannelPlans(doc, plans);
    // What the user has not touched since a new document is summarised, not listed.
    vl::RadioDocument defaults;
    vl::BuildNewDocument(defaults, vl::TemplatePath(QCoreApplication::applicationDirPath()));
    vl::MarkUnchangedFindings(findings, doc, defaults);
    const vl::PlanSummary summary = vl::SummarisePlanFindings(findings);
    const int warnings = summary.warnings + (all ? summary.factoryWarnings : 0);
    const int information = summary.information + (all ? summary.factoryFindings - summary.factoryWarnings : 0);

    if (json) {
        QJsonArray list;
        for (int g = 0; g < summary.groups.size(); ++g) {
            if (summary.groups[g].factory && !all) continue;
            for (int i : summary.groups[g].members) list << findingJson(findings[i], g);
        }
        const QJsonObject o{{"file", path},
                            {"plans", QJsonArray::fromStringList(names)},
                            {"warnings", warnings},
                            {"information", information},
                            {"factoryFindings", summary.factoryFindings},
                            {"factoryFrequencies", summary.factoryFrequencies},
                            {"findings", list}};
        std::fputs(QJsonDocument(o).toJson(QJsonDocument::Indented).constData(), stdout);
    } else {
        for (const vl::FindingGroup &g : summary.groups) {
            if (g.factory && !all) continue;
            const vl::PlanFinding &f = findings[g.members.first()];
            if (g.members.size() == 1)
                std::printf("%s  %s  %s: %s\n", qPrintable(f.place()), qPrintable(f.severityText()), qPrintable(f.ruleText()),
                            qPrintable(f.message));
            else
                std::printf("%s  %s: %s\n", qPrintable(f.severityText()), qPrintable(f.ruleText()),
                            qPrintable(g.text(findings)));
            if (!f.segment.isEmpty()) std::printf("    %s: %s\n", qPrintable(f.plan), qPrintable(f.segment));
        }
        std::printf("%d warning(s), %d information under %s.\n", warnings, information,
                    qPrintable(names.join(QStringLiteral(", "))));
        if (!all && summary.factoryFindings > 0) std::printf("%s --all lists them.\n", qPrintable(summary.factoryLine()));
        // Each plan's source once, not under every finding (--json gives it with each).
        for (const vl::ChannelPlan *p : plans) std::printf("  %s: %s\n", qPrintable(p->name), qPrintable(p->source.text()));
    }
    if (std::fflush(stdout) != 0) return failure(QStringLiteral("cannot write the findings"));
    return warnings > 0 ? 1 : 0;
}

int cmdPlans(const QStringList &args)
{
    if (!args.isEmpty()) return args.first() == QLatin1String("--help") ? help("plans") : badArgument("plans", args.first());
    const vl::PlanLibrary lib = programPlans();
    const QStringList chosen = ProgramSettings(ProgramFolders({})).CheckPlans;
    for (const vl::ChannelPlan &p : lib.plans) {
        std::printf("%-14s %s%s\n", qPrintable(p.name), qPrintable(p.title),
                    chosen.contains(p.name) ? " (checked by default)" : "");
        std::printf("    %s\n    file: %s\n", qPrintable(p.source.text()), qPrintable(p.file));
    }
    return std::fflush(stdout) == 0 ? 0 : 1;
}

} // namespace vlcli
