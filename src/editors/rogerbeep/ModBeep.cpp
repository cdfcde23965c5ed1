#include "editors/rogerbeep/ModBeep.h"

#include "document/AppFolders.h"

#include <QCoreApplication>
#include <QDir>

namespace vl {

namespace {

// Keeps the preview's timing when the audio library is missing; says so once.
class SilentToneOutput : public ToneOutput {
public:
    explicit SilentToneOutput(std::function<void()> onFailure) : onFailure_(std::move(onFailure)) {}
    void Beep(int, int) override
    {
        if (told_) return;
        told_ = true;
        if (onFailure_) onFailure_();
    }
    void Silence(int) override {}
    void Stop() override {}

private:
    std::function<void()> onFailure_;
    bool told_ = false;
};

using NewAudioToneOutput = ToneOutput *(*)(std::function<void()>);

} // namespace

QString AudioLibraryPath(const QString &folder) { return QDir(folder).filePath(QStringLiteral("libvl6200-audio.so")); }

std::unique_ptr<ToneOutput> MakeAudioToneOutput(std::function<void()> onFailure)
{
    // Never unloaded: the output's code must outlive every output made.
    const auto make = reinterpret_cast<NewAudioToneOutput>(ResolveSideLibrary(
        QCoreApplication::applicationDirPath(), QStringLiteral("libvl6200-audio.so"), "vl6200_new_audio_tone_output"));
    if (make)
        if (ToneOutput *out = make(onFailure)) return std::unique_ptr<ToneOutput>(out);
    return std::make_unique<SilentToneOutput>(std::move(onFailure));
}

} // namespace vl
