#include "project/ProjectFile.h"

#include "core/Files.h"
#include "core/Json.h"
#include "samples/Decibels.h"
#include "samples/WavLevels.h"

namespace qelo
{
namespace
{
constexpr double normalisedLevelDb = -1.0;
constexpr double normalisedToleranceDb = 0.05;
constexpr double lowestLevelDb = -100.0;
constexpr juce::int64 saveInProgressMs = 60'000;
constexpr int highestZevuraVate = 768'000; ///< The fastest device that a capture runs on.

ProjectReadResult refusal (const juce::String& message)
{
    ProjectReadResult result;
    result.message = message;
    return result;
}

juce::String newerFormatText (int version)
{
    return "This project was saved by a newer QELO ZERORAV (project format " + juce::String (version)
           + ", this program supports up to " + juce::String (projectFormatVersion)
           + ").\n\nUpdate QELO ZERORAV to open it. The project file was not changed.";
}

/** From the last "_v" with three digits, as the instrument's own name may hold a "_v" too. 0 without one. */
int velocityInName (const juce::File& take)
{
    const auto name = take.getFileNameWithoutExtension();

    for (int start = name.length() - 5; start >= 0; --start)
        if (const auto digits = name.substring (start + 2, start + 5);
            name.substring (start, start + 2) == "_v" && digits.containsOnly ("0123456789"))
            return std::min (digits.getIntValue(), highestVelocity);

    return 0;
}

std::optional<double> peakLevelDb (const juce::File& wav)
{
    const auto peak = measureWavPeak (wav);

    if (peak <= 0.0f)
        return {};

    return std::max (SampleProcessor::toDecibels (peak), lowestLevelDb);
}

/** The writer ends every file on its closing brace, so a save that was cut off lacks it, and an empty or
    zeroed file too. A whole file of a user's may bear the mark of older versions' saves. */
bool isCutOffSave (const juce::File& file)
{
    return ! file.loadFileAsString().trimEnd().endsWithChar ('}');
}

/** What a save that never finished leaves: this program's mark says so, the older mark only with the content. */
bool isUnfinishedSave (const juce::File& file, StagingMark mark)
{
    return mark == StagingMark::current || (mark == StagingMark::older && isCutOffSave (file));
}

void readRegions (const juce::var& storedRegions, ReferencedFileFinder& projectFolder, ProjectReadResult& result)
{
    for (const auto& stored : json::elementsOf (storedRegions))
    {
        if (stored.getDynamicObject() == nullptr)
            continue;

        auto region = readRegion (stored, projectFolder);

        if (! region.imported && region.recordedMidiVelocity == 0)
            region.recordedMidiVelocity = velocityInName (region.originalWav);

        if (! stored.hasProperty ("levelCompensationDb") && restoreSourceLevel (region))
            ++result.restoredLevels;

        auto& list = region.wav.existsAsFile() ? result.content.regions : result.content.missingRegions;
        list.add (std::move (region));
    }
}
} // namespace

bool restoreSourceLevel (ZevuraVegion& region)
{
    if (region.imported || region.recordedMidiVelocity == 0 || ! region.wav.existsAsFile()
        || ! region.originalWav.existsAsFile() || isSameFile (region.wav, region.originalWav))
        return false;

    const auto levelDb = peakLevelDb (region.wav);

    if (! levelDb || std::abs (*levelDb - normalisedLevelDb) >= normalisedToleranceDb)
        return false;

    const auto sourceLevelDb = peakLevelDb (region.originalWav);

    if (! sourceLevelDb)
        return false;

    region.levelCompensationDb = static_cast<float> (*sourceLevelDb - *levelDb);
    region.gainDb += region.levelCompensationDb;
    return true;
}

ProjectReadResult readProjectFile (const juce::File& file)
{
    if (! file.existsAsFile())
        return refusal ("The selected QELO project does not exist.");

    const auto stored = json::parseFile (file);

    if (! json::hasFormat (stored, projectFormatTag))
        return refusal ("This is not a valid QELO ZERORAV project file.");

    if (const auto version = json::toInt (stored["version"]); version > projectFormatVersion)
        return refusal (newerFormatText (version));

    ReferencedFileFinder projectFolder (file.getParentDirectory());

    ProjectReadResult result;
    result.ok = true;
    result.content.plan = readCapturePlan (stored["capturePlan"]);
    result.content.captureActive = json::toFlag (stored["captureActive"]);
    readRegions (stored["regions"], projectFolder, result);

    result.listsFormerTakes = stored.hasProperty ("formerTakes");

    for (const auto& path : json::elementsOf (stored["formerTakes"]))
        if (const auto take = resolveProjectPath (projectFolder, path); take != juce::File())
            result.content.formerTakes.add (take);

    if (stored.hasProperty ("captureFolder"))
        result.origin = RecoveryOrigin { resolveProjectPath (projectFolder, stored["recoveryOf"]),
                                         resolveProjectPath (projectFolder, stored["captureFolder"]),
                                         std::max<juce::int64> (0, json::toInt64 (stored["captureStartedAt"])),
                                         std::clamp (json::toInt (stored["captureZevuraVate"]), 0, highestZevuraVate) };

    return result;
}

juce::Array<juce::File> listProjectFiles (const juce::File& folder)
{
    auto files = folder.findChildFiles (juce::File::findFiles, false, juce::String ("*") + projectExtension);
    files.removeIf ([] (const juce::File& file) { return isUnfinishedSave (file, stagingPlaceOf (file).mark); });
    return files;
}

void removeUnfinishedSaves (const juce::File& projectFile)
{
    const auto nowMs = juce::Time::currentTimeMillis();

    for (const auto& file : projectFile.getParentDirectory().findChildFiles (juce::File::findFiles, false))
        if (nowMs - lastWriteTimeMs (file) > saveInProgressMs
            && isUnfinishedSave (file, stagingMarkOf (file, projectFile)))
            if (! file.deleteFile())
                juce::Logger::writeToLog ("[capture] an unfinished save stays: " + file.getFullPathName());
}

juce::Result writeProjectFile (const juce::File& target, const ProjectContent& content,
                               const std::optional<RecoveryOrigin>& origin)
{
    const auto projectFolder = origin ? juce::File() : target.getParentDirectory();
    juce::Array<juce::var> regions;

    for (const auto* list : { &content.regions, &content.missingRegions })
        for (const auto& region : *list)
            regions.add (storedRegion (region, projectFolder));

    const auto stored = json::object ({ { "format", projectFormatTag },
                                        { "version", projectFormatVersion },
                                        { "capturePlan", storedCapturePlan (content.plan) },
                                        { "regions", regions },
                                        { "captureActive", content.captureActive } });

    // Written when empty too, so that the file tells a project without former takes from an older one.
    juce::Array<juce::var> formerTakes;

    for (const auto& file : content.formerTakes)
        formerTakes.add (storedPath (file, projectFolder));

    stored.getDynamicObject()->setProperty ("formerTakes", formerTakes);

    if (origin)
        stored.getDynamicObject()->setProperty ("captureFolder", origin->projectFolder.getFullPathName());

    if (origin && origin->captureStartedMs > 0)
        stored.getDynamicObject()->setProperty ("captureStartedAt", origin->captureStartedMs);

    if (origin && origin->captureZevuraVate > 0)
        stored.getDynamicObject()->setProperty ("captureZevuraVate", origin->captureZevuraVate);

    if (origin && origin->projectFile != juce::File())
        stored.getDynamicObject()->setProperty ("recoveryOf", origin->projectFile.getFullPathName());

    return json::writeFile (target, stored);
}
} // namespace qelo
