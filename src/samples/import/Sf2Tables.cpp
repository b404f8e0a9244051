#include "samples/import/Sf2Tables.h"

#include "samples/Riff.h"

namespace qelo::sf2
{
namespace
{
constexpr int listTypeBytes = 4;
constexpr std::size_t chunkIdBytes = 4;
constexpr juce::uint32 lowestSampleRate = 4000;

/** A WAV states its bytes per second in 32 bits. */
constexpr juce::uint32 highestSampleRate = 0xffffffff / (2 * pointBytes);

/** Large General MIDI banks have some ten thousand zones, of some ten generators each. */
constexpr std::size_t mostZones = 100'000;
constexpr std::size_t mostRecordsVisited = 10'000'000;

bool looksLikeChunkId (std::string_view bytes)
{
    return bytes.size() == chunkIdBytes && std::ranges::all_of (bytes, [] (char c) { return c >= ' ' && c <= '~'; });
}

/** An odd chunk is followed by a pad byte, which some writers of compressed fonts leave out. A pad byte is zero,
    so printable characters where it should be are the next chunk's id, and that chunk is read from there. */
juce::int64 nextChunkAfter (const riff::Chunk& chunk, std::string_view file)
{
    const auto end = (std::size_t) chunk.end();

    if (chunk.next() != chunk.end() && end < file.size() && looksLikeChunkId (file.substr (end, chunkIdBytes)))
        return chunk.end();

    return chunk.next();
}

template <typename Visit>
void forEachChunk (std::string_view file, juce::int64 position, juce::int64 limit, Visit visit)
{
    juce::MemoryInputStream stream (file.data(), file.size(), false);

    for (auto chunk = riff::chunkAt (stream, position, limit); chunk && chunk->end() <= limit;
         chunk = riff::chunkAt (stream, nextChunkAfter (*chunk, file), limit))
        visit (*chunk);
}

/** The generators that the standard allows in instrument zones only. */
bool isInstrumentOnly (int op)
{
    switch (op)
    {
        case Op::startAddrsOffset:
        case Op::endAddrsOffset:
        case Op::startloopAddrsOffset:
        case Op::endloopAddrsOffset:
        case Op::startAddrsCoarseOffset:
        case Op::endAddrsCoarseOffset:
        case Op::startloopAddrsCoarseOffset:
        case Op::endloopAddrsCoarseOffset:
        case Op::sampleModes:
        case Op::overridingRootKey: return true;
        default: return false;
    }
}

/** False for a generator that the import passes over. */
bool applyGenerator (Zone& zone, int op, juce::uint16 bits)
{
    const int amount = (juce::int16) bits;
    const Range range { bits & 0xff, bits >> 8 };
    auto& playback = zone.playback;

    const auto setEnvelope = [&] (int& stage)
    {
        stage = amount;
        playback.hasEnvelope = true;
    };

    const auto fine = [&] (Address a) -> int& { return playback.fineOffsets[(std::size_t) a]; };
    const auto coarse = [&] (Address a) -> int& { return playback.coarseOffsets[(std::size_t) a]; };

    // clang-format off
    switch (op)
    {
        case Op::instrument:                 zone.instrument = bits; break;
        case Op::sampleID:                   zone.sample = bits; break;
        case Op::keyRange:                   zone.keys = range; break;
        case Op::velRange:                   zone.velocities = range; break;
        case Op::overridingRootKey:          playback.rootKey = amount == noRootKey ? noRootKey : bits; break;
        case Op::sampleModes:                playback.loops = (bits & 1) != 0; break;
        case Op::startAddrsOffset:           fine (Address::start) = amount; break;
        case Op::endAddrsOffset:             fine (Address::end) = amount; break;
        case Op::startloopAddrsOffset:       fine (Address::loopStart) = amount; break;
        case Op::endloopAddrsOffset:         fine (Address::loopEnd) = amount; break;
        case Op::startAddrsCoarseOffset:     coarse (Address::start) = amount; break;
        case Op::endAddrsCoarseOffset:       coarse (Address::end) = amount; break;
        case Op::startloopAddrsCoarseOffset: coarse (Address::loopStart) = amount; break;
        case Op::endloopAddrsCoarseOffset:   coarse (Address::loopEnd) = amount; break;
        case Op::coarseTune:                 playback.coarseTune = amount; break;
        case Op::fineTune:                   playback.fineTune = amount; break;
        case Op::scaleTuning:                playback.scaleTuning = amount; break;
        case Op::pan:                        playback.pan = amount; break;
        case Op::initialAttenuation:         playback.attenuation = amount; break;
        case Op::delayVolEnv:                setEnvelope (playback.delay); break;
        case Op::attackVolEnv:               setEnvelope (playback.attack); break;
        case Op::holdVolEnv:                 setEnvelope (playback.hold); break;
        case Op::decayVolEnv:                setEnvelope (playback.decay); break;
        case Op::sustainVolEnv:              setEnvelope (playback.sustain); break;
        case Op::releaseVolEnv:              setEnvelope (playback.release); break;
        case Op::keynumToVolEnvHold:         playback.holdPerKey = amount; break;
        case Op::keynumToVolEnvDecay:        playback.decayPerKey = amount; break;
        default:                             playback.unread[op] = amount; return false;
    }
    // clang-format on

    return true;
}

/** Where the zones of an instrument sound within the preset zone that plays them. */
Zone narrowed (Zone zone, const Zone& outer)
{
    zone.keys = zone.keys & outer.keys;
    zone.velocities = zone.velocities & outer.velocities;
    return zone;
}

class ZoneWalk
{
public:
    explicit ZoneWalk (const Tables& fileTables) : tables (fileTables) {}

    std::optional<std::vector<Zone>> run()
    {
        for (std::size_t preset = 0; preset + 1 < tables.presets.headers.size(); ++preset)
            forEachZone (tables.presets, preset, &Zone::instrument, Playback::presetDefaults(),
                         [this, preset] (const Zone& zone) { addZonesOf (zone, preset); });

        if (isTooLarge())
            return {};

        return std::move (zones);
    }

private:
    bool isTooLarge() const { return zones.size() > mostZones || recordsVisited > mostRecordsVisited; }

    void addZonesOf (const Zone& presetZone, std::size_t preset)
    {
        ++visits;
        forEachZone (tables.instruments, *presetZone.instrument, &Zone::sample, {},
                     [&] (const Zone& instrumentZone)
                     {
                         auto zone = narrowed (instrumentZone, presetZone);
                         zone.playback = instrumentZone.playback.playedBy (presetZone.playback);
                         zone.visit = visits;
                         zone.preset = preset;

                         if (! zone.keys.isEmpty() && ! zone.velocities.isEmpty())
                             zones.push_back (zone);
                     });
    }

    /** Visits the zones of one preset or instrument that have a `target`. One that has none is global: it hands
        its ranges and its playback on to those that follow, as defaults that their own generators replace. */
    template <typename Visit>
    void forEachZone (const Level& level, std::size_t header, std::optional<std::size_t> Zone::*target,
                      const Playback& defaults, Visit visit)
    {
        if (header + 1 >= level.headers.size())
            return;

        const std::size_t firstBag = level.headers.read16 (header, level.firstBagOffset);
        const std::size_t endBag = level.headers.read16 (header + 1, level.firstBagOffset);

        if (endBag > level.bags.size())
            return;

        Zone global;
        global.playback = defaults;
        const bool isPreset = &level == &tables.presets;

        for (auto bag = firstBag; bag < endBag && bag + 1 < level.bags.size() && ! isTooLarge(); ++bag)
        {
            const auto zone = readZone (level, bag, global, isPreset);

            if (zone && (*zone.*target).has_value())
                visit (*zone);
            else if (zone)
                global = *zone;
        }
    }

    /** Empty for a bag with no generators, or with some that the table lacks. */
    std::optional<Zone> readZone (const Level& level, std::size_t bag, const Zone& global, bool isPreset)
    {
        const std::size_t first = level.bags.read16 (bag, Bag::firstGenerator);
        const std::size_t end = level.bags.read16 (bag + 1, Bag::firstGenerator);
        ++recordsVisited;

        if (first >= end || end > level.generators.size())
            return {};

        auto zone = global;
        recordsVisited += end - first;

        for (auto i = first; i < end; ++i)
            if (const int op = level.generators.read16 (i, Generator::op); ! (isPreset && isInstrumentOnly (op)))
                applyGenerator (zone, op, level.generators.read16 (i, Generator::amount));

        return zone;
    }

    const Tables& tables;
    std::vector<Zone> zones;
    std::size_t recordsVisited = 0, visits = 0;
};

bool isOneSide (const Sample& sample)
{
    return sample.type == SampleType::left || sample.type == SampleType::right;
}
} // namespace

/** Each table with its chunk's id and the fewest records that a complete file has: one and a terminal record,
    and at least the terminal generator. The version is optional. */
template <typename Tables, typename Visit>
void forEachTable (Tables& tables, Visit visit)
{
    visit ("phdr", tables.presets.headers, 2);
    visit ("pbag", tables.presets.bags, 2);
    visit ("pgen", tables.presets.generators, 1);
    visit ("inst", tables.instruments.headers, 2);
    visit ("ibag", tables.instruments.bags, 2);
    visit ("igen", tables.instruments.generators, 1);
    visit ("shdr", tables.samples, 2);
    visit ("smpl", tables.points, 0);
    visit ("ifil", tables.version, 0);
}

Tables tablesIn (std::string_view file)
{
    Tables tables;

    const auto take = [&] (const riff::Chunk& chunk)
    {
        forEachTable (tables,
                      [&] (const char (&id)[5], Table& table, std::size_t)
                      {
                          if (riff::id (id) == chunk.id)
                              table.data = file.substr ((std::size_t) chunk.start, (std::size_t) chunk.size);
                      });
    };

    forEachChunk (file, riff::firstChunkPosition, (juce::int64) file.size(),
                  [&] (const riff::Chunk& chunk)
                  {
                      if (chunk.id == riff::id ("LIST"))
                          forEachChunk (file, chunk.start + listTypeBytes, chunk.end(), take);
                  });

    return tables;
}

bool isComplete (const Tables& tables)
{
    bool complete = true;

    forEachTable (tables,
                  [&] (const char (&)[5], const Table& table, std::size_t leastRecords)
                  {
                      const bool isWhole = &table == &tables.points || table.data.size() % table.recordBytes == 0;

                      if (&table != &tables.version)
                          complete =
                              complete && table.data.data() != nullptr && table.size() >= leastRecords && isWhole;
                  });

    return complete;
}

std::optional<Tables> findTables (std::string_view file)
{
    auto tables = tablesIn (file);
    return isComplete (tables) ? std::optional (std::move (tables)) : std::nullopt;
}

bool hasCompressedSamples (const Tables& tables)
{
    if (tables.version.size() > 0 && tables.version.read16 (0, Version::major) >= Version::firstCompressed)
        return true;

    for (std::size_t i = 0; i + 1 < tables.samples.size(); ++i)
        if ((tables.samples.read16 (i, SampleHeader::sampleType) & SampleType::compressedFlag) != 0)
            return true;

    return false;
}

std::optional<Sample> sampleAt (const Tables& tables, std::size_t index)
{
    const auto& headers = tables.samples;

    if (index + 1 >= headers.size())
        return {};

    const juce::int64 start = headers.read32 (index, SampleHeader::start);
    const juce::int64 end = headers.read32 (index, SampleHeader::end);
    const auto rate = headers.read32 (index, SampleHeader::sampleRate);

    // A chunk's size has 32 bits, so a length that passes this also fits an int.
    if (start >= end || end > (juce::int64) tables.points.size() || rate < lowestSampleRate || rate > highestSampleRate)
        return {};

    return Sample {
        .index = index,
        .nameField = { headers.at (index, 0), nameBytes },
        .points = { tables.points.at ((std::size_t) start, 0), (std::size_t) (end - start) * pointBytes },
        .loopStart = headers.read32 (index, SampleHeader::startLoop) - start,
        .loopEnd = headers.read32 (index, SampleHeader::endLoop) - start,
        .sampleRate = (int) rate,
        .originalPitch = (juce::uint8) *headers.at (index, SampleHeader::originalPitch),
        .type = headers.read16 (index, SampleHeader::sampleType),
        .pitchCorrection = (juce::int8) *headers.at (index, SampleHeader::pitchCorrection),
        .link = headers.read16 (index, SampleHeader::sampleLink),
    };
}

bool areOppositeSides (const Sample& one, const Sample& other)
{
    return isOneSide (one) && isOneSide (other) && one.type != other.type;
}

bool linkEachOther (const Sample& one, const Sample& other)
{
    return one.index != other.index && one.link == other.index && other.link == one.index;
}

std::optional<Sample> stereoPartnerOf (const Tables& tables, const Sample& sample)
{
    if (! isOneSide (sample) || sample.link == sample.index)
        return {};

    const auto other = sampleAt (tables, sample.link);
    const bool matches = other && isOneSide (*other) && linkEachOther (sample, *other)
                         && other->points.size() == sample.points.size() && other->sampleRate == sample.sampleRate;

    return matches ? other : std::nullopt;
}

juce::String sf2FixedName (std::string_view field)
{
    return textFromBytes (field.substr (0, nameBytes));
}

Playback Playback::playedBy (const Playback& preset) const
{
    auto sum = *this;

    for (auto [own, added] :
         { std::pair (&sum.pan, preset.pan), std::pair (&sum.attenuation, preset.attenuation),
           std::pair (&sum.coarseTune, preset.coarseTune), std::pair (&sum.fineTune, preset.fineTune),
           std::pair (&sum.scaleTuning, preset.scaleTuning), std::pair (&sum.attack, preset.attack),
           std::pair (&sum.delay, preset.delay), std::pair (&sum.hold, preset.hold),
           std::pair (&sum.decay, preset.decay), std::pair (&sum.sustain, preset.sustain),
           std::pair (&sum.release, preset.release), std::pair (&sum.holdPerKey, preset.holdPerKey),
           std::pair (&sum.decayPerKey, preset.decayPerKey) })
        *own += added;

    for (const auto& [op, amount] : preset.unread)
        sum.unread[op] += amount;

    sum.hasEnvelope = hasEnvelope || preset.hasEnvelope;
    return sum;
}

std::optional<std::vector<Zone>> playedZones (const Tables& tables)
{
    return ZoneWalk (tables).run();
}

bool isReadGenerator (int op)
{
    Zone scratch;
    return applyGenerator (scratch, op, 0);
}
} // namespace qelo::sf2
