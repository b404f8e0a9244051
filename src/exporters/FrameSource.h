#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace qelo
{
/** Audio that is pulled block by block and never ends. One thread at a time. */
class FrameSource
{
public:
    virtual ~FrameSource() = default;

    /** Fills the whole of `block`, which always has the same channels. False when that fails. */
    [[nodiscard]] virtual bool read (juce::AudioBuffer<float>& block) = 0;
};

/** Frames of a buffer, as a buffer that shares their memory. */
inline juce::AudioBuffer<float> viewOf (juce::AudioBuffer<float>& buffer, int start, int frames)
{
    return { buffer.getArrayOfWritePointers(), buffer.getNumChannels(), start, frames };
}

/** The source, band-limited, with `ratio` frames for each of its own and no delay: frame n lies at the
    source's n / ratio. One or two channels. */
std::unique_ptr<FrameSource> resampled (std::unique_ptr<FrameSource> source, int channels, double ratio);
} // namespace qelo
