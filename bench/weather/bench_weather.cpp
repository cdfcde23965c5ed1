// Reports how long the weather-channel window takes to open with all 41
// entries in use, and to commit a frequency (row redraw and the refill of
// the current-channel list).
// Run with QT_QPA_PLATFORM=offscreen on a machine without a display.

#include "state/AppState.h"
#include "editors/common/FlexGrid.h"
#include "editors/weather/FrmTVCH.h"

#include "common/WindowBench.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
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
    for (int i = 1; i <= 41; ++i) {
        vl::BroadcastChannelEntry &e = state.doc.rec.BroadcastChannel(i);
        e.InUse = 1;
        e.Frequency = 162.4 + 0.025 * (i % 8);
        e.Bandwidth = vl::I16(i % 2);
        e.ScanAdd = 1;
    }
    state.doc.rec.Setup.WxChannel = 20;
    vlbench::SilentPrompt prompt;

    std::vector<double> openMs, commitMs;
    for (int run = 0; run < kRuns; ++run) {
        QElapsedTimer t;
        t.start();
        auto w = std::make_unique<vl::FrmTVCH>(state, prompt, nullptr);
        w->show();
        QApplication::processEvents();
        openMs.push_back(t.nsecsElapsed() / 1e6);

        w->MSFlexGrid1->setCurrentCell(9, 1);
        emit w->MSFlexGrid1->GridKeyPress(13); // opens the frequency editor of row 10
        w->Text1->setText(QStringLiteral("162.55"));
        t.restart();
        w->Save_TVChannel();
        QApplication::processEvents();
        commitMs.push_back(t.nsecsElapsed() / 1e6);
        w->close();
    }

    QTextStream out(stdout);
    out << "weather window, 41 entries in use, " << kRuns << " runs\n";
    vlbench::report(out, "open window", openMs);
    vlbench::report(out, "commit a frequency", commitMs);
    return 0;
}
