#pragma once

#include "model/ZevuraVegion.h"

namespace qelo
{
/** Spreads each velocity layer over the whole keyboard, splitting halfway between neighbouring root keys.
    When the layers of every root key cover 1..127 exactly, they all split at the same keys.
    Only `keyLow` and `keyHigh` change. Any thread but the audio thread. */
void autoFillZoneRanges (juce::Array<ZevuraVegion>& regions);
} // namespace qelo
