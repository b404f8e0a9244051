#pragma once

#include "samples/RegionEditResult.h"

#include <atomic>
#include <functional>

namespace qelo
{
struct AutoLoopAllResult
{
    juce::Array<ZevuraVegion> regions; ///< All of them, in their order.
    int loopedCount = 0;               ///< Regions with a good loop, kept or new.
    int failedCount = 0;
    juce::StringArray failures; ///< One English line for each failed region.
    bool cancelled = false;     ///< Then `regions` are the ones given, nothing is counted and no new file is left.
};

/** Finding sustain loops unaided. Each new loop is a new WAV in the work folder's "processed"; sources are
    only read. `cancel` is optional. Any thread but the audio thread. */
namespace SampleProcessor
{
/** The best loop that there is, however weak: see its `loopQuality`. */
RegionEditResult autoLoop (const ZevuraVegion& region, const juce::File& workFolder, double maxCrossfadeMs,
                           double minLoopSeconds, double maxLoopSeconds, bool wideSearch,
                           const std::atomic<bool>* cancel = nullptr);

/** Leaves every region with a good loop or with none. An excellent loop is kept unsearched, and a good one
    when the search fails. A region whose WAV cannot be read fails but stays as it is.

    Regions are searched side by side, with the results and file names of a run one after another.
    `progress` may be empty; it is called on the calling thread with 0, 1, ... up to the number of regions. */
AutoLoopAllResult autoLoopAll (const juce::Array<ZevuraVegion>& regions, const juce::File& workFolder,
                               double maxCrossfadeMs, const std::function<void (int done, int total)>& progress,
                               const std::atomic<bool>* cancel = nullptr);
} // namespace SampleProcessor
} // namespace qelo
