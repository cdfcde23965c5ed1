#pragma once
// What a roger-beep pattern sounds like: the steps of its preview, and those
// steps rendered as 16-bit mono PCM and as a WAV file. The editor's preview
// and the command line's WAV export share these, so they cannot drift apart.

#include "document/Records.h"

#include <QByteArray>
#include <QVector>

namespace vl {

constexpr int kBeepSampleRate = 44100;

// One step of a preview: a tone, or a silence when frequencyHz is 0.
struct BeepStep {
    int frequencyHz = 0;
    int durationMs = 0;
    bool operator==(const BeepStep &) const = default;
};

// The pattern with every value brought into the editor's lists (the nearer
// limit): PatternValueA 0..10, PatternValueB and ToneLength 0..255,
// ToneFreq 0 or 40..255. Values from a file are not trusted to be there.
RogerBeepPattern ClampedPattern(const RogerBeepPattern &p);

// Sum of the tone lengths in ms, of the clamped pattern.
int TotalLength(const RogerBeepPattern &p);
// A preview is started only for a pattern that is longer than 4 ms.
inline bool WorthPlaying(const RogerBeepPattern &p) { return TotalLength(p) > 4; }

// What a preview plays, of the clamped pattern: nothing unless it is worth
// playing; otherwise as many passes as the radio gets (the low byte of
// PatternValueA, which the packer sends), in each
// pass every tone longer than 4 ms in order, at the stored frequency as the
// radio plays it (0..255 × 10 Hz; 48 Hz or less is a silence of the tone's
// length), then the pause, also after the last pass.
// A pause of 0 ms is left out.
QVector<BeepStep> PreviewSequence(const RogerBeepPattern &p);

// A sine tone with short fades at both ends, so that tones do not click;
// frequency 0 gives silence. 16-bit little-endian mono samples.
QByteArray RenderTone(int frequencyHz, int durationMs, int sampleRate = kBeepSampleRate);
QByteArray RenderSteps(const QVector<BeepStep> &steps, int sampleRate = kBeepSampleRate);

// A complete WAV file (PCM, 16-bit, mono) holding the given samples.
QByteArray WavFile(const QByteArray &pcm16Mono, int sampleRate = kBeepSampleRate);

} // namespace vl
