#include "FontCopies.h"

#include "samples/Sf2Format.h"
#include "samples/WavBytes.h"
#include "samples/import/Sf2Tables.h"

namespace qelo::check
{
namespace
{
struct Chunk
{
    std::string id;
    std::string_view data;
};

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

/** The preset tables of one preset: its header and a terminal one, its bags, modulators and generators,
    each table closed by its terminal record. */
struct PresetTables
{
    std::string_view phdr, pbag, pmod, pgen;

    std::string cut (std::size_t preset) const
    {
        using namespace sf2;
        const auto bagOf = [&] (std::size_t p)
        { return (std::size_t) read16 (phdr, p * PresetHeader::bytes + PresetHeader::firstBag); };
        const auto firstBag = bagOf (preset), endBag = bagOf (preset + 1);
        const auto genOf = [&] (std::size_t b)
        { return (std::size_t) read16 (pbag, b * Bag::bytes + Bag::firstGenerator); };
        const auto modOf = [&] (std::size_t b)
        { return (std::size_t) read16 (pbag, b * Bag::bytes + Bag::firstModulator); };
        const auto firstGen = genOf (firstBag), firstMod = modOf (firstBag);

        auto headers = std::string (phdr.substr (preset * PresetHeader::bytes, PresetHeader::bytes))
                       + std::string (phdr.substr (phdr.size() - PresetHeader::bytes));
        put16 (headers, PresetHeader::firstBag, 0);
        put16 (headers, PresetHeader::bytes + PresetHeader::firstBag, (int) (endBag - firstBag));

        std::string bags;

        for (auto b = firstBag; b <= endBag; ++b)
        {
            std::string bag (Bag::bytes, '\0');
            put16 (bag, Bag::firstGenerator, (int) (genOf (b) - firstGen));
            put16 (bag, Bag::firstModulator, (int) (modOf (b) - firstMod));
            bags += bag;
        }

        const auto endGen = genOf (endBag), endMod = modOf (endBag);
        const auto generators =
            std::string (pgen.substr (firstGen * Generator::bytes, (endGen - firstGen) * Generator::bytes))
            + std::string (Generator::bytes, '\0');
        const auto modulators =
            std::string (pmod.substr (firstMod * Modulator::bytes, (endMod - firstMod) * Modulator::bytes))
            + std::string (Modulator::bytes, '\0');

        return chunk ("phdr", headers) + chunk ("pbag", bags) + chunk ("pmod", modulators) + chunk ("pgen", generators);
    }

    bool isWhole() const
    {
        return phdr.size() >= 2 * sf2::PresetHeader::bytes && phdr.size() % sf2::PresetHeader::bytes == 0
               && pbag.size() % sf2::Bag::bytes == 0 && pgen.size() % sf2::Generator::bytes == 0
               && pmod.size() % sf2::Modulator::bytes == 0;
    }

    bool holdsPreset (std::size_t preset) const
    {
        using namespace sf2;
        const auto bagOf = [&] (std::size_t p)
        { return (std::size_t) read16 (phdr, p * PresetHeader::bytes + PresetHeader::firstBag); };
        const auto bags = pbag.size() / Bag::bytes;

        if (bagOf (preset) > bagOf (preset + 1) || bagOf (preset + 1) >= bags)
            return false;

        const auto gen = [&] (std::size_t b) { return (std::size_t) read16 (pbag, b * Bag::bytes); };
        const auto mod = [&] (std::size_t b)
        { return (std::size_t) read16 (pbag, b * Bag::bytes + Bag::firstModulator); };
        return gen (bagOf (preset + 1)) <= pgen.size() / Generator::bytes
               && gen (bagOf (preset)) <= gen (bagOf (preset + 1))
               && mod (bagOf (preset + 1)) <= pmod.size() / Modulator::bytes
               && mod (bagOf (preset)) <= mod (bagOf (preset + 1));
    }
};
} // namespace

std::optional<std::vector<PresetCopy>> presetCopies (const std::string& font)
{
    const std::string_view bytes (font);

    if (bytes.size() < 12 || bytes.substr (0, 4) != "RIFF" || bytes.substr (8, 4) != "sfbk")
        return {};

    const auto top = chunksIn (bytes.substr (12));
    PresetTables tables;
    std::vector<Chunk> otherTables;

    for (const auto& list : top)
        if (list.id == "LIST" && list.data.substr (0, 4) == "pdta")
            for (const auto& table : chunksIn (list.data.substr (4)))
            {
                if (table.id == "phdr")
                    tables.phdr = table.data;
                else if (table.id == "pbag")
                    tables.pbag = table.data;
                else if (table.id == "pmod")
                    tables.pmod = table.data;
                else if (table.id == "pgen")
                    tables.pgen = table.data;
                else
                    otherTables.push_back (table);
            }

    if (! tables.isWhole())
        return {};

    std::vector<PresetCopy> copies;
    const auto presets = tables.phdr.size() / sf2::PresetHeader::bytes - 1;

    for (std::size_t p = 0; p < presets; ++p)
    {
        if (! tables.holdsPreset (p))
            continue;

        auto pdta = std::string ("pdta") + tables.cut (p);

        for (const auto& table : otherTables)
            pdta += chunk (table.id, std::string (table.data));

        std::string form = "sfbk";

        for (const auto& list : top)
            form += list.id == "LIST" && list.data.substr (0, 4) == "pdta" ? chunk ("LIST", pdta)
                                                                           : chunk (list.id, std::string (list.data));

        const auto* header = tables.phdr.data() + p * sf2::PresetHeader::bytes;
        copies.push_back ({ .index = (int) p,
                            .bank = read16 (tables.phdr, p * sf2::PresetHeader::bytes + sf2::PresetHeader::bank),
                            .program = read16 (tables.phdr, p * sf2::PresetHeader::bytes + sf2::PresetHeader::program),
                            .name = juce::String (header, std::strlen (std::string (header, sf2::nameBytes).c_str())),
                            .bytes = chunk ("RIFF", form) });
    }

    return copies;
}

std::string withReadGeneratorsOnly (std::string font)
{
    /** Marked reserved by the standard. */
    constexpr int reservedGenerator = 42;
    constexpr std::size_t modulatorAmount = 4;

    const std::string_view bytes (font);

    if (bytes.size() < 12)
        return font;

    for (const auto& list : chunksIn (bytes.substr (12)))
    {
        if (list.id != "LIST" || list.data.substr (0, 4) != "pdta")
            continue;

        for (const auto& table : chunksIn (list.data.substr (4)))
        {
            const auto at = (std::size_t) (table.data.data() - bytes.data());

            if (table.id == "pgen" || table.id == "igen")
            {
                for (std::size_t record = at; record + sf2::Generator::bytes <= at + table.data.size();
                     record += sf2::Generator::bytes)
                    if (! sf2::isReadGenerator (read16 (bytes, record + sf2::Generator::op)))
                        put16 (font, record + sf2::Generator::op, reservedGenerator);
            }
            else if (table.id == "pmod" || table.id == "imod")
            {
                for (std::size_t record = at; record + sf2::Modulator::bytes <= at + table.data.size();
                     record += sf2::Modulator::bytes)
                    put16 (font, record + modulatorAmount, 0);
            }
        }
    }

    return font;
}
} // namespace qelo::check
