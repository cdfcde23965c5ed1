// Reports how long channel lists as CSV take on a full document (every
// ordinary group of both banks holding 60 channels, the memory groups 99,
// the VFO groups one each; the count is printed): export
// and import of our own columns and of the CHIRP dialect, each the median of
// a series of runs.

#include "common/WindowBench.h"
#include "document/ChannelCsv.h"
#include "document/ChirpCsv.h"
#include "document/ModInitV.h"
#include "document/ModShowFreFun.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTextStream>

#include <vector>

namespace {

vl::RadioDocument fullDocument()
{
    vl::RadioDocument doc;
    vl::BuildNewDocument(doc, QString());
    int k = 0;
    for (int bank = 0; bank < vl::kBanks; ++bank)
        for (int group = 1; group <= vl::GroupsInBank(bank); ++group) {
            const int capacity = vl::GroupCapacity(bank, group);
            doc.rec.ChannelCount(bank, group) = vl::I16(capacity);
            for (int n = 1; n <= capacity; ++n, ++k) {
                vl::ChannelRecord c;
                vl::SetNewChannelDefaults(c);
                c.ChannelNo = vl::I16(n);
                c.ChannelUsed = 1;
                const QString rx = QStringLiteral("28%1").arg(100000 + (k * 700) % 1500000, 6, 10, QLatin1Char('0'));
                c.RxFreq = rx;
                c.RxFreqCopy = rx;
                c.TxFreq = rx;
                c.RxTone = vl::I16(k % 3 == 0 ? 1 + k % 38 : 0);
                c.TxTone = c.RxTone;
                vl::SettleImportedChannel(c);
                doc.channels.at(bank, n, group) = c;
            }
        }
    return doc;
}

template <class F> std::vector<double> timed(int runs, F f)
{
    std::vector<double> ms;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        f();
        ms.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    return ms;
}

void line(QTextStream &out, const char *what, const std::vector<double> &ms)
{
    const vlbench::Stats s = vlbench::stats(ms);
    out << what << ": median " << QString::number(s.median, 'f', 1) << " ms (min " << QString::number(s.min, 'f', 1)
        << ", max " << QString::number(s.max, 'f', 1) << ")\n";
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    const int runs = 15;
    const vl::RadioDocument doc = fullDocument();
    const int channels = int(vl::DocumentChannelRows(doc).size());
    out << "full document: " << channels << " channels, " << runs << " runs each\n";

    QByteArray own, chirp;
    line(out, "own CSV export", timed(runs, [&] { own = vl::ExportChannelCsv(doc); }));
    line(out, "own CSV import", timed(runs, [&] {
             vl::RadioDocument d = doc;
             if (!vl::ImportChannelCsv(d, own).ok()) qFatal("own CSV import failed");
         }));
    line(out, "CHIRP export", timed(runs, [&] { chirp = vl::ExportChirpCsv(doc); }));
    line(out, "CHIRP import (plan and apply)", timed(runs, [&] {
             vl::RadioDocument d = doc;
             const vl::ChirpImportPlan plan = vl::PlanChirpImport(d, chirp, 1, 1);
             if (!plan.fatal.isEmpty() || !plan.invalid.isEmpty()) qFatal("CHIRP import failed");
             vl::ApplyChirpImport(d, plan);
         }));
    out << "file sizes: own " << own.size() << " bytes, CHIRP " << chirp.size() << " bytes\n";
    return 0;
}
