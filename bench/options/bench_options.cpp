// Reports how long the option-features window takes to open (every list
// filled, captions laid out, every value shown) and to show the data again.
// Run with QT_QPA_PLATFORM=offscreen on a machine without a display.

#include "state/AppState.h"
#include "document/ModInitV.h"
#include "editors/options/FrmOptFeatures.h"

#include "common/WindowBench.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTextStream>

#include <algorithm>
#include <memory>
#include <vector>

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    constexpr int kRuns = 30;

    vl::AppState state;
    vl::BuildNewDocument(state.doc, QStringLiteral("/nonexistent/none.dat"));
    vlbench::SilentPrompt prompt;

    std::vector<double> openMs, reshowMs;
    for (int run = 0; run < kRuns; ++run) {
        QElapsedTimer t;
        t.start();
        auto w = std::make_unique<vl::FrmOptFeatures>(state, prompt, nullptr);
        w->show();
        QApplication::processEvents();
        openMs.push_back(t.nsecsElapsed() / 1e6);

        // Every row stored back, the mode boxes re-checking all channels.
        t.restart();
        w->ReShowData();
        QApplication::processEvents();
        reshowMs.push_back(t.nsecsElapsed() / 1e6);
        w->close();
    }

    QTextStream out(stdout);
    out << "option window, " << kRuns << " runs\n";
    vlbench::report(out, "open window", openMs);
    vlbench::report(out, "ReShowData", reshowMs);
    return 0;
}
