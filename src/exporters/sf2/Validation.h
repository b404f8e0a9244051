#pragma once

#include <juce_core/juce_core.h>

namespace qelo::sf2
{
/** Holds a finished file to the format, as strictly as the strictest player: the chunks, their order and
    sizes, every index, the order of generators, and the samples' names, bounds, loops and links.
    It knows nothing of how the file was made, and does not read the sample points.
    Any thread but the audio thread. */
bool hasValidStructure (juce::InputStream& file);
} // namespace qelo::sf2
