#pragma once
// A tone layer that plays nothing and keeps what it was asked to play.

#include "document/ModRBTone.h"
#include "editors/rogerbeep/ModBeep.h"

#include <QVector>

namespace vl::test {

class RecordingToneOutput : public ToneOutput {
public:
    void Beep(int frequencyHz, int durationMs) override { steps.append({frequencyHz, durationMs}); }
    void Silence(int durationMs) override { steps.append({0, durationMs}); }
    void Stop() override { ++stops; }
    // The sound the recorded steps make.
    QByteArray pcm() const { return RenderSteps(steps); }

    QVector<BeepStep> steps;
    int stops = 0;
};

} // namespace vl::test
