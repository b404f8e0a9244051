#pragma once

#include <juce_core/juce_core.h>

namespace qelo
{
/** The text in capitals, Czech and other accented Latin letters included. juce::String changes those only
    where the C library's locale says so, which by default is nowhere. Any thread. */
juce::String inCapitals (const juce::String& text);
} // namespace qelo
