#pragma once

#include "project/InstrumentPreset.h"

namespace qelo
{
/** What the start screen asks the workstation to create: a project folder parentFolder/projectName with a
    capture plan made from the preset. A plain value for any thread. */
struct NewProjectRequest
{
    InstrumentPreset preset;
    bool hardwareCapture = false;
    int midiOutputIndex = -1; ///< Into the MIDI output names that the start screen was given; -1 for none.
    int inputPairIndex = -1;  ///< Into the stereo input pair names; -1 for none.
    int midiChannel = 1;      ///< 1..16.
    juce::String projectName; ///< Trimmed, and a usable folder name.
    juce::File parentFolder;  ///< Absolute.
    bool confirmed = false;   ///< What the confirmation answered; the workstation does not read it.
    int sampleBits = 24;      ///< 16 or 24.
    int zevuraVate = 0;       ///< Hz; 0 keeps the rate at which the audio device runs.
};
} // namespace qelo
