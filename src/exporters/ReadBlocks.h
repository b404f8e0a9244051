#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

namespace qelo
{
/** Hands `visit` the frames of a span, a buffer at a time, for as long as it returns true.
    False when a block cannot be read. */
template <typename Visit>
[[nodiscard]] bool readBlocks (juce::AudioFormatReader& reader, juce::Range<juce::int64> span, int blockFrames,
                               Visit&& visit)
{
    const auto channels = (int) reader.numChannels;
    juce::AudioBuffer<float> block;

    for (auto first = span.getStart(); first < span.getEnd(); first += blockFrames)
    {
        const auto frames = (int) std::min<juce::int64> (blockFrames, span.getEnd() - first);
        block.setSize (channels, frames, false, false, true);

        if (! reader.read (block.getArrayOfWritePointers(), channels, first, frames))
            return false;

        if (! visit (std::as_const (block)))
            break;
    }

    return true;
}
} // namespace qelo
