/*
 * Turns the recent projects into summaries and words each one's state, figures and history for the
 * start screen, then sorts out what is dropped on it. `isUnfinished` is the shared test behind the
 * status pill and the sample figure, so the two agree for the same summary. Texts that speak of
 * today or yesterday depend on the `nowMs` passed in, which makes them repeatable for a fixed
 * time.
 */
#include "start/ProjectsInProgress.h"

#include "core/Files.h"
#include "core/Utf8.h"
#include "look/Theme.h"
#include "model/NoteNames.h"
#include "start/StartText.h"

namespace qelo::inprogress
{
namespace
{
using start::pick;

constexpr juce::int64 msPerDay = 86'400'000;
constexpr auto droppableExtensions = "wav;wave;sfz;sf2;ppf";

bool hasExtension (const juce::String& path, const juce::String& extensions)
{
    const auto extension = path.fromLastOccurrenceOf (".", false, false);

    // With no dot in the path, `fromLastOccurrenceOf` returns the whole string, so "wav" alone
    // would pass without the last test. The slash test rejects a dot that belongs to a folder, as
    // in "a.b/file".
    if (extension.isEmpty() || extension.containsAnyOf ("/\\") || ! path.containsChar ('.'))
        return false;

    return juce::StringArray::fromTokens (extensions, ";", {}).contains (extension, true);
}

bool fileExists (const ProjectSummary& summary)
{
    // `exists` was stored with the summary, while the second test asks the disk now, so a project
    // deleted since then counts as missing.
    return summary.exists && summary.file.existsAsFile();
}
} // namespace

juce::Array<ProjectSummary> loadSummaries (const RecentProjects& recentProjects)
{
    juce::Array<ProjectSummary> summaries;

    for (const auto& entry : recentProjects.getEntries())
    {
        auto summary = readProjectSummary (entry.path);
        // The opening time comes from the recent list, so it is filled in after the project file
        // has been read.
        summary.openedMs = entry.openedMs;
        summaries.add (std::move (summary));
    }

    return summaries;
}

bool isUnfinished (const ProjectSummary& summary)
{
    // An active capture counts even with no samples yet. Otherwise some takes, but not all, must
    // be there: 12 of 60 is unfinished, while 0 of 60 and 60 of 60 are not.
    return summary.exists && ! summary.imported && summary.takeCount > 0
           && (summary.captureActive || (summary.regionCount > 0 && summary.regionCount < summary.takeCount));
}

int dayKey (juce::int64 msSinceEpoch)
{
    const juce::Time time (msSinceEpoch);
    // The day of the year stays below 1000, so different days never share a key: 1 January 2025
    // gives 2025000 and 31 December 2025364.
    return time.getYear() * 1000 + time.getDayOfYear();
}

juce::String formatWhen (juce::int64 msSinceEpoch, bool czech, juce::int64 nowMs)
{
    if (msSinceEpoch <= 0)
        return {};

    const juce::Time time (msSinceEpoch);
    const auto day = dayKey (msSinceEpoch);

    if (day == dayKey (nowMs))
        return pick (czech, "dnes ", "today ") + time.formatted ("%H:%M");

    // Calendar days are compared, not elapsed hours: at 00:10 a project opened at 23:50 already
    // says yesterday.
    if (day == dayKey (nowMs - msPerDay))
        return pick (czech, u8"včera ", "yesterday ") + time.formatted ("%H:%M");

    return time.formatted (czech ? "%d. %m. %Y" : "%Y-%m-%d");
}

std::vector<Pill> rowPills (const ProjectSummary& summary, bool czech)
{
    const juce::Colour doneOutline { 0xff2f7a45 };
    std::vector<Pill> pills;

    // The missing file is tested first, since the rest of the summary would otherwise still yield
    // a status such as "Done".
    if (! fileExists (summary))
        pills.push_back ({ pick (czech, "Soubor nenalezen", "File not found"), theme::error, theme::error });
    else if (isUnfinished (summary))
        pills.push_back ({ pick (czech, u8"Nahrávání nedokončeno · ", u8"Recording unfinished · ")
                               + juce::String (summary.regionCount) + " / " + juce::String (summary.takeCount),
                           theme::warning, theme::warning });
    else if (summary.imported)
        pills.push_back ({ pick (czech, u8"Importováno", "Imported"), doneOutline, theme::success });
    else
        pills.push_back ({ pick (czech, "Hotovo", "Done"), doneOutline, theme::success });

    pills.push_back (
        { juce::String (summary.regionCount) + pick (czech, u8" samplů", " samples"), theme::border, theme::textDim });
    pills.push_back (
        { juce::String (summary.velocityLayers) + pick (czech, " vrstev", " layers"), theme::border, theme::textDim });
    return pills;
}

std::array<juce::String, 3> statValues (const ProjectSummary& summary)
{
    const auto samples = isUnfinished (summary)
                             ? juce::String (summary.regionCount) + " / " + juce::String (summary.takeCount)
                             : juce::String (summary.regionCount);

    return { samples, juce::String (summary.velocityLayers),
             noteName (summary.firstMidiNote) + u8"–" + noteName (summary.lastMidiNote) };
}

juce::String detailsText (const ProjectSummary& summary, bool czech, juce::int64 nowMs)
{
    auto source = summary.imported          ? pick (czech, u8"importované samply", "imported samples")
                  : summary.hardwareCapture ? juce::String ("hardware")
                                            : pick (czech, u8"VST3 nástroj", "VST3 instrument");

    // The instrument is named for hardware and plug-in sources alike, but not for imported
    // samples.
    if (summary.instrumentName.isNotEmpty() && ! summary.imported)
        source += u8" · " + summary.instrumentName;

    return pick (czech, u8"Naposledy otevřeno: ", "Last opened: ") + formatWhen (summary.openedMs, czech, nowMs) + "\n"
           + pick (czech, u8"Naposledy uloženo: ", "Last saved: ") + formatWhen (summary.modifiedMs, czech, nowMs)
           + "\n" + pick (czech, "Zdroj: ", "Source: ") + source;
}

bool acceptsDrop (const juce::StringArray& paths)
{
    // One acceptable path is enough for the whole drop. The extension is tested first, so the disk
    // is asked only about the other paths, and a matching name is accepted here without checking
    // that the file exists.
    for (const auto& path : paths)
        if (hasExtension (path, droppableExtensions) || fileFromStoredPath (path).isDirectory())
            return true;

    return false;
}

DroppedFiles sortDroppedFiles (const juce::StringArray& paths)
{
    DroppedFiles dropped;

    for (const auto& path : paths)
    {
        const auto file = fileFromStoredPath (path);

        // A folder whose name ends in ".ppf" is not a file, so it goes with the other paths.
        if (hasExtension (path, "ppf") && file.existsAsFile())
            dropped.ppfPacks.add (file);
        else
            dropped.otherPaths.add (path);
    }

    return dropped;
}
} // namespace qelo::inprogress
