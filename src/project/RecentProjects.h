#pragma once

#include <juce_core/juce_core.h>

namespace qelo
{
struct RecentProjectEntry
{
    juce::File path;
    juce::int64 openedMs = 0; ///< Since 1970.
};

juce::File recentProjectsFile();

/** The projects that were opened last. Message thread only.
    When a change cannot be saved it still holds for this run, and the old file stays. */
class RecentProjects
{
public:
    explicit RecentProjects (juce::File file);

    /** Newest first, at most twelve. Their files need not exist. */
    const juce::Array<RecentProjectEntry>& getEntries() const { return entries; }

    /** Moves or adds the project to the top. */
    juce::Result touch (const juce::File& project);
    juce::Result remove (const juce::File& project);

private:
    int forget (const juce::File& project);
    void load();
    juce::Result save() const;

    const juce::File listFile;
    juce::Array<RecentProjectEntry> entries;
};
} // namespace qelo
