#include "exporters/InstrumentExport.h"
#include "exporters/SizeRuleTable.h"
#include "exporters/SizeScan.h"
#include "support/Signals.h"
#include "support/Test.h"

namespace qelo::sizeopt
{
namespace
{
using namespace test;
using testing::ElementsAre;
using testing::FieldsAre;

constexpr Settings allRules { true, true, true, true, true, true, true, true };

TEST (SizeEstimate, CountsEachRuleForEachTarget)
{
    const SampleInfo looped { .frames = 100, .bitsPerSample = 16, .looped = true, .loopEnd = 50 };
    const SampleInfo take { .frames = 480000, .channels = 1, .zevuraVate = 48000, .noteOff = 48000 };
    const SampleInfo fake { .frames = 100, .fakeStereo = true };
    const SampleInfo laterTake { .frames = 100, .inSoundFont = false };
    const Settings bothRates { .rate44k = true, .rate32k = true };

    const struct
    {
        const char* what;
        SampleInfo info;
        Settings settings;
        juce::int64 bytes;
        Target target = Target::sfz;
    } cases[] {
        { "SFZ", looped, {}, 672 },
        { "Korg", looped, {}, 740, Target::soundFontKorg },
        { "Yamaha", looped, {}, 496, Target::yamahaUvn },
        { "no such target", looped, {}, 0, Target { 3 } },
        { "trim", looped, { .trimAfterLoop = true }, 600 },
        { "a loop before the start", { .frames = 100, .looped = true }, { .trimAfterLoop = true }, 872 },
        { "3 s", take, { .releaseMax3s = true }, 192000 * 3 + 204 },
        { "the shorter release", take, { .releaseMax3s = true, .releaseMax1_5s = true }, 120000 * 3 + 204 },
        { "a loop keeps its release",
          { .frames = 480000, .looped = true, .loopEnd = 9, .noteOff = 0 },
          { .releaseMax3s = true },
          480000 * 6 + 272 },
        { "no note-off", { .frames = 480000 }, { .releaseMax3s = true }, 480000 * 6 + 204 },
        { "cut, then resampled", take, { .rate44k = true, .releaseMax3s = true }, 176400 * 3 + 204 },
        { "the lower rate, rounded up", { .frames = 100, .zevuraVate = 96000 }, bothRates, 34 * 6 + 204 },
        { "never upsampled", { .frames = 100, .zevuraVate = 22050 }, bothRates, 804 },
        { "16 bits", fake, { .sixteenBit = true }, 604 },
        { "8 bits stay", { .frames = 100, .bitsPerSample = 8 }, { .sixteenBit = true }, 404 },
        { "fake stereo", fake, { .monoWhereFakeStereo = true }, 504 },
        { "true stereo", { .frames = 100 }, { .monoWhereFakeStereo = true }, 804 },
        { "six channels", { .frames = 100, .channels = 6 }, {}, 804 },
        { "all mono", { .frames = 100 }, { .everythingMono = true }, 504 },
        { "a later take in an SFZ", laterTake, {}, 804 },
        { "a later take for Korg", laterTake, {}, 0, Target::soundFontKorg },
        { "a later take for Yamaha", laterTake, {}, 0, Target::yamahaUvn },
    };

    for (const auto& c : cases)
        EXPECT_EQ (estimateBytes ({ c.info }, c.settings, c.target), c.bytes) << c.what;
}

TEST (SizeEstimate, APlanCreditsEachRuleWithWhatItAdds)
{
    const std::vector<SampleInfo> infos { { .frames = 100, .looped = true, .loopEnd = 50 } };
    const Settings chosen { .trimAfterLoop = true, .sixteenBit = true, .releaseMax3s = true, .everythingMono = true };

    EXPECT_THAT (buildPlan (infos, chosen, Target::sfz),
                 FieldsAre (chosen, 872, 436, true, 66,
                            ElementsAre (FieldsAre (0, 108, true), FieldsAre (1, 164, true), FieldsAre (4, 0, false),
                                         FieldsAre (7, 164, true))));

    EXPECT_EQ (buildPlan (infos, allRules, Target::sfz).quality, 18);
}

TEST (SizeEstimate, FormatsByteCounts)
{
    const std::pair<juce::int64, const char*> cases[] {
        { -5, "0 B" },         { 1023, "1023 B" },        { 1536, "2 KB" },
        { 2560, "2 KB" },      { 1048575, "1024 KB" },    { 1048576, "1.0 MB" },
        { 1310720, "1.3 MB" }, { 1207959552, "1.13 GB" }, { 1610612736, "1.50 GB" },
    };

    for (const auto& [bytes, text] : cases)
        EXPECT_EQ (formatByteSize (bytes), text);
}

TEST (SizeScan, DescribesTheTrimmedSpanOfEveryFileThatOpens)
{
    ScratchFolder folder;

    // The sides differ only before the offset.
    auto audio = sine ({ .seconds = 1.0 });
    audio.applyGain (1, 0, 4000, -1.0f);
    const auto wav = writeTestWav (folder / "a.wav", audio);

    const ZevuraVegion trimmed { .wav = wav,
                                 .rootKey = 61,
                                 .keyLow = 61,
                                 .keyHigh = 61,
                                 .velocityHigh = 90,
                                 .hasLoop = true,
                                 .loopStart = 5000,
                                 .loopEnd = 9000,
                                 .recordedNoteOffFrame = 100,
                                 .startOffset = 4000,
                                 .endOffset = 99999 };
    const ZevuraVegion whole { .wav = wav, .hasLoop = true, .loopEnd = 9000, .loopMode = LoopMode::noLoop };
    const ZevuraVegion laterTake { .wav = wav, .endOffset = 10, .repeatIndex = 2 };

    juce::StringArray errors;
    const auto infos = scanSampleFiles ({ trimmed, { .wav = folder / "gone.wav" }, laterTake, whole }, errors, nullptr);

    EXPECT_EQ (errors, juce::StringArray ("Cannot read gone.wav"));
    EXPECT_THAT (infos, ElementsAre (FieldsAre ("a.wav", 44000, 2, 48000, 24, true, 5000, 0, true, 61, 1, 90, true),
                                     FieldsAre ("a.wav", 10, 2, 48000, 24, false, 0, -1, false, 60, 1, 127, false),
                                     FieldsAre ("a.wav", 48000, 2, 48000, 24, false, 0, -1, false, 60, 1, 127, true)));

    const std::atomic<bool> cancel { true };
    EXPECT_TRUE (scanSampleFiles ({ whole }, errors, &cancel).empty());
}

TEST (SizeScan, StereoThatCannotBeReadIsNotCalledFake)
{
    struct FailingReader : juce::AudioFormatReader
    {
        FailingReader() : AudioFormatReader (nullptr, {}) {}
        bool readSamples (int* const*, int, int, juce::int64, int) override { return false; }
    } reader;

    reader.numChannels = 2;
    reader.lengthInSamples = 1000;
    EXPECT_EQ (isFakeStereo ({}, reader), std::nullopt);
}

/** One take of each kind that a rule looks for, and a round-robin take. */
juce::Array<ZevuraVegion> realisticTakes (const ScratchFolder& folder)
{
    constexpr int rate = 48000;
    juce::Array<ZevuraVegion> takes;

    for (const int key : { 48, 60, 72, 72 })
    {
        const auto audio = key == 60 ? sine ({ .seconds = 4.5 }) : noise (2, rate * 9 / 2, 0.25f, takes.size());

        takes.add ({ .wav = writeTestWav (folder / (juce::String (takes.size()) + ".wav"), audio),
                     .rootKey = key,
                     .keyLow = key,
                     .keyHigh = key,
                     .hasLoop = key == 48,
                     .loopStart = 10007,
                     .loopEnd = 40000,
                     .recordedMidiVelocity = 100,
                     .recordedNoteOffFrame = rate,
                     .repeatIndex = takes.size() });
    }

    return takes;
}

juce::int64 bytesIn (const juce::File& folder)
{
    juce::int64 total = 0;

    for (const auto& path : listFiles (folder))
        total += folder.getChildFile (path).existsAsFile() ? folder.getChildFile (path).getSize() : 0;

    return total;
}

TEST (SizeEstimate, RealExportsLieWithinThreePercent)
{
    ScratchFolder sources;
    const auto takes = realisticTakes (sources);

    juce::StringArray errors;
    const auto infos = scanSampleFiles (takes, errors, nullptr);

    std::vector<std::pair<const char*, Settings>> choices { { "no rule", {} }, { "all rules", allRules } };

    for (const auto& rule : rules)
        choices.emplace_back (rule.title, Settings()).second.*rule.flag = true;

    for (const auto target : { Target::sfz, Target::soundFontKorg, Target::yamahaUvn })
    {
        for (const auto& [title, settings] : choices)
        {
            ScratchFolder folder;
            const auto name = suggestedExportName ("Piano", target);
            const auto result = exportInstrument (
                { .regions = takes, .target = target, .sizeRules = settings, .destination = folder / name });

            ASSERT_TRUE (result.ok) << result.message.english;
            EXPECT_NEAR ((double) bytesIn (folder.root()) / (double) estimateBytes (infos, settings, target), 1.0, 0.03)
                << name << ", " << title;
        }
    }
}
} // namespace
} // namespace qelo::sizeopt
