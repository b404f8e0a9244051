/*
 * Follows a selected sample from measurement through the cache to what is shown. A refresh looks
 * up an entry by a key made from the file and its loop: a hit is shown at once, a miss is measured
 * in the background and its result comes back through the message queue. Tests therefore pump that
 * queue before they look at such a result, or hold it back on purpose. Loop inspection and the
 * prefetch of the project's regions work on the same preview object, which one test destroys while
 * the prefetch is still running.
 */
#include "workstation/editing/PreviewRig.h"

#include "workstation/editing/SamplePreview.h"

namespace qelo::test
{
namespace
{
// The rig supplies the project state, the controller and a scratch folder for the takes. The hook
// is set before anything is selected, so shownLog gets one entry per refresh from the first on and
// can be indexed by call.
class SamplePreviewTest : public testing::Test, protected PreviewRig
{
protected:
    SamplePreviewTest()
    {
        preview->hooks.selectionShown = [this] (const SelectionShown& shown) { shownLog.push_back (shown); };
    }

    /** Two takes of different pitch, A3 and A4. */
    void setTwoTakes()
    {
        takes = { takeOf (scratch / "A3.wav", 69, 440.0), takeOf (scratch / "A4.wav", 81, 880.0) };
        setRegions (takes);
    }

    // The refresh takes no index but reads state.selectedRegion, so the index has to be written
    // first.
    void select (int index)
    {
        state.selectedRegion = index;
        preview->refreshSelectedRegion();
    }

    // The key is worked out anew from the region, so a take whose file or loop has changed since
    // counts as not cached.
    bool cached (const ZevuraVegion& region) const
    {
        return preview->findPreviewEntry (previewKey (region)) != nullptr;
    }

    // Held by pointer so that a test can destroy the preview midway and watch its background work
    // stop.
    std::unique_ptr<SamplePreview> preview = std::make_unique<SamplePreview> (context, playModeControl);
    juce::Array<ZevuraVegion> takes;
    std::vector<SelectionShown> shownLog;
};

TEST_F (SamplePreviewTest, TheCacheKeepsTheFirstEntryOfAKeyAndDropsTheOldestBeyondItsLimit)
{
    const auto entryAt = [] (float rmsDb)
    {
        auto entry = std::make_shared<PreviewEntry>();
        entry->health.analysed = true;
        entry->health.rmsDb = rmsDb;
        return entry;
    };

    const auto first = entryAt (-10.0f);
    preview->storePreviewEntry ("key 0", "a.wav", first);

    // The same key again keeps its entry but takes the newer level of the file.
    preview->storePreviewEntry ("key 0", "a.wav", entryAt (-20.0f));
    // Compares pointers: the object handed out is still the first one, with its -10 dB inside,
    // while the level of the file has moved to -20. Entries and levels treat a repeated key in
    // opposite ways.
    EXPECT_EQ (preview->findPreviewEntry ("key 0"), first);
    EXPECT_EQ (preview->measuredLevel ("a.wav"), -20.0);

    // A file that could not be analysed counts as silence, a file never measured has no level.
    preview->storePreviewEntry ("key 1", "b.wav", std::make_shared<PreviewEntry>());
    EXPECT_EQ (preview->measuredLevel ("b.wav"), -120.0);
    EXPECT_EQ (preview->measuredLevel ("c.wav"), std::nullopt);

    // With key 0 and key 1 already stored, this makes one entry more than the limit, so key 0
    // alone has to go. The file name is reused because only keys count towards the limit.
    for (int i = 2; i <= SamplePreview::maximumPreviewEntries; ++i)
        preview->storePreviewEntry ("key " + juce::String (i), "b.wav", entryAt (-30.0f));

    EXPECT_EQ (preview->findPreviewEntry ("key 0"), nullptr);
    EXPECT_NE (preview->findPreviewEntry ("key 1"), nullptr);
    EXPECT_NE (preview->findPreviewEntry ("key 600"), nullptr);
    EXPECT_EQ (preview->measuredLevel ("a.wav"), -20.0) << "levels are never pruned";
}

TEST_F (SamplePreviewTest, TheKeyFollowsTheFileAndTheLoop)
{
    auto region = takeOf (scratch / "A3.wav", 69, 440.0);
    const auto key = previewKey (region);

    auto looped = region;
    looped.hasLoop = true;
    looped.loopStart = 100;
    looped.loopEnd = 2000;
    // Compared before the file is rewritten below; afterwards the new file alone could explain a
    // different key.
    EXPECT_NE (previewKey (looped), key);

    // The region stays as it was and only the file on disk changes. The new key is what keeps an
    // outdated measurement from being found.
    writeTestWav (region.wav, sine ({ .frequency = 440.0, .seconds = 0.7 }));
    EXPECT_NE (previewKey (region), key);
    EXPECT_TRUE (previewKey (region).startsWith (region.wav.getFullPathName() + "|"));
}

TEST_F (SamplePreviewTest, AMeasurementReadsTheFileAndSurvivesAMissingOne)
{
    auto region = takeOf (scratch / "A3.wav", 69, 440.0);
    region.hasLoop = true;
    region.loopStart = 4800;
    region.loopEnd = 19200;

    const auto entry = loadPreviewEntry (region);
    EXPECT_TRUE (entry->health.analysed);
    EXPECT_EQ (entry->bitsPerSample, 24);
    EXPECT_EQ (entry->formatLabel, "WAV (PCM)");
    EXPECT_TRUE (entry->hasLoopReport);
    EXPECT_FALSE (entry->seamBeforeEnd.empty());
    EXPECT_FALSE (entry->overviewMax.empty());
    EXPECT_FALSE (entry->maxR.empty());

    // Nothing was ever written under this name. Loading still returns an entry, and failure is
    // told by analysed being false and by the empty traces, not by a null pointer.
    region.wav = scratch / "gone.wav";
    const auto missing = loadPreviewEntry (region);
    EXPECT_FALSE (missing->health.analysed);
    EXPECT_EQ (missing->bitsPerSample, 0);
    EXPECT_EQ (missing->formatLabel, "-");
    EXPECT_TRUE (missing->overviewMax.empty());
}

TEST_F (SamplePreviewTest, AStalePreviewIsStoredButNotShown)
{
    setTwoTakes();
    // Puts the second take into the cache up front, so that selecting it later needs no background
    // work.
    preview->storePreviewEntry (previewKey (takes[1]), takes[1].wav.getFullPathName(), loadPreviewEntry (takes[1]));

    // The first take is measured in the background; its result waits in the message queue while the
    // selection moves on to the second, which is shown at once from the cache.
    select (0);
    EXPECT_EQ (preview->selectedView.bitsPerSample, 0);
    // Sleeps instead of pumping: the background thread can finish, but this thread delivers no
    // message. Pumping here would show the first take before the selection moves on.
    juce::Thread::sleep (1500);
    select (1);
    EXPECT_EQ (preview->selectedView.health.noteName, "A4");

    // Now the late result is delivered. It belongs to a take no longer selected, so it may fill
    // the cache but must leave the view alone.
    ASSERT_TRUE (pumpUntil ([this] { return cached (takes[0]); }));
    EXPECT_EQ (preview->selectedView.health.noteName, "A4");
}

TEST_F (SamplePreviewTest, AnEarlyLoopInspectionLeavesTheWaveformToArrive)
{
    setTwoTakes();
    select (0);

    auto markers = std::pair { 0, 1'000'000 };
    // Both markers are passed by reference and come back clamped: 0 becomes 2, and 1'000'000
    // becomes the frame count less 3.
    ASSERT_TRUE (preview->refreshLoopInspection (markers.first, markers.second));
    EXPECT_EQ (markers, (std::pair { 2, takes[0].frameCount - 3 }));

    // The verdict comes from the inspection and the cache entry from the measurement, so both are
    // waited for, in whichever order they arrive.
    ASSERT_TRUE (pumpUntil ([this] { return cached (takes[0]) && preview->selectedView.loop.verdict.isNotEmpty(); }));
    EXPECT_TRUE (pumpUntil ([this] { return ! preview->selectedView.overviewMax.empty(); }));
    EXPECT_EQ (preview->selectedView.health.noteName, "A3");
    EXPECT_FALSE (preview->selectedView.seamBeforeEnd.empty()) << "the inspection's traces stay";
}

TEST_F (SamplePreviewTest, MarkersStartOverOnlyForAnotherTakeOrAChangedLoop)
{
    setTwoTakes();
    select (0);
    select (0);
    select (1);

    // Still the take at index 1, but with a new loop. The last refresh must therefore report stale
    // markers without reporting another sample.
    auto looped = takes[1];
    looped.hasLoop = true;
    looped.loopStart = 1000;
    looped.loopEnd = 9000;
    engines.controller.updateRegion (1, looped);
    select (1);

    ASSERT_EQ (shownLog.size(), 4u);
    EXPECT_TRUE (shownLog[0].otherSample && shownLog[0].markersStale);
    EXPECT_FALSE (shownLog[1].otherSample || shownLog[1].markersStale) << "a second refresh keeps what was dragged";
    EXPECT_TRUE (shownLog[2].otherSample && shownLog[2].markersStale);
    EXPECT_TRUE (! shownLog[3].otherSample && shownLog[3].markersStale);

    // An empty project resets the selection.
    state.selectedRegion = 5;
    setRegions ({});
    // Index 5 has nothing to point at in an empty project, so the refresh puts it back to 0 and
    // reports a null region.
    preview->refreshSelectedRegion();
    EXPECT_EQ (state.selectedRegion, 0);
    EXPECT_EQ (shownLog.back().region, nullptr);
}

TEST (LoopMarkers, StartAtTheLoopOrInsideTheSample)
{
    ZevuraVegion region;
    const auto keep = std::pair { 7, 9 };

    struct Case
    {
        int frames;
        bool hasLoop;
        std::pair<int, int> expected;
    };

    // Without a loop the markers sit at 30 and 82 percent: 1000 frames give 300 and 820, and 20
    // give 6 and 16 (from 16.4). Ten frames are too few, so the pair passed in comes back
    // untouched. With a loop, its own ends are used.
    for (const auto& [frames, hasLoop, expected] : { Case { 1000, false, { 300, 820 } }, Case { 10, false, keep },
                                                     Case { 20, false, { 6, 16 } }, Case { 1000, true, { 100, 900 } } })
    {
        region.frameCount = frames;
        region.hasLoop = hasLoop;
        region.loopStart = 100;
        region.loopEnd = 900;
        EXPECT_EQ (defaultLoopMarkers (region, keep), expected) << frames;
    }

    // The start cannot go below 2 nor the end above the frame count less 3, here 997. A pair that
    // is too close is spread apart: at the front the end moves up to 5, at the back the start
    // moves down to 995.
    EXPECT_EQ (clampLoopMarkers (1000, { 1, 2 }), (std::pair { 2, 5 }));
    EXPECT_EQ (clampLoopMarkers (1000, { 999, 999 }), (std::pair { 995, 997 }));
}

TEST_F (SamplePreviewTest, CrossedZoneSlidersAreStoredInOrder)
{
    setTwoTakes();
    state.selectedRegion = 1;
    // The key sliders are crossed, so 70 and 50 are stored as 50 to 70. The velocities are crossed
    // too, and their lower end is raised from 0 to 1. The root loses its fraction.
    preview->applyZoneSliders ({ .root = 62.4, .loKey = 70.0, .hiKey = 50.0, .loVel = 100.0, .hiVel = 0.0 });

    const auto region = engines.controller.getRegions()[1];
    EXPECT_EQ (region.rootKey, 62);
    EXPECT_EQ (std::pair (region.keyLow, region.keyHigh), (std::pair { 50, 70 }));
    EXPECT_EQ (std::pair (region.velocityLow, region.velocityHigh), (std::pair { 1, 100 }));

    // Written by the program itself, the sliders change nothing.
    preview->settingZoneSliders = true;
    preview->applyZoneSliders ({});
    EXPECT_EQ (engines.controller.getRegions()[1].rootKey, 62);
}

TEST_F (SamplePreviewTest, PrefetchMeasuresEveryRegionOnceAndStopsWhenThePreviewGoes)
{
    juce::Array<ZevuraVegion> regions;

    for (int i = 0; i < 60; ++i)
        regions.add (takeOf (scratch / ("Take" + juce::String (i) + ".wav"), 36 + i, 220.0, 1.0));

    setRegions (regions);
    const auto requested = juce::Time::getMillisecondCounterHiRes();
    preview->requestPreviewPrefetch();
    preview->requestPreviewPrefetch();

    // A level for the second region means two of the sixty are done. The time that took is the
    // yardstick for the check below.
    ASSERT_TRUE (becomes ([&] { return preview->measuredLevel (regions[1].wav.getFullPathName()).has_value(); }));
    EXPECT_EQ (preview->prefetchGeneration.load(), 1) << "the same region set is asked for once";

    const auto started = juce::Time::getMillisecondCounterHiRes();
    const auto firstTwoMs = started - requested;
    // Has to be read before the reset, which leaves no preview to ask.
    const auto unmeasured = ! preview->measuredLevel (regions.getLast().wav.getFullPathName()).has_value();
    preview.reset();
    const auto stoppingMs = juce::Time::getMillisecondCounterHiRes() - started;

    // The prefetch stops after the region it is measuring. The rest would take some 29 times as long as the
    // first two took, on this machine as busy as it is now.
    EXPECT_TRUE (unmeasured) << "the prefetch was still going";
    // If the first two took 300 ms, the limit is 3000 ms, while the other 58 would need about
    // 8700. The floor of 2000 ms keeps a short delay from failing the test on a fast machine.
    EXPECT_LT (stoppingMs, std::max (2000.0, 10.0 * firstTwoMs)) << "the first two took " << firstTwoMs << " ms";
    EXPECT_TRUE (noThreadLeftNamed ("QELO prefetch"));
    // Delivers whatever the prefetch still had in the message queue, now that the preview it came
    // from is gone.
    pumpFor (50);
}
} // namespace
} // namespace qelo::test
