#include "samples/Dither.h"

#include <span>

namespace qelo
{
namespace
{
constexpr float stepOf16Bits = 0x1p-15f;

/** The drand48 recurrence, spelled out so that no library's update can change the bytes of a file. */
class DitherNoise
{
public:
    /** From 0 up to, and without, 1. */
    float next()
    {
        state = state * multiplier + increment;
        return std::min ((float) (std::uint32_t) (state >> 16) * 0x1p-32f, highest);
    }

private:
    static constexpr std::uint64_t multiplier = 0x5deece66d, increment = 11;
    static constexpr float highest = 1.0f - std::numeric_limits<float>::epsilon();

    std::uint64_t state = 0x51454c4f; // "QELO". Bits above the 48th never reach a number.
};
} // namespace

void ditherFor16Bits (juce::AudioBuffer<float>& audio)
{
    DitherNoise noise;

    for (int channel = 0; channel < audio.getNumChannels(); ++channel)
    {
        for (auto& sample : std::span (audio.getWritePointer (channel), (size_t) audio.getNumSamples()))
        {
            if (sample == 0.0f)
                continue;

            const float first = noise.next();
            sample += (first - noise.next()) * stepOf16Bits;
        }
    }
}
} // namespace qelo
