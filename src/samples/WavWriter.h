#pragma once

#include "samples/Pcm.h"
#include "samples/WavChunks.h"

#include <juce_audio_basics/juce_audio_basics.h>

namespace qelo
{
/** Streams audio into a WAV file. Every WAV that the program makes is written by this class.

    Samples are rounded and clamped, never dithered; float files take them as they are. The first
    failure is final: a format that a WAV cannot hold, a NaN or infinite sample, more than 4 GB, or an
    error of the stream. Only finish() returning true means that the file is whole.

    One thread at a time, and not the audio thread.
*/
class WavWriter
{
public:
    /** Begins a file at the stream's position. The stream must be able to seek and outlive the writer. */
    WavWriter (juce::OutputStream& destination, const PcmFormat& formatToWrite, const WavMetadata& metadata = {});

    /** False from the first failure on, which may be the constructor's. */
    bool isOk() const { return ok; }

    /** Appends frames of the buffer's first channels. Fails when the buffer does not hold them. */
    bool write (const juce::AudioBuffer<float>& buffer, int startFrame, int numFrames);

    /** Appends words as juce::AudioFormatReader reads them, one array for each channel.
        For integer formats only; this is the way to keep all of a 32-bit sample. */
    bool writeIntegers (const int* const* channels, int numFrames);

    /** Completes the header and flushes the stream. To be called once, last.
        Inside StagedFile::write(), a failure of that last flush is in write()'s result. */
    [[nodiscard]] bool finish();

    juce::int64 getFramesWritten() const { return framesWritten; }

private:
    template <typename Sample>
    bool append (const Sample* const* channels, int startFrame, int numFrames);

    bool flush();

    juce::OutputStream& stream;
    const PcmFormat format;
    const juce::int64 startPosition;
    juce::MemoryBlock metadataBytes;
    std::vector<juce::uint8> block;
    juce::int64 framesWritten = 0, maxFrames = 0;
    bool ok = false;

    JUCE_DECLARE_NON_COPYABLE (WavWriter)
};

/** Writes the whole buffer as one finished WAV. */
[[nodiscard]] bool writeWav (juce::OutputStream& stream, const PcmFormat& format,
                             const juce::AudioBuffer<float>& buffer);
} // namespace qelo
