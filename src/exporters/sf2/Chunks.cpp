#include "exporters/sf2/Chunks.h"

#include "core/Product.h"

namespace qelo::sf2
{
namespace
{
constexpr size_t highestIndex = 0xffff;
constexpr juce::int64 largestFileBytes = 0xffffffff;
constexpr int longestBankName = 255;
constexpr int versionMajor = 2, versionMinor = 1;

/** The sound engine that the format tells a file to name when it is made for none in particular. */
constexpr auto anySoundEngine = "EMU8000";

/** Little-endian fields of one width. */
template <int width>
std::string fields (std::initializer_list<juce::int64> values)
{
    std::string bytes;

    for (const auto value : values)
        for (int i = 0; i < width; ++i)
            bytes += (char) (value >> 8 * i);

    return bytes;
}

std::string nameField (const juce::String& name)
{
    auto field = name.substring (0, (int) nameBytes - 1).trimEnd().toStdString();
    field.resize (nameBytes);
    return field;
}

/** `laterBytes` is the part of its content that somebody else appends. */
std::string chunk (const char* id, const std::string& content, juce::int64 laterBytes = 0)
{
    return id + fields<4> ({ std::ssize (content) + laterBytes }) + content;
}

/** Ends with one zero, or with two to make its size even. */
std::string textChunk (const char* id, const juce::String& text)
{
    return chunk (id, text.toStdString() + std::string (text.length() % 2 == 0 ? 2 : 1, '\0'));
}

std::string infoList (const juce::String& name)
{
    return chunk (
        "LIST", "INFO" + chunk ("ifil", fields<2> ({ versionMajor, versionMinor })) + textChunk ("isng", anySoundEngine)
                    + textChunk ("INAM", name.substring (0, longestBankName)) + textChunk ("ISFT", productName));
}

/** The three tables behind the presets or the instruments, each with its terminal record. */
class ZoneTables
{
public:
    explicit ZoneTables (const std::vector<ZoneRecords>& zones)
    {
        for (const auto& zone : zones)
            add (zone);

        add ({ { GeneratorRecord {} }, { ModulatorRecord {} } });
    }

    bool fitsIndices() const
    {
        return std::max ({ bags.size() / Bag::bytes, modulators.size() / Modulator::bytes,
                           generators.size() / Generator::bytes })
               <= highestIndex;
    }

    std::string bags, modulators, generators;

private:
    void add (const ZoneRecords& zone)
    {
        constexpr int linearTransform = 0;

        bags += fields<2> ({ (juce::int64) (generators.size() / Generator::bytes),
                             (juce::int64) (modulators.size() / Modulator::bytes) });

        for (const auto& [op, amount] : zone.generators)
            generators += fields<2> ({ op, amount });

        for (const auto& [source, destination, amount, amountSource] : zone.modulators)
            modulators += fields<2> ({ source, destination, amount, amountSource, linearTransform });
    }
};

/** In bank 0 as program 0. The format reserves its last three fields. */
std::string presetHeader (const juce::String& name, int firstBag)
{
    return nameField (name) + fields<2> ({ 0, 0, firstBag }) + fields<4> ({ 0, 0, 0 });
}

std::string instrumentHeader (const juce::String& name, juce::int64 firstBag)
{
    return nameField (name) + fields<2> ({ firstBag });
}

std::string sampleHeader (const StoredSample& sample, int channel)
{
    const bool isMono = sample.channels == 1, isLeft = channel == 0;
    const auto type = isMono ? SampleType::mono : isLeft ? SampleType::left : SampleType::right;
    const auto link = isMono ? 0 : sample.firstHeader + 1 - channel;
    const auto start = sample.startOf (channel);

    // A loop that is switched off has to be valid all the same.
    const auto loop = sample.loop.isEmpty() ? juce::Range (loopMargin, sample.frames - loopMargin) : sample.loop;

    return nameField (sample.name
                      + (isMono   ? ""
                         : isLeft ? " L"
                                  : " R"))
           + fields<4> (
               { start, start + sample.frames, start + loop.getStart(), start + loop.getEnd(), sample.sampleRate })
           + fields<1> ({ sample.rootKey, 0 }) + fields<2> ({ link, type });
}

std::string sampleHeaders (const std::vector<StoredSample>& samples)
{
    std::string headers;

    for (const auto& sample : samples)
        for (int channel = 0; channel < sample.channels; ++channel)
            headers += sampleHeader (sample, channel);

    return headers + nameField ("EOS") + std::string (SampleHeader::bytes - nameBytes, '\0');
}

ExportText tooManyZones()
{
    return { "This instrument has more zones than a SoundFont can hold. Remove some, or export it as SFZ.",
             u8"Tento nástroj má více zón, než SoundFont pojme. Některé odeberte, nebo jej exportujte jako SFZ." };
}

ExportText tooLarge()
{
    return { "A SoundFont cannot be larger than 4 GB. Shrink the instrument with the Smart Size Optimizer, or export "
             "it as SFZ.",
             u8"SoundFont nemůže být větší než 4 GB. Zmenšete nástroj funkcí Smart Size Optimizer, nebo jej "
             u8"exportujte jako SFZ." };
}
} // namespace

ExportFailure buildChunks (const juce::String& name, const Instrument& instrument,
                           const std::vector<StoredSample>& samples, Chunks& chunks)
{
    const auto title = asciiName (name);
    const ZoneTables preset ({ ZoneRecords { { { Op::instrument, 0 } }, {} } }), zones (instrument.zones);

    // Every sample has a zone, so their indices fit as well.
    if (! zones.fitsIndices())
        return tooManyZones();

    chunks.tail = chunk (
        "LIST",
        "pdta" + chunk ("phdr", presetHeader (title, 0) + presetHeader ("EOP", 1)) + chunk ("pbag", preset.bags)
            + chunk ("pmod", preset.modulators) + chunk ("pgen", preset.generators)
            + chunk ("inst", instrumentHeader (title, 0) + instrumentHeader ("EOI", std::ssize (instrument.zones)))
            + chunk ("ibag", zones.bags) + chunk ("imod", zones.modulators) + chunk ("igen", zones.generators)
            + chunk ("shdr", sampleHeaders (samples)));

    chunks.pointsBytes = samples.back().endPoint() * (juce::int64) pointBytes;

    const auto sampleList = chunk ("LIST", "sdta" + chunk ("smpl", {}, chunks.pointsBytes), chunks.pointsBytes);
    chunks.head = chunk ("RIFF", "sfbk" + infoList (title) + sampleList, chunks.pointsBytes + std::ssize (chunks.tail));

    if (chunks.fileBytes() > largestFileBytes)
        return tooLarge();

    return {};
}
} // namespace qelo::sf2
