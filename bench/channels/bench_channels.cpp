// Reports how long the channel-information window takes to open and to
// switch groups (a full 99-row refill of the memory group).
// Run with QT_QPA_PLATFORM=offscreen on a machine without a display.

#include "state/AppState.h"
#include "document/ModInitV.h"
#include "document/ModShowFreFun.h"
#include "editors/channels/frmCommChInfo.h"

#include "common/WindowBench.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QTextStream>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

void choose(QComboBox *box, const QString &text)
{
    const int i = box->findText(text);
    box->setCurrentIndex(i);
    emit box->activated(i);
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    constexpr int kRuns = 30;

    vl::AppState state;
    vl::BuildNewDocument(state.doc, QStringLiteral("/nonexistent/none.dat"));
    // A full memory group: 99 channels, every row drawn.
    const int mem = vl::MemGroup(1);
    state.doc.rec.ChannelCount(1, mem) = 0;
    for (int n = 1; n <= 99; ++n)
        vl::AppendChannel(state.doc, n, 1, mem, QStringLiteral("28.%1").arg(n, 4, 10, QLatin1Char('0')));
    vlbench::SilentPrompt prompt;

    std::vector<double> openMs, switchMs;
    for (int run = 0; run < kRuns; ++run) {
        QElapsedTimer t;
        t.start();
        auto w = std::make_unique<vl::frmCommChInfo>(state, prompt);
        w->show();
        QApplication::processEvents();
        openMs.push_back(t.nsecsElapsed() / 1e6);

        for (const char *group : {"MEM", "A"}) {
            t.restart();
            choose(w->Combo6, QString::fromLatin1(group));
            QApplication::processEvents();
            if (QLatin1String(group) == QLatin1String("MEM")) switchMs.push_back(t.nsecsElapsed() / 1e6);
        }
        w->close();
    }

    QTextStream out(stdout);
    out << "channel window, " << kRuns << " runs\n";
    vlbench::report(out, "open window", openMs);
    vlbench::report(out, "switch to 99-row group", switchMs);
    return 0;
}
