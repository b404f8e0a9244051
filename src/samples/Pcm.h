#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <span>

/** Samples as files hold them: interleaved, little-endian, unsigned at 8 bits and signed above.

    Full scale is 2^(bits - 1) in both directions, so what is read as float is written back unchanged
    up to 24 bits. "Words" are JUCE's 32-bit form of a sample: an integer moved up to the top bits, or
    a float's own bits. Any thread.
*/
namespace qelo
{
struct PcmFormat
{
    int sampleRate = 44100;
    int channels = 2;
    int bitsPerSample = 24;
    bool isFloat = false;

    /** True for 8, 16, 24 and 32-bit integers and for 32-bit floats. */
    bool hasKnownEncoding() const;

    int bytesPerSample() const { return (bitsPerSample + 7) / 8; }
    int bytesPerFrame() const { return bytesPerSample() * channels; }

    bool operator== (const PcmFormat&) const = default;
};

namespace pcm
{
/** The highest absolute value; NaN when any sample is NaN, and 0 when there is none. */
float peakOf (std::span<const float> samples);

/** A copy of frames of the buffer's first channels, which it must hold. */
juce::AudioBuffer<float> copyOf (const juce::AudioBuffer<float>& buffer, int numChannels, int startFrame,
                                 int numFrames);

bool isFinite (std::span<const float> samples);
bool isFinite (const juce::AudioBuffer<float>& buffer);

/** The nearest integer of that depth to a finite sample (halves to even), clamped to its range. */
inline int quantise (float sample, int bitsPerSample)
{
    const auto fullScale = (double) (1u << (bitsPerSample - 1));
    return juce::roundToInt (std::clamp (sample * fullScale, -fullScale, fullScale - 1.0));
}

/** The float that a reader delivers for an integer word. */
inline float toFloat (int word)
{
    return (float) word * 0x1p-31f;
}

/** Each of these moves one channel into or out of a block of frames in a known encoding.
    Floats must be finite; integer words lose the bits that the format has no room for. */
void encode (std::span<const float> samples, const PcmFormat& format, int channel, juce::uint8* frames);
void encode (std::span<const int> words, const PcmFormat& format, int channel, juce::uint8* frames);
void decode (const juce::uint8* frames, const PcmFormat& format, int channel, std::span<int> words);
} // namespace pcm
} // namespace qelo
