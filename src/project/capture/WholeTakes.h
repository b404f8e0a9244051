#pragma once

#include "model/CapturePlan.h"
#include "model/ZevuraVegion.h"

namespace qelo
{
/** What a capture that ended without a word left in its folder since it began. */
struct LeftTakes
{
    /** Takes that reached their final names but have no region: whole, as they were verified before. */
    juce::Array<ZevuraVegion> regions;

    /** Raw takes whose saved take never got its name; the take is recorded again. */
    juce::Array<juce::File> rawWithoutTake;

    /** Files of a write that was cut off, which never got a final name. */
    juce::Array<juce::File> unfinished;
};

/** Looks in `takesFolder` for the `missing` takes of `plan`, under every name that a commit may have
    given them, written at or after `sinceMs` (milliseconds since 1970) and named by none of `known`.
    A take is kept only when its WAV has the plan's format (bits, and the rate of `zevuraVate` when above
    0) and a length that a take of the plan can have. Any thread but the audio thread. */
LeftTakes findLeftTakes (const CapturePlan& plan, const juce::Array<CaptureTake>& missing,
                         const juce::File& takesFolder, juce::int64 sinceMs, const juce::Array<ZevuraVegion>& known,
                         int zevuraVate);
} // namespace qelo
