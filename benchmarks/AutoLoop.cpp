/*
 * Times one autoLoopAll call over 68 takes: FluidSynth plays 17 keys of each of four General MIDI
 * programs, and recordTakes writes the notes as WAVs into a scratch folder. That happens before
 * the clocks start, so it does not count. The figure is seconds of recorded audio per wall second,
 * and measure throws through require instead of returning it when fewer than half of the takes got
 * a loop.
 */
#include "samples/loops/AutoLoop.h"
#include "Benchmark.h"
#include "support/Fluidsynth.h"
#include "support/Scratch.h"

#include <ctime>

namespace qelo::bench
{
namespace
{
using namespace test::GeneralMidi;

constexpr int keysPerProgram = 17;
constexpr double takeSeconds = 8.5, heldSeconds = 7.5;
constexpr int rate = 48000;
constexpr double maxCrossfadeMs = 250.0;

/** The strings and the piano are there because they make the search go through its retries. */
juce::Array<ZevuraVegion> recordTakes (const test::ScratchFolder& scratch)
{
    juce::Array<ZevuraVegion> regions;

    for (const int program : { organ, flute, strings, piano })
    {
        for (int i = 0; i < keysPerProgram; ++i)
        {
            // Every third key, from 36 up to 36 + 3 * 16 = 84.
            const auto audio = test::fluidsynthNote ({ .program = program,
                                                       .key = 36 + 3 * i,
                                                       .heldSeconds = heldSeconds,
                                                       .seconds = takeSeconds,
                                                       .sampleRate = rate });
            const auto file = scratch / ("take" + juce::String (regions.size()) + ".wav");
            // The key is let go at 7.5 s, so the note-off is at frame 7.5 * 48000 = 360000.
            regions.add ({ .wav = test::writeTestWav (file, audio, { .sampleRate = rate }),
                           .recordedNoteOffFrame = juce::roundToInt (heldSeconds * rate) });
        }
    }

    return regions;
}

/** Seconds of audio looped in a second. */
double measure()
{
    const test::ScratchFolder scratch;
    const auto regions = recordTakes (scratch);

    AutoLoopAllResult result;
    // std::clock adds up the time of all threads in the process, so more CPU time than wall time
    // means that the work ran in parallel.
    const auto cpuBefore = std::clock();
    const auto wall =
        wallSeconds ([&] { result = SampleProcessor::autoLoopAll (regions, scratch.root(), maxCrossfadeMs, {}); });
    const auto cpu = (double) (std::clock() - cpuBefore) / CLOCKS_PER_SEC;

    require (result.loopedCount >= regions.size() / 2, result.failures.joinIntoString ("\n"));

    std::printf ("%d stereo 24-bit takes of %.1f s: %d looped, %d without a good loop\n", regions.size(), takeSeconds,
                 result.loopedCount, result.failedCount);
    std::printf ("%.2f s (%.2f s of CPU time), peak memory %.0f MB\n", wall, cpu, peakMemoryMegabytes());
    return regions.size() * takeSeconds / wall;
}

const Benchmark registration ("autoloop", measure);
} // namespace
} // namespace qelo::bench
