#pragma once

#include "workstation/frame/VelocityLayers.h"

/** Looking things up in a project's regions: the project search and the size of its WAV files. Plain
    functions of a copy or a shared snapshot of the regions. Message thread only. */
namespace qelo
{
/** What a path names after its last separator, either kind: projects written on Windows open here too. */
juce::String fileNameOf (const juce::String& path);

/** The project search behind Return in the search field. `searchText` is the field's text as typed.

    With text: the indices of the regions whose search line (file name, source name, articulation,
    note name, key number and velocity range) contains it, in project order. Without text: for each
    imported layer L a header row -1 - L, followed by the regions of that layer. */
juce::Array<int> filterTreeRows (const juce::Array<ZevuraVegion>& regions, const juce::String& searchText);

/** The search field's text as the filters compare it: trimmed and in lower case. */
juce::String normalisedSearchText (const juce::String& searchText);

/** Whether the project tree shows the region for this normalised search text, which it finds in the file
    name, the source name and the note name. A narrower test than that of `filterTreeRows`. */
bool treeRowMatches (const ZevuraVegion& region, const juce::String& normalisedText);

/** What the footer's estimate needs to know about the project's files. */
struct ProjectStats
{
    juce::int64 totalBytes = 0; ///< Of the distinct WAV files that the regions use.

    bool operator== (const ProjectStats&) const = default;
};

/** Asks the file system for every distinct WAV's size, so it is for a timer, never for a paint. A missing
    file counts nothing; paths are distinct when they differ at all, letter case included. */
ProjectStats updateProjectStats (const juce::Array<ZevuraVegion>& regions);
} // namespace qelo
