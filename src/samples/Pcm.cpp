#include "samples/Pcm.h"

#include <bit>

namespace qelo
{
bool PcmFormat::hasKnownEncoding() const
{
    return bitsPerSample == 32 || (! isFloat && (bitsPerSample == 8 || bitsPerSample == 16 || bitsPerSample == 24));
}

namespace pcm
{
namespace
{
static_assert (std::endian::native == std::endian::little, "A value's low bytes are copied as they lie in memory.");

/** Calls `function` with the sample's width as a constant, so that each depth gets a tight loop of its own. */
template <typename Function>
void withWidthOf (const PcmFormat& format, Function function)
{
    switch (format.bitsPerSample)
    {
        case 8: return function (std::integral_constant<int, 1> {});
        case 16: return function (std::integral_constant<int, 2> {});
        case 24: return function (std::integral_constant<int, 3> {});
        default: return function (std::integral_constant<int, 4> {});
    }
}

/** Turns a signed 8-bit sample into an unsigned one and back. */
constexpr int signFlip (int bytes)
{
    return bytes == 1 ? 0x80 : 0;
}

template <typename Sample, typename ToValue>
void store (std::span<const Sample> samples, const PcmFormat& format, int channel, juce::uint8* frames, ToValue toValue)
{
    const auto storeAll = [=] (auto width)
    {
        constexpr int bytes = decltype (width)::value;
        const auto stride = (size_t) format.bytesPerFrame();

        for (size_t i = 0; i < samples.size(); ++i)
        {
            const int value = toValue (samples[i], bytes * 8) ^ signFlip (bytes);
            std::memcpy (frames + i * stride + channel * bytes, &value, bytes);
        }
    };

    withWidthOf (format, storeAll);
}
} // namespace

float peakOf (std::span<const float> samples)
{
    // Without its sign a float orders like its bits, with NaN on top. Compilers vectorise runs of a fixed length.
    constexpr size_t runLength = 64;
    const auto magnitudeBits = [] (float sample) { return std::bit_cast<int> (sample) & 0x7fffffff; };
    std::array<int, runLength> highest {};

    for (; samples.size() >= runLength; samples = samples.subspan (runLength))
        for (size_t i = 0; i < runLength; ++i)
            highest[i] = std::max (highest[i], magnitudeBits (samples[i]));

    int peak = std::ranges::max (highest);

    for (const float sample : samples)
        peak = std::max (peak, magnitudeBits (sample));

    return std::bit_cast<float> (peak);
}

juce::AudioBuffer<float> copyOf (const juce::AudioBuffer<float>& buffer, int numChannels, int startFrame, int numFrames)
{
    juce::AudioBuffer<float> copy (numChannels, numFrames);

    for (int channel = 0; channel < numChannels; ++channel)
        copy.copyFrom (channel, 0, buffer, channel, startFrame, numFrames);

    return copy;
}

bool isFinite (std::span<const float> samples)
{
    return std::isfinite (peakOf (samples));
}

bool isFinite (const juce::AudioBuffer<float>& buffer)
{
    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
        if (! isFinite ({ buffer.getArrayOfReadPointers()[channel], (size_t) buffer.getNumSamples() }))
            return false;

    return true;
}

void encode (std::span<const float> samples, const PcmFormat& format, int channel, juce::uint8* frames)
{
    if (format.isFloat)
        store (samples, format, channel, frames, [] (float sample, int) { return std::bit_cast<int> (sample); });
    else
        store (samples, format, channel, frames, [] (float sample, int bits) { return quantise (sample, bits); });
}

void encode (std::span<const int> words, const PcmFormat& format, int channel, juce::uint8* frames)
{
    store (words, format, channel, frames, [] (int word, int bits) { return word >> (32 - bits); });
}

void decode (const juce::uint8* frames, const PcmFormat& format, int channel, std::span<int> words)
{
    const auto loadAll = [=] (auto width)
    {
        constexpr int bytes = decltype (width)::value;
        const auto stride = (size_t) format.bytesPerFrame();

        for (size_t i = 0; i < words.size(); ++i)
        {
            const auto* sample = frames + i * stride + channel * bytes;

            if constexpr (bytes == 1)
                words[i] = (*sample ^ signFlip (bytes)) << 24;
            else if constexpr (bytes == 2)
                words[i] = juce::ByteOrder::littleEndianShort (sample) << 16;
            else if constexpr (bytes == 3)
                words[i] = juce::ByteOrder::littleEndian24Bit (sample) << 8;
            else
                words[i] = (int) juce::ByteOrder::littleEndianInt (sample);
        }
    };

    withWidthOf (format, loadAll);
}
} // namespace pcm
} // namespace qelo
