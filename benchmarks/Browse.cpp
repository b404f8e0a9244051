#include "Benchmark.h"
#include "support/Scratch.h"
#include "support/Signals.h"
#include "support/Studio.h"

#include "workstation/QeloZevuravComponent.h"

#include <iostream>

namespace qelo::bench
{
namespace
{
constexpr int takes = 150;
constexpr int pressIntervalMs = 30; // A held key's repeat rate.

/** Notes the longest time the message thread went without turning, from a 2 ms timer. */
struct StallWatch final : juce::Timer
{
    double last = juce::Time::getMillisecondCounterHiRes();
    double longest = 0.0;

    void timerCallback() override
    {
        const auto now = juce::Time::getMillisecondCounterHiRes();
        longest = std::max (longest, now - last);
        last = now;
    }
};

/** Holds Down through 150 three-second takes in the wave editor, as a user browses a map, and reports the
    longest stall of the message thread in milliseconds: previews that are out of date by the time their
    turn comes are dropped, so the window keeps turning. */
double browseWithHeldKey()
{
    test::ScratchFolder scratch;
    juce::Array<ZevuraVegion> regions;

    for (int i = 0; i < takes; ++i)
    {
        const auto key = 36 + i % 48;
        const auto file = test::writeTestWav (
            scratch.root().getChildFile ("Take_" + juce::String (i) + ".wav"),
            test::sine ({ .frequency = juce::MidiMessage::getMidiNoteInHertz (key), .seconds = 3.0 }));
        regions.add ({ .id = newRegionId(),
                       .wav = file,
                       .rootKey = key,
                       .keyLow = key,
                       .keyHigh = key,
                       .zevuraVate = 48000,
                       .channels = 2,
                       .frameCount = 48000 * 3 });
    }

    test::Studio studio;
    QeloZevuravComponent workstation (studio.seams());
    workstation.setSize (QeloZevuravComponent::designWidth, QeloZevuravComponent::designHeight);
    auto& context = workstation.getContext();
    context.engines.controller.replaceRegions (regions);
    context.state.selectedRegion = 0;
    context.signals.selectionChanged.emit();
    workstation.refreshControlState();

    juce::Image image (juce::Image::RGB, QeloZevuravComponent::designWidth, QeloZevuravComponent::designHeight, false);
    StallWatch watch;
    watch.startTimer (2);
    const auto started = juce::Time::getMillisecondCounterHiRes();

    for (int i = 1; i < takes; ++i)
    {
        workstation.keyPressed (juce::KeyPress (juce::KeyPress::downKey));
        {
            juce::Graphics g (image);
            workstation.paintEntireComponent (g, true);
        }
        juce::MessageManager::getInstance()->runDispatchLoopUntil (pressIntervalMs);
    }

    const auto held = juce::Time::getMillisecondCounterHiRes() - started;
    watch.stopTimer();

    std::cout << "held Down through " << takes << " takes in " << juce::roundToInt (held) << " ms (one press every "
              << pressIntervalMs << " ms, a full repaint after each)\n"
              << "    selected at the end  " << context.state.selectedRegion + 1 << " of " << takes << "\n"
              << "    longest stall        " << watch.longest << " ms\n";
    return watch.longest;
}

const Benchmark browse ("browse", browseWithHeldKey);
} // namespace
} // namespace qelo::bench
