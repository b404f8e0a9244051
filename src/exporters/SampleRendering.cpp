#include "exporters/SampleRendering.h"

#include "exporters/FrameSource.h"
#include "samples/Dither.h"
#include "samples/WavReader.h"

namespace qelo
{
namespace
{
using Audio = juce::AudioBuffer<float>;

constexpr int blockFrames = 16384;

/** Far longer than the resampler's filter rings. */
constexpr int settlingFrames = 4096;

/** Reads a sample's file in the channels that are written. */
class ChannelReader
{
public:
    ChannelReader (const ExportSample& sample, juce::AudioFormatReader& file)
        : reader (file), mixesDown (sample.format.channels == 1 && file.numChannels > 1)
    {
    }

    bool read (Audio& block, int firstFrame)
    {
        const auto frames = block.getNumSamples();

        if (mixesDown)
            stereo.setSize (2, frames, false, false, true);

        auto& into = mixesDown ? stereo : block;

        if (! reader.read (into.getArrayOfWritePointers(), into.getNumChannels(), firstFrame, frames))
            return false;

        if (mixesDown)
        {
            block.copyFrom (0, 0, stereo.getReadPointer (0), frames, 0.5f);
            block.addFrom (0, 0, stereo.getReadPointer (1), frames, 0.5f);
        }

        return ! reader.usesFloatingPointData || pcm::isFinite (block);
    }

private:
    juce::AudioFormatReader& reader;
    const bool mixesDown;
    Audio stereo;
};

/** The sample's span with its fade-out, and then silence. */
class SpanSource final : public FrameSource
{
public:
    SpanSource (const ExportSample& exported, ChannelReader& file) : sample (exported), reader (file) {}

    bool read (Audio& block) override
    {
        const auto frames = std::min (block.getNumSamples(), sample.span.getEnd() - position);
        auto sounding = viewOf (block, 0, frames);

        if (frames > 0 && ! reader.read (sounding, position))
            return false;

        fadeOut (sounding);
        block.clear (frames, block.getNumSamples() - frames);
        position += frames;
        return true;
    }

private:
    void fadeOut (Audio& block) const
    {
        const auto framesLeft = sample.span.getEnd() - position;

        for (int i = std::max (0, framesLeft - sample.fadeOutFrames); i < block.getNumSamples(); ++i)
        {
            const auto toGo = (float) (framesLeft - 1 - i) / (float) sample.fadeOutFrames;
            block.applyGain (i, 1, juce::square (std::sin (juce::MathConstants<float>::halfPi * toGo)));
        }
    }

    const ExportSample& sample;
    ChannelReader& reader;
    int position = sample.span.getStart();
};

/** The sample's loop, as if it had been repeating since before the span began. */
class LoopSource final : public FrameSource
{
public:
    LoopSource (const ExportSample& sample, ChannelReader& file)
        : loop (sample.sourceLoop),
          reader (file),
          phase (juce::negativeAwareModulo (sample.span.getStart() - loop.getStart(), loop.getLength()))
    {
    }

    bool read (Audio& block) override
    {
        for (int done = 0; done < block.getNumSamples();)
        {
            auto piece = viewOf (block, done, std::min (block.getNumSamples() - done, loop.getLength() - phase));

            if (! reader.read (piece, loop.getStart() + phase))
                return false;

            done += piece.getNumSamples();
            phase = (phase + piece.getNumSamples()) % loop.getLength();
        }

        return true;
    }

private:
    const juce::Range<int> loop;
    ChannelReader& reader;
    int phase;
};

/** The resampled span, with its loop taken from a resampling of the loop alone. In the file the loop has
    other neighbours than when it plays, and the filter would smear them into the seam. */
class SeamlessResampler final : public FrameSource
{
public:
    SeamlessResampler (const ExportSample& sample, ChannelReader& file)
        : span (resampled (std::make_unique<SpanSource> (sample, file), sample.format.channels, sample.ratio)),
          repeated (resampled (std::make_unique<LoopSource> (sample, file), sample.format.channels, sample.ratio))
    {
        const auto period = std::max (1, juce::roundToInt (sample.sourceLoop.getLength() * sample.ratio));
        const auto start = juce::roundToInt ((sample.sourceLoop.getStart() - sample.span.getStart()) * sample.ratio);

        // A frame more at the end, where players interpolate across the seam.
        loop = { start, start + period + 1 };
        framesToSkip = settlingFrames + juce::negativeAwareModulo (start - settlingFrames, period);
    }

    bool read (Audio& block) override
    {
        const auto looped = loop.getIntersectionWith ({ position, position + block.getNumSamples() }) - position;
        position += block.getNumSamples();

        if (! span->read (block))
            return false;

        if (looped.isEmpty())
            return true;

        auto piece = viewOf (block, looped.getStart(), looped.getLength());
        return skipToLoopStart (block.getNumChannels()) && repeated->read (piece);
    }

private:
    bool skipToLoopStart (int channels)
    {
        for (Audio unused; framesToSkip > 0; framesToSkip -= unused.getNumSamples())
        {
            unused.setSize (channels, std::min (framesToSkip, blockFrames));

            if (! repeated->read (unused))
                return false;
        }

        return true;
    }

    const std::unique_ptr<FrameSource> span, repeated;
    juce::Range<int> loop; ///< In written frames, like the two below.
    int framesToSkip = 0, position = 0;
};

std::unique_ptr<FrameSource> sourceOf (const ExportSample& sample, ChannelReader& file)
{
    if (sample.ratio == 1.0)
        return std::make_unique<SpanSource> (sample, file);

    if (sample.sourceLoop.isEmpty() || sample.isPingPong)
        return resampled (std::make_unique<SpanSource> (sample, file), sample.format.channels, sample.ratio);

    return std::make_unique<SeamlessResampler> (sample, file);
}

bool isScaled (const ExportSample& sample, ChannelGains gains)
{
    return std::any_of (gains.begin(), gains.begin() + sample.format.channels,
                        [] (float gain) { return gain != 1.0f; });
}

/** The written frame from which on the audio no longer fits 16 bits as it is. */
int firstFrameToDither (const ExportSample& sample, ChannelGains gains)
{
    const auto& source = sample.sourceFormat;

    if (sample.format.isFloat || sample.format.bitsPerSample != 16)
        return sample.frames;

    if (source.isFloat || source.bitsPerSample > 16 || sample.ratio != 1.0
        || (source.channels > 1 && sample.format.channels == 1) || isScaled (sample, gains))
        return 0;

    return sample.frames - sample.fadeOutFrames;
}
} // namespace

ExportFailure renderSample (const ExportSample& sample, const ExportControl& control, const BlockSink& sink,
                            ChannelGains gains)
{
    const auto file = SampleProcessor::openAudioReader (sample.source);

    // It may have been replaced since the export was prepared.
    if (file == nullptr || SampleProcessor::formatOf (*file) != sample.sourceFormat
        || file->lengthInSamples < sample.span.getEnd())
        return exportTexts::cannotRead (sample.source);

    ChannelReader reader (sample, *file);
    const auto source = sourceOf (sample, reader);
    const auto ditherFrom = firstFrameToDither (sample, gains);
    const bool scales = isScaled (sample, gains);

    Audio buffer (sample.format.channels, std::min (blockFrames, sample.frames));
    Dither16 dither;

    for (int done = 0, frames = 0; done < sample.frames; done += frames)
    {
        frames = std::min (blockFrames, sample.frames - done);
        auto block = viewOf (buffer, 0, frames);

        if (control.isCancelled())
            return exportTexts::cancelled();

        if (! source->read (block))
            return exportTexts::cannotRead (sample.source);

        for (int channel = 0; channel < block.getNumChannels(); ++channel)
        {
            if (scales)
                block.applyGain (channel, 0, frames, gains[(size_t) channel]);

            dither.apply (std::span (block.getWritePointer (channel), (size_t) frames)
                              .subspan ((size_t) std::clamp (ditherFrom - done, 0, frames)));
        }

        if (auto failure = sink (block, frames))
            return failure;
    }

    return {};
}
} // namespace qelo
