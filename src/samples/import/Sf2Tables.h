#pragma once

#include "samples/Sf2Format.h"
#include "samples/import/PackFiles.h"

#include <array>
#include <map>

/** The tables of a SoundFont in memory, and the zones and samples that they describe.
    All of it points into the file's bytes. Any thread but the audio thread. */
namespace qelo::sf2
{
/** An array of records. A caller asks only for records below size(). */
struct Table
{
    std::size_t recordBytes = 1;
    std::string_view data {};

    std::size_t size() const { return data.size() / recordBytes; }
    const char* at (std::size_t record, std::size_t offset) const { return &data[record * recordBytes + offset]; }

    juce::uint16 read16 (std::size_t record, std::size_t offset) const
    {
        return juce::ByteOrder::littleEndianShort (at (record, offset));
    }

    juce::uint32 read32 (std::size_t record, std::size_t offset) const
    {
        return juce::ByteOrder::littleEndianInt (at (record, offset));
    }
};

/** Presets and instruments are built alike: headers point at bags, and bags at generators. */
struct Level
{
    Table headers;
    std::size_t firstBagOffset = 0;
    Table bags { Bag::bytes }, generators { Generator::bytes };
};

struct Tables
{
    Level presets { { PresetHeader::bytes }, PresetHeader::firstBag };
    Level instruments { { InstrumentHeader::bytes }, InstrumentHeader::firstBag };
    Table samples { SampleHeader::bytes };
    Table points { pointBytes };
    Table version { Version::bytes }; ///< Empty when the file states none.
};

/** Whatever tables the file holds, found by their ids in any LIST chunk. Any of them may be missing. */
Tables tablesIn (std::string_view file);

/** False when a table is missing, too short or not made of whole records. */
bool isComplete (const Tables& tables);

/** The file's tables; empty unless they are complete. */
std::optional<Tables> findTables (std::string_view file);

/** True for a file of version 3 or later, or with a sample stored compressed: its points are not 16-bit audio.
    Its other tables need not be complete. */
bool hasCompressedSamples (const Tables& tables);

//==============================================================================
/** A sample that can be extracted. */
struct Sample
{
    std::size_t index = 0;
    std::string_view nameField, points;
    juce::int64 loopStart = 0, loopEnd = 0; ///< From the sample's start; they need not lie inside it.
    int sampleRate = 0, originalPitch = 0, type = 0;
    int pitchCorrection = 0; ///< Cents that the recording lies below its original pitch.
    std::size_t link = 0;

    juce::int64 frames() const { return (juce::int64) (points.size() / pointBytes); }
};

/** Empty when there is no such header, or its range or rate is unusable. */
std::optional<Sample> sampleAt (const Tables& tables, std::size_t index);

/** The other half of a stereo pair: two left or right samples that link to each other and have one length
    and one rate. Anything less is mono. */
std::optional<Sample> stereoPartnerOf (const Tables& tables, const Sample& sample);

/** True when the two are a left and a right sample. */
bool areOppositeSides (const Sample& one, const Sample& other);

/** True when each names the other as its link. */
bool linkEachOther (const Sample& one, const Sample& other);

/** The text of a header's name field. */
juce::String sf2FixedName (std::string_view field);

//==============================================================================
struct Range
{
    int low = 0, high = 0; ///< Both inclusive.

    bool isEmpty() const { return low > high; }
    auto operator<=> (const Range&) const = default;
    Range operator& (Range other) const { return { std::max (low, other.low), std::min (high, other.high) }; }
};

/** The points of a sample header that a zone can move. */
enum class Address
{
    start,
    end,
    loopStart,
    loopEnd
};

/** How a zone plays its sample, in the file's units. An instrument's zones inherit this from its global zone,
    and a preset's zones from theirs. A preset zone's values are added to those of the instrument zones that it
    plays; the root key, the loop mode and the address offsets belong to instrument zones alone. */
struct Playback
{
    int rootKey = noRootKey;
    bool loops = false;
    std::array<int, 4> fineOffsets {}, coarseOffsets {}; ///< By Address.

    int pan = 0, attenuation = 0;
    int coarseTune = 0, fineTune = 0, scaleTuning = semitoneScaleTuning;

    bool hasEnvelope = false;
    int delay = shortestTimecents, attack = shortestTimecents, hold = shortestTimecents;
    int decay = shortestTimecents, sustain = 0, release = shortestTimecents;
    int holdPerKey = 0, decayPerKey = 0; ///< Timecents taken off the hold and the decay for each key above 60.

    /** The generators that the import does not read, by operator, so that zones shaped apart by them, such as
        a filtered copy of a sample, are not taken for one sound. */
    std::map<int, int> unread;

    /** How far the zone moves one of its sample's points, in points. */
    juce::int64 offsetOf (Address address) const
    {
        const auto i = (std::size_t) address;
        return fineOffsets[i] + (juce::int64) coarseOffsets[i] * addressesPerCoarseStep;
    }

    /** The values of a preset zone that sets nothing: it adds nothing to what it plays. */
    static Playback presetDefaults()
    {
        Playback nothing;
        nothing.scaleTuning = 0;
        nothing.delay = nothing.attack = nothing.hold = nothing.decay = nothing.release = 0;
        return nothing;
    }

    /** An instrument zone's values with those of the preset zone that plays it added. */
    Playback playedBy (const Playback& preset) const;

    auto operator<=> (const Playback&) const = default;
};

struct Zone
{
    Range keys { 0, 127 }, velocities { 1, 127 };
    std::optional<std::size_t> instrument, sample;
    Playback playback;
    std::size_t visit = 0;  ///< Which preset zone's visit to an instrument made it. The halves of a pair share one.
    std::size_t preset = 0; ///< The preset that plays it.
};

/** Every instrument zone that has a sample, once for each preset zone that plays it, in the file's order and
    narrowed to the ranges in which it sounds. Empty when they are too many: the two levels multiply. */
std::optional<std::vector<Zone>> playedZones (const Tables& tables);

/** Whether the import reads this generator; it passes over all others. */
bool isReadGenerator (int op);
} // namespace qelo::sf2
