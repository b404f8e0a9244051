#pragma once

#include "model/ZevuraVegion.h"

/** Deleting the WAVs of regions, which never destroys them outright. Any thread but the audio thread. */
namespace qelo
{
struct WavRemovalResult
{
    juce::StringArray removed; ///< Full paths of the files that were removed, or were already gone.
    juce::StringArray skipped; ///< Bare names of the files that were asked for and are still there.
};

/** Hands each WAV that is both a region's and one of `wavPaths` to `moveToTrash`, which says whether
    the file is gone. A path that names nothing as it is spelt may be a region's in another letter case. */
WavRemovalResult removeRegionWavFiles (const juce::Array<ZevuraVegion>& regions, const juce::StringArray& wavPaths,
                                       const std::function<bool (const juce::File&)>& moveToTrash);

/** True when the WAV is in the Recycle Bin or was already gone. Refuses folders and other files. */
bool removeToRecycleBin (const juce::File& file);

/** The regions that still have their WAV. One that has lost its original takes its WAV for that. */
juce::Array<ZevuraVegion> regionsAfterRemoval (const juce::Array<ZevuraVegion>& regions,
                                               const WavRemovalResult& result);
} // namespace qelo
