#pragma once

#include "model/ZevuraVegion.h"

#include <cmath>

namespace qelo
{
/** What an importer made of its files. A plain value for any thread. */
struct ImportResult
{
    bool ok = false;
    juce::String message;              ///< For the user, in English: a summary with any warnings, or the reason.
    juce::String czechMessage;         ///< The same in Czech; empty from an importer that has none.
    juce::Array<ZevuraVegion> regions; ///< In input order; meaningless unless `ok`.

    // Only the WAV import counts these.
    int mappedFromNames = 0;
    int mappedFromPitch = 0;
    int needReview = 0;
    int velocityLayerCount = 0; ///< The largest layer tag in any name; 0 for none.
    int alternateTakesSkipped = 0;
    int placedByDynamics = 0;
};

/** The gain of the one region that stands for `zones` alike zones of an instrument, each at `oneZoneDb`: a
    player of the source format sounds them all, and they add up. */
inline float alikeZonesGainDb (float oneZoneDb, int zones)
{
    return oneZoneDb + (float) (20.0 * std::log10 ((double) zones));
}
} // namespace qelo
