/*
 * Runs the one benchmark named on the command line and prints its name and figure, exiting with 0,
 * or with 1 when it throws and 2 when no known name was given.
 */
#include "Benchmark.h"
#include "support/Scratch.h"

#include <juce_events/juce_events.h>

int main (int argc, char** argv)
{
    const auto& benchmarks = qelo::bench::Benchmark::all();
    const auto chosen = argc == 2 ? benchmarks.find (argv[1]) : benchmarks.end();

    if (chosen == benchmarks.end())
    {
        std::fputs ("usage: ./bench NAME\nThe benchmarks are:\n", stderr);

        for (const auto& [name, measure] : benchmarks)
            std::fprintf (stderr, "    %s\n", name.c_str());

        return 2;
    }

    // Both are declared before the try block, so the benchmark has returned or unwound before they
    // are destroyed, in reverse order.
    const juce::ScopedJuceInitialiser_GUI juceLifetime;
    const qelo::test::ScratchUserFolders userFolders;

    try
    {
        const auto figure = chosen->second();
        std::printf ("%s %.3f\n", chosen->first.c_str(), figure);
        return 0;
    }
    catch (const std::exception& failure)
    {
        std::fprintf (stderr, "%s failed: %s\n", chosen->first.c_str(), failure.what());
        return 1;
    }
}
