#pragma once

#include "samples/WavBytes.h"

#include <vector>

/** SF2 and PPF files put together byte by byte. They share no constant with the importers, so that a wrong one shows.
 */
namespace qelo::test::bytes
{
/** 16-bit samples that cover the whole range and whose two bytes differ. */
inline std::vector<short> points (int count, int seed = 0)
{
    std::vector<short> result;

    for (int i = 0; i < count; ++i)
        result.push_back ((short) (0x8000 + (unsigned) i * 0x7fffu + (unsigned) seed * 0x0135u));

    return result;
}

inline std::string littleEndian (const std::vector<short>& samples)
{
    std::string text;

    for (const auto sample : samples)
        text += number ((juce::uint16) sample, 2);

    return text;
}

inline std::string bigEndian (juce::uint64 value, int width)
{
    const auto text = number (value, width);
    return { text.rbegin(), text.rend() };
}

inline std::string padded (std::string text, std::size_t size, char filler = '\0')
{
    text.resize (size, filler);
    return text;
}

//==============================================================================
struct Sf2
{
    enum Op
    {
        startOffset = 0,
        endOffset = 1,
        loopStartOffset = 2,
        loopEndOffset = 3,
        startCoarseOffset = 4,
        filterCutoff = 8,
        endCoarseOffset = 12,
        pan = 17,
        delay = 33,
        attack = 34,
        hold = 35,
        decay = 36,
        sustain = 37,
        release = 38,
        keynumToHold = 39,
        keynumToDecay = 40,
        instrument = 41,
        keys = 43,
        velocities = 44,
        loopStartCoarseOffset = 45,
        attenuation = 48,
        loopEndCoarseOffset = 50,
        coarseTune = 51,
        fineTune = 52,
        sample = 53,
        modes = 54,
        scaleTuning = 56,
        rootKey = 58
    };

    enum Type
    {
        mono = 1,
        right = 2,
        left = 4,
        compressedMono = 17
    };

    struct Generator
    {
        Op op;
        int amount, high = 0; ///< A range is `amount` to `high`.
    };

    struct Header
    {
        std::string name = "Tone";
        juce::uint32 start = 0, end = 32, startLoop = 8, endLoop = 24, rate = 22050;
        int pitch = 57, correction = 0, link = 0;
        Type type = mono;
    };

    using Zone = std::vector<Generator>;
    using Zones = std::vector<Zone>;

    /** As it starts out, one preset plays one instrument, which plays one sample. */
    std::vector<short> smpl = points (96);
    std::vector<Header> headers = std::vector<Header> (1);
    std::vector<Zones> instruments = { Zones { Zone { Generator { sample, 0 } } } };
    std::vector<Zones> presets = { Zones { Zone { Generator { instrument, 0 } } } };
    int majorVersion = 2;
    std::string bankName = "Odd";
    std::optional<std::string> compressedSamples; ///< Takes the place of `smpl`, as the bytes of a compressed font.
    bool padsOddChunks = true;                    ///< As the format wants; some writers of compressed fonts do not.

    std::string build() const
    {
        const auto chunk = [this] (const std::string& id, const std::string& content)
        {
            const auto padded = bytes::chunk (id, content);
            return padsOddChunks ? padded : padded.substr (0, 8 + content.size());
        };

        std::string shdr;

        for (const auto& h : headers)
            shdr += padded (h.name, 20) + number (h.start, 4) + number (h.end, 4) + number (h.startLoop, 4)
                    + number (h.endLoop, 4) + number (h.rate, 4) + number ((juce::uint8) h.pitch, 1)
                    + number ((juce::uint8) h.correction, 1) + number ((juce::uint16) h.link, 2) + number (h.type, 2);

        const auto tables = level (presets, "p", "phdr", 24, 38) + level (instruments, "i", "inst", 20, 22)
                            + chunk ("shdr", shdr + padded ("EOS", 46));

        return chunk ("RIFF",
                      "sfbk"
                          + chunk ("LIST", "INFO"
                                               + chunk ("ifil", number ((juce::uint32) majorVersion, 2) + number (1, 2))
                                               + chunk ("INAM", bankName))
                          + chunk ("LIST", "sdta" + chunk ("smpl", compressedSamples.value_or (littleEndian (smpl))))
                          + chunk ("LIST", "pdta" + tables));
    }

private:
    static std::string level (const std::vector<Zones>& owners, const std::string& letter, const std::string& headerId,
                              std::size_t bagOffset, std::size_t headerBytes)
    {
        std::string records, bags, generators;

        const auto addHeader = [&]
        { records += padded (padded ("Name", bagOffset) + number (bags.size() / 4, 2), headerBytes); };
        const auto addBag = [&] { bags += number (generators.size() / 4, 2) + number (0, 2); };

        for (const auto& zones : owners)
        {
            addHeader();

            for (const auto& zone : zones)
            {
                addBag();

                for (const auto& g : zone)
                    generators += number (g.op, 2) + number ((juce::uint16) (g.amount + g.high * 256), 2);
            }
        }

        addHeader();
        addBag();

        return chunk (headerId, records) + chunk (letter + "bag", bags) + chunk (letter + "mod", padded ({}, 10))
               + chunk (letter + "gen", generators + number (0, 4));
    }
};

//==============================================================================
namespace ppf
{
inline std::string chunk (const std::string& tag, const std::string& content)
{
    return tag + bigEndian (content.size(), 4) + padded (content, (content.size() + 3) / 4 * 4);
}

inline std::string pack (const std::string& chunks)
{
    return "XPFH" + bigEndian (chunks.size(), 4) + chunks;
}

inline std::string identifier (const std::string& start)
{
    return padded (start, 40, '0');
}

/** An audio block whose samples lie a few bytes into their chunk. */
inline std::string block (const std::string& id, const std::vector<short>& samples)
{
    std::string sound = bigEndian (2, 4) + bigEndian (0, 4) + "??";

    for (const auto sample : samples)
        sound += bigEndian ((juce::uint16) sample, 2);

    return chunk ("BLOB", chunk ("EUID", identifier (id)) + "FORM." + "SSND" + bigEndian (sound.size(), 4) + sound);
}

inline std::string element (const std::string& tag, const std::string& content)
{
    return "<" + tag + ">" + content + "</" + tag + ">";
}

/** The first child with a tag counts, so here and in keybank() `overrides` hide the usual values. */
inline std::string sample (const std::string& position, const std::string& id, const std::string& overrides = {})
{
    return "<sample position=\"" + position + "\">" + overrides + element ("waveFilePath", identifier (id))
           + element ("startPoint", "2") + element ("loopStartPoint", "8") + element ("loopEndPoint", "24")
           + "</sample>";
}

inline std::string keybank (const std::string& samples, const std::string& overrides = {})
{
    return element ("keybank", overrides + element ("centerNote", "A2") + element ("samplingFrequency", "44100")
                                   + element ("noteLimitLo", "C1") + element ("noteLimitHi", "C3")
                                   + element ("velocityLimitLo", "5") + element ("velocityLimitHi", "120") + samples);
}

inline std::string voice (const std::string& name, const std::string& keybanks)
{
    return chunk ("VOIC", "<?xml version=\"1.0\"?>\r\n"
                              + element ("uvf:voiceData", element ("name", name) + element ("elements", keybanks)));
}
} // namespace ppf
} // namespace qelo::test::bytes
