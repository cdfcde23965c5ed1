#pragma once
// The tone layer of the roger-beep preview. The preview times every step
// itself; a tone layer only starts and ends sound, so a machine without audio
// output keeps the same sequence and timing, in silence.

#include "document/ModRBTone.h"

#include <QString>
#include <QVector>
#include <functional>
#include <memory>

namespace vl {

class ToneOutput {
public:
    virtual ~ToneOutput() = default;
    // Starts a tone of that frequency and length and returns at once.
    virtual void Beep(int frequencyHz, int durationMs) = 0;
    // A step without sound: a tone without frequency, or the pause after a pass.
    virtual void Silence(int durationMs) = 0;
    // Ends whatever is sounding.
    virtual void Stop() = 0;
};

// Tones on the default audio output. The audio layer lives in a library of
// its own beside the executable, loaded when the preview first plays, so that starting
// the application does not load the multimedia stack. Without it the preview
// runs in silence and onFailure is told once, at its first tone.
std::unique_ptr<ToneOutput> MakeAudioToneOutput(std::function<void()> onFailure);
// The file name of that library; the loader looks for it in `folder`.
QString AudioLibraryPath(const QString &folder);

} // namespace vl
