#pragma once

#include <juce_core/juce_core.h>

namespace qelo
{
inline constexpr int highestVelocity = 127;
inline constexpr int maxVelocityLayers = 8;

/** One velocity layer of a capture plan. A plain value for any thread. */
struct VelocityBand
{
    int low = 1;
    int high = highestVelocity;
    int captureVelocity = 0; ///< 0 stands for the middle of the band.

    /** The velocity at which this layer's notes are struck. */
    int playedVelocity() const;

    bool operator== (const VelocityBand&) const = default;
};

/** Splits 1..127 evenly into 1 to 8 layers. */
juce::Array<VelocityBand> makeEvenVelocityBands (int layers);

/** Bands that cover 1..127 without a gap or an overlap, keeping the given upper ends.
    Gives the even split when there are not `layers` bands, or when they leave no room for the last. */
juce::Array<VelocityBand> sanitizeVelocityBands (const juce::Array<VelocityBand>& bands, int layers);
} // namespace qelo
