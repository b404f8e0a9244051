#include "fuzz/Targets.h"

#include "project/ProjectFile.h"
#include "project/ProjectSummary.h"
#include "samples/DecodedAudio.h"
#include "samples/SamplerChunk.h"
#include "samples/WavLevels.h"
#include "samples/WavReader.h"
#include "samples/WavWriter.h"
#include "samples/import/AutoMapImport.h"
#include "samples/import/PpfImport.h"
#include "samples/import/Sf2Import.h"
#include "samples/import/SfzImport.h"
#include "support/Scratch.h"

namespace qelo::fuzz
{
namespace
{
using Bytes = std::span<const std::uint8_t>;

void require (bool holds, const char* promise)
{
    if (holds)
        return;

    std::fprintf (stderr, "Broken promise: %s\n", promise);
    std::abort();
}

/** An input file, and an output folder that lies deep enough for a path that climbs out of it to be seen. */
class Workplace
{
public:
    Workplace (const char* inputName, Bytes bytes) : input (scratch / ("in/" + juce::String (inputName)))
    {
        input.create();
        input.appendData (bytes.data(), bytes.size());
        output.createDirectory();
    }

    /** A short tone beside the input, for it to refer to. */
    juce::File addSample (const char* name) const
    {
        juce::AudioBuffer<float> tone (1, 256);

        for (int i = 0; i < tone.getNumSamples(); ++i)
            tone.setSample (0, i, 0.5f * std::sin (0.3f * (float) i));

        const auto file = input.getSiblingFile (name);
        juce::FileOutputStream stream (file);
        require (writeWav (stream, { 8000, 1, 16 }, tone), "the fixture can be written");
        return file;
    }

    /** True when the import worked. */
    template <typename Import>
    bool checkImport (Import import) const
    {
        const auto before = filesOutsideOutput();
        const auto result = import();

        require (result.message.isNotEmpty(), "every import has a message");
        require (filesOutsideOutput() == before, "nothing is written outside the folder");

        for (const auto& region : result.regions)
            require (! result.ok || region.wav.existsAsFile(), "an imported zone has its file");

        return result.ok;
    }

private:
    std::vector<std::string> filesOutsideOutput() const
    {
        auto files = test::listFiles (scratch.root());
        std::erase_if (files, [] (const std::string& path) { return path.starts_with ("1/2/3/4/5/out/"); });
        return files;
    }

    const test::ScratchFolder scratch;

public:
    const juce::File input, output = scratch / "1/2/3/4/5/out";
};

bool wav (Bytes bytes)
{
    const Workplace place ("a.wav", bytes);
    const auto levels = SampleProcessor::analyseWavLevels (place.input, nullptr);
    require (levels.valid == levels.error.isEmpty(), "a refusal has its reason");

    // The notes and loops that a sample names are read from a FLAC or an AIFF too.
    SampleProcessor::readSamplerChunk (place.input);

    // The other formats are JUCE's to read.
    if (SampleProcessor::openWavAsDeclared (place.input) == nullptr)
        return false;

    std::shared_ptr<const DecodedAudio> decoded;
    juce::String error;
    const bool isDecoded = SampleProcessor::loadDecodedAudio (place.input, decoded, error);
    require (isDecoded == error.isEmpty(), "a refusal has its reason");

    SampleProcessor::readWavMetadata (place.input);
    const bool isImported = place.checkImport (
        [&] {
            return importWavFilesAutoMapped ({ place.input.getFullPathName() }, place.output,
                                             makeEvenVelocityBands (2));
        });

    return isDecoded && isImported;
}

bool sf2 (Bytes bytes)
{
    const Workplace place ("a.sf2", bytes);
    return place.checkImport ([&] { return importSf2Instrument (place.input, place.output); });
}

bool sfz (Bytes bytes)
{
    const Workplace place ("a.sfz", bytes);
    place.addSample ("a.wav");
    return place.checkImport ([&] { return importSfzInstrument (place.input); });
}

bool ppf (Bytes bytes)
{
    const Workplace place ("a.ppf", bytes);
    return place.checkImport ([&] { return importPpfFile (place.input, place.output); });
}

bool mapping (Bytes bytes)
{
    const Workplace place ("MAPOVANI.json", bytes);
    const juce::StringArray files { place.addSample ("a.wav").getFullPathName(),
                                    place.addSample ("b.wav").getFullPathName() };
    return place.checkImport ([&]
                              { return importWavFilesAutoMapped (files, place.output, makeEvenVelocityBands (2)); });
}

bool project (Bytes bytes)
{
    const Workplace place ("a.qsproj", bytes);
    place.addSample ("a.wav");
    readProjectSummary (place.input);

    const auto opened = readProjectFile (place.input);
    require (opened.ok || opened.message.isNotEmpty(), "a refusal has its reason");

    if (! opened.ok)
        return false;

    const auto copy = place.input.getSiblingFile ("b.qsproj");
    require (writeProjectFile (copy, opened.content).wasOk(), "what opens can be saved");

    const auto reopened = readProjectFile (copy);
    const auto regionCount = [] (const ProjectContent& content)
    { return content.regions.size() + content.missingRegions.size(); };
    require (reopened.ok && regionCount (reopened.content) == regionCount (opened.content), "what was saved opens");
    return true;
}
} // namespace

const std::map<std::string, Target>& targets()
{
    static const std::map<std::string, Target> all { { "wav", wav }, { "sf2", sf2 },         { "sfz", sfz },
                                                     { "ppf", ppf }, { "mapping", mapping }, { "project", project } };
    return all;
}
} // namespace qelo::fuzz
