/*
 * Keeps the user's instrument presets in a JSON file and offers them after a fixed built-in list.
 * The constructor loads the file into userPresets once; from then on that array is the working
 * copy, and each save writes the whole of it back. readPreset and storedPreset translate between
 * one preset and its JSON object, so their key names have to agree. Stored values are repaired on
 * reading, and entries without an id or a name are left out.
 */
#include "project/ProjectPresets.h"

#include "core/Files.h"
#include "core/Json.h"
#include "model/NoteNames.h"

namespace qelo
{
namespace
{
// Written by save() and required by load(): a file with another tag gives no presets.
constexpr auto formatTag = "QELO_PRESETS";

juce::Array<int> generalMidiDrumKeys()
{
    // Leaves out 39, 54, 56 and 58, so first, last and step alone could not describe it.
    return { 36, 37, 38, 40, 41, 42, 43, 44, 45, 46, 47, 48, 49, 50, 51, 52, 53, 55, 57, 59 };
}

// Turns a comma-separated text into ascending notes without duplicates. Pieces that are not plain
// digits are dropped, but a number that is too high becomes highestMidiNote: "40, x, 36, 40" gives
// 36, 40.
juce::Array<int> readKeys (const juce::String& text)
{
    juce::Array<int> keys;

    for (const auto& piece : juce::StringArray::fromTokens (text, ",", ""))
        if (const auto digits = piece.trim(); digits.isNotEmpty() && digits.containsOnly ("0123456789"))
            keys.addIfNotAlreadyThere ((int) std::min<double> (digits.getDoubleValue(), highestMidiNote));

    keys.sort();
    return keys;
}

InstrumentPreset readPreset (const juce::var& stored)
{
    // As text, so that a layout written as the number 3 is found as "3" too. A name that
    // findVelocityLayout does not know is replaced by "4" below.
    const auto velocity = stored["velocity"].toString();

    // The file holds one name, which fills both languages. Missing numbers read as 0 and go
    // through clamped() with the others, and builtIn is false whatever the file says.
    return clamped ({ .id = stored["id"].toString(),
                      .nameCs = stored["name"].toString(),
                      .nameEn = stored["name"].toString(),
                      .icon = stored["icon"].toString(),
                      .first = json::toInt (stored["first"]),
                      .last = json::toInt (stored["last"]),
                      .step = json::toInt (stored["step"]),
                      .velocity = findVelocityLayout (velocity) != nullptr ? velocity : "4",
                      .noteLength = json::toDouble (stored["noteLength"]),
                      .tail = json::toDouble (stored["tail"]),
                      .trim = json::toFlag (stored["trim"]),
                      .normalize = json::toFlag (stored["normalize"]),
                      .loop = json::toFlag (stored["loop"]),
                      .keys = readKeys (stored["keys"].toString()),
                      .drumKit = json::toFlag (stored["drumKit"]),
                      .builtIn = false });
}

// Writes nameCs as the only name, and leaves out builtIn because readPreset sets it itself.
juce::var storedPreset (const InstrumentPreset& preset)
{
    juce::StringArray keys;

    for (const auto key : preset.keys)
        keys.add (juce::String (key));

    auto stored = json::object ({ { "id", preset.id },
                                  { "name", preset.nameCs },
                                  { "icon", preset.icon },
                                  { "first", preset.first },
                                  { "last", preset.last },
                                  { "step", preset.step },
                                  { "velocity", preset.velocity },
                                  { "noteLength", preset.noteLength },
                                  { "tail", preset.tail },
                                  { "trim", preset.trim },
                                  { "normalize", preset.normalize },
                                  { "loop", preset.loop },
                                  { "keys", keys.joinIntoString (",") },
                                  { "drumKit", preset.drumKit } });

    // A missing key reads as an empty text, which readKeys turns into an empty list again, so
    // nothing is lost.
    if (keys.isEmpty())
        stored.getDynamicObject()->removeProperty ("keys");

    return stored;
}
} // namespace

juce::File presetsFile()
{
    return productDataFolder().getChildFile ("presets.json");
}

ProjectPresets::ProjectPresets (juce::File file) : storeFile (std::move (file))
{
    load();
}

// The rows are filled by position, so the order of the fields in InstrumentPreset matters. Only
// the drum row goes on to the key list and the drumKit flag; fields that a row leaves out take the
// defaults of the struct.
juce::Array<InstrumentPreset> ProjectPresets::builtInPresets()
{
    // id, names, icon, first, last, step, velocity layout, note length, tail, trim, normalize, loop
    return std::initializer_list<InstrumentPreset> {
        { "bass", "Basa", "Bass", u8"🎼", 28, 55, 3, "3", 3.0, 1.2, true, true, false },
        { "guitar", "Kytara", "Guitar", u8"🎸", 40, 76, 3, "3", 3.5, 1.5, true, true, false },
        { "sax", "Saxofon / dechy", "Sax / winds", u8"🎷", 45, 81, 3, "3", 4.0, 0.8, true, true, true },
        { "piano", u8"Piano / klávesy", "Piano / keys", u8"🎹", 21, 108, 3, "5", 6.0, 2.5, true, true, false },
        { "strings", u8"Smyčce / pad", "Strings / pad", u8"🎻", 36, 96, 3, "2", 6.0, 2.0, true, true, true },
        { "drums", u8"Bicí sada (GM: C1 kopák, D1 virbl...)", "Drum kit (GM: C1 kick, D1 snare...)", u8"🥁", 36, 59,
          1, "4", 1.2, 0.8, true, true, false, generalMidiDrumKeys(), true },
        { "synth", u8"Syntezátor", "Synthesizer", u8"🎛", 24, 96, 4, "2", 4.0, 1.0, true, true, true },
        { "custom", u8"Vlastní (prázdné)", "Custom (empty)", u8"✎", 36, 84, 3, "4", 1.6, 0.85, false, false, false },
    };
}

juce::Array<InstrumentPreset> ProjectPresets::getAllPresets() const
{
    // A new array on each call: changing the result affects neither userPresets nor the file.
    auto presets = builtInPresets();
    presets.addArray (userPresets);
    return presets;
}

bool ProjectPresets::saveUserPreset (InstrumentPreset preset)
{
    const auto orElse = [] (const juce::String& text, const juce::String& fallback)
    { return text.isEmpty() ? fallback : text; };

    preset.builtIn = false;
    // The preset was passed by value, so the caller does not see an id that is made here.
    preset.id = orElse (preset.id, "user-" + juce::Uuid().toString().substring (0, 8));
    // Each name stands in for the other, so one is enough. If both are empty they stay so, and the
    // check below returns before userPresets is touched.
    preset.nameCs = orElse (preset.nameCs, preset.nameEn);
    preset.nameEn = orElse (preset.nameEn, preset.nameCs);
    preset.icon = orElse (preset.icon, u8"★");

    if (preset.nameCs.trim().isEmpty())
        return false;

    const auto hasItsId = [&] (const InstrumentPreset& other) { return other.id == preset.id; };

    // Only the user's presets are searched: one with the id "bass" is added beside the built-in
    // "bass". A replacement keeps its place in the list, and if the file held an id twice, both
    // entries are replaced.
    if (std::ranges::any_of (userPresets, hasItsId))
        std::ranges::replace_if (userPresets, hasItsId, preset);
    else
        userPresets.add (preset);

    return save();
}

void ProjectPresets::load()
{
    // Appends to userPresets without clearing it, so a second call would list each preset twice.
    const auto stored = json::parseFile (storeFile);

    if (! json::hasFormat (stored, formatTag))
        return;

    // An element that is no object has neither id nor name and is dropped here as well. What is
    // dropped also disappears from the file at the next save.
    for (const auto& element : json::elementsOf (stored["presets"]))
        if (auto preset = readPreset (element); preset.id.isNotEmpty() && preset.nameCs.isNotEmpty())
            userPresets.add (std::move (preset));
}

bool ProjectPresets::save() const
{
    // Built from userPresets alone; the built-in presets are never written.
    const auto stored = json::object (
        { { "format", formatTag }, { "version", 1 }, { "presets", json::array (userPresets, storedPreset) } });
    return json::writeFile (storeFile, stored).wasOk();
}
} // namespace qelo
