#include "exporters/sfz/SfzWriter.h"

#include "core/Files.h"
#include "core/Parallel.h"
#include "exporters/sfz/SfzNames.h"
#include "exporters/sfz/SfzSamples.h"
#include "exporters/sfz/SfzText.h"
#include "samples/import/SfzImport.h"

namespace qelo
{
namespace
{
constexpr double samplesShareOfProgress = 0.98;

/** The new samples folder. It is deleted with this object, under whichever name it has, unless it is kept. */
class StagedFolder
{
public:
    StagedFolder (const juce::File& parent, const juce::String& wantedName) : name (wantedName)
    {
        const auto place = freeFileName (parent, stagingName (name), {});

        if (std::error_code ignored; std::filesystem::create_directory (toPath (place), ignored))
            folder = place;
    }

    ~StagedFolder()
    {
        if (exists() && ! isKept)
            folder.deleteRecursively();
    }

    bool exists() const { return folder != juce::File(); }
    const juce::File& get() const { return folder; }

    /** Takes the wanted name, with a number when that is taken. */
    bool moveIntoPlace()
    {
        const auto place = freeFileName (folder.getParentDirectory(), name, {});

        if (platform::moveWithoutReplacing (toPath (folder), toPath (place)))
            return false;

        folder = place;
        return true;
    }

    void keep() { isKept = true; }

private:
    const juce::String name;
    juce::File folder;
    bool isKept = false;

    JUCE_DECLARE_NON_COPYABLE (StagedFolder)
};

ExportFailure writeSamples (const ExportPlan& plan, const juce::StringArray& names, const juce::File& folder,
                            const juce::File& package, const ExportControl& control)
{
    ExportFailure firstFailure;

    forEachInParallel (
        names.size(),
        [&] (int index)
        { return writeSfzSample (plan.samples[(size_t) index], folder.getChildFile (names[index]), package, control); },
        [&] (int index, ExportFailure failure)
        {
            firstFailure = std::move (failure);

            if (! firstFailure)
                control.report (samplesShareOfProgress * (index + 1) / names.size());

            return ! firstFailure;
        });

    return firstFailure;
}

/** Which frames a zone plays, and when. */
auto placeOf (const ZevuraVegion& region)
{
    const auto loop = region.hasLoop ? juce::Range (region.loopStart, region.loopEnd) : juce::Range<int>();

    return std::tuple (region.rootKey, region.keyLow, region.keyHigh, region.velocityLow, region.velocityHigh,
                       region.frameCount, region.startOffset, region.endOffset, loop);
}

/** The zones that a reader finds: a player sounds two regions that are written alike as one twice as loud, and
    our importer makes them one region. */
std::vector<const ExportZone*> zonesToReadBack (const ExportPlan& plan, const juce::String& folderName,
                                                const juce::StringArray& names)
{
    const auto texts = sfzRegionTexts (plan, folderName, names);
    std::set<juce::String> written;
    std::vector<const ExportZone*> zones;

    for (size_t zone = 0; zone < texts.size(); ++zone)
        if (written.insert (texts[zone]).second)
            zones.push_back (&plan.zones[zone]);

    return zones;
}

/** True when the file holds the text, and leads a reader to every zone of the plan and its sample. */
bool readsBack (const juce::File& sfz, const juce::String& text, const ExportPlan& plan, const juce::String& folderName,
                const juce::StringArray& names)
{
    const auto isZone = [&] (const ZevuraVegion& region, const ExportZone* zone)
    { return region.wav.getFileName() == names[zone->sample] && placeOf (region) == placeOf (zone->region); };

    return sfz.loadFileAsString() == text
           && std::ranges::equal (importSfzInstrument (sfz).regions, zonesToReadBack (plan, folderName, names), isZone);
}

ExportText folderWasTaken (const juce::String& taken, const juce::String& used)
{
    return { "The samples are in the new folder " + used + ". The earlier " + taken + " was left as it was.",
             u8"Samply jsou v nové složce " + used + u8". Dřívější složka " + taken + u8" zůstala beze změny." };
}
} // namespace

ExportFailure writeSfzPackage (ExportPlan& plan, const juce::File& file, const ExportControl& control)
{
    const auto names = sfzSampleNames (plan);
    const auto wantedFolderName = plainSfzName (file.getFileNameWithoutExtension()) + "_samples";
    StagedFolder folder (file.getParentDirectory(), wantedFolderName);

    if (! folder.exists())
        return exportTexts::cannotWrite (file);

    if (auto failure = writeSamples (plan, names, folder.get(), file, control))
        return failure;

    if (! folder.moveIntoPlace())
        return exportTexts::cannotWrite (file);

    const auto folderName = folder.get().getFileName();
    const auto text = sfzText (plan, folderName, names);
    StagedFile staged (file);

    if (staged.write ([&] (juce::OutputStream& out) { return out.writeText (text, false, false, nullptr); }).failed())
        return exportTexts::cannotWrite (file);

    if (! readsBack (staged.getFile(), text, plan, folderName, names))
        return exportTexts::failedCheck (file);

    if (control.isCancelled())
        return exportTexts::cancelled();

    if (staged.commitReplacing().failed())
        return exportTexts::cannotWrite (file);

    folder.keep();
    std::ranges::copy (sfzLimitations (plan), std::back_inserter (plan.limitations));

    if (folderName != wantedFolderName)
        plan.limitations.push_back (folderWasTaken (wantedFolderName, folderName));

    return {};
}
} // namespace qelo
