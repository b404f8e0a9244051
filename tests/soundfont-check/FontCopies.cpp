#include "FontCopies.h"

#include "samples/Sf2Format.h"
#include "samples/WavBytes.h"
#include "samples/import/Sf2Tables.h"

namespace qelo::check
{
namespace
{
juce::uint32 read32 (std::string_view bytes, std::size_t at)
{
    return juce::ByteOrder::littleEndianInt (bytes.data() + at);
}

juce::uint16 read16 (std::string_view bytes, std::size_t at)
{
    return juce::ByteOrder::littleEndianShort (bytes.data() + at);
}

void put16 (std::string& bytes, std::size_t at, int value)
{
    bytes.replace (at, 2, test::bytes::number ((juce::uint16) value, 2));
}

template <typename Chunk>
std::vector<Chunk> chunksIn (std::string_view bytes)
{
    std::vector<Chunk> chunks;

    for (std::size_t at = 0; at + 8 <= bytes.size();)
    {
        const auto size = (std::size_t) read32 (bytes, at + 4);

        if (at + 8 + size > bytes.size())
            break;

        chunks.push_back ({ std::string (bytes.substr (at, 4)), bytes.substr (at + 8, size) });
        at += 8 + size + (size & 1);
    }

    return chunks;
}

using test::bytes::chunk;

std::size_t bagOf (std::string_view phdr, std::size_t preset)
{
    return read16 (phdr, preset * sf2::PresetHeader::bytes + sf2::PresetHeader::firstBag);
}

std::size_t generatorOf (std::string_view pbag, std::size_t bag)
{
    return read16 (pbag, bag * sf2::Bag::bytes + sf2::Bag::firstGenerator);
}

std::size_t modulatorOf (std::string_view pbag, std::size_t bag)
{
    return read16 (pbag, bag * sf2::Bag::bytes + sf2::Bag::firstModulator);
}
} // namespace

std::optional<PresetCutter> PresetCutter::of (std::string_view font)
{
    if (font.size() < 12 || font.substr (0, 4) != "RIFF" || font.substr (8, 4) != "sfbk")
        return {};

    PresetCutter cutter;
    cutter.top = chunksIn<Chunk> (font.substr (12));

    for (const auto& list : cutter.top)
        if (list.id == "LIST" && list.data.substr (0, 4) == "pdta")
            for (const auto& table : chunksIn<Chunk> (list.data.substr (4)))
            {
                if (table.id == "phdr")
                    cutter.phdr = table.data;
                else if (table.id == "pbag")
                    cutter.pbag = table.data;
                else if (table.id == "pmod")
                    cutter.pmod = table.data;
                else if (table.id == "pgen")
                    cutter.pgen = table.data;
                else
                    cutter.otherTables.push_back (table);
            }

    using namespace sf2;
    const bool isWhole = cutter.phdr.size() >= 2 * PresetHeader::bytes && cutter.phdr.size() % PresetHeader::bytes == 0
                         && cutter.pbag.size() % Bag::bytes == 0 && cutter.pgen.size() % Generator::bytes == 0
                         && cutter.pmod.size() % Modulator::bytes == 0;

    if (! isWhole)
        return {};

    for (std::size_t p = 0; p + 1 < cutter.phdr.size() / PresetHeader::bytes; ++p)
    {
        if (! cutter.holdsPreset (p))
        {
            cutter.broken.push_back ((int) p);
            continue;
        }

        const auto* header = cutter.phdr.data() + p * PresetHeader::bytes;
        cutter.cuttable.push_back (
            { .index = (int) p,
              .bank = read16 (cutter.phdr, p * PresetHeader::bytes + PresetHeader::bank),
              .program = read16 (cutter.phdr, p * PresetHeader::bytes + PresetHeader::program),
              .name = juce::String (header, std::strlen (std::string (header, nameBytes).c_str())) });
    }

    return cutter;
}

/** The preset tables of one preset: its header and a terminal one, its bags, modulators and generators, each
    table closed by its terminal record. */
std::string PresetCutter::presetTables (std::size_t preset) const
{
    using namespace sf2;
    const auto firstBag = bagOf (phdr, preset), endBag = bagOf (phdr, preset + 1);
    const auto firstGen = generatorOf (pbag, firstBag), firstMod = modulatorOf (pbag, firstBag);

    auto headers = std::string (phdr.substr (preset * PresetHeader::bytes, PresetHeader::bytes))
                   + std::string (phdr.substr (phdr.size() - PresetHeader::bytes));
    put16 (headers, PresetHeader::firstBag, 0);
    put16 (headers, PresetHeader::bytes + PresetHeader::firstBag, (int) (endBag - firstBag));

    std::string bags;

    for (auto b = firstBag; b <= endBag; ++b)
    {
        std::string bag (Bag::bytes, '\0');
        put16 (bag, Bag::firstGenerator, (int) (generatorOf (pbag, b) - firstGen));
        put16 (bag, Bag::firstModulator, (int) (modulatorOf (pbag, b) - firstMod));
        bags += bag;
    }

    const auto endGen = generatorOf (pbag, endBag), endMod = modulatorOf (pbag, endBag);
    const auto generators =
        std::string (pgen.substr (firstGen * Generator::bytes, (endGen - firstGen) * Generator::bytes))
        + std::string (Generator::bytes, '\0');
    const auto modulators =
        std::string (pmod.substr (firstMod * Modulator::bytes, (endMod - firstMod) * Modulator::bytes))
        + std::string (Modulator::bytes, '\0');

    return chunk ("phdr", headers) + chunk ("pbag", bags) + chunk ("pmod", modulators) + chunk ("pgen", generators);
}

bool PresetCutter::holdsPreset (std::size_t preset) const
{
    using namespace sf2;
    const auto bags = pbag.size() / Bag::bytes;
    const auto first = bagOf (phdr, preset), end = bagOf (phdr, preset + 1);

    if (first > end || end >= bags)
        return false;

    return generatorOf (pbag, end) <= pgen.size() / Generator::bytes
           && generatorOf (pbag, first) <= generatorOf (pbag, end)
           && modulatorOf (pbag, end) <= pmod.size() / Modulator::bytes
           && modulatorOf (pbag, first) <= modulatorOf (pbag, end);
}

/** Written into one string of the right size, since a font's samples may take most of the memory there is. */
std::string PresetCutter::copyOf (const FontPreset& preset) const
{
    auto pdta = std::string ("pdta") + presetTables ((std::size_t) preset.index);

    for (const auto& table : otherTables)
        pdta += chunk (table.id, std::string (table.data));

    const auto isPresetList = [] (const Chunk& list) { return list.id == "LIST" && list.data.substr (0, 4) == "pdta"; };
    const auto chunkBytes = [] (std::size_t size) { return 8 + size + (size & 1); };
    std::size_t formBytes = 4;

    for (const auto& list : top)
        formBytes += chunkBytes (isPresetList (list) ? pdta.size() : list.data.size());

    std::string copy;
    copy.reserve (chunkBytes (formBytes));
    copy += "RIFF" + test::bytes::number (formBytes, 4) + "sfbk";

    for (const auto& list : top)
    {
        const std::string_view data = isPresetList (list) ? std::string_view (pdta) : list.data;
        copy.append (list.id).append (test::bytes::number (data.size(), 4)).append (data);
        copy.append (data.size() & 1, '\0');
    }

    return copy;
}

namespace
{
/** Calls `visitGenerator (record)` with the position of every generator record of the preset and instrument levels, and
    `visitModulator (record)` with that of every modulator record. */
template <typename VisitGenerator, typename VisitModulator>
void forEachRecord (std::string_view bytes, VisitGenerator visitGenerator, VisitModulator visitModulator)
{
    if (bytes.size() < 12)
        return;

    for (const auto& list : chunksIn<PresetCutter::Chunk> (bytes.substr (12)))
    {
        if (list.id != "LIST" || list.data.substr (0, 4) != "pdta")
            continue;

        for (const auto& table : chunksIn<PresetCutter::Chunk> (list.data.substr (4)))
        {
            const auto at = (std::size_t) (table.data.data() - bytes.data());
            const auto end = at + table.data.size();

            if (table.id == "pgen" || table.id == "igen")
                for (auto record = at; record + sf2::Generator::bytes <= end; record += sf2::Generator::bytes)
                    visitGenerator (record);
            else if (table.id == "pmod" || table.id == "imod")
                for (auto record = at; record + sf2::Modulator::bytes <= end; record += sf2::Modulator::bytes)
                    visitModulator (record);
        }
    }
}
} // namespace

std::string withReadGeneratorsOnly (std::string font)
{
    /** Marked reserved by the standard. */
    constexpr int reservedGenerator = 42;
    constexpr std::size_t modulatorAmount = 4;

    forEachRecord (
        font,
        [&] (std::size_t record)
        {
            if (! sf2::isReadGenerator (read16 (font, record + sf2::Generator::op)))
                put16 (font, record + sf2::Generator::op, reservedGenerator);
        },
        [&] (std::size_t record) { put16 (font, record + modulatorAmount, 0); });

    return font;
}

} // namespace qelo::check
