/*
 * Measures sample regions on background pools, caches the results and publishes those of the
 * selected region in selectedView for painting. A refresh shows a cached entry at once or queues a
 * job, whose result returns through postToMessageThread; prefetching fills the same cache for the
 * whole list, and a loop inspection replaces just the loop report and seam traces. Generation
 * counters tell late results from current ones. The cache and the measured levels are shared
 * between threads under previewLock, while the jobs leave selectedView to the message thread.
 * Slider edits to a region's key and velocity zone go back to the controller.
 */
#include "workstation/editing/SamplePreview.h"

#include "samples/WaveformPeaks.h"
#include "samples/loops/ManualLoop.h"

#include <juce_audio_formats/juce_audio_formats.h>

namespace qelo
{
namespace
{
// An empty or reversed range counts as no loop, even with the flag set.
bool hasOwnLoop (const ZevuraVegion& region)
{
    return region.hasLoop && region.loopStart < region.loopEnd;
}

// Shared by the cache key, the prefetch signature and the marker basis, so moving a loop point
// changes all three. A loop from 100 to 900 gives "1,100,900".
juce::String loopText (const ZevuraVegion& region)
{
    return juce::String (region.hasLoop ? 1 : 0) + "," + juce::String (region.loopStart) + ","
           + juce::String (region.loopEnd);
}

/** A job that runs a function once; the function checks for itself whether it is still wanted. */
class FunctionJob final : public juce::ThreadPoolJob
{
public:
    FunctionJob (const juce::String& name, std::function<void (FunctionJob&)> toRun)
        : juce::ThreadPoolJob (name), work (std::move (toRun))
    {
    }

    JobStatus runJob() override
    {
        work (*this);
        // Tells the pool not to run the job again; the pool then deletes it, as the jobs are added
        // with ownership passed over.
        return jobHasFinished;
    }

    using juce::ThreadPoolJob::shouldExit;

private:
    std::function<void (FunctionJob&)> work;
};

/** Hands a job's result to the message thread, where it is dropped once the preview is gone. */
template <typename Deliver>
void postToMessageThread (const std::function<bool()>& alive, Deliver deliver)
{
    // The alive check runs when the message is handled, not when it is posted, because the preview
    // may be destroyed in between and the callbacks hold a plain pointer to it. The lambda is
    // mutable so that a callback can move its captured results out.
    juce::MessageManager::callAsync (
        [alive, deliver = std::move (deliver)]() mutable
        {
            if (alive())
                deliver();
        });
}
} // namespace

// The path stands in for regions that carry no id.
juce::String regionIdentity (const ZevuraVegion& region)
{
    return region.id.isNotEmpty() ? region.id : region.wav.getFullPathName();
}

// Joins path, size, modification time and loop, so a file that is recorded again or a loop that is
// moved misses the cache and is measured afresh. A missing file gets zeros for size and time, and
// its key changes once the file appears. This asks the file system on every call.
juce::String previewKey (const ZevuraVegion& region)
{
    const auto& file = region.wav;
    const auto exists = file.existsAsFile();
    const auto size = exists ? file.getSize() : (juce::int64) 0;
    const auto written = exists ? file.getLastModificationTime().toMilliseconds() : (juce::int64) 0;

    return file.getFullPathName() + "|" + juce::String (size) + "|" + juce::String (written) + "|" + loopText (region);
}

// Built from the region list without touching the disk, so it is cheap to compare on each request.
// The count comes first and the order of the regions matters.
juce::String prefetchSignature (const juce::Array<ZevuraVegion>& regions)
{
    auto signature = juce::String (regions.size());

    for (const auto& region : regions)
        signature << "|" << region.wav.getFullPathName() << "," << loopText (region);

    return signature;
}

// Reads and measures the file, which is slow, so it is called from the pool jobs. It uses no
// member of the preview and needs no lock; the entry is shared with other threads once it is
// stored or posted.
std::shared_ptr<PreviewEntry> loadPreviewEntry (const ZevuraVegion& region)
{
    auto entry = std::make_shared<PreviewEntry>();
    entry->health = SampleProcessor::checkHealth (region);

    // If the file does not open or no reader recognises it, the bit depth and label keep their
    // defaults and the rest of the entry is still filled. The reader takes over the stream.
    if (auto stream = std::make_unique<juce::FileInputStream> (region.wav); stream->openedOk())
    {
        juce::AudioFormatManager formats;
        formats.registerBasicFormats();

        if (const std::unique_ptr<juce::AudioFormatReader> reader { formats.createReaderFor (std::move (stream)) })
        {
            entry->bitsPerSample = (int) reader->bitsPerSample;
            entry->formatLabel = juce::String ("WAV (") + (reader->usesFloatingPointData ? "Float)" : "PCM)");
        }
    }

    // Without a usable loop hasLoopReport is left alone, and showPreviewEntry then shows an empty
    // report.
    if (hasOwnLoop (region))
    {
        entry->hasLoopReport = true;
        entry->loop = SampleProcessor::inspectLoop (region, region.loopStart, region.loopEnd);
        SampleProcessor::loopSeamWaveforms (region, region.loopStart, region.loopEnd, entry->seamBeforeEnd,
                                            entry->seamFromStart);
    }

    SampleProcessor::overviewPeaks (region, entry->overviewMin, entry->overviewMax);
    SampleProcessor::stereoOverviewPeaks (region, entry->minL, entry->maxL, entry->minR, entry->maxR);
    return entry;
}

// A region's own loop takes precedence. Otherwise the markers go to 30 and 82 percent of the
// length: 1000 frames give 300 and 820. With 16 frames or fewer there is no room for this spacing
// and the current markers come back unchanged.
std::pair<int, int> defaultLoopMarkers (const ZevuraVegion& region, std::pair<int, int> current)
{
    if (hasOwnLoop (region))
        return { region.loopStart, region.loopEnd };

    const auto frames = region.frameCount;

    if (frames <= 16)
        return current;

    auto in = juce::roundToInt (frames * 0.3);
    in = in <= 1 ? 2 : std::min (in, frames - 5);
    auto out = juce::roundToInt (frames * 0.82);
    out = out < in + 3 ? in + 3 : std::min (out, frames - 3);
    return { in, out };
}

// Keeps the start off the first two frames and at least five before the frame count, then places
// the end after it. With 1000 frames, 0 and 1200 become 2 and 997, and a reversed 500 and 400
// become 500 and 503. The frame count must be large enough for frameCount - 5 to stay above 2;
// refreshLoopInspection asks for more than 8.
std::pair<int, int> clampLoopMarkers (int frameCount, std::pair<int, int> markers)
{
    auto [start, end] = markers;
    start = start <= 1 ? 2 : std::min (start, frameCount - 5);
    end = end < start + 3 ? start + 3 : std::min (end, frameCount - 3);
    return { start, end };
}

//==============================================================================
SamplePreview::SamplePreview (WorkstationContext& shared, PlayModeControl& playMode)
    : context (shared), playModeControl (playMode)
{
}

// Taken when a job is queued and carried along with it, so that its result can be dropped if this
// object has gone by then.
SamplePreview::Alive SamplePreview::alive() const
{
    return guard.stillCurrent();
}

SamplePreview::~SamplePreview()
{
    // Set before the pools are emptied, so that jobs about to start return at once and a running
    // prefetch stops at its next check. The jobs use members through a plain pointer, which is why
    // each pool is then given time to finish, in milliseconds.
    shuttingDown = true;
    prefetchPool.removeAllJobs (true, 8000);
    previewPool.removeAllJobs (true, 4000);
    waveLabPool.removeAllJobs (true, 4000);
}

void SamplePreview::requestRepaint() const
{
    juce::NullCheckedInvocation::invoke (hooks.repaint);
}

void SamplePreview::storePreviewEntry (const juce::String& key, const juce::String& wavPath,
                                       const std::shared_ptr<PreviewEntry>& entry)
{
    const juce::ScopedLock held (previewLock);

    // The first entry stored under a key stays. A second one, as when a prefetch and a selection
    // measure the same region, adds nothing to previewOrder, so no key stands there twice.
    if (previewCache.emplace (key, entry).second)
    {
        previewOrder.push_back (key);

        // Drops the entries that were stored first, regardless of how recently they were looked
        // up. The map entry is erased before the pop, because front() refers to the key that the
        // pop destroys.
        while (previewOrder.size() > (size_t) maximumPreviewEntries)
        {
            previewCache.erase (previewOrder.front());
            previewOrder.pop_front();
        }
    }

    // Kept by path and outside the cache limit, so a level outlives its evicted entry. A sample
    // that could not be analysed counts as -120 dB.
    measuredLevels[wavPath] = entry->health.analysed ? (double) entry->health.rmsDb : -120.0;
}

// Hands out shared ownership, so an entry evicted by another thread stays whole while the caller
// reads it.
std::shared_ptr<PreviewEntry> SamplePreview::findPreviewEntry (const juce::String& key) const
{
    const juce::ScopedLock held (previewLock);
    const auto found = previewCache.find (key);
    return found != previewCache.end() ? found->second : nullptr;
}

// An empty result means that no entry was stored for this path yet, unlike -120, which means that
// one was stored without an analysis.
std::optional<double> SamplePreview::measuredLevel (const juce::String& wavPath) const
{
    const juce::ScopedLock held (previewLock);
    const auto found = measuredLevels.find (wavPath);
    return found != measuredLevels.end() ? std::optional (found->second) : std::nullopt;
}

void SamplePreview::clearSelectedSampleView()
{
    selectedView = PreviewEntry {};
}

void SamplePreview::showPreviewEntry (const PreviewEntry& entry)
{
    // Copies the fields, so that a later loop inspection can overwrite the view without altering
    // the cached entry.
    selectedView.overviewMin = entry.overviewMin;
    selectedView.overviewMax = entry.overviewMax;
    selectedView.minL = entry.minL;
    selectedView.maxL = entry.maxL;
    selectedView.minR = entry.minR;
    selectedView.maxR = entry.maxR;
    selectedView.seamBeforeEnd = entry.seamBeforeEnd;
    selectedView.seamFromStart = entry.seamFromStart;
    selectedView.health = entry.health;
    selectedView.bitsPerSample = entry.bitsPerSample;
    selectedView.formatLabel = entry.formatLabel;
    // An empty report replaces the one of the region shown before.
    selectedView.loop = entry.hasLoopReport ? entry.loop : LoopSeamReport {};
}

//==============================================================================
void SamplePreview::refreshSelectedRegion()
{
    selectedView.bitsPerSample = 0;
    selectedView.formatLabel = "-";

    const auto regions = context.engines.controller.getRegions();
    // A reference, so the corrected index below is written back to the shared state.
    auto& selected = context.state.selectedRegion;

    if (regions.isEmpty())
    {
        selected = 0;
        // Read before the identity is cleared: emptying the project counts as a change of sample
        // just when a region was shown before.
        const auto otherSample = shownRegionIdentity.isNotEmpty();
        shownRegionIdentity.clear();
        shownMarkerBasis.clear();
        // Raising both counters makes results still under way arrive out of date, so they cannot
        // fill the cleared view.
        ++previewGeneration;
        loopGenerationAtRefresh = ++loopInspectionGeneration;
        clearSelectedSampleView();

        if (hooks.selectionShown)
            hooks.selectionShown ({ nullptr, otherSample, true });

        context.signals.refreshWanted.request();
        return;
    }

    // If the list shrinks from five regions to three while index 4 is selected, the selection
    // moves to 2.
    selected = juce::jlimit (0, regions.size() - 1, selected);
    const auto& region = regions.getReference (selected);

    const auto identity = regionIdentity (region);
    const auto otherSample = identity != shownRegionIdentity;
    shownRegionIdentity = identity;

    // Following the selection, or a refresh after an unrelated change, must not throw away markers that the
    // user has placed but not applied; only another take, or a change of its length or loop, resets them.
    const auto markerBasis = identity + "|" + region.wav.getFullPathName() + "|" + juce::String (region.frameCount)
                             + "|" + loopText (region);
    // Compared before the new basis is stored; the other way round the markers would never count
    // as stale.
    const auto markersStale = markerBasis != shownMarkerBasis;
    shownMarkerBasis = markerBasis;

    // Raised even when the cache has the answer, so that an older job still running cannot replace
    // what is shown now.
    const auto generation = ++previewGeneration;
    loopGenerationAtRefresh = ++loopInspectionGeneration;
    const auto key = previewKey (region);

    if (const auto cached = findPreviewEntry (key))
    {
        showPreviewEntry (*cached);
    }
    else
    {
        clearSelectedSampleView();
        // The region is captured by value because the job outlives the local list. The old view is
        // cleared first, so the previous sample's data is not shown under the new selection while
        // the job runs.
        previewPool.addJob (new FunctionJob ("QELO preview",
                                             [this, region, generation, key, alive = alive()] (FunctionJob&)
                                             { selectedRegionPreviewJob (region, generation, key, alive); }),
                            true);
    }

    // The pointer refers to the local copy of the list and is good just for the duration of the
    // hook.
    if (hooks.selectionShown)
        hooks.selectionShown ({ &region, otherSample, markersStale });

    context.signals.refreshWanted.request();
}

void SamplePreview::selectedRegionPreviewJob (const ZevuraVegion& region, int generation, const juce::String& key,
                                              const Alive& alive)
{
    // Moving quickly through the map queues many of these: only the newest is worth measuring.
    if (shuttingDown || previewGeneration != generation)
        return;

    auto entry = loadPreviewEntry (region);

    // The path and the shared entry are captured by value, because the job and its region may be
    // gone when the message is handled.
    postToMessageThread (alive, [this, key, path = region.wav.getFullPathName(), entry, generation]
                         { applyPreviewResult (key, path, entry, generation); });
}

void SamplePreview::applyPreviewResult (const juce::String& key, const juce::String& wavPath,
                                        const std::shared_ptr<PreviewEntry>& entry, int generation)
{
    // Stored before the generation check: a result that comes too late for the view is still right
    // for its key and saves measuring when the user returns to that region.
    storePreviewEntry (key, wavPath, entry);

    if (previewGeneration != generation)
        return;

    // A loop inspection asked for since this refresh keeps its report and its seam traces.
    const auto inspected = loopInspectionGeneration != loopGenerationAtRefresh;
    // Set aside because showPreviewEntry overwrites them. If the refresh left both loop counters
    // at 7 and an inspection raised one to 8, these values are put back, even while they are still
    // blank and waiting for the inspection's own result.
    auto loop = selectedView.loop;
    auto beforeEnd = selectedView.seamBeforeEnd;
    auto fromStart = selectedView.seamFromStart;

    showPreviewEntry (*entry);

    if (inspected)
    {
        selectedView.loop = std::move (loop);
        selectedView.seamBeforeEnd = std::move (beforeEnd);
        selectedView.seamFromStart = std::move (fromStart);
    }

    requestRepaint();
}

//==============================================================================
void SamplePreview::requestPreviewPrefetch()
{
    const auto regions = context.engines.controller.getRegions();
    const auto signature = prefetchSignature (regions);

    // Makes repeated requests cheap: the same list starts no second run.
    if (signature == lastPrefetchSignature)
        return;

    lastPrefetchSignature = signature;
    // An earlier run sees the new number before its next region and stops; what it has stored so
    // far is found in the cache by the new run.
    const auto generation = ++prefetchGeneration;
    prefetchPool.addJob (new FunctionJob ("QELO prefetch", [this, regions, generation, alive = alive()] (FunctionJob&)
                                          { previewPrefetchJob (regions, generation, alive); }),
                         true);
}

void SamplePreview::previewPrefetchJob (const juce::Array<ZevuraVegion>& regions, int generation, const Alive& alive)
{
    int stored = 0;

    for (const auto& region : regions)
    {
        // Checked before each region, so a superseded run finishes at most the file it is reading.
        if (prefetchGeneration != generation || shuttingDown)
            return;

        const auto key = previewKey (region);

        if (findPreviewEntry (key) != nullptr)
            continue;

        const auto entry = loadPreviewEntry (region);

        // Reading may have taken a while, so shutdown is checked again before the cache is
        // touched. The generation is not, since a finished entry is valid for its key in any run.
        if (shuttingDown)
            return;

        storePreviewEntry (key, region.wav.getFullPathName(), entry);

        // Counts newly measured regions, not cached ones, and asks for a repaint after 8, 16 and
        // so on. The view is tested when the message is handled, so it is the one open at that
        // moment.
        if (++stored % 8 == 0)
            postToMessageThread (alive,
                                 [this]
                                 {
                                     if (context.state.view == View::layerMix)
                                         requestRepaint();
                                 });
    }

    // Covers the remainder after the last group of eight, in whatever view is open.
    postToMessageThread (alive, [this] { requestRepaint(); });
}

//==============================================================================
bool SamplePreview::refreshLoopInspection (int& loopMarkerStart, int& loopMarkerEnd)
{
    const auto regions = context.engines.controller.getRegions();
    // Cleared before the checks, so a refused request leaves no traces of an earlier inspection on
    // show.
    selectedView.seamBeforeEnd.clear();
    selectedView.seamFromStart.clear();
    selectedView.loop = {};

    const auto selected = context.state.selectedRegion;

    // Refuses an index outside the list and samples of 8 frames or fewer, which are too short for
    // clampLoopMarkers. The caller's markers are left as they were.
    if (! juce::isPositiveAndBelow (selected, regions.size()) || regions.getReference (selected).frameCount <= 8)
        return false;

    const auto region = regions.getReference (selected);
    // Writes the corrected positions back through the reference parameters, so the caller's
    // markers match what is inspected.
    std::tie (loopMarkerStart, loopMarkerEnd) =
        clampLoopMarkers (region.frameCount, { loopMarkerStart, loopMarkerEnd });

    // Makes earlier inspections out of date. The counter now also differs from
    // loopGenerationAtRefresh, which tells applyPreviewResult to keep this inspection's results.
    const auto generation = ++loopInspectionGeneration;
    // Copied because the references belong to the caller and the job runs later.
    const auto start = loopMarkerStart;
    const auto end = loopMarkerEnd;

    waveLabPool.addJob (new FunctionJob ("QELO loop inspection",
                                         [this, region, generation, start, end, alive = alive()] (FunctionJob&)
                                         { loopInspectionJob (region, generation, start, end, alive); }),
                        true);
    return true;
}

void SamplePreview::loopInspectionJob (const ZevuraVegion& region, int generation, int loopStart, int loopEnd,
                                       const Alive& alive)
{
    // Moving a marker can queue several inspections; those overtaken by a newer one end here
    // without reading the sample.
    if (shuttingDown || loopInspectionGeneration != generation)
        return;

    auto report = SampleProcessor::inspectLoop (region, loopStart, loopEnd);
    std::vector<float> beforeEnd, fromStart;
    SampleProcessor::loopSeamWaveforms (region, loopStart, loopEnd, beforeEnd, fromStart);

    postToMessageThread (alive, [this, report, beforeEnd, fromStart, generation]() mutable
                         { applyLoopInspection (report, std::move (beforeEnd), std::move (fromStart), generation); });
}

void SamplePreview::applyLoopInspection (const LoopSeamReport& report, std::vector<float> beforeEnd,
                                         std::vector<float> fromStart, int generation)
{
    // Checked again on the message thread, because a newer request or another selection may have
    // come in while the job was measuring. Unlike previews, late inspections are discarded, not
    // cached.
    if (loopInspectionGeneration != generation)
        return;

    selectedView.loop = report;
    selectedView.seamBeforeEnd = std::move (beforeEnd);
    selectedView.seamFromStart = std::move (fromStart);

    if (hooks.loopInspected)
        hooks.loopInspected (report);

    requestRepaint();
}

//==============================================================================
void SamplePreview::applyZoneSliders (const ZoneSliders& sliders)
{
    const auto& operations = context.operations;

    // The slider values are ignored while settingZoneSliders is set, and the region is left alone
    // during a capture or while the analysis is open.
    if (settingZoneSliders || operations.captureRunning || operations.analysisOpen)
        return;

    auto& controller = context.engines.controller;
    const auto regions = controller.getRegions();
    const auto selected = context.state.selectedRegion;

    if (! juce::isPositiveAndBelow (selected, regions.size()))
        return;

    auto region = regions.getReference (selected);
    const auto note = [] (double value) { return juce::jlimit (0, 127, juce::roundToInt (value)); };
    // Velocity starts at 1 because a MIDI note-on with velocity 0 means note-off.
    const auto velocity = [] (double value) { return juce::jlimit (1, 127, juce::roundToInt (value)); };

    region.rootKey = note (sliders.root);
    // The two ends may be given in either order: a low slider at 72 and a high one at 48 store the
    // range 48 to 72. The root is limited to 0 to 127 but may lie outside that range.
    region.keyLow = std::min (note (sliders.loKey), note (sliders.hiKey));
    region.keyHigh = std::max (note (sliders.loKey), note (sliders.hiKey));
    region.velocityLow = std::min (velocity (sliders.loVel), velocity (sliders.hiVel));
    region.velocityHigh = std::max (velocity (sliders.loVel), velocity (sliders.hiVel));

    controller.updateRegion (selected, region);

    // Fetches the list again, since the local copy was taken before the update and still holds the
    // old zone.
    playModeControl.reload (controller.getRegions());

    requestRepaint();
}
} // namespace qelo
