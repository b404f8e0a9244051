#include "samples/import/AutoMapImport.h"

#include "core/Files.h"
#include "model/NoteNames.h"
#include "samples/SampleHealth.h"
#include "samples/import/Dynamics.h"
#include "samples/import/MappingFile.h"
#include "samples/import/NameTags.h"
#include "samples/import/SourceFiles.h"
#include "samples/import/ZoneRanges.h"

namespace qelo
{
namespace
{
constexpr int fallbackRootKey = 60;
constexpr float mostCentsOffANote = 48.0f;
constexpr float bestPitchConfidence = 0.92f;
constexpr float worstPitchConfidence = 0.45f;
constexpr float centsPerConfidence = 150.0f;
constexpr float reviewBelowConfidence = 0.6f;

struct Source
{
    juce::File file;
    juce::String stem;
    juce::File mappingFile; ///< The one in its folder, if any.

    bool isMapped() const { return mappingFile != juce::File(); }
};

std::vector<Source> sourcesOf (const juce::StringArray& paths)
{
    std::map<juce::File, juce::File> mappingsByFolder;
    std::vector<Source> sources;

    for (const auto& path : paths)
    {
        if (path.isEmpty())
            continue;

        const auto file = fileFromStoredPath (path);
        const auto [mapping, isNewFolder] = mappingsByFolder.try_emplace (file.getParentDirectory());

        if (isNewFolder)
            mapping->second = MappingFile::findIn (mapping->first);

        sources.push_back ({ file, file.getFileNameWithoutExtension(), mapping->second });
    }

    return sources;
}

bool spanSeveralMappings (const std::vector<Source>& sources)
{
    const auto first = std::ranges::find_if (sources, &Source::isMapped);

    return std::any_of (first, sources.end(),
                        [&] (const Source& source)
                        { return source.isMapped() && ! isSameFile (source.mappingFile, first->mappingFile); });
}

bool copyWhole (const juce::File& source, const juce::File& target)
{
    juce::FileInputStream input (source);
    StagedFile staged (target);

    const auto copyAll = [&] (juce::OutputStream& output)
    { return input.openedOk() && output.writeFromInputStream (input, -1) == input.getTotalLength(); };

    return staged.write (copyAll).wasOk() && staged.commitWithoutReplacing().wasOk();
}

juce::String leftOutWarning (const juce::StringArray& names)
{
    constexpr int mostNames = 10;

    if (names.isEmpty())
        return {};

    return "\nNot imported, because they could not be read or copied (" + juce::String (names.size())
           + "): " + names.joinIntoString (", ", 0, mostNames) + (names.size() > mostNames ? ", ..." : ".");
}

/** One import, from its sources to its result. */
class WavSetImport
{
public:
    WavSetImport (const juce::File& importedFolder, const juce::Array<VelocityBand>& bands)
        : folder (importedFolder), layers (bands)
    {
    }

    ImportResult run (const std::vector<Source>& sources)
    {
        chooseLayers (sources);

        juce::StringArray leftOut;

        for (const auto& source : sources)
        {
            if (const auto added = add (source); added.failed() && source.isMapped())
                return { .message = added.getErrorMessage() };
            else if (added.failed())
                leftOut.add (source.file.getFileName());
        }

        if (const auto applied = applyMappings(); applied.failed())
            return { .message = applied.getErrorMessage() };

        if (zones.empty())
            return { .message = "No readable WAV files were imported." };

        stackUntaggedTakes();
        collectWithKeyRanges();

        result.ok = true;
        result.message = summary() + leftOutWarning (leftOut);
        return result;
    }

private:
    struct Zone
    {
        ZevuraVegion region;
        const Source& source;
        std::optional<DynamicsMeasure> dynamics; ///< Only where nothing else tells the velocity.
    };

    void chooseLayers (const std::vector<Source>& sources)
    {
        for (const auto& source : sources)
            result.velocityLayerCount = std::max (result.velocityLayerCount, parseLayerNumberFromName (source.stem));

        if (result.velocityLayerCount > 0 || layers.isEmpty())
            layers = makeEvenVelocityBands (result.velocityLayerCount);
    }

    /** A failure stops the import only for a mapped file, without which its instrument would have a hole. */
    juce::Result add (const Source& source)
    {
        if (! source.file.existsAsFile() || ! source.file.hasFileExtension ("wav;wave"))
            return juce::Result::ok();

        if (! source.isMapped() && parseRoundRobinFromName (source.stem) > 0)
        {
            ++result.alternateTakesSkipped;
            return juce::Result::ok();
        }

        const auto reader = openSourceAudio (source.file);

        if (reader == nullptr)
            return juce::Result::fail ("Cannot read mapped WAV: " + source.file.getFileName());

        const auto copy = freeFileName (folder, source.stem, ".wav");

        if (! copyWhole (source.file, copy))
            return juce::Result::fail ("Cannot copy mapped WAV: " + source.file.getFileName());

        Zone zone { regionOfSourceAudio (copy, *reader), source, {} };
        zone.region.sourceName = source.file.getFileName();
        zone.region.articulation = detectArticulation (source.stem);

        if (source.isMapped())
        {
            ++result.mappedFromNames;
        }
        else
        {
            setRootKey (zone.region, source.stem);

            if (! setVelocities (zone.region, source.stem))
                zone.dynamics = measureDynamics (*reader);
        }

        zones.push_back (std::move (zone));
        return juce::Result::ok();
    }

    void setRootKey (ZevuraVegion& region, const juce::String& stem)
    {
        // Stays -1 while the pitch is measured, for the search would lean towards any root it was given.
        region.rootKey = parseKeyFromName (stem);

        if (region.rootKey >= 0)
        {
            ++result.mappedFromNames;
            return;
        }

        const auto health = SampleProcessor::checkHealth (region);
        const auto cents = std::abs (health.pitchCents);

        if (health.pitchMidi >= 0.0f && cents <= mostCentsOffANote)
        {
            region.rootKey = std::min (juce::roundToInt (health.pitchMidi), highestMidiNote);
            region.mappingConfidence =
                std::max (bestPitchConfidence - cents / centsPerConfidence, worstPitchConfidence);
            ++result.mappedFromPitch;
        }
        else
        {
            region.rootKey = fallbackRootKey;
            region.mappingConfidence = 0.0f;
        }

        if (region.mappingConfidence < reviewBelowConfidence)
            ++result.needReview;
    }

    /** False when the name says nothing about velocity. */
    bool setVelocities (ZevuraVegion& region, const juce::String& stem) const
    {
        region.recordedMidiVelocity = std::max (0, parseVelocityFromName (stem));

        if (parseVelocityRangeFromName (stem, region.velocityLow, region.velocityHigh))
            return true;

        const auto layer = layerFor (parseLayerNumberFromName (stem), region.recordedMidiVelocity);

        if (layer)
        {
            region.velocityLow = layer->low;
            region.velocityHigh = layer->high;
        }

        return layer.has_value();
    }

    std::optional<VelocityBand> layerFor (int layerNumber, int velocity) const
    {
        if (layerNumber >= 1 && layerNumber <= layers.size())
            return layers[layerNumber - 1];

        if (velocity < 1)
            return {};

        for (const auto& layer : layers)
            if (layer.low <= velocity && velocity <= layer.high)
                return layer;

        return VelocityBand { velocity, velocity };
    }

    juce::Result applyMappings()
    {
        std::map<juce::File, MappingFile> mappings;

        for (auto& zone : zones)
        {
            if (! zone.source.isMapped())
                continue;

            const auto [entry, isNew] = mappings.try_emplace (zone.source.mappingFile);
            auto& mapping = entry->second;

            if (const auto loaded = isNew ? mapping.load (entry->first) : juce::Result::ok(); loaded.failed())
                return loaded;

            if (const auto applied = mapping.applyTo (zone.region); applied.failed())
                return applied;

            ++exactlyMapped;
            hasRawLoopModes |= mapping.metRawLoopMode();
        }

        if (mappings.size() > 1)
            return juce::Result::fail ("This selection contains several mapped instruments. "
                                       "Import one sound folder at a time (for example 50_JazzFlute).");

        return juce::Result::ok();
    }

    void stackUntaggedTakes()
    {
        std::map<int, std::vector<MeasuredRegion>> takesByRoot;

        for (auto& zone : zones)
            if (zone.dynamics)
                takesByRoot[zone.region.rootKey].push_back ({ &zone.region, *zone.dynamics });

        for (const auto& [root, takes] : takesByRoot)
        {
            if (takes.size() > 1)
            {
                stackByDynamics (takes);
                result.placedByDynamics += (int) takes.size();
            }
        }
    }

    /** Mapped zones count as neighbours in the spreading, but keep their own keys. */
    void collectWithKeyRanges()
    {
        for (const auto& zone : zones)
            result.regions.add (zone.region);

        autoFillZoneRanges (result.regions);

        for (size_t i = 0; i < zones.size(); ++i)
            if (zones[i].source.isMapped())
                result.regions.set ((int) i, zones[i].region);
    }

    juce::String summary() const
    {
        juce::String text;
        text << "Imported " << result.regions.size() << " WAV files - " << result.mappedFromNames
             << " mapped from filenames, " << result.mappedFromPitch << " mapped from audio pitch";

        if (result.needReview > 0)
            text << ", " << result.needReview << " need review.";
        else
            text << ".";

        if (result.placedByDynamics > 0)
            text << " " << result.placedByDynamics
                 << " WAV files on the same note were placed into velocity layers from soft to loud by their "
                    "measured dynamics.";

        if (result.alternateTakesSkipped > 0)
            text << " " << result.alternateTakesSkipped
                 << " alternate take(s) of the same note (names tagged RR2, RR3 ...) were not imported.";

        if (exactlyMapped > 0)
            text << " Exact JSON mapping: " << exactlyMapped << " zones.";

        if (hasRawLoopModes)
            text << " Raw loop modes and original zone properties preserved in project; loop playback needs "
                    "confirmation (no mode was guessed).";

        return text;
    }

    const juce::File folder;
    juce::Array<VelocityBand> layers;
    std::vector<Zone> zones;
    ImportResult result;
    int exactlyMapped = 0;
    bool hasRawLoopModes = false;
};
} // namespace

ImportResult importWavFilesAutoMapped (const juce::StringArray& files, const juce::File& projectFolder,
                                       const juce::Array<VelocityBand>& bands)
{
    if (files.isEmpty())
        return { .message = "No files were supplied." };

    const auto sources = sourcesOf (files);

    if (spanSeveralMappings (sources))
        return { .message = "Several mapped instruments selected. Import one sound folder, for example 50_JazzFlute." };

    const auto folder = projectFolder == juce::File() ? juce::File() : projectFolder.getChildFile ("imported");

    if (folder.createDirectory().failed() || ! folder.isDirectory())
        return { .message = "Could not create the imported-samples folder." };

    return WavSetImport (folder, bands).run (sources);
}
} // namespace qelo
