/*
 * Keeps the recently opened projects in an array and mirrors them to a JSON file. The constructor
 * loads the file once; after that a change edits the array first and then rewrites the whole file.
 * Projects are matched by full path in any letter case, so one project does not take two places.
 */
#include "project/RecentProjects.h"

#include "core/Files.h"
#include "core/Json.h"

namespace qelo
{
namespace
{
constexpr auto formatTag = "QELO_RECENT_PROJECTS";
constexpr int mostEntries = 12;

juce::var storedEntry (const RecentProjectEntry& entry)
{
    return json::object ({ { "path", entry.path.getFullPathName() }, { "opened", entry.openedMs } });
}
} // namespace

juce::File recentProjectsFile()
{
    return applicationDataFolder().getChildFile ("recent-projects.json");
}

RecentProjects::RecentProjects (juce::File file) : listFile (std::move (file))
{
    load();
}

juce::Result RecentProjects::touch (const juce::File& project)
{
    if (project == juce::File())
        return juce::Result::ok();

    // Copied before `forget`, since `project` may refer to the path of an entry that is about to
    // go.
    const RecentProjectEntry entry { project, juce::Time::currentTimeMillis() };
    forget (entry.path);
    entries.insert (0, entry);
    // Thirteen entries lose the one at index 12, the oldest. JUCE clips the range to the array, so
    // a shorter list loses nothing.
    entries.removeRange (mostEntries, entries.size());
    return save();
}

juce::Result RecentProjects::remove (const juce::File& project)
{
    // An unknown project counts as success and leaves the file unwritten.
    return forget (project) > 0 ? save() : juce::Result::ok();
}

int RecentProjects::forget (const juce::File& project)
{
    // A copy, because `project` may belong to an entry.
    return entries.removeIf ([path = project.getFullPathName()] (const auto& entry)
                             { return entry.path.getFullPathName().equalsIgnoreCase (path); });
}

void RecentProjects::load()
{
    const auto stored = json::parseFile (listFile);

    if (! json::hasFormat (stored, formatTag))
        return;

    // The stored order is kept, so the newest stays first. Entries without a path do not use up
    // the limit.
    for (const auto& project : json::elementsOf (stored["projects"]))
        if (const auto path = project["path"].toString(); path.isNotEmpty() && entries.size() < mostEntries)
            entries.add ({ fileFromStoredPath (path), json::toInt64 (project["opened"]) });
}

juce::Result RecentProjects::save() const
{
    const auto stored = json::object (
        { { "format", formatTag }, { "version", 1 }, { "projects", json::array (entries, storedEntry) } });
    return json::writeFile (listFile, stored);
}
} // namespace qelo
