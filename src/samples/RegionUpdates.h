#pragma once

#include "model/ZevuraVegion.h"
#include "samples/Pcm.h"

/** What every operation that writes a new WAV does to its region. Any thread but the audio thread. */
namespace qelo::SampleProcessor
{
/** A copy that plays `newWav`, which has the old one's shape. `originalWav` stays while it names an
    existing file; otherwise it becomes the WAV that is being replaced. */
ZevuraVegion withNewWav (const ZevuraVegion& region, const juce::File& newWav);

/** The same for a WAV of another rate, channel count or length. Positions in it are the caller's to move. */
ZevuraVegion withNewWav (const ZevuraVegion& region, const juce::File& newWav, const PcmFormat& format, int frameCount);

/** A copy without a loop. `loopMode` stays, as the user's choice for the next one. */
ZevuraVegion withoutLoop (const ZevuraVegion& region);
} // namespace qelo::SampleProcessor
