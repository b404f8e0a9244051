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

/** Whether a file that its file system stamped `writtenMs` can have been written at or after `sinceMs`,
    both in milliseconds since 1970. A file clock may lag the wall clock by one tick of the system's timer,
    and some keep only whole seconds, or two (FAT): a file written just after the moment can bear a time
    just before it. */
bool isWrittenSince (juce::int64 writtenMs, juce::int64 sinceMs);

/** Looks in `takesFolder` for the `missing` takes of `plan`, under every name that a commit may have
    given them, written since `sinceMs` (`isWrittenSince`, by the time they were modified and, where the file
    system keeps it, the time they were made) and none of the `named` files, which are every
    file that a region of the project names or named. A take is kept only when its WAV has the plan's
    format (bits, and the rate of `zevuraVate` when above 0) and a length that a take of the plan can have.
    Any thread but the audio thread. */
LeftTakes findLeftTakes (const CapturePlan& plan, const juce::Array<CaptureTake>& missing,
                         const juce::File& takesFolder, juce::int64 sinceMs, const juce::Array<juce::File>& named,
                         int zevuraVate);
} // namespace qelo
