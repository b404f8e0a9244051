#pragma once

#include "exporters/ExportPlan.h"

/** The names inside an SFZ package. SFZ has no quoting and no agreed encoding, so they keep to plain
    letters, digits, "_", "-" and "#". Any thread but the audio thread. */
namespace qelo
{
/** Any text as the start of such a name. Never empty. */
juce::String plainSfzName (const juce::String& text);

/** A file name for each of the plan's samples, such as "Piano_060_C3_v1-63_rr2.wav".
    No two are the same, even without regard to case. */
juce::StringArray sfzSampleNames (const ExportPlan& plan);
} // namespace qelo
