/*
 * Measures two costs of a project with 8192 regions. One benchmark writes it to disk, reads it
 * back and returns the seconds for both; the other edits it in memory after histories of growing
 * length and returns the slowest median in milliseconds. Only the save, the open and the edits are
 * timed, while building the content and checking the result stay outside the clock.
 */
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
        // Creates an empty file, and the samples folder with the first one. The path given as
        // originalWav below is never created, which makes the raw take a missing one.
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
    // Compared after both timings, so a fast save or open that loses or alters content fails
    // instead of giving a figure.
    require (opened.content == content, "The project came back changed.");

    std::cout << regionCount << " regions: saved in " << saving << " s, opened in " << opening << " s\n";
    return saving + opening;
}

/** Milliseconds, the median, of an edit that drops one take of the largest project, as a retake does, after
    a history that turned `formerTakes` takes away. */
double dropOneTake (int formerTakes)
{
    // Used only to build paths: nothing here creates the folder or the takes in it.
    const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("Large");
    const auto takeNamed = [&] (const juce::String& name) { return folder.getChildFile ("samples/" + name + ".wav"); };
    ProjectContent content;

    for (int index = 0; index < regionCount; ++index)
    {
        const auto wav = takeNamed ("Instrument_" + juce::String (index) + "_v096");
        content.regions.add ({ .id = newRegionId(), .wav = wav, .originalWav = wav, .recordedMidiVelocity = 96 });
    }

    // The extra index at the end keeps these paths apart from the regions' own:
    // Instrument_5_v096_5 is a former take, Instrument_5_v096 a current one.
    for (int index = 0; index < formerTakes; ++index)
        content.formerTakes.add (takeNamed ("Instrument_" + juce::String (index) + "_v096_" + juce::String (index)));

    ProjectDocument document;
    document.open (std::move (content), folder.getChildFile ("Large.qsproj"));

    constexpr int edits = 64;
    std::vector<double> seconds;

    for (int edit = 0; edit < edits; ++edit)
        seconds.push_back (wallSeconds (
            [&]
            {
                // The copy of the regions is part of the timed edit, and each round starts from
                // what the document holds by then.
                auto regions = document.getRegions();
                // Steps of 97 spread the removals over the list: index 0, then 97, and 6111 in the
                // last of the 64 rounds. The modulo keeps the index in range if the counts change.
                regions.remove ((edit * 97) % regions.size());
                document.edit ("Edit", std::move (regions));
            }));

    std::ranges::sort (seconds);
    // With 64 sorted times this is the element at index 32, the upper of the two middle ones. A
    // few slow edits hardly move it.
    return seconds[seconds.size() / 2] * 1000.0;
}

/** The cost of a retake that a long history must not raise. */
double dropTakes()
{
    double worstMs = 0.0;

    // Histories of 0, 8192 and 32768 former takes. If the cost depended on the history, the later
    // figures would climb above the first.
    for (const auto history : { 0, regionCount, 4 * regionCount })
    {
        const auto ms = dropOneTake (history);
        std::cout << regionCount << " regions, " << history << " takes turned away before: an edit that drops a take "
                  << ms << " ms\n";
        worstMs = std::max (worstMs, ms);
    }

    return worstMs;
}

const Benchmark project ("project", saveAndOpen);
const Benchmark retake ("retake", dropTakes);
} // namespace
} // namespace qelo::bench
