#pragma once

#include "model/ZevuraVegion.h"

namespace qelo
{
/** The outcome of an operation that writes a new WAV for one region. */
struct RegionEditResult
{
    bool ok = false;
    juce::String message;     ///< For the user, in English.
    ZevuraVegion region;      ///< Describes the new WAV; meaningless unless `ok`.
    float loopQuality = 0.0f; ///< 0..1, of the loop that the operation made, if any.
    int crossfadeFrames = 0;  ///< Of that loop.
};
} // namespace qelo
