#pragma once

#include "project/ProjectSummary.h"
#include "project/RecentProjects.h"

#include <juce_graphics/juce_graphics.h>

/** What the start screen says about the projects in progress, and which dropped files it takes.
    Message thread only, since the summaries read the project files. */
namespace qelo::inprogress
{
/** One summary for each recent project, newest first, with the time it was opened. */
juce::Array<ProjectSummary> loadSummaries (const RecentProjects& recentProjects);

/** A capture that stopped before all of its takes were saved. An imported project is never unfinished. */
bool isUnfinished (const ProjectSummary& summary);

/** Local year x 1000 + the day of the year from 0. */
int dayKey (juce::int64 msSinceEpoch);

/** "today 14:05", "yesterday 09:30", or the date; empty for no time. */
juce::String formatWhen (juce::int64 msSinceEpoch, bool czech, juce::int64 nowMs = juce::Time::currentTimeMillis());

struct Pill
{
    juce::String text;
    juce::Colour outline, textColour;
};

/** The status of the project, then its samples and its layers. */
std::vector<Pill> rowPills (const ProjectSummary& summary, bool czech);

/** The three figures of the detail panel: samples (of takes while unfinished), layers and range. */
std::array<juce::String, 3> statValues (const ProjectSummary& summary);

/** "Last opened", "Last saved" and where the sound came from. */
juce::String detailsText (const ProjectSummary& summary, bool czech,
                          juce::int64 nowMs = juce::Time::currentTimeMillis());

/** True when a path is a folder or a file that the start screen can import. */
bool acceptsDrop (const juce::StringArray& paths);

/** Dropped paths sorted by where they go: PPF packs have an import of their own. */
struct DroppedFiles
{
    juce::Array<juce::File> ppfPacks;
    juce::StringArray otherPaths; ///< As they were, whether or not they can be imported.
};

DroppedFiles sortDroppedFiles (const juce::StringArray& paths);
} // namespace qelo::inprogress
