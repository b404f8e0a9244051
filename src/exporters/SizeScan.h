#pragma once

#include "exporters/SizeEstimate.h"
#include "model/ZevuraVegion.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <atomic>

/** Gathers from the sample files what the size estimates need. Any thread but the audio thread. */
namespace qelo::sizeopt
{
/** One entry for each region whose file opens, and a line in `errors` for each file that does not open or
    read. Once `cancel` is set it returns what it has. Slow: for a background job. */
std::vector<SampleInfo> scanSampleFiles (const juce::Array<ZevuraVegion>& regions, juce::StringArray& errors,
                                         const std::atomic<bool>* cancel);

/** What the region and the header of its file tell, which is all but `fakeStereo` and `inSoundFont`. */
SampleInfo describeSample (const ZevuraVegion& region, const juce::AudioFormatReader& reader);

/** Whether the side signal between the region's offsets lies 40 dB or more below the mid signal.
    Empty when that audio cannot be read. */
std::optional<bool> isFakeStereo (const ZevuraVegion& region, juce::AudioFormatReader& reader);
} // namespace qelo::sizeopt
