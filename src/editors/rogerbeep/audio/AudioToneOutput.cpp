#include "editors/rogerbeep/audio/AudioToneOutput.h"

#include <QAudioFormat>
#include <QAudioSink>
#include <QMediaDevices>

namespace vl {

AudioToneOutput::AudioToneOutput(QObject *parent) : QObject(parent) {}

AudioToneOutput::AudioToneOutput(const QAudioDevice &device, QObject *parent)
    : QObject(parent), device_(device), deviceGiven_(true)
{
}

AudioToneOutput::~AudioToneOutput()
{
    if (sink_) sink_->stop();
}

void AudioToneOutput::fail()
{
    if (failed_) return;
    failed_ = true;
    if (onFailure) onFailure();
}

bool AudioToneOutput::ensureSink()
{
    if (sink_) return true;
    if (failed_) return false;
    // Looked up only when a tone is wanted: opening no window touches audio.
    if (!deviceGiven_) device_ = QMediaDevices::defaultAudioOutput();
    if (device_.isNull()) {
        fail();
        return false;
    }
    QAudioFormat format;
    format.setSampleRate(kBeepSampleRate);
    format.setChannelCount(1);
    format.setSampleFormat(QAudioFormat::Int16);
    if (!device_.isFormatSupported(format)) {
        fail();
        return false;
    }
    sink_ = new QAudioSink(device_, format, this);
    connect(sink_, &QAudioSink::stateChanged, this, [this](QAudio::State) {
        const QAudio::Error e = sink_->error();
        if (e == QAudio::OpenError || e == QAudio::IOError || e == QAudio::FatalError)
            fail();
    });
    return true;
}

void AudioToneOutput::Beep(int frequencyHz, int durationMs)
{
    if (!ensureSink()) return;
    sink_->stop();
    buffer_.close();
    buffer_.setData(RenderTone(frequencyHz, durationMs));
    buffer_.open(QIODevice::ReadOnly);
    sink_->start(&buffer_);
}

void AudioToneOutput::Silence(int)
{
    Stop();
}

void AudioToneOutput::Stop()
{
    if (sink_) sink_->stop();
    buffer_.close();
}

} // namespace vl

vl::ToneOutput *vl6200_new_audio_tone_output(std::function<void()> onFailure)
{
    auto *out = new vl::AudioToneOutput;
    out->onFailure = std::move(onFailure);
    return out;
}
