#pragma once

#include <juce_core/juce_core.h>

namespace qelo
{
/** Opens Logs/QeloZevurav.log in `preferredFolder`, or in the user's documents when it cannot be
    written there (as under Program Files). */
std::unique_ptr<juce::FileLogger> openLog (const juce::File& preferredFolder);
} // namespace qelo
