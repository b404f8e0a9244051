#pragma once

#include "model/ZevuraVegion.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <span>
#include <vector>

/** How loud PLAY MODE plays a region, for the player and for whatever has to sound like it.
    Any thread; only buildVelocityCurve() allocates. */
namespace qelo
{
struct VelocityCurvePoint
{
    int velocity = 1;
    double db = 0.0;
};

/** How the source's loudness rose with velocity, velocities ascending. Empty when that is not known. */
using VelocityCurve = std::vector<VelocityCurvePoint>;

/** How loud the source played one key at one velocity. */
struct TakeLevel
{
    int key = 60;
    int velocity = 1;
    double db = 0.0;
};

inline bool isCaptureTake (const ZevuraVegion& region)
{
    return region.recordedMidiVelocity > 0;
}

/** True for the regions whose levels make up the velocity curve. */
inline bool shapesVelocityCurve (const ZevuraVegion& region)
{
    return isCaptureTake (region) && ! region.imported;
}

inline constexpr double startLevelSeconds = 0.5;

/** The RMS level, over all channels, of `startLevelSeconds` from `startOffset` on. Never below -200 dB. */
double startLevelDb (const juce::AudioBuffer<float>& audio, double sampleRate, int startOffset);

/** The start level that a take had before it was normalised, given that of its file. */
TakeLevel takeLevelOf (const ZevuraVegion& region, double fileStartLevelDb);

/** The same from `audio`, which is its file from the first frame. */
TakeLevel measureTakeLevel (const ZevuraVegion& region, const juce::AudioBuffer<float>& audio, double sampleRate);

/** A curve that starts at 0 dB and never falls. Empty without two audible velocities or a rise of 1 dB. */
VelocityCurve buildVelocityCurve (std::span<const TakeLevel> takes);

/** The curve at any velocity. An empty curve gives the law of regions that are not capture takes. */
double velocityCurveDb (const VelocityCurve& curve, int velocity);

/** The linear gain for a velocity. A capture take keeps its level at the velocity it was recorded with. */
float velocityGain (const ZevuraVegion& region, const VelocityCurve& curve, int velocity);

/** `gainDb` as a linear gain: 0 from -100 dB down, and not finite when it is absurdly high. */
float regionGain (const ZevuraVegion& region);

/** The gain that a note keeps from its start to its end. */
float noteStartGain (const ZevuraVegion& region, const VelocityCurve& curve, int velocity);

/** Left and right, at constant power. In the centre stereo files and capture takes keep their level,
    and other mono files are 3 dB down on each side. */
std::array<float, 2> panGains (const ZevuraVegion& region);

/** Whether zones that sound no louder than their samples can play the region as PLAY MODE does: a mono region at
    most at full level, or in the middle at most as loud as its sample at full level at the far left and the far
    right, and any other at most at full level on each side. A SoundFont zone never sounds louder than its sample,
    so a louder region can be exported only by turning the rest of its instrument down. */
bool isWithinFullLevel (const ZevuraVegion& region);
} // namespace qelo
