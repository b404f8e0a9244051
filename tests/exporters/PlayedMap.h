#pragma once

#include "model/ZevuraVegion.h"
#include "support/Signals.h"

/** A map in which every zone, layer and side has a sine of its own, and the check that another player
    really plays an export of it. */
namespace qelo::test
{
/** Writes six looped stereo capture takes (48 kHz, 24-bit) into the folder: two layers that switch at
    velocity 64, on the keys 48..55, 56..63 (6 dB down) and 66..72 (3 dB up and 30 cents sharp). */
juce::Array<ZevuraVegion> writePlayedMap (const juce::File& folder);

struct PlayedMapExport
{
    bool isFilled = false; ///< Whether the whole keyboard was filled.

    /** Whether the level follows the velocity as in PLAY MODE. If not, only levels at one velocity are compared. */
    bool keepsVelocityResponse = true;
};

/** Plays program 0 of the SoundFont with fluidsynth, and fails the test unless it hears the map: every pitch
    within 2 cents, the layer switch, left and right apart, loops without a click, the relative levels, and
    keys outside the zones only when they were filled. */
void expectPlaysTheMap (const juce::File& soundFont, const PlayedMapExport& exported = {});

/** The level of one channel, in dB of a full-scale sine. */
double sineLevelDb (const Audio& audio, int channel);

/** How far a channel strays at worst from one unbroken sine, as a part of its peak. A loop that is a single
    frame off gives about 2 pi * frequency / sampleRate. */
double largestClick (const Audio& audio, int channel, double frequency, double sampleRate);
} // namespace qelo::test
