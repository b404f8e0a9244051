#pragma once

#include "start/NewProjectRequest.h"

namespace qelo
{
/** What a new project will record, as the start screen's overview shows it. Any thread. */
struct ProjectOverview
{
    CapturePlan plan;
    int takes = 0;
    int layers = 0;
    int minutes = 0;       ///< Of recording, to the nearest minute.
    double megabytes = 0;  ///< Of stereo samples before trimming.
    juce::Array<int> keys; ///< The keys that are recorded, in order.
};

/** Recomputed from the request, which holds the preset, the source and the sample format, and from the rate
    that the audio device runs at now (0 while none runs), for a request that keeps the device's rate. */
ProjectOverview computeProjectOverview (const NewProjectRequest& request, int deviceZevuraVate);

namespace overview
{
/** 5 min, 1 h 15 min. */
juce::String durationText (int minutes);

/** 85 MB, 1.2 GB. */
juce::String sizeText (double megabytes, bool czech);

/** 44.1 kHz; for 0, the rate the device runs at now ("44.1 kHz (as device)"), or only "as device" while
    no device runs. */
juce::String rateText (int zevuraVate, int deviceZevuraVate, bool czech);

/** The overview's bottom line while there is no error. */
juce::String footnote (int bits, int zevuraVate, int deviceZevuraVate, bool czech);

/** The preset's name, without what follows " / ", and the loaded instrument for a plug-in source. */
juce::String suggestedProjectName (const InstrumentPreset& preset, bool czech, const juce::String& instrumentName,
                                   bool hardwareSource);

/** Where the project will go, or why it cannot. */
struct ProjectPlace
{
    juce::String error; ///< Empty when the name and the location can be handed on.
    juce::String name;  ///< Trimmed.
    juce::File parentFolder;
};

/** Refuses a blank name, one that is no folder name ("." and ".."), and a location that is not absolute:
    a relative one would land wherever the program happens to run. */
ProjectPlace decideProjectPlace (const juce::String& nameText, const juce::String& locationText, bool czech);
} // namespace overview
} // namespace qelo
