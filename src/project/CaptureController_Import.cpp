#include "project/CaptureController.h"

#include "samples/import/AutoMapImport.h"

#include <set>

namespace qelo
{
namespace
{
/** A plan whose layers are the velocity ranges of these regions, as far as layers can be. */
CapturePlan withLayersOf (const juce::Array<ZevuraVegion>& regions, CapturePlan plan)
{
    std::set<std::pair<int, int>> ranges;

    for (const auto& region : regions)
        ranges.emplace (std::clamp (region.velocityLow, 1, highestVelocity),
                        std::clamp (region.velocityHigh, 1, highestVelocity));

    juce::Array<VelocityBand> bands;

    for (const auto& [low, high] : ranges)
        bands.add ({ low, high });

    plan.velocityLayers = std::clamp (bands.size(), 1, maxVelocityLayers);
    plan.velocityBands = sanitizeVelocityBands (bands, plan.velocityLayers);
    plan.selectedVelocityLayer = std::min (plan.selectedVelocityLayer, plan.velocityLayers);
    return plan;
}

juce::Array<ZevuraVegion> playableZonesOf (const juce::Array<ZevuraVegion>& zones)
{
    juce::Array<ZevuraVegion> playable;

    for (auto zone : zones)
    {
        if (! zone.wav.existsAsFile())
            continue;

        if (zone.id.isEmpty())
            zone.id = newRegionId();

        if (! zone.originalWav.existsAsFile())
            zone.originalWav = zone.wav;

        zone.imported = true;
        playable.add (std::move (zone));
    }

    return playable;
}

bool canCreate (const juce::File& folder)
{
    return folder != juce::File() && folder.createDirectory();
}

bool refuseWith (const juce::String& reason, juce::String& message)
{
    message = reason;
    return false;
}
} // namespace

RelinkResult CaptureController::relinkMissingSamples (const juce::File& folder, const std::atomic<bool>* cancel)
{
    const auto missing = getMissingRegions();

    if (isRunning())
        return { .stillMissing = missing.size() };

    auto search = searchForMissingSamples (missing, folder, cancel);

    if (search.found.isEmpty())
        return search.result;

    const juce::ScopedLock held (stateLock);

    if (running || document.getMissingRegions() != missing)
        return { .stillMissing = document.getMissingRegions().size() };

    for (auto& region : search.found)
        document.addRegion (std::move (region));

    document.setMissingRegions (std::move (search.missing));
    document.clearHistory();
    statusText = "Relinked " + juce::String (search.result.relinked) + " missing sample(s).";
    return search.result;
}

bool CaptureController::importWavFiles (const juce::StringArray& files, const juce::File& defaultFolder,
                                        juce::String& message)
{
    const auto folder = importFolder (defaultFolder);
    const auto plan = getCapturePlan();

    if (isRunning())
        return refuseWith ("Stop capture before importing WAV files.", message);

    if (! canCreate (folder))
        return refuseWith ("Could not create the import project folder.", message);

    const auto result =
        importWavFilesAutoMapped (files, folder, sanitizeVelocityBands (plan.velocityBands, plan.velocityLayers));
    message = result.message;

    if (result.ok)
        appendImported (result.regions, folder, message);

    return result.ok;
}

bool CaptureController::importInstrument (const juce::Array<ZevuraVegion>& importedRegions,
                                          const juce::File& defaultFolder, juce::String& message)
{
    const auto folder = importFolder (defaultFolder);
    const auto playable = playableZonesOf (importedRegions);

    if (importedRegions.isEmpty())
        return refuseWith ("The instrument contains no playable sample zones.", message);

    if (isRunning())
        return refuseWith ("Stop capture before importing an instrument.", message);

    if (playable.isEmpty())
        return refuseWith ("No playable instrument samples were found.", message);

    if (! canCreate (folder))
        return refuseWith ("Could not create the instrument import folder.", message);

    const auto summary = "Instrument imported: " + juce::String (playable.size()) + " playable zones.";
    message = message.isEmpty() ? summary : summary + "\n\n" + message;
    appendImported (playable, folder, summary);
    return true;
}

juce::File CaptureController::importFolder (const juce::File& defaultFolder) const
{
    const auto folder = getProjectFolder();
    return folder != juce::File() ? folder : defaultFolder;
}

void CaptureController::appendImported (const juce::Array<ZevuraVegion>& imported, const juce::File& folder,
                                        const juce::String& status)
{
    {
        const juce::ScopedLock held (stateLock);
        auto regions = document.getRegions();
        const auto wasEmpty = regions.isEmpty();

        regions.addArray (imported);
        document.edit ("Edit", std::move (regions));

        if (wasEmpty)
            document.setPlan (withLayersOf (imported, document.getPlan()));

        document.projectFolder = folder;
        document.setCaptureActive (false);
        statusText = status;
    }

    publishSnapshot();
}
} // namespace qelo
