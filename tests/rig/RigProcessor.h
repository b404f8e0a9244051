/*
 * Answers the routine questions a host asks, so that a derived class is left with its audio, state
 * and editor. Name and MIDI input come from `identity`, which the plug-in's own source file has to
 * define.
 */
#pragma once

#include "rig/Identity.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace qelo::rig
{
/** What the test plug-ins have in common: their bundle's name, one bus layout and no programs. */
class RigProcessor : public juce::AudioProcessor
{
public:
    // AudioProcessor is built first, so getBusesLayout() already gives the layout made from
    // `buses`.
    explicit RigProcessor (const BusesProperties& buses) : AudioProcessor (buses), onlyLayout (getBusesLayout()) {}

    const juce::String getName() const override { return identity.name; }
    bool acceptsMidi() const override { return identity.isInstrument; }
    bool producesMidi() const override { return false; }
    double getTailLengthSeconds() const override { return 0.0; }
    bool isBusesLayoutSupported (const BusesLayout& layout) const override { return layout == onlyLayout; }
    void releaseResources() override {}

    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}

private:
    const BusesLayout onlyLayout;
};
} // namespace qelo::rig
