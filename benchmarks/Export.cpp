/*
 * Times exportInstrument on 150 takes of stereo noise that go into one SoundFont, then sox as it
 * converts the same WAVs to 16 bits. The figure is the first time divided by the second, so 1.0 is
 * as fast as sox and lower is better. The takes are written before either timing starts, and a
 * failed export throws before sox is run.
 */
#include "Benchmark.h"
#include "exporters/InstrumentExport.h"
#include "support/Scratch.h"
#include "support/Signals.h"
#include "support/Tools.h"

namespace qelo::bench
{
namespace
{
constexpr int keyCount = 50, layerCount = 3, layerWidth = 42;
constexpr int rate = 48000;
constexpr int takeFrames = 412'800; // 8.6 s

ZevuraVegion writeTake (const test::ScratchFolder& scratch, int number)
{
    // Three consecutive numbers share a key, one for each layer: take 7 has key 36 + 7 / 3 = 38
    // and layer 7 % 3 = 1, so velocities 43 to 84. The last take, 149, has key 85 and layer 2,
    // which ends at 126.
    const auto key = 36 + number / layerCount, layer = number % layerCount;
    const auto audio = test::noise (2, takeFrames, 0.2f * (float) (layer + 1), number + 1);

    return { .id = newRegionId(),
             .wav = test::writeTestWav (scratch / ("take" + juce::String (number) + ".wav"), audio),
             .rootKey = key,
             .keyLow = key,
             .keyHigh = key,
             .velocityLow = layer * layerWidth + 1,
             .velocityHigh = (layer + 1) * layerWidth,
             .zevuraVate = rate,
             .frameCount = takeFrames,
             .recordedMidiVelocity = (layer + 1) * layerWidth };
}

double measure()
{
    const test::ScratchFolder scratch;
    ExportRequest request { .instrumentName = "Bench",
                            .target = sizeopt::Target::soundFontKorg,
                            .destination = scratch / "Bench.sf2" };
    juce::int64 takeBytes = 0;

    for (int number = 0; number < keyCount * layerCount; ++number)
    {
        request.regions.add (writeTake (scratch, number));
        takeBytes += request.regions.getLast().wav.getSize();
    }

    ExportResult result;
    const auto ours = wallSeconds ([&] { result = exportInstrument (request); });
    require (result.ok, result.message.english);

    const auto sox = wallSeconds (
        [&]
        {
            // Each output gets a name of its own beside its source, so the takes stay as they
            // were.
            for (const auto& region : request.regions)
                test::toolOutput (
                    "sox", { region.wav.getFullPathName(), "-b", "16", region.wav.getFullPathName() + ".sox.wav" });
        });

    std::printf ("%d stereo 24-bit takes, %.0f MB: ours %.2f s (dithered, written, verified, synced), sox %.2f s\n",
                 request.regions.size(), (double) takeBytes / 1.0e6, ours, sox);
    // This is the peak of the whole process, so making the takes counts towards it too.
    std::printf ("peak memory: %.0f MB\n", peakMemoryMegabytes());
    return ours / sox;
}

const Benchmark registration ("export", measure);
} // namespace
} // namespace qelo::bench
