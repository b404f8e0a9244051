/*
 * Turns a project's JSON into the few facts that a list shows. The summary fills in stages: the
 * name first, then the date, the region facts and the plan, and a failed check returns what has
 * been gathered so far. For an imported project two of the plan's figures are then replaced, so
 * that step has to come last.
 */
#include "project/ProjectSummary.h"

#include "core/Files.h"
#include "core/Json.h"
#include "project/ProjectFile.h"

#include <set>

namespace qelo
{
namespace
{
void describePlan (ProjectSummary& summary, const CapturePlan& plan)
{
    // A range stored upside down is recorded the right way up.
    summary.firstMidiNote = std::min (plan.firstMidiNote, plan.lastMidiNote);
    summary.lastMidiNote = std::max (plan.firstMidiNote, plan.lastMidiNote);
    summary.semitoneInterval = plan.semitoneInterval;
    summary.velocityLayers = plan.velocityLayers;
    summary.hardwareCapture = plan.hardwareCapture;
    summary.instrumentName = plan.instrumentName;
    // The list is built only to be counted, so the number agrees with what buildTakeList gives for
    // this plan.
    summary.takeCount = buildTakeList (plan).size();
}

int countVelocityRanges (std::span<const juce::var> regions)
{
    // A set, so regions that share a band count once: 1-64, 1-64 and 65-127 give 2.
    std::set<std::pair<int, int>> ranges;

    for (const auto& region : regions)
        if (region.getDynamicObject() != nullptr)
            ranges.emplace (json::toInt (region["velocityLow"]), json::toInt (region["velocityHigh"]));

    return static_cast<int> (ranges.size());
}
} // namespace

ProjectSummary readProjectSummary (const juce::File& projectFile)
{
    ProjectSummary summary { .file = projectFile, .name = projectFile.getFileNameWithoutExtension() };

    if (! projectFile.existsAsFile())
        return summary;

    // Set before parsing, so a file that cannot be understood still shows as existing and with its
    // date.
    summary.exists = true;
    summary.modifiedMs = lastWriteTimeMs (projectFile);
    const auto stored = json::parseFile (projectFile);

    if (! json::hasFormat (stored, projectFormatTag))
        return summary;

    const auto regions = json::elementsOf (stored["regions"]);
    summary.captureActive = json::toFlag (stored["captureActive"]);
    summary.regionCount = static_cast<int> (regions.size());
    summary.imported =
        std::ranges::any_of (regions, [] (const juce::var& region) { return json::toFlag (region["imported"]); });

    if (const auto& plan = stored["capturePlan"]; plan.getDynamicObject() != nullptr)
        describePlan (summary, readCapturePlan (plan));

    // Follows describePlan, which would otherwise overwrite both fields.
    if (summary.imported)
    {
        summary.takeCount = 0;
        summary.velocityLayers = countVelocityRanges (regions);
    }

    return summary;
}
} // namespace qelo
