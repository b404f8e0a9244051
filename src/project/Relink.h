#pragma once

#include "model/ZevuraVegion.h"

#include <atomic>

namespace qelo
{
struct RelinkResult
{
    int relinked = 0;
    int stillMissing = 0;   ///< No file of the name was found.
    int lengthMismatch = 0; ///< Files of the name were found, but of another length, which would break loops.
    juce::StringArray relinkedNames;
};

/** Where a search leaves each missing region. */
struct RelinkSearch
{
    RelinkResult result;
    juce::Array<ZevuraVegion> found, missing;
};

/** Looks under a folder for the WAVs of missing regions, by name in any letter case and by length.
    A stopped search finds nothing. `cancel` may be null. Any thread but the audio thread. */
RelinkSearch searchForMissingSamples (const juce::Array<ZevuraVegion>& missing, const juce::File& folder,
                                      const std::atomic<bool>* cancel);
} // namespace qelo
