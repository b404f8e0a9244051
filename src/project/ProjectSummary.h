#pragma once

#include <juce_core/juce_core.h>

namespace qelo
{
/** Just enough of a project file to describe it in a list. A plain value for any thread. */
struct ProjectSummary
{
    juce::File file;
    juce::String name;
    juce::int64 openedMs = 0;   ///< For the caller to fill in from the recent projects.
    juce::int64 modifiedMs = 0; ///< Since 1970; 0 when unknown.
    bool exists = false;
    int regionCount = 0;
    int takeCount = 0; ///< That the plan asks for; 0 for an imported project.
    int velocityLayers = 0;
    int firstMidiNote = 36;
    int lastMidiNote = 84;
    int semitoneInterval = 3;
    bool hardwareCapture = false;
    bool imported = false; ///< At least one region is.
    bool captureActive = false;
    juce::String instrumentName;
};

/** What cannot be read keeps its default. Any thread but the audio thread. */
ProjectSummary readProjectSummary (const juce::File& projectFile);
} // namespace qelo
