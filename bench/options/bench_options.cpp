// Reports how long the option-features window takes to open (every list
// filled, captions laid out, every value shown) and to show the data again.
// Run with QT_QPA_PLATFORM=offscreen on a machine without a display.

#include "state/AppState.h"
#include "document/ModInitV.h"
#include "editors/options/FrmOptFeatures.h"

#include <QApplication>
#include <QElapsedTimer>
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
    vl::BuildNewDocument(state.doc, QStringLiteral("/nonexistent/none.dat"));
    SilentPrompt prompt;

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
    auto report = [&out](const char *what, const Stats &s) {
        out << what << ": median " << QString::number(s.median, 'f', 2) << " ms (min "
            << QString::number(s.min, 'f', 2) << ", max " << QString::number(s.max, 'f', 2) << ")"
            << (s.median < 20.0 ? "  [target < 20 ms met]" : "  [target < 20 ms MISSED]") << "\n";
    };
    out << "option window, " << kRuns << " runs\n";
    report("open window", stats(openMs));
    report("ReShowData", stats(reshowMs));
    return 0;
}
