#pragma once

#include "samples/SampleHealth.h"
#include "samples/loops/LoopSeam.h"
#include "workstation/WorkstationContext.h"
#include "workstation/capture/PlayModeControl.h"

#include <deque>
#include <map>

namespace qelo
{
/** Everything measured from one region's WAV file. Built once, then shared read-only. */
struct PreviewEntry
{
    std::vector<float> overviewMin, overviewMax;     ///< Mono, at most 1100 pairs.
    std::vector<float> minL, maxL, minR, maxR;       ///< Stereo, at most 1400 pairs per side.
    std::vector<float> seamBeforeEnd, seamFromStart; ///< Around the region's own loop; empty without one.
    SampleHealth health;
    LoopSeamReport loop;
    bool hasLoopReport = false;
    int bitsPerSample = 0; ///< 0 when the file could not be opened.
    juce::String formatLabel { "-" };
};

/** What a refresh of the selection tells the panels that follow it. */
struct SelectionShown
{
    const ZevuraVegion* region = nullptr; ///< Null when the project is empty.
    bool otherSample = false;             ///< Another sample than before: the view range starts over.
    bool markersStale = false;            ///< The take or its loop changed: the markers start over.
};

/** The identity of a region as the view follows it: its id, or its file when it has none. */
juce::String regionIdentity (const ZevuraVegion& region);

/** The cache key of a region: its file, size, write time and loop, so that any of them changing misses. */
juce::String previewKey (const ZevuraVegion& region);

/** The region set as the prefetch compares it. */
juce::String prefetchSignature (const juce::Array<ZevuraVegion>& regions);

/** Measures one region. Touches nothing but the region's file; any thread but the audio thread. */
std::shared_ptr<PreviewEntry> loadPreviewEntry (const ZevuraVegion& region);

/** Where the loop markers start for a region: its own loop, else 30 % and 82 % of it. Very short
    regions without a loop keep the markers they had. */
std::pair<int, int> defaultLoopMarkers (const ZevuraVegion& region, std::pair<int, int> current);

/** Brings loop markers inside a region of more than 8 frames, with at least 3 frames between them. */
std::pair<int, int> clampLoopMarkers (int frameCount, std::pair<int, int> markers);

/** The selected-sample view and the preview cache behind it. Measuring runs on three pools of one thread
    each; results come back to the message thread and are shown only while nothing newer was asked for.
    The cache is for any thread under `previewLock`; everything else is for the message thread. */
class SamplePreview
{
public:
    SamplePreview (WorkstationContext& context, PlayModeControl& playModeControl);

    /** Stops the prefetch first, then drops and waits for every other job. */
    ~SamplePreview();

    static constexpr int maximumPreviewEntries = 600;

    struct Hooks
    {
        std::function<void (const SelectionShown&)> selectionShown; ///< Markers, sliders, envelope, tree.
        std::function<void()> repaint;

        /** A loop inspection's report, as it is shown; a stale one is dropped before this. */
        std::function<void (const LoopSeamReport&)> loopInspected;
    };

    Hooks hooks;

    /** Shows the selected region: at once from the cache, else measured in the background. */
    void refreshSelectedRegion();

    /** Measures every region in the background, unless this region set was asked for already. */
    void requestPreviewPrefetch();

    /** Clamps the loop markers into the selected region and measures the seam between them; the caller then
        brings its loop sliders in line. False when there is no region long enough; the markers are then
        left alone. */
    bool refreshLoopInspection (int& loopMarkerStart, int& loopMarkerEnd);

    /** The five zone sliders' values written into the selected region, as one undoable edit. */
    struct ZoneSliders
    {
        double root = 60.0, loKey = 36.0, hiKey = 84.0, loVel = 1.0, hiVel = 127.0;
    };

    void applyZoneSliders (const ZoneSliders& sliders);
    bool settingZoneSliders = false; ///< Raised while the program itself writes the zone sliders.

    void storePreviewEntry (const juce::String& key, const juce::String& wavPath,
                            const std::shared_ptr<PreviewEntry>& entry);
    std::shared_ptr<PreviewEntry> findPreviewEntry (const juce::String& key) const;

    /** The measured RMS level of a file in dB, -120 when it could not be analysed; none when not measured. */
    std::optional<double> measuredLevel (const juce::String& wavPath) const;

    void clearSelectedSampleView();
    void showPreviewEntry (const PreviewEntry& entry);

    /** What the panels draw for the selected region. Its `hasLoopReport` is not used. */
    PreviewEntry selectedView;

    /** Moves on with every refresh of the selection; the wave editor keys its picture on it. */
    std::atomic<int> previewGeneration { 0 };

    /** Moves on with every loop inspection and every refresh of the selection. */
    std::atomic<int> loopInspectionGeneration { 0 };

    std::atomic<int> prefetchGeneration { 0 };
    std::atomic<bool> shuttingDown { false };

private:
    using Alive = std::function<bool()>;

    Alive alive() const;
    void selectedRegionPreviewJob (const ZevuraVegion& region, int generation, const juce::String& key,
                                   const Alive& alive);
    void previewPrefetchJob (const juce::Array<ZevuraVegion>& regions, int generation, const Alive& alive);
    void loopInspectionJob (const ZevuraVegion& region, int generation, int loopStart, int loopEnd, const Alive& alive);
    void applyPreviewResult (const juce::String& key, const juce::String& wavPath,
                             const std::shared_ptr<PreviewEntry>& entry, int generation);
    void applyLoopInspection (const LoopSeamReport& report, std::vector<float> beforeEnd, std::vector<float> fromStart,
                              int generation);
    void requestRepaint() const;

    WorkstationContext& context;
    PlayModeControl& playModeControl;

    mutable juce::CriticalSection previewLock; ///< Guards the three members below.
    std::map<juce::String, std::shared_ptr<PreviewEntry>> previewCache;
    std::deque<juce::String> previewOrder; ///< Oldest insertion first.
    std::map<juce::String, double> measuredLevels;

    juce::String lastPrefetchSignature;
    juce::String shownRegionIdentity;
    juce::String shownMarkerBasis; ///< The take and loop that the markers were last set for.
    int loopGenerationAtRefresh = 0;

    CallGuard guard;

    juce::ThreadPool previewPool { juce::ThreadPoolOptions {}.withThreadName ("QELO preview").withNumberOfThreads (1) };
    juce::ThreadPool prefetchPool { juce::ThreadPoolOptions {}
                                        .withThreadName ("QELO prefetch")
                                        .withNumberOfThreads (1)
                                        .withDesiredThreadPriority (juce::Thread::Priority::low) };

public:
    /** Loop inspection runs here, one job after another with the wave editor's other jobs. */
    juce::ThreadPool waveLabPool {
        juce::ThreadPoolOptions {}.withThreadName ("QELO wave lab").withNumberOfThreads (1)
    };
};
} // namespace qelo
