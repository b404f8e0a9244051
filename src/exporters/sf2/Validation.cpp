#include "exporters/sf2/Validation.h"

#include "model/NoteNames.h"
#include "samples/Riff.h"
#include "samples/import/Sf2Tables.h"

#include <set>

namespace qelo::sf2
{
namespace
{
using riff::Chunk;
using riff::id;

constexpr int typeBytes = 4, versionBytes = 4, versionMajor = 2;

/** More than tables with 16-bit indices can fill. */
constexpr juce::int64 mostTableBytes = 16 << 20;

/** The chunks inside a "RIFF" or "LIST" chunk. Empty unless it is of that type and they fill it exactly. */
std::vector<Chunk> contentOf (juce::InputStream& file, const Chunk& parent, int parentId, int type)
{
    if (parent.id != parentId || ! file.setPosition (parent.start) || file.readInt() != type)
        return {};

    std::vector<Chunk> chunks;

    for (auto position = parent.start + typeBytes; position != parent.end(); position = chunks.back().end())
    {
        const auto chunk = riff::chunkAt (file, position, parent.end());

        if (! chunk || chunk->end() > parent.end() || chunk->size % 2 != 0)
            return {};

        chunks.push_back (*chunk);
    }

    return chunks;
}

bool isValidInfo (juce::InputStream& file, const std::vector<Chunk>& info)
{
    const auto has = [&] (int wanted) { return std::ranges::count (info, wanted, &Chunk::id) == 1; };

    return has (id ("isng")) && has (id ("INAM")) && info[0].id == id ("ifil") && info[0].size == versionBytes
           && file.setPosition (info[0].start) && file.readShort() == versionMajor;
}

/** Whether one field of `owners` runs from 0 up to the terminal record of `owned`. */
bool indexesAll (const Table& owners, std::size_t field, const Table& owned)
{
    for (std::size_t i = 1; i < owners.size(); ++i)
        if (owners.read16 (i, field) < owners.read16 (i - 1, field))
            return false;

    return owners.read16 (0, field) == 0 && owners.read16 (owners.size() - 1, field) == owned.size() - 1;
}

/** A zone opens with its ranges and ends with what it plays, which only a global zone lacks. */
bool isValidZone (const Level& level, std::size_t bag, bool mayBeGlobal, int targetOp, const Table& targets)
{
    const std::size_t first = level.bags.read16 (bag, Bag::firstGenerator);
    const std::size_t end = level.bags.read16 (bag + 1, Bag::firstGenerator);
    std::set<int> seen;

    for (auto i = first; i < end; ++i)
    {
        const int op = level.generators.read16 (i, Generator::op);
        const int amount = level.generators.read16 (i, Generator::amount);
        const int low = amount & 0xff, high = amount >> 8;

        if (op == Op::keyRange || op == Op::velRange)
            if (seen.size() != seen.count (Op::keyRange) || low > high || high > highestMidiNote)
                return false;

        if (op == targetOp && (i + 1 != end || (std::size_t) amount + 1 >= targets.size()))
            return false;

        if (! seen.insert (op).second)
            return false;
    }

    return mayBeGlobal || seen.contains (targetOp);
}

bool isValidLevel (const Level& level, const Table& modulators, int targetOp, const Table& targets)
{
    if (! indexesAll (level.headers, level.firstBagOffset, level.bags)
        || ! indexesAll (level.bags, Bag::firstGenerator, level.generators)
        || ! indexesAll (level.bags, Bag::firstModulator, modulators))
        return false;

    for (std::size_t header = 0; header + 1 < level.headers.size(); ++header)
    {
        const std::size_t first = level.headers.read16 (header, level.firstBagOffset);
        const std::size_t end = level.headers.read16 (header + 1, level.firstBagOffset);

        for (auto bag = first; bag < end; ++bag)
            if (! isValidZone (level, bag, bag == first && end - first > 1, targetOp, targets))
                return false;
    }

    return true;
}

bool isMonoOrPaired (const Table& samples, std::size_t index)
{
    const int type = samples.read16 (index, SampleHeader::sampleType);
    const std::size_t link = samples.read16 (index, SampleHeader::sampleLink);

    if (type != SampleType::left && type != SampleType::right)
        return type == SampleType::mono;

    return link + 1 < samples.size() && samples.read16 (link, SampleHeader::sampleLink) == index
           && samples.read16 (link, SampleHeader::sampleType) == SampleType::left + SampleType::right - type;
}

bool areValidSamples (const Table& samples, juce::int64 points)
{
    std::set<juce::String> names;
    juce::int64 firstFreePoint = 0;

    for (std::size_t i = 0; i + 1 < samples.size(); ++i)
    {
        const auto field = [&] (std::size_t offset) -> juce::int64 { return samples.read32 (i, offset); };
        const auto start = field (SampleHeader::start), end = field (SampleHeader::end);
        const auto loopStart = field (SampleHeader::startLoop), loopEnd = field (SampleHeader::endLoop);

        if (start < firstFreePoint || loopStart - start < loopMargin || loopEnd - loopStart < shortestLoop
            || end - loopEnd < loopMargin || field (SampleHeader::sampleRate) == 0 || ! isMonoOrPaired (samples, i)
            || ! names.insert (sf2FixedName ({ samples.at (i, 0), nameBytes })).second)
            return false;

        firstFreePoint = end + guardPoints;
    }

    return firstFreePoint <= points;
}

bool areValidTables (juce::InputStream& file, const std::vector<Chunk>& chunks, juce::int64 points)
{
    Tables tables;
    Table presetModulators { Modulator::bytes }, instrumentModulators { Modulator::bytes };

    struct Expected
    {
        int id;
        Table& table;
        std::size_t leastRecords;
        juce::MemoryBlock bytes {};
    } expected[] = {
        { id ("phdr"), tables.presets.headers, 2 },
        { id ("pbag"), tables.presets.bags, 2 },
        { id ("pmod"), presetModulators, 1 },
        { id ("pgen"), tables.presets.generators, 2 },
        { id ("inst"), tables.instruments.headers, 2 },
        { id ("ibag"), tables.instruments.bags, 2 },
        { id ("imod"), instrumentModulators, 1 },
        { id ("igen"), tables.instruments.generators, 2 },
        { id ("shdr"), tables.samples, 2 },
    };

    if (! std::ranges::equal (chunks, expected, {}, &Chunk::id, &Expected::id))
        return false;

    for (std::size_t i = 0; i < chunks.size(); ++i)
    {
        auto& [name, table, leastRecords, bytes] = expected[i];
        const auto size = (std::size_t) chunks[i].size;

        if (chunks[i].size > mostTableBytes || size % table.recordBytes != 0 || size < leastRecords * table.recordBytes
            || ! file.setPosition (chunks[i].start) || file.readIntoMemoryBlock (bytes, (int) size) != size)
            return false;

        table.data = { bytes.begin(), size };
    }

    return isValidLevel (tables.presets, presetModulators, Op::instrument, tables.instruments.headers)
           && isValidLevel (tables.instruments, instrumentModulators, Op::sampleID, tables.samples)
           && areValidSamples (tables.samples, points);
}
} // namespace

bool hasValidStructure (juce::InputStream& file)
{
    const auto form = riff::chunkAt (file, 0, file.getTotalLength());

    if (! form || form->end() != file.getTotalLength())
        return false;

    const auto lists = contentOf (file, *form, id ("RIFF"), id ("sfbk"));

    if (lists.size() != 3)
        return false;

    const auto info = contentOf (file, lists[0], id ("LIST"), id ("INFO"));
    const auto audio = contentOf (file, lists[1], id ("LIST"), id ("sdta"));
    const auto tables = contentOf (file, lists[2], id ("LIST"), id ("pdta"));

    return isValidInfo (file, info) && audio.size() == 1 && audio[0].id == id ("smpl")
           && areValidTables (file, tables, audio[0].size / (juce::int64) pointBytes);
}
} // namespace qelo::sf2
