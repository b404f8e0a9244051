/*
 * Two tables, one for the capture plan and one for regions, pair a JSON key with a member of the
 * record, its limits and its rule for keeping the default. Reading and writing walk the same
 * table, so a row added there works in both directions. readRecord starts from a default record
 * and overwrites it field by field, while storedRecord adds the fields to a JSON object. What a
 * row cannot express, such as a limit that depends on another field or a path that depends on the
 * project folder, is handled around the tables by the read and stored functions at the end.
 */
#include "project/ProjectKeys.h"

#include "core/Json.h"
#include "model/NoteNames.h"

#include <variant>

namespace qelo
{
namespace
{
using Bands = juce::Array<VelocityBand>;
using KeyList = juce::Array<int>;

// The largest float rather than the largest double, so that a number clamped to it can be cast to
// float without overflow.
constexpr double unlimited = std::numeric_limits<float>::max();

struct Limits
{
    double lowest = -unlimited;
    double highest = unlimited;
};

constexpr Limits noLimits;
// One value sets only the lower bound and the upper one stays unlimited, as in the rows with { 1 }
// and { -1 }.
constexpr Limits notNegative { 0 };
constexpr Limits midiNotes { 0, highestMidiNote };
constexpr Limits velocities { 1, highestVelocity };

/** When a field keeps its default. A float that does so at all also keeps it rather than be infinite or NaN. */
enum class Default
{
    never,       ///< A missing key reads as 0, false or empty, and is then clamped.
    whenAbsent,  ///< Null is not absent.
    unlessNumber ///< Not even a text that holds a number will do.
};

template <typename Record>
struct Key
{
    juce::Identifier name;
    // The alternative held decides how the value is read and written. A field of a new type needs
    // an alternative here, a branch in readValue and, unless it converts to juce::var by itself,
    // an overload of storedValue.
    std::variant<int Record::*, double Record::*, float Record::*, bool Record::*, juce::String Record::*,
                 KeyList Record::*, Bands Record::*>
        field;
    // Used for numbers only: flags, texts and lists ignore it.
    Limits limits = noLimits;
    Default keepsDefault = Default::never;
};

template <typename Record>
using Keys = std::vector<Key<Record>>;

// Built on the first call and shared from then on. Limits here are fixed numbers, so
// selectedVelocityLayer and velocityBands, which depend on velocityLayers, are finished in
// readCapturePlan, as is sampleBits, which allows just two values.
const Keys<CapturePlan>& planKeys()
{
    using Plan = CapturePlan;

    static const Keys<Plan> keys {
        { "firstMidiNote", &Plan::firstMidiNote, midiNotes },
        { "lastMidiNote", &Plan::lastMidiNote, midiNotes },
        { "semitoneInterval", &Plan::semitoneInterval, { 1, widestKeyStepSemitones } },
        { "velocityLayers", &Plan::velocityLayers, { 1, maxVelocityLayers } },
        { "velocityCaptureMode", &Plan::velocityCaptureMode, { 0, CaptureOrder::selectedLayerOnly } },
        { "selectedVelocityLayer", &Plan::selectedVelocityLayer, { 1, maxVelocityLayers } },
        { "velocityBands", &Plan::velocityBands },
        { "noteLengthSeconds", &Plan::noteLengthSeconds, { 0.05, 60 } },
        { "tailSeconds", &Plan::tailSeconds, { 0, 30 } },
        { "interTakeGapSeconds", &Plan::interTakeGapSeconds, { 0.02, 2 } },
        { "preRollSeconds", &Plan::preRollSeconds, { 0, 0.5 } },
        { "postRollSeconds", &Plan::postRollSeconds, { 0, 0.5 } },
        { "useSilenceDetection", &Plan::useSilenceDetection },
        { "silenceThreshold", &Plan::silenceThreshold, { 0.00001, 0.1 } },
        { "hardwareCapture", &Plan::hardwareCapture },
        { "silenceHoldSeconds", &Plan::silenceHoldSeconds, { 0.05, 5 } },
        { "minRecordSeconds", &Plan::minRecordSeconds, { 0.05, 30 } },
        { "maxRecordSeconds", &Plan::maxRecordSeconds, { 0.3, 60 } },
        { "hardwareSignalThreshold", &Plan::hardwareSignalThreshold, { 0.000001, 0.1 }, Default::whenAbsent },
        { "autoTrim", &Plan::autoTrim },
        { "autoNormalize", &Plan::autoNormalize },
        { "autoLoop", &Plan::autoLoop },
        { "midiChannel", &Plan::midiChannel, { 1, 16 } },
        { "instrumentName", &Plan::instrumentName },
        { "keyList", &Plan::keyList },
        { "drumKit", &Plan::drumKit },
        { "sampleBits", &Plan::sampleBits },
        { "zevuraVate", &Plan::zevuraVate, { 0, 192000 } },
        { "roundRobinTakes", &Plan::roundRobinTakes, { 1, maxTakeRepetitions } },
        { "fastRender", &Plan::fastRender, noLimits, Default::whenAbsent },
    };

    return keys;
}

/** All but the two paths, whose spelling depends on where the project file is. */
const Keys<ZevuraVegion>& regionKeys()
{
    using Region = ZevuraVegion;

    // The envelope values have no limits here and recordedNoteOffFrame has only a lowest one:
    // readRegion sees to the rest once the whole record is read.
    static const Keys<Region> keys {
        { "id", &Region::id },
        { "rootKey", &Region::rootKey, midiNotes },
        { "keyLow", &Region::keyLow, midiNotes },
        { "keyHigh", &Region::keyHigh, midiNotes },
        { "velocityLow", &Region::velocityLow, velocities },
        { "velocityHigh", &Region::velocityHigh, velocities },
        { "zevuraVate", &Region::zevuraVate },
        { "channels", &Region::channels },
        { "frameCount", &Region::frameCount },
        { "appliedEffectName", &Region::appliedEffectName },
        { "hasLoop", &Region::hasLoop },
        { "loopStart", &Region::loopStart },
        { "loopEnd", &Region::loopEnd },
        { "loopCrossfadeFrames", &Region::loopCrossfadeFrames },
        { "loopQuality", &Region::loopQuality, noLimits, Default::whenAbsent },
        { "gainDb", &Region::gainDb, noLimits, Default::unlessNumber },
        { "levelCompensationDb", &Region::levelCompensationDb, noLimits, Default::unlessNumber },
        { "recordedMidiVelocity", &Region::recordedMidiVelocity, { 0, highestVelocity } },
        { "recordedNoteOffFrame", &Region::recordedNoteOffFrame, { -1 }, Default::whenAbsent },
        { "pan", &Region::pan, { -1, 1 }, Default::unlessNumber },
        { "tuneCents", &Region::tuneCents, noLimits, Default::unlessNumber },
        { "startOffset", &Region::startOffset, notNegative },
        { "endOffset", &Region::endOffset, notNegative },
        { "loopMode", &Region::loopMode, { 0, LoopMode::noLoop } },
        { "ampEnvelopeEnabled", &Region::ampEnvelopeEnabled },
        { "ampDelayMs", &Region::ampDelayMs, noLimits, Default::unlessNumber },
        { "ampAttackMs", &Region::ampAttackMs, noLimits, Default::unlessNumber },
        { "ampHoldMs", &Region::ampHoldMs, noLimits, Default::unlessNumber },
        { "ampDecayMs", &Region::ampDecayMs, noLimits, Default::unlessNumber },
        { "ampSustainPercent", &Region::ampSustainPercent, noLimits, Default::unlessNumber },
        { "ampReleaseMs", &Region::ampReleaseMs, noLimits, Default::unlessNumber },
        { "repeatIndex", &Region::repeatIndex, { 1 } },
        { "sourceName", &Region::sourceName },
        { "sourceMappingJson", &Region::sourceMappingJson },
        { "articulation", &Region::articulation },
        { "mappingConfidence", &Region::mappingConfidence, noLimits, Default::whenAbsent },
        { "imported", &Region::imported },
    };

    return keys;
}

//==============================================================================
KeyList readKeyList (const juce::var& stored)
{
    // Pieces that are not plain digits, and notes above highestMidiNote, are dropped rather than
    // clamped. Order and duplicates stay: "60, x, -3, 60" gives 60, 60.
    KeyList notes;

    for (const auto& piece : juce::StringArray::fromTokens (json::toText (stored), ",", {}))
        if (const auto digits = piece.trim(); digits.isNotEmpty() && digits.containsOnly ("0123456789"))
            if (const auto note = json::toInt (digits); note <= highestMidiNote)
                notes.add (note);

    return notes;
}

Bands readBands (const juce::var& stored)
{
    Bands bands;

    for (const auto& element : json::elementsOf (stored))
    {
        // A stray element would otherwise read as zeros and be clamped into a band from 1 to 1.
        if (element.getDynamicObject() == nullptr)
            continue;

        // The low end is settled first because it is the lower limit of the high end, so a band
        // cannot be upside down: low 90 with high 40 becomes 90 to 90. captureVelocity, unlike the
        // ends, may be 0.
        const auto low = std::clamp (json::toInt (element["low"]), 1, highestVelocity);
        bands.add ({ low, std::clamp (json::toInt (element["high"]), low, highestVelocity),
                     std::clamp (json::toInt (element["captureVelocity"]), 0, highestVelocity) });
    }

    return bands;
}

double clamped (double number, const Limits& limits)
{
    // NaN has to go first: it compares false with both limits, so std::clamp would hand it back,
    // and casting it to int is undefined. The 0 that replaces it is clamped too, so with limits of
    // 0.05 to 60 it ends as 0.05.
    return std::clamp (std::isnan (number) ? 0.0 : number, limits.lowest, limits.highest);
}

// Picks the conversion from the type of the field, not from the type of the stored value. An int
// passes through double without loss, since a double holds every 32-bit integer exactly.
template <typename Value>
Value readValue (const juce::var& stored, const Limits& limits)
{
    if constexpr (std::is_same_v<Value, bool>)
        return json::toFlag (stored);
    else if constexpr (std::is_same_v<Value, int>)
        return static_cast<int> (clamped (json::toInt (stored), limits));
    else if constexpr (std::is_floating_point_v<Value>)
        return static_cast<Value> (clamped (json::toDouble (stored), limits));
    else if constexpr (std::is_same_v<Value, KeyList>)
        return readKeyList (stored);
    else if constexpr (std::is_same_v<Value, Bands>)
        return readBands (stored);
    else
        return json::toText (stored);
}

// Tells readRecord to leave the field as the default record has it. With Default::never the value
// is read even when the key is missing.
template <typename Record>
bool keepsDefault (const juce::var& stored, const Key<Record>& key)
{
    if (key.keepsDefault == Default::never)
        return false;

    const auto& value = stored[key.name];
    // False for infinity and also for NaN, whose comparisons all fail. So 1e39 in "gainDb" keeps
    // the default instead of being clamped to the largest float.
    const auto fitsFloat = std::abs (json::toDouble (value)) <= unlimited;

    if (std::holds_alternative<float Record::*> (key.field) && ! fitsFloat)
        return true;

    // A void value is a missing key or a JSON null, so unlessNumber treats both alike, while
    // whenAbsent asks only whether the key is there.
    return key.keepsDefault == Default::whenAbsent ? ! stored.hasProperty (key.name)
                                                   : value.isVoid() || value.isString();
}

template <typename Record>
Record readRecord (const juce::var& stored, const Keys<Record>& keys)
{
    // Holds the defaults of the record's own type; a field that keepsDefault picks out is simply
    // not overwritten.
    Record record;

    for (const auto& key : keys)
    {
        // The compiler deduces Value from the member pointer that std::visit passes in, which
        // selects the matching readValue.
        const auto read = [&]<typename Value> (Value Record::*field)
        { record.*field = readValue<Value> (stored[key.name], key.limits); };

        if (! keepsDefault (stored, key))
            std::visit (read, key.field);
    }

    return record;
}

//==============================================================================
template <typename Value>
juce::var storedValue (const Value& value)
{
    // Serves int, double, bool and text, which convert to juce::var by themselves. The overloads
    // below win for their exact types. They have to be declared before storedRecord, or its call
    // with a float would not find its overload and would end up here.
    return value;
}

juce::var storedValue (float value)
{
    return json::fromFloat (value);
}

juce::var storedValue (const KeyList& notes)
{
    // One text such as "36,38", the form that readKeyList splits again. An empty list becomes an
    // empty text and reads back as an empty list.
    juce::StringArray pieces;

    for (const int note : notes)
        pieces.add (juce::String (note));

    return pieces.joinIntoString (",");
}

// The three names must match those that readBands looks up.
juce::var storedBand (const VelocityBand& band)
{
    return json::object ({ { "low", band.low }, { "high", band.high }, { "captureVelocity", band.captureVelocity } });
}

juce::var storedValue (const Bands& bands)
{
    return json::array (bands, storedBand);
}

/** Adds the record's keys to the object `stored`. */
template <typename Record>
juce::var storedRecord (const Record& record, const Keys<Record>& keys, juce::var stored)
{
    // `stored` must hold an object, for its pointer is used unchecked. A copy of a juce::var
    // shares the object, so the keys land in the one that the caller made.
    for (const auto& key : keys)
        stored.getDynamicObject()->setProperty (
            key.name, std::visit ([&] (auto field) { return storedValue (record.*field); }, key.field));

    return stored;
}

} // namespace

juce::String storedPath (const juce::File& file, const juce::File& projectFolder)
{
    // An empty juce::File is inside no folder and has an empty full path, so it is stored as an
    // empty text.
    if (! file.isAChildOf (projectFolder))
        return file.getFullPathName();

    // The separator is counted with the folder, and is not doubled for a root that already ends in
    // one. With the folder /music/Piano, 13 characters are cut from /music/Piano/samples/C3.wav,
    // which leaves samples/C3.wav.
    const auto folderLength = juce::File::addTrailingSeparator (projectFolder.getFullPathName()).length();
    const auto relative = file.getFullPathName().substring (folderLength);

    // A colon in second place would be read as a drive.
    return (relative[1] == ':' ? "./" : "") + relative.replaceCharacter (juce::File::getSeparatorChar(), '/');
}

CapturePlan readCapturePlan (const juce::var& stored)
{
    // Without this, the fields that never keep their default would read as 0 and be clamped, for
    // example a note length of 0.05 seconds instead of the default one.
    if (stored.getDynamicObject() == nullptr)
        return {};

    auto plan = readRecord (stored, planKeys());
    // velocityLayers is already at least 1 here, so the result is too: layer 5 of 3 becomes layer
    // 3.
    plan.selectedVelocityLayer = std::min (plan.selectedVelocityLayer, plan.velocityLayers);
    plan.velocityBands = sanitizeVelocityBands (plan.velocityBands, plan.velocityLayers);
    // Any value but 16 becomes 24, a missing one included.
    plan.sampleBits = plan.sampleBits == 16 ? 16 : 24;
    return plan;
}

juce::var storedCapturePlan (const CapturePlan& plan)
{
    return storedRecord (plan, planKeys(), json::object ({}));
}

ZevuraVegion readRegion (const juce::var& stored, ReferencedFileFinder& projectFolder)
{
    auto region = readRecord (stored, regionKeys());
    region.wav = resolveProjectPath (projectFolder, stored["wav"]);
    region.originalWav = resolveProjectPath (projectFolder, stored["originalWav"]);
    region.retakeOf = resolveProjectPath (projectFolder, stored["retakeOf"]);
    // The last frame is the upper limit: with 48000 frames, 50000 becomes 47999. The inner maximum
    // keeps that limit at 0 when there are no frames, and -1 passes through unchanged.
    region.recordedNoteOffFrame = std::min (region.recordedNoteOffFrame, std::max (region.frameCount, 1) - 1);
    region.sanitizeAmpEnvelope();

    // Covers a missing key as well as an empty id, as both read as empty text.
    if (region.id.isEmpty())
        region.id = newRegionId();

    return region;
}

juce::var storedRegion (const ZevuraVegion& region, const juce::File& projectFolder)
{
    auto stored = json::object ({ { "wav", storedPath (region.wav, projectFolder) },
                                  { "originalWav", storedPath (region.originalWav, projectFolder) } });

    // Only a retake has it, so that the projects of other versions are written as they were.
    if (region.retakeOf != juce::File())
        stored.getDynamicObject()->setProperty ("retakeOf", storedPath (region.retakeOf, projectFolder));

    // Adds the table's keys to the same object, after the paths.
    return storedRecord (region, regionKeys(), stored);
}

juce::File resolveProjectPath (ReferencedFileFinder& projectFolder, const juce::var& path)
{
    return projectFolder.find (json::toText (path));
}
} // namespace qelo
