#pragma once
// The tone layer of the roger-beep preview. The preview times every step
// itself; a tone layer only starts and ends sound, so a machine without audio
// output keeps the same sequence and timing, in silence.

#include "document/ModRBTone.h"

#include <QAudioDevice>
#include <QBuffer>
#include <QObject>
#include <functional>

class QAudioSink;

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

// Tones on an audio output, fed with PCM rendered by RenderTone.
class AudioToneOutput : public QObject, public ToneOutput {
    Q_OBJECT
public:
    // The default audio output unless another device is given.
    explicit AudioToneOutput(QObject *parent = nullptr);
    AudioToneOutput(const QAudioDevice &device, QObject *parent = nullptr);
    ~AudioToneOutput() override;

    // Told the first time audio cannot be used; later tones stay silent without a word.
    std::function<void()> onFailure;

    void Beep(int frequencyHz, int durationMs) override;
    void Silence(int durationMs) override;
    void Stop() override;

private:
    bool ensureSink();
    void fail();

    QAudioDevice device_;
    bool deviceGiven_ = false;
    QAudioSink *sink_ = nullptr;
    QBuffer buffer_;
    bool failed_ = false;
};

// Keeps what it was asked to play, for tests.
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

} // namespace vl
