// Reports how long the weather-channel window takes to open with all 41
// entries in use, and to commit a frequency (row redraw and the refill of
// the current-channel list).
// Run with QT_QPA_PLATFORM=offscreen on a machine without a display.

#include "state/AppState.h"
#include "editors/common/FlexGrid.h"
#include "editors/weather/FrmTVCH.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTextStream>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

class SilentPrompt : public vl::Prompt {
public:
    vl::Answer ask(const vl::PromptRequest &) override { return vl::Answer::OK; }
    QString openFileName(const QString &, const QString &, const QString &) override { return {}; }
    QString saveFileName(const QString &, const QString &, const QString &) override { return {}; }
};

struct Stats {
    double min, median, max;
};

Stats stats(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return {v.front(), v[v.size() / 2], v.back()};
}

} // namespace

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
    SilentPrompt prompt;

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
    auto report = [&out](const char *what, const Stats &s) {
        out << what << ": median " << QString::number(s.median, 'f', 2) << " ms (min "
            << QString::number(s.min, 'f', 2) << ", max " << QString::number(s.max, 'f', 2) << ")"
            << (s.median < 20.0 ? "  [target < 20 ms met]" : "  [target < 20 ms MISSED]") << "\n";
    };
    out << "weather window, 41 entries in use, " << kRuns << " runs\n";
    report("open window", stats(openMs));
    report("commit a frequency", stats(commitMs));
    return 0;
}
