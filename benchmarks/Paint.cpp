/*
 * Compares a full repaint of the workstation holding a large map of takes with one holding a small
 * map, and returns the large time over the small. Both maps go through the same component, each
 * followed by a refresh before painting is timed. Because the result is a ratio, it shows how
 * painting grows with the number of takes more than how fast the machine is.
 */
#include "Benchmark.h"
#include "support/Studio.h"

#include "workstation/QeloZevuravComponent.h"

#include <iostream>

namespace qelo::bench
{
namespace
{
constexpr int repeats = 20;

/** A map of `keys` x `layers` x `takesPerZone` zones whose files need not exist: painting reads none. */
juce::Array<ZevuraVegion> mapOf (int firstKey, int keys, int keyStep, int layers, int takesPerZone)
{
    juce::Array<ZevuraVegion> regions;

    for (int k = 0; k < keys; ++k)
        for (int layer = 0; layer < layers; ++layer)
            for (int take = 1; take <= takesPerZone; ++take)
            {
                const auto key = firstKey + k * keyStep;
                // Integer division splits 1 to 127 without gaps or overlaps, as each low is one
                // above the previous high. Four layers give 1-31, 32-63, 64-95 and 96-127.
                const auto low = 1 + layer * 127 / layers, high = (layer + 1) * 127 / layers;
                regions.add ({ .id = newRegionId(),
                               .wav = juce::File ("/nowhere/Organ_" + juce::String (key) + "_v"
                                                  + juce::String (high).paddedLeft ('0', 3) + "_take"
                                                  + juce::String (take) + ".wav"),
                               .rootKey = key,
                               .keyLow = key,
                               .keyHigh = key,
                               .velocityLow = low,
                               .velocityHigh = high,
                               .zevuraVate = 48000,
                               .channels = 2,
                               .frameCount = 48000 * 3,
                               .repeatIndex = take });
            }

    return regions;
}

/** The best time of a full repaint of the workstation at its design size, in milliseconds. */
double fullRepaintMs (QeloZevuravComponent& workstation)
{
    // One image serves all the repeats and is not cleared at the start, so allocating it stays out
    // of the timing.
    juce::Image image (juce::Image::RGB, QeloZevuravComponent::designWidth, QeloZevuravComponent::designHeight, false);
    auto best = std::numeric_limits<double>::max();

    for (int i = 0; i < repeats; ++i)
    {
        juce::Graphics g (image);
        // The minimum drops repeats slowed by other work on the machine, or by anything set up on
        // the first paint.
        best = std::min (best, wallSeconds ([&] { workstation.paintEntireComponent (g, true); }) * 1000.0);
    }

    return best;
}

double paintLargeOverSmall()
{
    test::Studio studio;
    QeloZevuravComponent workstation (studio.seams());
    workstation.setSize (QeloZevuravComponent::designWidth, QeloZevuravComponent::designHeight);
    auto& controller = workstation.getContext().engines.controller;

    // 17 keys from 36 to 84 in steps of 3, with 4 layers of one take: 68 zones.
    controller.replaceRegions (mapOf (36, 17, 3, 4, 1));
    workstation.refreshControlState();
    const auto small = fullRepaintMs (workstation);

    // Keys 0 to 127, with 8 layers of 8 takes each: 128 x 8 x 8 = 8192 zones.
    controller.replaceRegions (mapOf (0, 128, 1, 8, 8));
    workstation.refreshControlState();
    const auto large = fullRepaintMs (workstation);

    // The size and both counts are literals here, so they need changing by hand along with the
    // design size or the maps.
    std::cout << "full repaint at 1672 x 941, best of " << repeats << ":\n"
              << "    68 takes    " << small << " ms\n"
              << "    8192 takes  " << large << " ms\n";
    return large / small;
}

const Benchmark paint ("paint", paintLargeOverSmall);
} // namespace
} // namespace qelo::bench
