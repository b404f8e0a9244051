#include "samples/import/MappingFile.h"

#include "core/Files.h"
#include "core/Json.h"
#include "core/LetterCase.h"
#include "model/NoteNames.h"
#include "model/VelocityBands.h"
#include "samples/import/SourceFiles.h"

namespace qelo
{
namespace
{
constexpr juce::int64 largestFileBytes = 8 * 1024 * 1024;

/** Every region carries a copy of the group's properties, so a small file can ask for a great deal. */
constexpr size_t mostDescribedBytes = 64 * 1024 * 1024;

constexpr const char* tooLargeText = "Mapping JSON is too large.";

juce::String fileNameOf (const juce::var& zone)
{
    return json::toText (zone["source_name"]).replaceCharacter ('\\', '/').fromLastOccurrenceOf ("/", false, false);
}

bool isRangeWithin (int low, int high, int lowest, int highest)
{
    return lowest <= low && low <= high && high <= highest;
}

int exclusiveEnd (int lastFrame)
{
    return std::clamp (lastFrame, -1, std::numeric_limits<int>::max() - 1) + 1;
}

/** Nothing when a value is missing or out of range. */
std::optional<ZevuraVegion> withZone (ZevuraVegion region, const juce::var& zone)
{
    const int lastFrame = jsonIntProperty (zone, "sample_end_frame_inclusive");

    region.rootKey = jsonIntProperty (zone, "root_midi");
    region.keyLow = jsonIntProperty (zone, "key_min");
    region.keyHigh = jsonIntProperty (zone, "key_max");
    region.velocityLow = jsonIntProperty (zone, "velocity_min_playable");
    region.velocityHigh = jsonIntProperty (zone, "velocity_max");
    region.startOffset = jsonIntProperty (zone, "sample_start_frame");
    region.endOffset = exclusiveEnd (lastFrame);

    if (! isRangeWithin (region.rootKey, region.rootKey, 0, highestMidiNote)
        || ! isRangeWithin (region.keyLow, region.keyHigh, 0, highestMidiNote)
        || ! isRangeWithin (region.velocityLow, region.velocityHigh, 1, highestVelocity)
        || ! isRangeWithin (region.startOffset, lastFrame, 0, region.frameCount - 1))
        return {};

    region.loopStart = std::max (0, jsonIntProperty (zone, "loop_start_frame"));
    region.loopEnd = exclusiveEnd (jsonIntProperty (zone, "loop_end_frame_inclusive"));
    region.hasLoop = json::toText (zone["loop_mode"]) == "forward"
                     && isRangeWithin (region.loopStart, region.loopEnd - 1, region.startOffset, lastFrame);
    region.loopMode = region.hasLoop ? LoopMode::forward : LoopMode::noLoop;

    region.recordedMidiVelocity = 0;
    region.mappingConfidence = 1.0f;
    return region;
}
} // namespace

int jsonIntProperty (const juce::var& object, const char* name)
{
    const auto& value = object[name];
    return value.isInt() || value.isInt64() ? json::toInt (value) : -1;
}

juce::File MappingFile::findIn (const juce::File& folder)
{
    const auto file = ReferencedFileFinder (folder).find ("MAPOVANI.json");
    return isOrdinaryFile (file) ? file : juce::File();
}

juce::Result MappingFile::load (const juce::File& file)
{
    if (file.getSize() > largestFileBytes)
        return juce::Result::fail (tooLargeText);

    const auto text = file.loadFileAsString();

    if (json::hasTooManyNames (text.toRawUTF8()))
        return juce::Result::fail (tooLargeText);

    const auto document = json::parseText (text);

    if (! document["zones"].isArray())
        return juce::Result::fail ("Invalid MAPOVANI.json: missing zones.");

    groupProperties = document["properties_hex"];
    groupName = document["display_name"];

    // No file has a longer name, and inCapitals() is slow on a long text.
    constexpr int longestFileName = 255;

    for (const auto& zone : json::elementsOf (document["zones"]))
        if (const auto name = fileNameOf (zone); name.isNotEmpty() && name.length() <= longestFileName)
            zonesByName.emplace (inCapitals (name), zone);

    return juce::Result::ok();
}

juce::Result MappingFile::applyTo (ZevuraVegion& region)
{
    const auto [first, end] = zonesByName.equal_range (inCapitals (region.sourceName));
    auto mapped = std::distance (first, end) == 1 ? withZone (region, first->second) : std::nullopt;

    if (! mapped)
        return juce::Result::fail ("Invalid or ambiguous mapping for " + region.sourceName
                                   + ". Existing project unchanged.");

    const auto& zone = first->second;
    mapped->sourceMappingJson = describe (zone);
    describedBytes += mapped->sourceMappingJson.getNumBytesAsUTF8();

    if (describedBytes > mostDescribedBytes)
        return juce::Result::fail (tooLargeText);

    hasMetRawLoopMode |= json::toText (zone["loop_mode"]).isEmpty() && zone.hasProperty ("loop_mode_raw");
    region = std::move (*mapped);
    return juce::Result::ok();
}

juce::String MappingFile::describe (const juce::var& zone) const
{
    constexpr int decimalPlaces = 15;

    const auto copy = zone.clone();
    copy.getDynamicObject()->setProperty ("group_properties_hex", groupProperties);
    copy.getDynamicObject()->setProperty ("group_name", groupName);
    return juce::JSON::toString (copy, true, decimalPlaces);
}
} // namespace qelo
