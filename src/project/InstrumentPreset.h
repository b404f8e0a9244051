#pragma once

#include "model/CapturePlan.h"

namespace qelo
{
/** One of the fixed ways in which a preset divides the velocities. */
struct VelocityLayout
{
    juce::String id, labelCs, labelEn;
    juce::Array<VelocityBand> bands;
};

const juce::Array<VelocityLayout>& velocityLayouts();

/** Null when no layout has that id. */
const VelocityLayout* findVelocityLayout (const juce::String& id);

/** A named starting point for a new capture. A plain value for any thread. */
struct InstrumentPreset
{
    juce::String id, nameCs, nameEn;
    juce::String icon; ///< One emoji or symbol.
    int first = 36;
    int last = 84;
    int step = 3;
    juce::String velocity = "4"; ///< The id of a VelocityLayout.
    double noteLength = 1.6;     ///< Seconds, like `tail`.
    double tail = 0.85;
    bool trim = true;
    bool normalize = true;
    bool loop = false;
    juce::Array<int> keys; ///< Unless empty, these replace the range.
    bool drumKit = false;
    bool builtIn = true;

    bool operator== (const InstrumentPreset&) const = default;
};

/** Brings the notes, the step and the lengths into their ranges. */
InstrumentPreset clamped (InstrumentPreset preset);

CapturePlan capturePlanFromPreset (const InstrumentPreset& preset, bool hardwareCapture);
} // namespace qelo
