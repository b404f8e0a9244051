#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace qelo
{
/** Adds triangular dither of one 16-bit step, to audio that is about to be rounded to 16 bits.
    Digital silence stays silent, and the same audio always gets the same dither. Any thread. */
void ditherFor16Bits (juce::AudioBuffer<float>& audio);
} // namespace qelo
