#include "document/ModRBTone.h"

#include <QtEndian>
#include <algorithm>
#include <cmath>
#include <numbers>

namespace vl {

namespace {

constexpr int kFadeMs = 5;
constexpr double kAmplitude = 0.5 * 32767;

// 1..39 names no frequency entry: the nearer of "None" (0) and "400" (40).
I16 clampFrequency(int f)
{
    if (f <= 0) return 0;
    if (f < 40) return f < 20 ? 0 : 40;
    return I16(std::min(f, 255));
}

I16 clampTo(int v, int hi) { return I16(std::clamp(v, 0, hi)); }

void appendLe(QByteArray &out, quint32 v, int bytes)
{
    for (int i = 0; i < bytes; ++i) out.append(char((v >> (8 * i)) & 0xFF));
}

} // namespace

RogerBeepPattern ClampedPattern(const RogerBeepPattern &p)
{
    RogerBeepPattern c = p;
    c.PatternValueA = clampTo(p.PatternValueA, 10);
    c.PatternValueB = clampTo(p.PatternValueB, 255);
    for (ToneStep &t : c.Tone.v) {
        t.ToneFreq = clampFrequency(t.ToneFreq);
        t.ToneLength = clampTo(t.ToneLength, 255);
    }
    return c;
}

int TotalLength(const RogerBeepPattern &p)
{
    int total = 0;
    for (const ToneStep &t : ClampedPattern(p).Tone.v) total += t.ToneLength * 10;
    return total;
}

QVector<BeepStep> PreviewSequence(const RogerBeepPattern &raw)
{
    const RogerBeepPattern p = ClampedPattern(raw);
    QVector<BeepStep> steps;
    if (!WorthPlaying(p)) return steps;
    // As many passes as the radio's byte carries: the editor's list stops at
    // 10, the radio does not.
    const int passes = std::uint8_t(raw.PatternValueA);
    for (int pass = 0; pass < passes; ++pass) {
        for (std::size_t i = 0; i < p.Tone.v.size(); ++i) {
            const int length = p.Tone.v[i].ToneLength * 10;
            if (length <= 4) continue;
            // The stored value the radio plays, not the nearer list entry:
            // 1..39 sound 10..390 Hz on the radio too.
            const int f = std::clamp<int>(raw.Tone.v[i].ToneFreq, 0, 255) * 10;
            steps.append({f > 48 ? f : 0, length});
        }
        if (p.PatternValueB > 0) steps.append({0, p.PatternValueB * 10});
    }
    return steps;
}

QByteArray RenderTone(int frequencyHz, int durationMs, int sampleRate)
{
    const qint64 n = std::max<qint64>(0, qint64(durationMs) * sampleRate / 1000);
    QByteArray out(int(n * 2), '\0');
    if (frequencyHz <= 0 || n == 0) return out;
    // Fades take at most a third of the tone each, so a short tone still sounds.
    const qint64 fade = std::max<qint64>(1, std::min<qint64>(qint64(kFadeMs) * sampleRate / 1000, n / 3));
    const double step = 2 * std::numbers::pi * frequencyHz / sampleRate;
    auto *samples = reinterpret_cast<uchar *>(out.data());
    for (qint64 i = 0; i < n; ++i) {
        double gain = 1.0;
        if (i < fade) gain = double(i) / fade;
        else if (n - 1 - i < fade) gain = double(n - 1 - i) / fade;
        const auto v = qint16(std::lround(kAmplitude * gain * std::sin(step * double(i))));
        qToLittleEndian<qint16>(v, samples + 2 * i);
    }
    return out;
}

QByteArray RenderSteps(const QVector<BeepStep> &steps, int sampleRate)
{
    QByteArray out;
    for (const BeepStep &s : steps) out += RenderTone(s.frequencyHz, s.durationMs, sampleRate);
    return out;
}

QByteArray WavFile(const QByteArray &pcm, int sampleRate)
{
    const quint32 dataSize = quint32(pcm.size());
    QByteArray out;
    out.reserve(44 + pcm.size());
    out += "RIFF";
    appendLe(out, 36 + dataSize, 4);
    out += "WAVEfmt ";
    appendLe(out, 16, 4);                      // format chunk size
    appendLe(out, 1, 2);                       // PCM
    appendLe(out, 1, 2);                       // mono
    appendLe(out, quint32(sampleRate), 4);
    appendLe(out, quint32(sampleRate) * 2, 4); // bytes per second
    appendLe(out, 2, 2);                       // bytes per frame
    appendLe(out, 16, 2);                      // bits per sample
    out += "data";
    appendLe(out, dataSize, 4);
    out += pcm;
    return out;
}

} // namespace vl
