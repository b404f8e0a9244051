#pragma once

#include "workstation/WorkstationState.h"

#include <juce_graphics/juce_graphics.h>

namespace qelo
{
/** The velocity layers page's texts above its controls. */
void paintVelocityLayersPage (juce::Graphics& g, juce::Rectangle<int> area, const WorkstationState& state);

/** What the hardware connection page reports. */
struct HardwarePageFacts
{
    bool audioReady = false;
    bool midiOutOpen = false;
    bool inputPairReady = false; ///< The chosen stereo pair exists and both its channels are on.
    juce::String activeEffects;  ///< The names of the effects that record with it; empty for none.
    juce::String planLine;       ///< "Plan: C1 to C6 | 4 layers | 68 WAV files".
};

/** The hardware connection page's texts and readiness box around its controls. */
void paintHardwarePage (juce::Graphics& g, juce::Rectangle<int> area, const WorkstationState& state,
                        const HardwarePageFacts& facts);
} // namespace qelo
