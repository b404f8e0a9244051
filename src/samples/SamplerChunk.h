#pragma once

#include <juce_core/juce_core.h>

#include <optional>

/** What a sample file says about playing it: its unity note and its loop. Any thread but the audio thread.

    A WAV says it in its sampler chunk ("smpl"), an AIFF in its instrument and marker chunks ("INST",
    "MARK"). A FLAC made from either of them may keep those chunks as they were, in application blocks
    ("riff" or "aiff") beside its audio, as the reference encoder does when asked to keep foreign metadata.
*/
namespace qelo::SampleProcessor
{
struct SamplerChunk
{
    struct Loop
    {
        juce::int64 start = 0;
        juce::int64 end = 0; ///< Exclusive: a WAV's chunk names the last frame of the loop.
        bool alternates = false;

        bool operator== (const Loop&) const = default;
    };

    std::optional<int> rootKey; ///< The MIDI unity note, when it is one (0..127).
    double rootCents = 0.0;     ///< How far above that note the recording sounds.
    std::optional<Loop> loop;   ///< The first loop, when it runs forwards or back and forth.

    bool operator== (const SamplerChunk&) const = default;
};

/** Empty for a file that says none of it, or that is none of these kinds. */
SamplerChunk readSamplerChunk (const juce::File& file);
} // namespace qelo::SampleProcessor
