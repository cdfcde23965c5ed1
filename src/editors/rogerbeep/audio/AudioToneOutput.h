#pragma once
// The audio layer of the roger-beep preview, built as the library
// vl6200-audio: the only part of the application that links the multimedia
// stack. The preview loads it through MakeAudioToneOutput (ModBeep.h).

#include "editors/rogerbeep/ModBeep.h"

#include <QAudioDevice>
#include <QBuffer>
#include <QObject>

class QAudioSink;

namespace vl {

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

} // namespace vl

// The library's entry point, looked up by name: a new output on the default device.
extern "C" Q_DECL_EXPORT vl::ToneOutput *vl6200_new_audio_tone_output(std::function<void()> onFailure);
