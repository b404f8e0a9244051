#include "samples/Dither.h"

namespace qelo
{
void Dither16::apply (std::span<float> samples)
{
    constexpr float stepOf16Bits = 0x1p-15f;

    for (auto& sample : samples)
    {
        if (sample == 0.0f)
            continue;

        const float first = next();
        sample += (first - next()) * stepOf16Bits;
    }
}

// The drand48 recurrence, spelled out so that no library's update can change the bytes of a file.
float Dither16::next()
{
    constexpr std::uint64_t multiplier = 0x5deece66d, increment = 11;
    constexpr float highest = 1.0f - std::numeric_limits<float>::epsilon();

    state = state * multiplier + increment;
    return std::min ((float) (std::uint32_t) (state >> 16) * 0x1p-32f, highest);
}

void ditherFor16Bits (juce::AudioBuffer<float>& audio)
{
    Dither16 dither;

    for (int channel = 0; channel < audio.getNumChannels(); ++channel)
        dither.apply ({ audio.getWritePointer (channel), (size_t) audio.getNumSamples() });
}
} // namespace qelo
