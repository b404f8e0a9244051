#include "samples/import/SfzImport.h"

#include "core/Files.h"
#include "core/Utf8.h"
#include "samples/import/SfzRegion.h"
#include "samples/import/SourceFiles.h"

#include <juce_cryptography/juce_cryptography.h>

#include <map>
#include <set>

namespace qelo
{
namespace
{
// Each is several times what the largest real instruments need.
constexpr juce::int64 largestFileBytes = 16 * 1024 * 1024;
constexpr int mostRegions = 100000;

/** Every region goes through all that it inherits, so the work is not bounded by the size of the file. */
constexpr size_t mostMergedBytes = 256 * 1024 * 1024;
constexpr size_t overheadBytesPerOpcode = 32;

constexpr int longestQuotation = 4096; // Characters.

const SfzText tooLargeText { "SFZ file is too large. Import stopped; original mapping preserved.",
                             u8"Soubor SFZ je příliš velký. Import byl zastaven; původní mapování zůstalo zachováno." };

ImportResult refusal (const SfzText& text)
{
    return { .message = text.english, .czechMessage = text.czech };
}

bool failSfzImport (ImportResult& result, const SfzText& message)
{
    result = refusal (message);
    return false;
}

/** Text from the file, cut to what a message box can show. */
juce::String quotation (const juce::String& text)
{
    return text.length() > longestQuotation ? text.substring (0, longestQuotation) + "..." : text;
}

/** The text before the first `mark` outside double quotes, or all of it. */
std::string_view upToUnquoted (std::string_view text, std::string_view mark)
{
    bool isQuoted = false;

    for (size_t i = 0; i < text.size(); ++i)
    {
        isQuoted ^= text[i] == '"';

        if (! isQuoted && text.substr (i).starts_with (mark))
            return text.substr (0, i);
    }

    return text;
}

std::string_view trimmed (std::string_view text)
{
    constexpr std::string_view spaces = " \t\v\f";

    text.remove_prefix (std::min (text.find_first_not_of (spaces), text.size()));
    return text.substr (0, text.find_last_not_of (spaces) + 1);
}

void appendOpcode (std::string& text, std::string_view name, const juce::String& value)
{
    text.append (name)
        .append ("=")
        .append (std::to_string (value.getNumBytesAsUTF8()))
        .append (":")
        .append (value.toRawUTF8());
}

/** Whether an opcode only names where the sample lies, however it is spelt. */
bool namesSamplePath (std::string_view name)
{
    return name == "sample" || name == "default_path";
}

juce::String samplePathOf (const SfzOpcodes& opcodes)
{
    const auto sample = sfzTextOpcode (opcodes, "sample");
    const auto folder = sfzTextOpcode (opcodes, "default_path");
    const bool isAbsolute = sample[0] == '/' || sample[0] == '\\' || sample[1] == ':';

    return isAbsolute || folder.isEmpty() ? sample : folder.trimCharactersAtEnd ("/\\") + "/" + sample;
}

/** Reads one file. A step that returns false has failed the import. */
class SfzReader
{
public:
    explicit SfzReader (const juce::File& file) : fileName (file.getFileName()), finder (file.getParentDirectory()) {}

    ImportResult read (std::string_view text)
    {
        if (! readLines (text) || ! applySfzHeader())
            return result;

        if (result.regions.isEmpty() && generatedRegions > 0 && regionsOffKeyboard == 0)
            return refusal ({ "This SFZ generates its sounds (" + generatedList()
                                  + ") instead of playing samples, and generated sounds are not imported. "
                                    "Original mapping preserved.",
                              u8"Toto SFZ své zvuky generuje (" + generatedList()
                                  + u8") místo přehrávání samplů a generované zvuky se neimportují. "
                                    u8"Původní mapování zůstalo zachováno." });

        if (result.regions.isEmpty())
            return refusal ({ "No readable WAV regions were found in the SFZ map.",
                              u8"V mapě SFZ nebyly nalezeny žádné čitelné oblasti WAV." });

        const auto [english, czech] = summary();
        result.ok = true;
        result.message = english;
        result.czechMessage = czech;
        return std::move (result);
    }

private:
    bool readLines (std::string_view text)
    {
        while (! text.empty())
        {
            const auto line = text.substr (0, text.find_first_of ("\r\n"));
            text.remove_prefix (std::min (line.size() + 1, text.size()));

            if (! readLine (trimmed (upToUnquoted (line, "//"))))
                return false;
        }

        return true;
    }

    bool readLine (std::string_view line)
    {
        if (line.starts_with ('#'))
            return failSfzImport (result, { "SFZ preprocessor directives require expansion before import. "
                                            "Original mapping preserved.",
                                            u8"Direktivy preprocesoru SFZ je třeba před importem rozvinout. "
                                            u8"Původní mapování zůstalo zachováno." });

        while (! line.empty())
        {
            if (! line.starts_with ('<'))
            {
                const auto opcodes = upToUnquoted (line, "<");
                body.append (" ").append (opcodes);
                line.remove_prefix (opcodes.size());
                continue;
            }

            const auto end = line.find ('>');

            if (end == line.npos)
                return failSfzImport (
                    result, { "SFZ has an incomplete section tag.", u8"SFZ obsahuje neúplnou značku sekce." });

            if (! applySfzHeader())
                return false;

            header = juce::String (std::string (trimmed (line.substr (1, end - 1)))).toLowerCase();
            line = trimmed (line.substr (end + 1));
        }

        return true;
    }

    /** Ends the section that has been read. */
    bool applySfzHeader()
    {
        auto opcodes = parseSfzOpcodes (std::exchange (body, {}));

        if (header == "region")
            return addRegion (withInherited (opcodes));

        if (header == "control")
        {
            mergeSfzOpcodes (control, opcodes);
        }
        else if (header == "global")
        {
            global = std::move (opcodes);
            master.clear();
            group.clear();
        }
        else if (header == "master")
        {
            master = std::move (opcodes);
            group.clear();
        }
        else if (header == "group")
        {
            group = std::move (opcodes);
        }

        return true;
    }

    SfzOpcodes withInherited (const SfzOpcodes& own)
    {
        SfzOpcodes merged;

        for (const auto* level : std::initializer_list<const SfzOpcodes*> { &control, &global, &master, &group, &own })
        {
            inheritSfzOpcodes (merged, *level);

            for (const auto& [name, value] : *level)
                mergedBytes += overheadBytesPerOpcode + name.size() + value.getNumBytesAsUTF8();
        }

        return merged;
    }

    bool addRegion (const SfzOpcodes& opcodes)
    {
        if (++builtRegions > mostRegions || mergedBytes > mostMergedBytes)
            return failSfzImport (result, tooLargeText);

        if (isGeneratedSfzSound (opcodes))
            return noteGeneratedSound (opcodes);

        for (const auto& name : ignoredSfzOpcodes (opcodes))
            if (reportedNames.insert (name).second)
                ignoredNames.add (name);

        if (const auto refused = checkSfzSampleSelection (opcodes))
            return failSfzImport (result, *refused);

        auto sample = sampleOf (samplePathOf (opcodes));

        if (! sample)
        {
            const auto written = quotation (sfzTextOpcode (opcodes, "sample"));
            return failSfzImport (result, { "SFZ sample is missing or unreadable: " + written
                                                + ". Import stopped; original mapping preserved.",
                                            u8"Sample SFZ chybí nebo je nečitelný: " + written
                                                + u8". Import byl zastaven; původní mapování zůstalo zachováno." });
        }

        auto region = sample->region;

        if (const auto refused = applySfzOpcodes (opcodes, sample->sampler, region))
            return failSfzImport (result, *refused);

        if (! applySfzNoteOffset (sfzNoteOffset (opcodes), region))
        {
            ++regionsOffKeyboard;
            return true;
        }

        if (takesSfzRootFromSample (opcodes) && ! sample->sampler.rootKey)
            addOnce (samplesWithoutRoot, sample->file.getFileName());

        if (! joinsAlikeRegion (region, opcodes, sample->file))
        {
            region.id = newRegionId();
            result.regions.add (std::move (region));
        }

        return true;
    }

    /** Keeps the order in which names are met, without searching the list for each: a file may name many. */
    void addOnce (juce::StringArray& names, const juce::String& name)
    {
        if (namesMet.insert ({ &names, name }).second)
            names.add (name);
    }

    /** A player makes the sound of such a region itself, which no zone can hold: it is named and left out. */
    bool noteGeneratedSound (const SfzOpcodes& opcodes)
    {
        const auto sample = sfzTextOpcode (opcodes, "sample");
        addOnce (generatedSounds, sample.startsWithChar ('*') ? "sample=" + sample : "oscillator=on");
        ++generatedRegions;
        return true;
    }

    /** Every region that holds a note sounds, so two that play alike sound as one twice as loud. One region says
        so, where two would each play alone in PLAY MODE. False when none has played this way yet. */
    bool joinsAlikeRegion (const ZevuraVegion& region, const SfzOpcodes& opcodes, const juce::File& sample)
    {
        const auto [same, isNew] =
            soundings.try_emplace (soundingOf (opcodes, sample), Alike { result.regions.size(), 1 });

        if (isNew)
            return false;

        auto& alike = same->second;
        result.regions.getReference (alike.region).gainDb = alikeZonesGainDb (region.gainDb, ++alike.regions);
        return true;
    }

    /** Regions play alike only when they are alike in every opcode in force, also in those that a zone cannot
        hold: a player sounds a key switch, a controller range or a release trigger by them, and never sounds two
        regions that differ in one together. The same opcodes give the same zone, so they alone decide, but for
        the sample's path: regions that name one file in two spellings play it alike, so the file decides there.
        No value can pass for another opcode in the text. Kept as a digest, because what a region inherits may
        be large and is repeated for every region. */
    std::string soundingOf (const SfzOpcodes& opcodes, const juce::File& sample) const
    {
        std::string text;
        appendOpcode (text, "sample", sample.getFullPathName());

        for (const auto& [name, value] : opcodes)
            if (! namesSamplePath (name))
                appendOpcode (text, name, value);

        const auto digest = juce::SHA256 (text.data(), text.size()).getRawData();
        return { static_cast<const char*> (digest.getData()), digest.getSize() };
    }

    /** What a region takes from its sample, before its opcodes. */
    struct Sample
    {
        juce::File file; ///< As it was first found, for every spelling that finds it.
        ZevuraVegion region;
        SampleProcessor::SamplerChunk sampler;
    };

    /** Opens each sample once, however many regions play it. */
    std::optional<Sample> sampleOf (const juce::String& path)
    {
        const auto file = finder.find (path);

        if (const auto known = samples.find (file); known != samples.end())
            return known->second;

        const auto reader = openSourceAudio (file);

        if (reader == nullptr || reader->lengthInSamples > std::numeric_limits<int>::max())
            return {};

        auto region = regionOfSourceAudio (file, *reader);
        region.sourceName = fileName + ": " + file.getFileName();
        return samples[file] = Sample { file, std::move (region), SampleProcessor::readSamplerChunk (file) };
    }

    SfzText summary() const
    {
        const auto roundRobins = (int) std::ranges::count_if (result.regions, [] (const ZevuraVegion& region)
                                                              { return region.repeatIndex > 1; });

        SfzText text { "SFZ imported: " + juce::String (result.regions.size())
                           + " playable zones (original WAV files are referenced read-only).",
                       u8"SFZ importováno: " + juce::String (result.regions.size())
                           + u8" hratelných zón (na původní soubory WAV se odkazuje jen pro čtení)." };
        const auto add = [&] (const juce::String& english, const juce::String& czech)
        {
            text.english << english;
            text.czech << czech;
        };

        if (roundRobins > 0)
            add (" " + juce::String (roundRobins)
                     + " round-robin take(s) (seq_position above 1) were imported; QELO alternates them.",
                 u8" Importované round-robin nahrávky (seq_position nad 1): " + juce::String (roundRobins)
                     + u8"; QELO je střídá.");

        if (generatedRegions > 0)
            add (" " + juce::String (generatedRegions) + " region(s) that generate their sound (" + generatedList()
                     + ") were left out: generated sounds are not imported.",
                 u8" Vynechané oblasti, které svůj zvuk generují (" + generatedList() + u8"): "
                     + juce::String (generatedRegions) + u8"; generované zvuky se neimportují.");

        if (regionsOffKeyboard > 0)
            add (" " + juce::String (regionsOffKeyboard)
                     + " region(s) that note_offset / octave_offset move off the keyboard were left out.",
                 u8" Vynechané oblasti, které note_offset / octave_offset posunou mimo klaviaturu: "
                     + juce::String (regionsOffKeyboard) + ".");

        if (! samplesWithoutRoot.isEmpty())
        {
            const auto files = quotation (samplesWithoutRoot.joinIntoString (", "));
            add (" These samples name no root note for pitch_keycenter=sample, so their regions play from key= or "
                 "from 60 (C4): "
                     + files + ".",
                 u8" Tyto samply neuvádějí základní notu pro pitch_keycenter=sample, proto jejich oblasti hrají "
                 u8"od key= nebo od 60 (C4): "
                     + files + ".");
        }

        if (! ignoredNames.isEmpty())
        {
            const auto names = quotation (ignoredNames.joinIntoString (", "));
            add (" WARNING: source behaviour is not fully reproduced. These trigger, envelope, filter, switch or "
                 "performance opcodes were ignored: "
                     + names + ". Original SFZ and WAV files remain unchanged.",
                 u8" UPOZORNĚNÍ: chování zdroje není reprodukováno úplně. Tyto opcody spouštění, obálek, filtrů, "
                 u8"přepínání nebo hry byly ignorovány: "
                     + names + u8". Původní soubory SFZ a WAV zůstaly beze změny.");
        }

        return text;
    }

    const juce::String fileName;
    ReferencedFileFinder finder;
    std::map<juce::File, Sample> samples;

    juce::String header; ///< Of the section being read; empty before the first.
    std::string body;    ///< Its text so far.
    SfzOpcodes control, global, master, group;
    size_t mergedBytes = 0;
    int builtRegions = 0; ///< Also those that an alike one plays.

    /** The first region that sounds each way, and how many regions of the file sound that way. */
    struct Alike
    {
        int region = 0, regions = 1;
    };

    std::map<std::string, Alike> soundings; ///< By their digest.

    juce::String generatedList() const { return quotation (generatedSounds.joinIntoString (", ")); }

    juce::StringArray generatedSounds; ///< Each kind once, in the order met.
    int generatedRegions = 0;
    int regionsOffKeyboard = 0;
    juce::StringArray samplesWithoutRoot; ///< File names, each once.
    std::set<std::pair<const juce::StringArray*, juce::String>> namesMet;

    juce::StringArray ignoredNames; ///< In the order they were met.
    std::set<std::string> reportedNames;
    ImportResult result;
};
} // namespace

ImportResult importSfzInstrument (const juce::File& sfzFile)
{
    if (sfzFile.getSize() > largestFileBytes)
        return refusal (tooLargeText);

    const auto text = isOrdinaryFile (sfzFile) ? sfzFile.loadFileAsString() : juce::String();

    if (text.isEmpty())
        return refusal ({ "SFZ file is empty or unreadable.", u8"Soubor SFZ je prázdný nebo nečitelný." });

    return SfzReader (sfzFile).read (text.toRawUTF8());
}
} // namespace qelo
