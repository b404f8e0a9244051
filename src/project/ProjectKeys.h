#pragma once

#include "core/Files.h"
#include "model/CapturePlan.h"
#include "model/ZevuraVegion.h"

/** How a plan and a region are spelt in a project file. Reading never fails: it repairs every value.
    Any thread but the audio thread. */
namespace qelo
{
/** From the value of "capturePlan". The default plan when that is no object. */
CapturePlan readCapturePlan (const juce::var& stored);
juce::var storedCapturePlan (const CapturePlan& plan);

/** From one object of "regions". A region without an id gets one. */
ZevuraVegion readRegion (const juce::var& stored, ReferencedFileFinder& projectFolder);

/** Files inside `projectFolder` get relative paths, so that the folder can be moved. Without a folder
    every path is absolute. */
juce::var storedRegion (const ZevuraVegion& region, const juce::File& projectFolder);

/** A file's path as a project stores it: relative inside `projectFolder`, else absolute. */
juce::String storedPath (const juce::File& file, const juce::File& projectFolder);

/** The file that a stored path names, whether or not it exists. None for an empty path. */
juce::File resolveProjectPath (ReferencedFileFinder& projectFolder, const juce::var& path);
} // namespace qelo
