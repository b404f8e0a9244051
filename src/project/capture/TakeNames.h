#pragma once

#include "model/CapturePlan.h"

#include <juce_core/juce_core.h>

/** What the files of a capture are called. Any thread. */
namespace qelo
{
/** Only the ASCII letters, digits, underscores and hyphens of a name; "QeloInstrument" when it has none. */
juce::String makeFileStem (const juce::String& name);

/** A take's file name without its extension: "GlassOrgan_C#3_v096", with "_take2" when it is one of several. */
juce::String takeFileStem (const juce::String& instrumentName, const CaptureTake& take);

/** The folder of `takesFolder` that holds its takes ("samples") or their raw copies ("Originals"): a child
    that already has that name in any letter case, so that a project's own "Samples" gets its takes,
    otherwise the name as it stands. It may not exist yet. The takes folder itself is taken as it is named. */
juce::File takeSubfolder (const juce::File& takesFolder, const juce::String& name);
} // namespace qelo
