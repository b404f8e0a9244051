#include "Benchmark.h"
#include "support/Scratch.h"
#include "support/Studio.h"

#include "samples/import/Sf2Import.h"
#include "workstation/QeloZevuravComponent.h"

#include <iostream>

namespace qelo::bench
{
namespace
{
constexpr int settleSeconds = 3; // For the work that a change of the project brings once.
constexpr int measuredSeconds = 20;
constexpr int largeZones = 16912; // A large General MIDI SoundFont.

/** The zones of the system's SoundFont, imported as often as it takes to reach `zones`, each copy a set of
    files of its own. */
juce::Array<ZevuraVegion> largeMap (const test::ScratchFolder& scratch, int zones)
{
    juce::Array<ZevuraVegion> regions;

    for (int copy = 0; regions.size() < zones; ++copy)
    {
        const auto imported = importSf2Instrument (juce::File ("/usr/share/sounds/sf2/TimGM6mb.sf2"),
                                                   scratch / ("copy" + juce::String (copy)));
        require (imported.ok, imported.message);

        for (const auto& region : imported.regions)
            if (regions.size() < zones)
                regions.add (region);
    }

    return regions;
}

double threadCpuSeconds()
{
    timespec time {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &time);
    return (double) time.tv_sec + (double) time.tv_nsec * 1e-9;
}

/** The message thread's time per second while the workstation idles on its timer, in milliseconds. It has no
    window, so this is the timer's own work without what it repaints. */
double idleMsPerSecond()
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (settleSeconds * 1000);
    const auto start = threadCpuSeconds();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (measuredSeconds * 1000);
    return (threadCpuSeconds() - start) * 1000.0 / measuredSeconds;
}

double idleLargeOverEmpty()
{
    test::Studio studio;
    const test::ScratchFolder scratch;
    QeloZevuravComponent workstation (studio.seams());
    workstation.setSize (QeloZevuravComponent::designWidth, QeloZevuravComponent::designHeight);
    auto& controller = workstation.getContext().engines.controller;

    workstation.refreshControlState();
    const auto empty = idleMsPerSecond();

    controller.replaceRegions (largeMap (scratch, largeZones));
    workstation.refreshControlState();

    // The changed project is written to its recovery copy once; what is measured is the idling after that.
    [[maybe_unused]] const auto saved = workstation.getContext().engines.recovery.autosaveNow();
    const auto large = idleMsPerSecond();

    std::cout << "message-thread time per second of idling, without a window:\n"
              << "    empty project   " << empty << " ms\n"
              << "    " << largeZones << " zones    " << large << " ms\n";
    return large / empty;
}

const Benchmark idle ("idle", idleLargeOverEmpty);
} // namespace
} // namespace qelo::bench
