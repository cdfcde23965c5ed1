// Reports how long the channel plan check of a full document takes: every
// group of both banks filled to its capacity (1,458 channels, all the radio
// holds) with frequencies across both bands, checked against every
// installed plan.

#include "document/ChannelPlan.h"
#include "document/ModInitV.h"
#include "document/ModShowFreFun.h"
#include "document/PlanCheck.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTextStream>

#include <algorithm>
#include <vector>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    constexpr int kRuns = 50;

    const vl::PlanLibrary lib = vl::LoadPlanLibrary({QStringLiteral(VL_STAGE_BIN "/../plans")});
    QList<const vl::ChannelPlan *> plans;
    for (const vl::ChannelPlan &p : lib.plans) plans << &p;

    vl::RadioDocument doc;
    vl::BuildNewDocument(doc, QStringLiteral("/nonexistent/none.dat"));
    int channels = 0;
    for (int bank = 0; bank < vl::kBanks; ++bank) {
        const double low = bank == 0 ? 26.9 : 28.0;
        for (int group = 1; group <= vl::GroupsInBank(bank); ++group) {
            if (group == vl::VfoGroup(bank)) continue;
            doc.rec.ChannelCount(bank, group) = 0;
            for (int n = 1; n <= vl::GroupCapacity(bank, group); ++n, ++channels) {
                const int slot = vl::AppendChannel(doc, n, bank, group,
                                                   vl::FourDecimals(low + 0.0015 * ((channels * 7) % 1100)));
                doc.channels.at(bank, slot, group).ChannelMode = vl::I16(channels % 4);
                doc.channels.at(bank, slot, group).ShiftOn = vl::I16(channels % 5 == 0);
            }
        }
    }

    std::vector<double> ms;
    int findings = 0;
    for (int run = 0; run < kRuns; ++run) {
        QElapsedTimer t;
        t.start();
        findings = int(vl::CheckChannelPlans(doc, plans).size());
        ms.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    std::sort(ms.begin(), ms.end());
    QTextStream(stdout) << "check of " << channels << " channels against " << plans.size() << " plans (" << findings
                        << " findings): median " << QString::number(ms[ms.size() / 2], 'f', 2) << " ms, worst "
                        << QString::number(ms.back(), 'f', 2) << " ms over " << kRuns << " runs (target: under 20 ms)\n";
    return 0;
}
