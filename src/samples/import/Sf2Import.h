#pragma once

#include "samples/import/ImportResult.h"

namespace qelo
{
/** Makes a region of every zone of every preset of a SoundFont 2 file. Each sample or stereo pair is written
    once, as a 16-bit WAV, into destinationFolder/<name>_SF2_samples.

    Zones that cannot play are left out. No file is replaced, and a failure leaves nothing behind.
    Any thread but the audio thread.
*/
ImportResult importSf2Instrument (const juce::File& sf2File, const juce::File& destinationFolder);
} // namespace qelo
