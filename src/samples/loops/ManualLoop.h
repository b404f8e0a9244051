#pragma once

#include "samples/RegionEditResult.h"
#include "samples/loops/LoopSeam.h"

/** Loops whose markers the user sets: applying one, and what the loop inspector shows of it.
    Markers are clamped into the file; the end is exclusive. Any thread but the audio thread. */
namespace qelo::SampleProcessor
{
inline constexpr int seamTracePoints = 460;

/** The gentlest zero crossing near `position`; without one within `radius`, the position itself. */
int snapToZeroCrossing (std::span<const float> mono, int position, int radius);

/** Writes a copy with the loop crossfaded into the work folder's "processed". The source is only read. */
RegionEditResult manualLoop (const ZevuraVegion& region, const juce::File& workFolder, int loopStart, int loopEnd,
                             double crossfadeMs, bool snapToZero);

/** For a WAV that cannot be read, an invalid report whose verdict says why. */
LoopSeamReport inspectLoop (const ZevuraVegion& region, int loopStart, int loopEnd);

/** Two mono traces of `seamTracePoints` values that meet at the seam; false, and both empty,
    when the WAV cannot be read. */
bool loopSeamWaveforms (const ZevuraVegion& region, int loopStart, int loopEnd, std::vector<float>& beforeEnd,
                        std::vector<float>& fromStart);
} // namespace qelo::SampleProcessor
