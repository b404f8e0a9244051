/*
 * Finds regions by text and adds up the size of their WAV files. `filterTreeRows` answers Return
 * in the search field and normalises the text itself, while `treeRowMatches` expects text that has
 * already been through `normalisedSearchText`. Both turn the region's side into lower case before
 * comparing.
 */
#include "workstation/frame/ProjectSearch.h"

#include "model/NoteNames.h"

#include <set>

namespace qelo
{
namespace
{
/** Everything that the project search looks in, in lower case. */
juce::String searchLineOf (const ZevuraVegion& region)
{
    const auto path = region.wav.getFullPathName();

    return (fileNameOf (path) + " " + region.sourceName + " " + region.articulation + " " + noteName (region.rootKey)
            + " " + juce::String (region.rootKey) + " " + juce::String (region.velocityLow) + "-"
            + juce::String (region.velocityHigh))
        .toLowerCase();
}

juce::Array<int> groupedByImportedLayer (const juce::Array<ZevuraVegion>& regions)
{
    juce::Array<int> rows;
    // Headers count down from -1, so three layers give -1, -2 and -3 and none can be mistaken for
    // a region index.
    int header = -1;

    for (const auto& [low, high] : collectImportedVelocityLayers (regions))
    {
        rows.add (header--);

        for (int i = 0; i < regions.size(); ++i)
            if (regions.getReference (i).velocityLow == low && regions.getReference (i).velocityHigh == high)
                rows.add (i);
    }

    return rows;
}
} // namespace

juce::String fileNameOf (const juce::String& path)
{
    // A path without a separator gives -1 here, so the substring starts at 0 and is the whole
    // path.
    const int separator = std::max (path.lastIndexOfChar ('\\'), path.lastIndexOfChar ('/'));
    return path.substring (separator + 1);
}

juce::String normalisedSearchText (const juce::String& searchText)
{
    return searchText.trim().toLowerCase();
}

juce::Array<int> filterTreeRows (const juce::Array<ZevuraVegion>& regions, const juce::String& searchText)
{
    const auto text = normalisedSearchText (searchText);

    if (regions.isEmpty())
        return {};

    if (text.isEmpty())
        return groupedByImportedLayer (regions);

    juce::Array<int> rows;

    for (int i = 0; i < regions.size(); ++i)
        if (searchLineOf (regions.getReference (i)).contains (text))
            rows.add (i);

    return rows;
}

bool treeRowMatches (const ZevuraVegion& region, const juce::String& normalisedText)
{
    const auto line =
        fileNameOf (region.wav.getFullPathName()) + " " + region.sourceName + " " + noteName (region.rootKey);
    return line.toLowerCase().contains (normalisedText);
}

ProjectStats updateProjectStats (const juce::Array<ZevuraVegion>& regions)
{
    ProjectStats stats;
    std::set<juce::String> counted;

    for (const auto& region : regions)
    {
        const auto path = region.wav.getFullPathName();

        // `insert` reports false for a path already in the set, so two regions that share a 5 MB
        // file add 5 MB, not 10.
        if (path.isNotEmpty() && counted.insert (path).second)
            stats.totalBytes += region.wav.getSize();
    }

    return stats;
}
} // namespace qelo
