#pragma once
// What the window benchmarks share: a prompt that answers nothing, the
// min/median/max of a series, and the report line with the 20 ms target.

#include "document/Prompt.h"

#include <QString>
#include <QTextStream>

#include <algorithm>
#include <vector>

namespace vlbench {

class SilentPrompt : public vl::Prompt {
public:
    vl::Answer ask(const vl::PromptRequest &) override { return vl::Answer::OK; }
    QString openFileName(const QString &, const QString &, const QString &) override { return {}; }
    QString saveFileName(const QString &, const QString &, const QString &) override { return {}; }
};

struct Stats {
    double min, median, max;
};

inline Stats stats(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return {v.front(), v[v.size() / 2], v.back()};
}

inline void report(QTextStream &out, const char *what, const std::vector<double> &ms, double targetMs = 20.0)
{
    const Stats s = stats(ms);
    out << what << ": median " << QString::number(s.median, 'f', 2) << " ms (min " << QString::number(s.min, 'f', 2)
        << ", max " << QString::number(s.max, 'f', 2) << ")"
        << "  [target < " << targetMs << (s.median < targetMs ? " ms met]" : " ms MISSED]") << "\n";
}

} // namespace vlbench
