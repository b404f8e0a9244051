#pragma once

#include "model/ZevuraVegion.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <span>
#include <vector>

/** Which regions PLAY MODE plays, and for which note: for the player and for whatever has to sound like it.
    Any thread; the scores neither allocate nor lock. */
namespace qelo
{
/** How long a note without an envelope or a recorded release takes to stop. */
inline constexpr double noteOffSeconds = 0.008;

/** The fade that ends a sample which is not a capture take. */
inline constexpr double endFadeSeconds = 0.004;

/** True for mono or stereo audio of a length and a rate that can be played. */
bool isPlayable (const juce::AudioFormatReader& reader);

bool hasFiniteSettings (const ZevuraVegion& region);

/** A copy with its keys, velocities, loop mode and envelope inside their ranges. */
ZevuraVegion withValidRanges (ZevuraVegion region);

/** The side that sounds in a stereo file whose other side is dead, given the peaks of both. */
std::optional<int> loneChannelOf (std::array<float, 2> peaks);

/** How far a note lies outside the region's keys; 0 inside them. */
inline int keyDistance (const ZevuraVegion& region, int note)
{
    return std::max ({ 0, region.keyLow - note, note - region.keyHigh });
}

inline int velocityDistance (const ZevuraVegion& region, int velocity)
{
    return std::max ({ 0, region.velocityLow - velocity, velocity - region.velocityHigh });
}

/** A note sounds every region whose key range and velocity range hold it. */
inline bool holdsNote (const ZevuraVegion& region, int note, int velocity)
{
    return keyDistance (region, note) == 0 && velocityDistance (region, velocity) == 0;
}

/** A note that no region holds plays the first region with the lowest score: the nearest by key range, then
    by velocity range, then by root. The region has valid ranges. */
int zoneScore (const ZevuraVegion& region, int note, int velocity);

/** The regions that take turns, as indices by ascending `repeatIndex`: two or more with the same root and
    valid ranges, no two of which have the same `repeatIndex`. */
std::vector<std::vector<int>> findRoundRobinGroups (std::span<const ZevuraVegion> regions);
} // namespace qelo
