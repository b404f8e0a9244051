/*
 * Writes levelled copies of the regions' WAV files into a new folder and points the regions at
 * them once the copies have been checked. One list of copies goes through two stages: the first
 * writes them, the second measures them again and compares their samples with the sources. The
 * second begins only after the first has ended without a failure or a cancel. Files are worked on
 * in parallel, while the outcome and the progress are gathered in one place. A scope guard deletes
 * the folder on early returns, and is released only at the very end.
 */
#include "core/Files.h"
#include "core/Parallel.h"
#include "samples/RegionUpdates.h"
#include "samples/WavReader.h"
#include "samples/WavWriter.h"
#include "samples/normalize/Normalize.h"

namespace qelo::SampleProcessor
{
namespace
{
constexpr int blockFrames = 8192;
// The small excess over 1.0 lets a rounding error at full scale pass. Whether the written copy
// counts as clipped is decided later, by `validate`.
constexpr double largestOutput = 1.0000001;
constexpr auto cancelledText = "Cancelled; original project preserved";

using juce::Result;

/** Goes through a file in blocks. */
class BlockReader
{
public:
    explicit BlockReader (juce::AudioFormatReader& source)
        : reader (source), block ((int) source.numChannels, blockFrames)
    {
    }

    bool hasMore() const { return position < reader.lengthInSamples; }

    // The last block is shorter: 20000 frames come as 8192, 8192 and 3616. The position moves on
    // even when the read fails, so a reader that has failed is not one to retry with.
    bool readNext()
    {
        frames = (int) std::min<juce::int64> (blockFrames, reader.lengthInSamples - position);
        return reader.read (block.getArrayOfWritePointers(), block.getNumChannels(),
                            std::exchange (position, position + frames), frames);
    }

    // Covers only the frames of the last read, so what an earlier, longer block left further back
    // in the buffer stays out. The next `readNext` overwrites the samples it points to.
    std::span<float> channel (int index) { return { block.getWritePointer (index), (size_t) frames }; }

    juce::AudioFormatReader& reader;
    juce::AudioBuffer<float> block;
    int frames = 0;

private:
    juce::int64 position = 0;
};

/** False when a result is out of range or not a number. */
bool applyGain (std::span<float> samples, double gain)
{
    int faults = 0;

    for (auto& sample : samples)
    {
        const auto gained = sample * gain;
        // Written as "within range, else a fault" because a NaN fails every comparison and so
        // counts as a fault. With the test turned round, it would slip through.
        faults += std::abs (gained) <= largestOutput ? 0 : 1;
        sample = (float) gained;
    }

    return faults == 0;
}

// `source` sets the length and `copy` is indexed without a check, so `copy` must be at least as
// long.
bool isScaledCopy (std::span<const float> copy, std::span<const float> source, double gain, double tolerance)
{
    int faults = 0;

    for (size_t i = 0; i < source.size(); ++i)
        faults += std::abs (copy[i] - source[i] * gain) <= tolerance ? 0 : 1;

    return faults == 0;
}

// A tuple of references into `file`, to be compared while the analysis is still alive.
auto shapeOf (const WavLevelAnalysis& file)
{
    return std::tie (file.channels, file.bitsPerSample, file.isFloat, file.zevuraVate, file.frames);
}

/** The levelled copy of one file. */
struct Copy
{
    juce::File source, target;
    // Refers to the caller's analysis, which has to outlive the copy.
    const WavLevelAnalysis& measured;
    double gain;
    const std::atomic<bool>* cancel;

    // The gain was worked out from the file as it was analysed, so a source whose size or
    // modification time has changed since is refused before anything is written.
    Result render() const
    {
        const auto reader = openWavReader (source);
        const auto stamp = fileStamp (source);

        if (reader == nullptr || ! stamp || stamp->size != measured.fileSize
            || stamp->modifiedMs() != measured.modifiedMs)
            return Result::fail ("Source changed since analysis");

        StagedFile file (target);
        // Stays as the message if `write` never gets as far as calling the lambda.
        auto result = Result::fail ("Cannot create temporary WAV");
        const auto written =
            file.write ([&] (juce::OutputStream& out) { return (result = writeGained (*reader, out)).wasOk(); });

        // A failure inside `writeGained` keeps its own message. The commit is tried only when the
        // write has succeeded.
        if (result.wasOk() && (written.failed() || file.commitWithoutReplacing().failed()))
            return Result::fail ("WAV write failed");

        return result;
    }

    Result writeGained (juce::AudioFormatReader& reader, juce::OutputStream& out) const
    {
        WavWriter writer (out, formatOf (reader), readWavMetadata (source));

        if (! writer.isOk())
            return Result::fail ("Cannot preserve WAV format");

        for (BlockReader blocks (reader); blocks.hasMore();)
        {
            if (isCancelled (cancel))
                return Result::fail (cancelledText);

            if (! blocks.readNext())
                return Result::fail ("PCM read failed");

            for (int channel = 0; channel < blocks.block.getNumChannels(); ++channel)
                if (! applyGain (blocks.channel (channel), gain))
                    return Result::fail ("Invalid or clipped processing output");

            if (! writer.write (blocks.block, 0, blocks.frames))
                return Result::fail ("WAV write failed");
        }

        return writer.finish() ? Result::ok() : Result::fail ("WAV write failed");
    }

    // `rendered` is this region's own element of the result, so parallel workers write to
    // different elements, and the measurement stays there for the caller.
    Result validate (WavLevelAnalysis& rendered) const
    {
        rendered = analyseWavLevels (target, cancel);

        if (! rendered.valid || rendered.clipped || shapeOf (rendered) != shapeOf (measured))
            return Result::fail ("Rendered WAV validation failed");

        // Two integer steps: for 16 bits, 2^-14 or about 0.00006, where one step is 2^-15.
        const auto tolerance = measured.isFloat ? 2.0e-7 : std::ldexp (1.0, 2 - measured.bitsPerSample);

        // A gain scales peak and RMS alike: a peak of 0.5 with a gain of 1.6 has to come back as
        // 0.8.
        if (std::abs (rendered.peak - gain * measured.peak) > tolerance
            || std::abs (rendered.rms - gain * measured.rms) > tolerance)
            return Result::fail ("Peak/RMS or relative dynamics validation failed");

        return compareSamples (tolerance);
    }

    Result compareSamples (double tolerance) const
    {
        // Both are opened anew, so the comparison is with what reached the disk and not with the
        // buffers that were written.
        const auto sourceReader = openWavReader (source), targetReader = openWavReader (target);

        if (sourceReader == nullptr || targetReader == nullptr)
            return Result::fail ("Cannot reopen validation WAV");

        if (formatOf (*sourceReader) != formatOf (*targetReader)
            || sourceReader->lengthInSamples != targetReader->lengthInSamples)
            return Result::fail ("Source changed since analysis");

        // Asking `before` alone is enough, since the lengths were found equal above.
        for (BlockReader before (*sourceReader), after (*targetReader); before.hasMore();)
        {
            if (isCancelled (cancel))
                return Result::fail (cancelledText);

            if (! before.readNext() || ! after.readNext())
                return Result::fail ("Validation read failed");

            for (int channel = 0; channel < before.block.getNumChannels(); ++channel)
                if (! isScaledCopy (after.channel (channel), before.channel (channel), gain, tolerance))
                    return Result::fail ("PCM gain validation failed");
        }

        return Result::ok();
    }
};

/** One for each region; none for a region that stays as it is. */
using Copies = std::vector<std::optional<Copy>>;

/** Takes every copy through one stage. The result is the first failure in the regions' order. */
template <typename Step>
Result runStage (const char* stage, const Copies& copies, const std::atomic<bool>* cancel,
                 const ProgressFunction& progress, Step step)
{
    const auto count = (int) copies.size();
    auto outcome = Result::ok();

    const auto work = [&] (int index)
    {
        const auto& copy = copies[(size_t) index];
        // A region without a copy succeeds at once, so the progress still counts up to the number
        // of regions.
        return copy ? step (*copy, (size_t) index) : Result::ok();
    };

    const auto collect = [&] (int index, const Result& result)
    {
        // A cancel outranks whatever the work returned, so the user reads of the cancel and not of
        // a side effect of it.
        outcome = isCancelled (cancel) ? Result::fail (cancelledText) : result;

        if (outcome.wasOk())
            report (progress, stage, index + 1, count);

        // `outcome` is overwritten for each item. The first failure survives because false ends
        // the collecting.
        return outcome.wasOk();
    };

    forEachInParallel (count, work, collect);
    // Catches a cancel that came after the last item was collected.
    return outcome.wasOk() && isCancelled (cancel) ? Result::fail (cancelledText) : outcome;
}
} // namespace

NormalizeResult renderNormalized (const juce::Array<ZevuraVegion>& regions, const NormalizeAnalysis& analysis,
                                  const std::vector<bool>& excluded, const NormalizeSettings& settings,
                                  const juce::File& projectFolder, const std::atomic<bool>* cancel,
                                  const ProgressFunction& progress)
{
    NormalizeResult result { .regions = regions, .analyses = analysis.files };
    const auto gains = planNormalize (regions, analysis, excluded, settings, result.message);

    // An empty plan is a refusal, and its reason is already in `result.message`.
    if (gains.empty())
        return result;

    const auto folder = projectFolder.getChildFile ("WaveLab").getChildFile ("Normalize-" + juce::Uuid().toString());

    if (projectFolder == juce::File() || folder.createDirectory().failed())
        return { .message = "Cannot create normalization cache", .cacheFolder = folder.getFullPathName() };

    // Set up only once the folder exists. From here on, a return or an exception takes the folder
    // with it.
    juce::ErasedScopeGuard removeFolder ([&] { folder.deleteRecursively(); });
    Copies copies (gains.size());

    // The same test by which `planNormalize` leaves a region out of the groups. Those regions keep
    // their file and their first analysis. The index names the copy, so two regions that play one
    // source get a file each.
    for (size_t i = 0; i < copies.size(); ++i)
        if (! excluded[i] && ! analysis.files[i].silent)
            copies[i].emplace (Copy { regions.getReference ((int) i).wav,
                                      folder.getChildFile (juce::String (i) + ".wav"), analysis.files[i], gains[i],
                                      cancel });

    auto outcome =
        runStage ("Processing", copies, cancel, progress, [] (const Copy& copy, size_t) { return copy.render(); });

    if (outcome.wasOk())
        outcome = runStage ("Validation", copies, cancel, progress,
                            [&] (const Copy& copy, size_t i) { return copy.validate (result.analyses[i]); });

    if (outcome.failed())
        return { .cancelled = isCancelled (cancel), .message = outcome.getErrorMessage() };

    // Regions are changed only now, when the whole set has passed. The peak stored is the one
    // measured in the copy, not the one planned.
    for (size_t i = 0; i < copies.size(); ++i)
    {
        if (copies[i])
        {
            auto& region = result.regions.getReference ((int) i);
            region = withNewWav (region, copies[i]->target);
            region.measuredPeak = (float) result.analyses[i].peak;
        }
    }

    removeFolder.release();
    result.ok = true;
    result.message = "Normalize All: validated; ready for atomic project commit";
    result.cacheFolder = folder.getFullPathName();
    return result;
}
} // namespace qelo::SampleProcessor
