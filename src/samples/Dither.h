#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <span>

namespace qelo
{
/** Adds triangular dither of one 16-bit step, to audio that is about to be rounded to 16 bits.
    Digital silence stays silent, and the same audio always gets the same dither. One thread at a time. */
class Dither16
{
public:
    void apply (std::span<float> samples);

private:
    float next(); ///< From 0 up to, and without, 1.

    std::uint64_t state = 0x51454c4f; // "QELO". Bits above the 48th never reach a number.
};

/** A whole buffer, channel after channel. */
void ditherFor16Bits (juce::AudioBuffer<float>& audio);
} // namespace qelo
