#include "Benchmark.h"
#include "project/ProjectFile.h"
#include "support/Scratch.h"

#include <iostream>

namespace qelo::bench
{
namespace
{
constexpr int regionCount = 8192;

/** Seconds to save and open the largest project. Its raw takes are gone, which is the slow case. */
double saveAndOpen()
{
    const test::ScratchFolder scratch;
    const auto file = scratch / "Large.qsproj";
    ProjectContent content;

    for (int index = 0; index < regionCount; ++index)
    {
        const auto name = "Instrument_" + juce::String (index) + "_v096.wav";
        const auto wav = scratch / ("samples/" + name);
        require (wav.create(), "Could not create " + name);

        content.regions.add ({ .id = newRegionId(),
                               .wav = wav,
                               .originalWav = scratch / ("samples/Raw_" + name),
                               .gainDb = -5.02f,
                               .recordedMidiVelocity = 96,
                               .sourceName = name });
    }

    ProjectReadResult opened;
    const auto saving = wallSeconds ([&] { require (writeProjectFile (file, content), "The project was not saved."); });
    const auto opening = wallSeconds ([&] { opened = readProjectFile (file); });
    require (opened.content == content, "The project came back changed.");

    std::cout << regionCount << " regions: saved in " << saving << " s, opened in " << opening << " s\n";
    return saving + opening;
}

const Benchmark project ("project", saveAndOpen);
} // namespace
} // namespace qelo::bench
