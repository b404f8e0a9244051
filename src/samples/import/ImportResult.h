#pragma once

#include "model/ZevuraVegion.h"

namespace qelo
{
/** What an importer made of its files. A plain value for any thread. */
struct ImportResult
{
    bool ok = false;
    juce::String message;              ///< For the user, in English: a summary with any warnings, or the reason.
    juce::Array<ZevuraVegion> regions; ///< In input order; meaningless unless `ok`.

    // Only the WAV import counts these.
    int mappedFromNames = 0;
    int mappedFromPitch = 0;
    int needReview = 0;
    int velocityLayerCount = 0; ///< The largest layer tag in any name; 0 for none.
    int alternateTakesSkipped = 0;
    int placedByDynamics = 0;
};
} // namespace qelo
