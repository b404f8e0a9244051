/*
 * Turns regions into looped ones in two steps: examining, which reads and computes, and saving,
 * which writes a WAV and updates a copy of the region. A single region goes through both in turn,
 * with the best loop of one range. A batch examines its regions in parallel, takes only new loops
 * that still grade well as stored, and settles the results one at a time. Only the settling code
 * changes the shared result and the list of written files. Cancelling a batch deletes the files on
 * that list.
 */
#include "samples/loops/AutoLoop.h"

#include "core/Parallel.h"
#include "samples/Progress.h"
#include "samples/RegionUpdates.h"
#include "samples/loops/CrossfadeLadder.h"
#include "samples/loops/ManualLoop.h"

namespace qelo::SampleProcessor
{
namespace
{
using namespace loops;

constexpr LoopKind automatic { "_loop", "Automatic loop created: ", "Could not write the loop-processed WAV." };
constexpr float reviewBelowScore = 80.0f;

/** A batch tries ever shorter loops, which a changing sustain has less time to spoil. */
constexpr std::array<SearchRange, 3> batchRanges { { { 0.18, 1.8, true }, { 0.12, 0.65, true }, { 0.08, 0.3, true } } };
constexpr SearchRange lastResortRange { 0.08, 0.9, true };

/** A loop that is not saved yet, or the reason why there is none. */
struct Attempt
{
    std::optional<Loop> loop;
    juce::String failure;
};

/** The searches of one region's audio. */
class Attempts
{
public:
    Attempts (const ZevuraVegion& region, const DecodedAudio& audio, double crossfadeLimitMs,
              const std::atomic<bool>* cancelFlag)
        : source (audio),
          maxCrossfadeMs (crossfadeLimitMs),
          cancel (cancelFlag),
          search (audio.audio, audio.zevuraVate, region.recordedNoteOffFrame, cancelFlag)
    {
    }

    Attempt findBest (const SearchRange& range)
    {
        Attempt attempt;

        if (const auto pairs = search.findPairs (range, attempt.failure); ! pairs.empty())
        {
            attempt.loop = chooseLoop (source, pairs, maxCrossfadeMs, cancel);

            if (! attempt.loop)
                attempt.failure = "No safe crossfade was found. Try different loop markers or lower the sample gain.";
        }

        // chooseLoop() may hand back a meaningless loop once the flag is set, so the flag is read
        // after it and outranks any loop found.
        return isCancelled (cancel) ? Attempt { .failure = "The loop search was stopped." } : attempt;
    }

    // Goes from the longest batch range to the shortest and stops at the first good loop. When the
    // last resort fails as well, the failure returned is that of the 0.08 to 0.3 s range, since
    // `attempt` holds the latest batch range tried.
    Attempt findGoodInAnyRange()
    {
        Attempt attempt;

        for (const auto& range : batchRanges)
            if (attempt = findGood (range); attempt.loop || isCancelled (cancel))
                return attempt;

        const auto lastResort = findGood (lastResortRange);
        return lastResort.loop ? lastResort : attempt;
    }

private:
    Attempt findGood (const SearchRange& range)
    {
        const auto attempt = findBest (range);

        // The loop was chosen by its grade before rounding to the file's bit depth; here it must
        // also pass as stored. A rejected loop is dropped entirely, so that the next range gets
        // its turn.
        if (attempt.loop)
            if (const auto seam = gradeAsStored (source, *attempt.loop); ! seam.isGood())
                return { .failure = "unstable sustain or weak stereo seam (match=" + juce::String (seam.score, 1)
                                    + "%, variation=" + juce::String (seam.sustainVariationDb, 2) + " dB)" };

        return attempt;
    }

    // A reference, so the decoded audio must outlive this object; examine() sees to that by
    // holding it in `findings`.
    const DecodedAudio& source;
    const double maxCrossfadeMs;
    const std::atomic<bool>* const cancel;
    LoopSearch search;
};

/** All that can be done for a region without writing. */
struct Findings
{
    std::shared_ptr<const DecodedAudio> source; ///< Null when the audio could not be examined.
    Attempt attempt;
    juce::AudioBuffer<float> looped;
};

Findings examine (const ZevuraVegion& region, double maxCrossfadeMs, const std::atomic<bool>* cancel,
                  const std::function<Attempt (Attempts&)>& find)
{
    try
    {
        Findings findings;
        findings.source = loadSource (region, findings.attempt.failure);

        if (findings.source != nullptr)
        {
            Attempts attempts (region, *findings.source, maxCrossfadeMs, cancel);
            findings.attempt = find (attempts);

            if (findings.attempt.loop)
                findings.looped = renderLoop (*findings.source, *findings.attempt.loop);
        }

        return findings;
    }
    catch (const std::bad_alloc&)
    {
        // These findings have no source, even if the audio was loaded before memory ran out, so a
        // batch leaves the region's present loop alone.
        return { .attempt = { .failure = outOfMemoryText } };
    }
}

RegionEditResult save (const ZevuraVegion& region, const Findings& findings, const juce::File& workFolder)
{
    const auto& loop = findings.attempt.loop;

    // A loop exists only if the source was loaded, which is what allows `findings.source` to be
    // dereferenced below.
    if (! loop)
        return failure (region, findings.attempt.failure);

    auto result = saveLoopedCopy (region, *findings.source, findings.looped, *loop, automatic, workFolder);

    if (result.ok)
    {
        result.region.loopMode = LoopMode::forward;

        if (loop->seam.score < reviewBelowScore)
            result.message += "  |  REVIEW RECOMMENDED";
    }

    return result;
}

struct BatchItem
{
    LoopSeamReport existingLoop;
    Findings findings; ///< Empty when the existing loop is excellent.
};

BatchItem examineForBatch (const ZevuraVegion& region, double maxCrossfadeMs, const std::atomic<bool>* cancel)
{
    BatchItem item;

    if (region.hasLoop)
        item.existingLoop = inspectLoop (region, region.loopStart, region.loopEnd);

    // Findings left empty make save() fail with an empty message; settleRegion() then goes by the
    // grade of the existing loop.
    if (! item.existingLoop.isExcellent())
        item.findings = examine (region, maxCrossfadeMs, cancel, &Attempts::findGoodInAnyRange);

    return item;
}
} // namespace

RegionEditResult autoLoop (const ZevuraVegion& region, const juce::File& workFolder, double maxCrossfadeMs,
                           double minLoopSeconds, double maxLoopSeconds, bool wideSearch,
                           const std::atomic<bool>* cancel)
{
    const SearchRange range { minLoopSeconds, maxLoopSeconds, wideSearch };
    const auto findings =
        examine (region, maxCrossfadeMs, cancel, [&] (Attempts& attempts) { return attempts.findBest (range); });
    return save (region, findings, workFolder);
}

AutoLoopAllResult autoLoopAll (const juce::Array<ZevuraVegion>& regions, const juce::File& workFolder,
                               double maxCrossfadeMs, const std::function<void (int done, int total)>& progress,
                               const std::atomic<bool>* cancel)
{
    AutoLoopAllResult result { .regions = regions };
    std::vector<juce::File> written;

    const auto reportDone = [&] (int done)
    {
        if (progress)
            progress (done, regions.size());
    };

    const auto examineRegion = [&] (int index)
    { return examineForBatch (regions.getReference (index), maxCrossfadeMs, cancel); };

    // Saving here, in order, is what makes the file names independent of which search ends first.
    const auto settleRegion = [&] (int index, const BatchItem& item)
    {
        if (isCancelled (cancel))
            return false;

        auto& region = result.regions.getReference (index);
        const auto saved = save (region, item.findings, workFolder);

        if (saved.ok)
        {
            region = saved.region;
            written.push_back (region.wav);
        }

        // A failed save still counts as looped when the old loop is good. `region` has not been
        // touched in that case and keeps that loop.
        if (saved.ok || item.existingLoop.isGood())
        {
            ++result.loopedCount;
        }
        else
        {
            ++result.failedCount;
            result.failures.add (region.wav.getFileName() + ": " + saved.message);

            // A loop that could not be judged may be a good one on a disk that is not plugged in.
            if (item.findings.source != nullptr)
                region = withoutLoop (region);
        }

        // Regions are settled in index order, so the index alone tells how many are done.
        reportDone (index + 1);
        return true;
    };

    reportDone (0);

    if (forEachInParallel (regions.size(), examineRegion, settleRegion))
        return result;

    // A cancelled batch gives back the regions as they came in, so none of them would refer to
    // these new files.
    for (const auto& file : written)
        file.deleteFile();

    return { .regions = regions, .cancelled = true };
}
} // namespace qelo::SampleProcessor
