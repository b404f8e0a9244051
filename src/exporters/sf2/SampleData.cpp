#include "exporters/sf2/SampleData.h"

#include "core/Parallel.h"
#include "exporters/SampleRendering.h"

namespace qelo::sf2
{
namespace
{
/** Below the first, the peaks of the samples that are raised are measured. */
constexpr juce::Range<double> writingProgress { 0.1, 0.8 }, readingProgress { 0.8, 0.95 };
constexpr PcmFormat pointFormat { .channels = 1, .bitsPerSample = 16 };
constexpr juce::int64 pointsPerRead = 65536;

/** A tenth of a decibel over. Dither and resampling lift a normalised peak by less, and nobody hears that cut. */
constexpr float clippedPeak = 1.012f;

/** Players interpolate across a loop's end with the points that lie behind it, and the stored loop may end
    later than the rendered one. So the loop is carried on from there, over audio that never plays. */
class LoopContinuation
{
public:
    explicit LoopContinuation (const StoredSample& sample)
        : loop (sample.renderedLoop), length (loop.isEmpty() ? 0 : sample.loop.getEnd() + loopMargin - loop.getEnd())
    {
    }

    /** Takes one channel's points in their order. `first` is the frame of the first of them. */
    void apply (juce::int64 first, std::span<juce::uint16> points)
    {
        const auto forFrames = [&] (juce::int64 from, juce::int64 count, auto visit)
        {
            for (auto frame = std::max (from, first); frame < std::min (from + count, first + std::ssize (points));
                 ++frame)
                visit (points[(size_t) (frame - first)], (size_t) (frame - from));
        };

        forFrames (loop.getStart(), std::min (length, loop.getLength()),
                   [this] (auto point, size_t) { opening.push_back (point); });
        forFrames (loop.getEnd(), length, [this] (auto& point, size_t i) { point = opening[i % opening.size()]; });
    }

private:
    juce::Range<int> loop;
    int length;
    std::vector<juce::uint16> opening;
};
} // namespace

void SampleData::Checksum::add (std::span<const juce::uint16> points)
{
    for (const auto point : points)
    {
        sum += point;
        sumOfSums += sum;
    }
}

SampleData::SampleData (const ExportPlan& exportPlan, const std::vector<StoredSample>& layout, juce::int64 chunkStart,
                        const juce::File& target, const ExportControl& exportControl)
    : plan (exportPlan),
      samples (layout),
      start (chunkStart),
      destination (target),
      control (exportControl),
      written (layout.size())
{
}

template <typename Step>
ExportFailure SampleData::forEachSample (juce::Range<double> progress, const Step& step) const
{
    ExportFailure failure;

    forEachInParallel ((int) samples.size(), [&] (int index) { return step ((size_t) index); },
                       [&] (int index, ExportFailure result)
                       {
                           failure = std::move (result);

                           if (failure)
                               return false;

                           const auto done =
                               (double) samples[(size_t) index].endPoint() / (double) samples.back().endPoint();
                           control.report (std::lerp (progress.getStart(), progress.getEnd(), done));
                           return true;
                       });

    return failure;
}

ExportFailure SampleData::write (juce::OutputStream& stream)
{
    return forEachSample (writingProgress, [&] (size_t index) { return writeSample (index, stream); });
}

ExportFailure SampleData::readBack (const juce::File& file) const
{
    return forEachSample (readingProgress, [&] (size_t index) { return readSampleBack (index, file); });
}

int SampleData::countClipped() const
{
    return (int) std::ranges::count (written, true, &Written::isClipped);
}

juce::int64 SampleData::positionOf (juce::int64 point) const
{
    return start + point * (juce::int64) pointBytes;
}

ExportFailure SampleData::writeSample (size_t index, juce::OutputStream& stream)
{
    const auto& sample = samples[index];
    auto& result = written[index];

    std::vector continuations ((size_t) sample.channels, LoopContinuation (sample));
    std::vector<juce::uint16> points;
    juce::int64 framesDone = 0;

    const auto store = [&] (const juce::AudioBuffer<float>& block, int frames) -> ExportFailure
    {
        points.resize ((size_t) frames);

        for (int channel = 0; channel < sample.channels; ++channel)
        {
            const std::span audio (block.getReadPointer (channel), points.size());
            result.isClipped |= pcm::peakOf (audio) > clippedPeak;

            pcm::encode (audio, pointFormat, 0, reinterpret_cast<juce::uint8*> (points.data()));
            continuations[(size_t) channel].apply (framesDone, points);
            result.checksums[(size_t) channel].add (points);

            const std::scoped_lock lock (streamLock);

            if (! stream.setPosition (positionOf (sample.startOf (channel) + framesDone))
                || ! stream.write (points.data(), points.size() * pointBytes))
                return exportTexts::cannotWrite (destination);
        }

        framesDone += frames;
        return {};
    };

    const auto& rendered = plan.samples[(size_t) sample.source];

    if (auto failure = renderSample (rendered, control, store, sample.gains))
        return failure;

    juce::AudioBuffer<float> padding (sample.channels, (int) (sample.pointsPerChannel() - rendered.frames));
    padding.clear();
    return store (padding, padding.getNumSamples());
}

ExportFailure SampleData::readSampleBack (size_t index, const juce::File& file) const
{
    const auto& sample = samples[index];
    juce::FileInputStream stream (file);
    std::vector<juce::uint16> points;

    if (! stream.openedOk() || ! stream.setPosition (positionOf (sample.firstPoint)))
        return exportTexts::failedCheck (destination);

    for (size_t channel = 0; channel < (size_t) sample.channels; ++channel)
    {
        Checksum checksum;

        for (auto left = sample.pointsPerChannel(); left > 0; left -= pointsPerRead)
        {
            if (control.isCancelled())
                return exportTexts::cancelled();

            points.resize ((size_t) std::min (left, pointsPerRead));

            if (const auto bytes = (int) (points.size() * pointBytes); stream.read (points.data(), bytes) != bytes)
                return exportTexts::failedCheck (destination);

            checksum.add (points);
        }

        if (checksum != written[index].checksums[channel])
            return exportTexts::failedCheck (destination);
    }

    return {};
}
} // namespace qelo::sf2
