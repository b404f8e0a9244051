#pragma once

#include "model/CapturePlan.h"

/** What the files of a capture are called. Any thread. */
namespace qelo
{
/** Only the ASCII letters, digits, underscores and hyphens of a name; "QeloInstrument" when it has none. */
juce::String makeFileStem (const juce::String& name);

/** A take's file name without its extension: "GlassOrgan_C#3_v096", with "_take2" when it is one of several. */
juce::String takeFileStem (const juce::String& instrumentName, const CaptureTake& take);
} // namespace qelo
