#pragma once
// Twips, the unit the windows' designs and stored positions are measured in:
// 15 to a pixel at 96 dpi.

namespace vl {

inline constexpr int kTwipsPerPixel = 15;

// To the nearest pixel, halves away from zero.
constexpr int TwipsToPixels(int twips)
{
    return twips >= 0 ? (twips + kTwipsPerPixel / 2) / kTwipsPerPixel : -((-twips + kTwipsPerPixel / 2) / kTwipsPerPixel);
}
constexpr int PixelsToTwips(int pixels) { return pixels * kTwipsPerPixel; }

} // namespace vl
