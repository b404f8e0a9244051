#include "samples/WavReader.h"

#include "samples/DecodedAudio.h"
#include "samples/WavBytes.h"
#include "samples/WavLevels.h"
#include "support/Signals.h"
#include "support/Test.h"
#include "support/Tools.h"

namespace qelo::SampleProcessor
{
namespace
{
using namespace test;
using namespace test::bytes;

const std::string mono16 = format (1, 1, 48000, 16);
const std::string samples (400, '\x10');
const std::string data = chunk ("data", samples);

Audio readAll (juce::AudioFormatReader& reader)
{
    Audio audio ((int) reader.numChannels, (int) reader.lengthInSamples);
    EXPECT_TRUE (reader.read (&audio, 0, audio.getNumSamples(), 0, true, true));
    return audio;
}

juce::String loadError (const juce::File& file)
{
    std::shared_ptr<const DecodedAudio> decoded;
    juce::String error;
    const bool loaded = loadDecodedAudio (file, decoded, error);

    EXPECT_EQ (loaded, error.isEmpty());
    EXPECT_EQ (loaded, decoded != nullptr);
    return error;
}

TEST (WavReader, ReadsWhatSoxWrites)
{
    const ScratchFolder folder;
    const auto file = folder / "sox.wav";

    const std::tuple<int, const char*> encodings[] = {
        { 8, "unsigned" }, { 16, "signed" }, { 24, "signed" }, { 32, "signed" }, { 32, "float" }
    };

    for (const auto& [bits, encoding] : encodings)
    {
        for (const int channels : { 1, 3 })
        {
            toolOutput ("sox", { "-R", "-n", "-r", "44100", "-b", juce::String (bits), "-e", encoding, "-c",
                                 juce::String (channels), file.getFullPathName(), "synth", "1", "sine", "440",
                                 "whitenoise", "gain", "-3" });

            const auto reader = openWavReader (file);
            ASSERT_NE (reader, nullptr);
            EXPECT_EQ (formatOf (*reader), (PcmFormat { 44100, channels, bits, juce::String (encoding) == "float" }));

            const auto audio = readAll (*reader);
            EXPECT_EQ (largestDifference (audio, readTestWav (file).audio), 0.0f);
            EXPECT_NEAR (frequencyOf (audio, 44100), 440.0, 0.05);
        }
    }
}

TEST (WavReader, ReadsAnyPartAndFailsOnceTheFileHasShrunk)
{
    const ScratchFolder folder;
    const auto file = writeTestWav (folder / "a.wav", monoOf ({ 0.125f, 0.25f, 0.5f }));
    const auto reader = openWavReader (file);

    auto part = constant (2, 5, 1.0f);
    EXPECT_TRUE (reader->read (&part, 1, 4, 1, true, true));
    EXPECT_THAT (samplesOf (part, 1), testing::ElementsAre (1.0f, 0.25f, 0.5f, 0.0f, 0.0f));

    std::filesystem::resize_file (file.getFullPathName().toStdString(), 50);
    EXPECT_FALSE (reader->read (&part, 0, 3, 0, true, true));
}

TEST (WavReader, OpensOtherFormatsByContentAndVorbisInsideAWav)
{
    const ScratchFolder folder;
    const auto source = writeTestWav (folder / "a.wav", sine());

    for (const auto* type : { "wav", "aiff", "flac", "ogg" })
    {
        toolOutput ("sox", { source.getFullPathName(), "-t", type, (folder / type).getFullPathName() });

        const auto reader = openAudioReader (folder / type);
        ASSERT_NE (reader, nullptr) << type;
        EXPECT_NEAR (frequencyOf (readAll (*reader), 48000), 440.0, 0.1) << type;
    }

    EXPECT_EQ (openWavReader (folder / "flac"), nullptr);

    const auto ogg = readBytes (folder / "ogg");
    const auto wrapped = wave (format (0x674f, 2, 48000, 16) + chunk ("data", { ogg.begin(), ogg.end() }));
    const auto reader = openWavReader (save (folder / "wrapped.wav", wrapped));
    ASSERT_NE (reader, nullptr);
    EXPECT_LT (largestDifference (readAll (*reader), sine()), 0.1f);
    EXPECT_EQ (openWavReader (save (folder / "cut.wav", wrapped.substr (0, wrapped.size() - 99))), nullptr);
}

TEST (WavReader, WavMatchesOnlyTheExactFormatAndLength)
{
    const ScratchFolder folder;
    const auto file = save (folder / "a.wav", wave (mono16 + data));

    EXPECT_TRUE (wavMatches (file, { 48000, 1, 16 }, 200));
    EXPECT_FALSE (wavMatches (file, { 48000, 1, 16 }, 199));
    EXPECT_FALSE (wavMatches (file, { 44100, 1, 16 }, 200));
}

TEST (WavReader, OddAndDamagedFilesGetTheirVerdicts)
{
    constexpr auto fine = "", noDecode = "Cannot decode WAV", notRiff = "Expected RIFF WAV",
                   cutHeader = "Truncated WAV header", cutChunk = "Truncated WAV chunk",
                   badFormat = "Expected valid PCM 16/24-bit or float32 WAV (1-64 channels)",
                   notFinite = "Invalid PCM: NaN/Inf";
    constexpr auto cannotOpen = "Could not open a.wav.", cannotRead = "Could not decode a.wav.",
                   badLength = "The WAV is empty or too large for Raro Div.",
                   hasNan = "The WAV contains invalid NaN/Inf audio values.";

    struct Case
    {
        const char* name;
        std::string content;
        const char *analysisError, *loadError;
        bool opens;
    };

    const auto whole = wave (mono16 + data);
    const auto ofSize = [] (size_t size) { return chunk ("data", std::string (size, '\x10')); };
    const auto floatsEndingIn = [] (juce::uint32 bits)
    { return wave (format (3, 1, 48000, 32) + chunk ("data", samples + number (bits, 4))); };

    const Case cases[] = {
        { "plain", whole, fine, fine, true },
        { "trailing bytes", whole + "tail", fine, fine, true },
        { "odd and empty chunks", wave (chunk ("odd ", "abc") + chunk ("none", "") + mono16 + data), fine, fine, true },
        { "data before format", wave (data + mono16), fine, fine, true },
        { "RF64", rf64 (mono16, samples, 400), notRiff, fine, true },
        { "64 frames", wave (mono16 + ofSize (128)), fine, fine, true },
        { "63 frames", wave (mono16 + ofSize (126)), fine, badLength, true },
        { "no frames", wave (mono16 + ofSize (0)), badFormat, badLength, true },
        { "no data", wave (mono16), badFormat, badLength, true },

        { "empty file", "", noDecode, cannotOpen, false },
        { "text", "This is no audio file at all.", noDecode, cannotOpen, false },
        { "no format", wave (data), noDecode, cannotOpen, false },
        { "cut in the format", whole.substr (0, 30), noDecode, cannotOpen, false },
        { "no channels", wave (format (1, 0, 48000, 16) + data), noDecode, cannotOpen, false },
        { "no rate", wave (format (1, 1, 0, 16) + data), noDecode, cannotOpen, false },
        { "absurd rate", wave (format (1, 1, 0xffffffff, 16) + data), noDecode, cannotOpen, false },
        { "no bits", wave (format (1, 1, 48000, 0) + data), noDecode, cannotOpen, false },
        { "ADPCM", wave (format (2, 1, 48000, 4) + data), noDecode, cannotOpen, false },
        { "absurd leading chunk", wave (chunk ("bext", "", 0xfffffff0) + mono16 + data), noDecode, cannotOpen, false },

        { "last byte missing", whole.substr (0, whole.size() - 1), cutHeader, cannotRead, false },
        { "RIFF size too large", chunk ("RIFF", "WAVE" + mono16 + data, 9999), cutHeader, fine, true },
        { "4 GB of data claimed", wave (mono16 + chunk ("data", samples, 0xfffffff0)), cutChunk, cannotRead, false },
        { "absurd RF64 size", rf64 (mono16, samples, 0x7fffffffffffffff), notRiff, badLength, false },
        { "absurd last chunk", wave (mono16 + data + chunk ("smpl", "", 0xfffffff0)), cutChunk, fine, true },

        { "8 bits", wave (format (1, 1, 48000, 8) + data), badFormat, fine, true },
        { "32-bit integers", wave (format (1, 1, 48000, 32) + data), badFormat, fine, true },
        { "12 bits", wave (format (1, 1, 48000, 12) + data), badFormat, cannotRead, false },
        { "16-bit floats", wave (format (3, 1, 48000, 16) + data), badFormat, cannotRead, false },
        { "64-bit floats", wave (format (3, 1, 48000, 64) + ofSize (800)), badFormat, cannotRead, false },
        { "64 channels", wave (format (1, 64, 48000, 16) + ofSize (64 * 128)), fine, fine, true },
        { "65 channels", wave (format (1, 65, 48000, 16) + ofSize (65 * 128)), badFormat, fine, true },
        { "widest frame", wave (format (3, 65535, 48000, 32) + ofSize (65535 * 4)), badFormat, badLength, true },

        { "NaN", floatsEndingIn (0x7fc00000), notFinite, hasNan, true },
        { "infinity", floatsEndingIn (0xff800000), notFinite, hasNan, true },
        { "largest float", floatsEndingIn (0x7f7fffff), fine, fine, true },
    };

    const ScratchFolder folder;
    const auto file = folder / "a.wav";

    EXPECT_EQ (analyseWavLevels (file, nullptr).error, noDecode);
    EXPECT_EQ (loadError (file), cannotOpen);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        save (file, c.content);

        const auto analysis = analyseWavLevels (file, nullptr);
        EXPECT_EQ (analysis.error, c.analysisError);
        EXPECT_EQ (analysis.valid, analysis.error.isEmpty());
        EXPECT_EQ (loadError (file), c.loadError);
        EXPECT_EQ (openWavReader (file) != nullptr, c.opens);
        EXPECT_EQ (openAudioReader (file) != nullptr, c.opens);
        EXPECT_TRUE (readWavMetadata (file).empty());
    }
}

TEST (WavReader, OnlyAWavWhoseHeaderShowsItUnfinishedCountsAsCutOff)
{
    const ScratchFolder folder;
    const auto whole = wave (mono16 + data);
    const auto aiff = folder / "aiff.wav";
    toolOutput ("sox", { "-n", "-r", "48000", "-b", "16", "-t", "aiff", aiff.getFullPathName(), "synth", "0.1", "sine",
                         "440" });

    const std::pair<const char*, std::string> cutOff[] = {
        { "the writer's placeholder, with samples after it", wave (mono16 + chunk ("data", "")) + samples },
        { "the last byte missing", whole.substr (0, whole.size() - 1) },
        { "an RF64 that states more than it holds", rf64 (mono16, samples, 800) },
    };
    const std::pair<const char*, std::string> notJudged[] = {
        { "a whole WAV", whole },
        { "a whole RF64", rf64 (mono16, samples, 400) },
        { "an empty file", "" },
        { "a note of the user's", "Take C3 again, softer.\n" },
        { "a RIFF of another kind", chunk ("RIFF", "AVI " + chunk ("hdrl", "")) },
        { "a header cut before its format", whole.substr (0, 10) },
    };

    for (const auto& [name, content] : cutOff)
        EXPECT_TRUE (isCutOffWav (save (folder / "a.wav", content))) << name;

    for (const auto& [name, content] : notJudged)
        EXPECT_FALSE (isCutOffWav (save (folder / "a.wav", content))) << name;

    EXPECT_FALSE (isCutOffWav (aiff)) << "a whole AIFF";
    EXPECT_FALSE (isCutOffWav (folder / "missing.wav"));
}

TEST (WavReader, NoDamagedHeaderYieldsMoreAudioThanTheFileHolds)
{
    const ScratchFolder folder;
    const std::string originals[] = { wave (mono16 + chunk ("LIST", "adtlltxt" + number (4, 8)) + data),
                                      rf64 (mono16, samples, 400) };
    juce::Random random (1);

    for (int round = 0; round < 2000; ++round)
    {
        auto content = originals[round % 2];

        for (int hits = 1 + random.nextInt (4); hits > 0; --hits)
            content[(size_t) random.nextInt (80)] = (char) (random.nextBool() ? 0xff : random.nextInt (256));

        const auto file = save (folder / "a.wav", content);
        analyseWavLevels (file, nullptr);
        readWavMetadata (file);

        std::shared_ptr<const DecodedAudio> decoded;
        juce::String error;

        if (loadDecodedAudio (file, decoded, error))
        {
            ASSERT_LE (decoded->numFrames * decoded->audio.getNumChannels() * decoded->bitsPerSample / 8,
                       std::ssize (content));
        }
    }
}
} // namespace
} // namespace qelo::SampleProcessor
