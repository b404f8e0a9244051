#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <memory>
#include <vector>

namespace qelo
{
/** One whole WAV in memory. It is shared read-only: copy `audio` to change samples. */
struct DecodedAudio
{
    juce::AudioBuffer<float> audio;
    int zevuraVate = 44100;
    int numFrames = 0;
    int bitsPerSample = 24;
    bool isFloat = false;

    /** Each channel of a 32-bit integer file as it was stored, for a float keeps only 24 of those bits.
        Empty for every other format. */
    std::vector<std::vector<int>> exactSamples;
};

/** Whole files in and out. Any thread but the audio thread. */
namespace SampleProcessor
{
/** Decodes a sample file, or takes it from the process-wide cache while the file is unchanged.
    On failure `out` is left alone and `error` holds a message for the user. */
[[nodiscard]] bool loadDecodedAudio (const juce::File& file, std::shared_ptr<const DecodedAudio>& out,
                                     juce::String& error);

/** The average of the channels over the first `numFrames` frames. */
std::vector<float> mixToMono (const juce::AudioBuffer<float>& buffer, int numFrames);

/** Writes the buffer with the rate, depth and sample format of `format`. A sample that is still what
    was decoded at its position is written bit for bit. The file is read back and checked before it
    replaces `target`; on failure `target` is as it was. */
[[nodiscard]] bool writeWavLikeSource (const juce::File& target, const juce::AudioBuffer<float>& buffer,
                                       const DecodedAudio& format);
} // namespace SampleProcessor
} // namespace qelo
