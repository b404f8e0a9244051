/*
 * Times normalising a set of noise takes against one sox process per take, and returns our time
 * divided by sox's, so a figure below 1 means ours was faster. A quarter of the takes goes through
 * first, untimed, to give a memory reading that the full run can be compared with.
 */
#include "Benchmark.h"
#include "samples/normalize/Normalize.h"
#include "support/Scratch.h"
#include "support/Signals.h"
#include "support/Tools.h"

namespace qelo::bench
{
namespace
{
constexpr int takeCount = 68;
constexpr int takeFrames = 408'000; // 8.5 s at 48 kHz

void normalise (const juce::Array<ZevuraVegion>& regions, const juce::File& folder)
{
    const auto analysis = SampleProcessor::analyseForNormalize (regions, nullptr, {});
    // The flags are one per region and all false, so the vector has to keep the length of the
    // regions.
    const auto result =
        SampleProcessor::renderNormalized (regions, analysis, std::vector<bool> ((size_t) regions.size()),
                                           { .mode = NormalizeMode::eachSample }, folder, nullptr, {});
    require (result.ok, result.message);
}

double measure()
{
    const test::ScratchFolder scratch;
    juce::Array<ZevuraVegion> regions;

    for (int i = 0; i < takeCount; ++i)
        regions.add ({ .wav = test::writeTestWav (scratch / ("take" + juce::String (i) + ".wav"),
                                                  test::noise (2, takeFrames, 0.3f, i + 1)) });

    // The first 17 of the 68 takes. This must come before the full run: a peak never falls, so a
    // reading taken afterwards would already include all 68.
    normalise ({ regions.data(), takeCount / 4 }, scratch.root());
    const auto memoryForQuarter = peakMemoryMegabytes();
    const auto ours = wallSeconds ([&] { normalise (regions, scratch.root()); });

    const auto sox = wallSeconds (
        [&]
        {
            // Each output goes to a new name beside its take, so the inputs stay as they were.
            for (const auto& region : regions)
                test::toolOutput (
                    "sox", { "--norm=-1", region.wav.getFullPathName(), region.wav.getFullPathName() + ".sox.wav" });
        });

    std::printf ("%d stereo 24-bit takes of 8.5 s: ours %.2f s (analysed, written, synced, validated), sox %.2f s\n",
                 takeCount, ours, sox);
    std::printf ("peak memory: %.0f MB after a quarter of them, %.0f MB after all\n", memoryForQuarter,
                 peakMemoryMegabytes());
    return ours / sox;
}

const Benchmark registration ("normalise", measure);
} // namespace
} // namespace qelo::bench
