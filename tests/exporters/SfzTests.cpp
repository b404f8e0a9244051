#include "core/Files.h"
#include "exporters/InstrumentExport.h"
#include "exporters/PlayedMap.h"
#include "exporters/sfz/SfzNames.h"
#include "exporters/sfz/SfzText.h"
#include "exporters/sfz/SfzWriter.h"
#include "samples/import/SfzImport.h"
#include "samples/import/SfzOpcodes.h"
#include "support/FailingDisk.h"
#include "support/Signals.h"
#include "support/Test.h"
#include "support/Tools.h"

namespace qelo
{
namespace
{
using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;

constexpr int takeFrames = 12000;

std::vector<SfzOpcodes> regionsOf (const juce::String& sfz)
{
    std::vector<SfzOpcodes> regions;

    for (const auto& body : juce::StringArray::fromTokens (sfz.replace ("<region>", "|"), "|", {}))
        regions.push_back (parseSfzOpcodes (body));

    return { regions.begin() + 1, regions.end() };
}

/** What a player makes of `volume` and the straight lines between the points of the velocity curve. */
double playedDb (const SfzOpcodes& opcodes, int velocity)
{
    const auto pointAt = [&] (int at)
    { return sfzFloatOpcode (opcodes, "amp_velcurve_" + std::to_string (at), -1.0f); };
    int below = velocity, above = velocity;

    while (below > 0 && pointAt (below) < 0.0f)
        --below;

    while (above < 127 && pointAt (above) < 0.0f)
        ++above;

    const auto share = above == below ? 0.0f : (float) (velocity - below) / (float) (above - below);
    const auto gain = std::lerp (pointAt (below), pointAt (above), share);

    EXPECT_LE (gain, 1.0f);
    return sfzFloatOpcode (opcodes, "volume", 0.0f) + juce::Decibels::gainToDecibels (gain);
}

void expectSameZone (const ZevuraVegion& found, const ZevuraVegion& wanted)
{
    const auto wholeNumbers = [] (const ZevuraVegion& r)
    {
        return std::vector<int> { r.rootKey,
                                  r.keyLow,
                                  r.keyHigh,
                                  r.velocityLow,
                                  r.velocityHigh,
                                  r.repeatIndex,
                                  r.frameCount,
                                  r.channels,
                                  r.startOffset,
                                  r.endOffset,
                                  r.loopStart,
                                  r.loopEnd,
                                  r.hasLoop ? r.loopMode : LoopMode::noLoop,
                                  r.recordedMidiVelocity,
                                  r.recordedNoteOffFrame,
                                  r.ampEnvelopeEnabled };
    };

    const auto fractions = [] (const ZevuraVegion& r)
    {
        return std::vector { r.gainDb,    r.pan,        r.tuneCents,         r.ampDelayMs,  r.ampAttackMs,
                             r.ampHoldMs, r.ampDecayMs, r.ampSustainPercent, r.ampReleaseMs };
    };

    EXPECT_EQ (wholeNumbers (found), wholeNumbers (wanted));
    EXPECT_THAT (fractions (found), testing::Pointwise (testing::FloatNear (0.001f), fractions (wanted)));
}

std::string englishOf (const std::vector<ExportText>& texts)
{
    std::string all;

    for (const auto& text : texts)
        all += text.english.toStdString() + "\n";

    return all;
}

class SfzExport : public testing::Test
{
protected:
    SfzExport()
    {
        request.instrumentName = "Piano";
        request.fillWholeKeyboard = false;
        request.destination = out.getChildFile ("Piano.sfz");
        out.createDirectory();
    }

    /** The reference holds until the next call. */
    ZevuraVegion& addTake (int key, int channels = 2, const test::WavEncoding& encoding = {})
    {
        const int number = request.regions.size() + 1;

        ZevuraVegion region;
        region.wav = test::writeTestWav (scratch / ("take" + juce::String (number) + ".wav"),
                                         test::noise (channels, takeFrames, 0.5f, number), encoding);
        region.rootKey = region.keyLow = region.keyHigh = key;
        region.zevuraVate = encoding.sampleRate;
        region.channels = channels;
        region.frameCount = takeFrames;

        request.regions.add (region);
        return request.regions.getReference (number - 1);
    }

    ExportPlan prepared() const
    {
        ExportPlan plan;
        EXPECT_FALSE (prepareExport (request, {}, plan));
        return plan;
    }

    /** Every name under the destination's folder, with what it holds. */
    std::map<std::string, size_t> snapshot() const
    {
        std::map<std::string, size_t> entries;

        for (const auto& entry : out.findChildFiles (juce::File::findFilesAndDirectories, true))
            entries[entry.getRelativePathFrom (out).toStdString()] =
                entry.isDirectory()
                    ? 0
                    : std::hash<std::string>() (test::readBytes (entry).toBase64Encoding().toStdString());

        return entries;
    }

    test::ScratchFolder scratch;
    const juce::File out = scratch / "out";
    ExportRequest request;
};

TEST_F (SfzExport, AMovedPackageImportsAsTheSameMapWithTheSameBytes)
{
    auto& shaped = addTake (40);
    shaped.keyLow = 30;
    shaped.keyHigh = 45;
    shaped.velocityLow = 20;
    shaped.velocityHigh = 90;
    shaped.gainDb = -3.25f;
    shaped.pan = -0.375f;
    shaped.tuneCents = 12.6f;
    shaped.startOffset = 100;
    shaped.endOffset = 11000;
    shaped.hasLoop = true;
    shaped.loopStart = 2000;
    shaped.loopEnd = 9000;
    shaped.ampEnvelopeEnabled = true;
    shaped.ampDelayMs = 20.0f;
    shaped.ampAttackMs = 0.5f;
    shaped.ampHoldMs = 300.0f;
    shaped.ampDecayMs = 1200.0f;
    shaped.ampSustainPercent = 62.5f;
    shaped.ampReleaseMs = 480.0f;

    auto& pingPong = addTake (50, 1, { .sampleRate = 44100, .bitsPerSample = 16 });
    pingPong.hasLoop = true;
    pingPong.loopEnd = takeFrames;
    pingPong.loopMode = LoopMode::pingPong;
    pingPong.gainDb = 18.0f;
    pingPong.tuneCents = -230.0f;
    pingPong.wav.appendText ("bytes after the audio");

    addTake (55, 2, { .bitsPerSample = 32, .isFloat = true }).gainDb = -200.0f;

    for (const int turn : { 2, 3, 1 })
    {
        auto& take = addTake (60);
        take.repeatIndex = turn;
        take.recordedMidiVelocity = 100;
        take.recordedNoteOffFrame = 6000;
    }

    const auto result = exportInstrument (request);
    ASSERT_TRUE (result.ok) << result.message.english;
    EXPECT_THAT (englishOf (result.limitations),
                 testing::AllOf (HasSubstr ("Ping-pong"), HasSubstr ("100 cents"), HasSubstr (" 9 dB quieter")));

    const auto written = regionsOf (result.file.loadFileAsString());
    EXPECT_EQ (written[0].at ("end"), "10999");
    EXPECT_EQ (written[0].at ("loop_end"), "8999");
    EXPECT_EQ (written[0].at ("tune"), "13");
    EXPECT_EQ (written[3].at ("seq_length"), "3");
    EXPECT_EQ (written[3].at ("loop_mode"), "no_loop");
    EXPECT_GE (sfzFloatOpcode (written[3], "ampeg_release", 0.0f), 0.1f);

    ASSERT_TRUE (out.moveFileTo (scratch / "moved"));
    const auto imported = importSfzInstrument (scratch / "moved/Piano.sfz");
    EXPECT_THAT (imported.message.toStdString(), Not (HasSubstr ("WARNING")));
    ASSERT_EQ (imported.regions.size(), request.regions.size()) << imported.message;

    for (int index = 0; index < request.regions.size(); ++index)
    {
        SCOPED_TRACE (index);
        expectSameZone (imported.regions[index], request.regions[index]);
        EXPECT_TRUE (imported.regions[index].wav.isAChildOf (scratch / "moved/Piano_samples"));
        EXPECT_TRUE (test::readBytes (imported.regions[index].wav) == test::readBytes (request.regions[index].wav));
    }
}

/** PLAY MODE holds an imported SFZ's decay and release in times of its own; the export writes the file's back. */
TEST_F (SfzExport, AnImportedEnvelopeIsWrittenWithTheFilesOwnTimes)
{
    test::writeTestWav (scratch / "tone.wav", test::sine ({ .seconds = 0.5, .channels = 1 }));
    const std::map<std::string, float> envelope { { "ampeg_delay", 0.05f },   { "ampeg_attack", 0.5f },
                                                  { "ampeg_hold", 0.2f },     { "ampeg_decay", 1.0f },
                                                  { "ampeg_sustain", 25.0f }, { "ampeg_release", 1.0f } };
    juce::String text = "<region> sample=tone.wav";

    for (const auto& [name, value] : envelope)
        text << " " << name << "=" << value;

    const auto sfz = scratch / "Source.sfz";
    ASSERT_TRUE (sfz.replaceWithText (text));
    request.regions = importSfzInstrument (sfz).regions;
    ASSERT_EQ (request.regions.size(), 1);
    EXPECT_LT (request.regions[0].ampDecayMs, 1000.0f);

    const auto result = exportInstrument (request);
    ASSERT_TRUE (result.ok) << result.message.english;
    const auto written = regionsOf (result.file.loadFileAsString());
    ASSERT_EQ (written.size(), 1u);

    for (const auto& [name, value] : envelope)
        EXPECT_NEAR (sfzFloatOpcode (written[0], name, -1.0f), value, 0.02f * value) << name;
}

TEST_F (SfzExport, RulesRewriteTheSamplesAndMoveThePositions)
{
    for (const auto& encoding : { test::WavEncoding {}, { 48000, 32, false }, { 48000, 32, true } })
    {
        auto& take = addTake (60 + request.regions.size(), 2, encoding);
        take.startOffset = 1000;
        take.hasLoop = true;
        take.loopStart = 2000;
        take.loopEnd = 5000;
    }

    request.sizeRules.trimAfterLoop = true;
    const auto result = exportInstrument (request);
    ASSERT_TRUE (result.ok) << result.message.english;

    const auto imported = importSfzInstrument (result.file).regions;
    ASSERT_EQ (imported.size(), 3);

    for (int index = 0; index < imported.size(); ++index)
    {
        const auto audio = test::soxAudio (imported[index].wav);
        const auto source = test::soxAudio (request.regions[index].wav);

        EXPECT_EQ (audio.getNumSamples(), 4032);
        EXPECT_EQ (std::pair (imported[index].loopStart, imported[index].loopEnd), std::pair (1000, 4000));
        EXPECT_LT (test::largestDifference (test::slice (audio, 0, 4000), test::slice (source, 1000, 4000)), 1.0e-6f);
    }
}

TEST_F (SfzExport, OtherProgramsPlayIt)
{
    request.regions = test::writePlayedMap (scratch / "takes");

    for (const bool isFilledAndSmaller : { false, true })
    {
        const juce::String name = isFilledAndSmaller ? "filled" : "plain";
        SCOPED_TRACE (name);

        request.fillWholeKeyboard = isFilledAndSmaller;
        request.sizeRules.trimAfterLoop = request.sizeRules.sixteenBit = request.sizeRules.rate44k = isFilledAndSmaller;
        request.destination = out.getChildFile (name + ".sfz");
        const auto result = exportInstrument (request);
        ASSERT_TRUE (result.ok) << result.message.english;

        test::toolOutput ("env", { "QT_QPA_PLATFORM=offscreen", "polyphone", "-1", "-i",
                                   request.destination.getFullPathName(), "-d", out.getFullPathName(), "-o", name });

        // polyphone drops the velocity curves.
        test::expectPlaysTheMap (out.getChildFile (name + ".sf2"),
                                 { .isFilled = isFilledAndSmaller, .keepsVelocityResponse = false });
    }
}

TEST_F (SfzExport, EveryLayerIsWrittenAndTwoWrittenAlikeReadBackAsOne)
{
    addTake (60).keyHigh = 64;
    addTake (62).keyLow = 58;
    request.regions.add (request.regions[1]);

    const auto result = exportInstrument (request);
    ASSERT_TRUE (result.ok) << result.message.english;

    const auto written = regionsOf (request.destination.loadFileAsString());
    ASSERT_EQ (written.size(), 3u);
    EXPECT_EQ (written[1], written[2]);

    const auto back = importSfzInstrument (request.destination).regions;
    ASSERT_EQ (back.size(), 2);
    EXPECT_EQ (std::pair (back[0].keyLow, back[0].keyHigh), std::pair (60, 64));
    EXPECT_EQ (std::pair (back[1].keyLow, back[1].keyHigh), std::pair (58, 62));
}

TEST_F (SfzExport, EveryVelocityHasTheLevelOfPlayMode)
{
    addTake (40, 1);
    addTake (41, 1).recordedMidiVelocity = 100;
    addTake (42).gainDb = -7.0f;

    auto& soft = addTake (43);
    soft.recordedMidiVelocity = 30;
    soft.velocityLow = 5;
    soft.velocityHigh = 70;

    auto plan = prepared();
    plan.velocityCurve = { { 30, 0.0 }, { 80, 14.0 }, { 100, 22.0 } };

    const auto written = regionsOf (sfzText (plan, "samples", sfzSampleNames (plan)));
    ASSERT_EQ (written.size(), 4u);

    const auto playModeDb = [&] (const ZevuraVegion& region, int velocity)
    {
        return juce::Decibels::gainToDecibels (noteStartGain (region, plan.velocityCurve, velocity)
                                               * panGains (region)[0]);
    };

    const auto commonDb = playedDb (written[2], 127) - playModeDb (request.regions[2], 127);

    for (size_t index = 0; index < written.size(); ++index)
    {
        const auto region = request.regions[(int) index];
        EXPECT_LE (sfzFloatOpcode (written[index], "volume", 0.0f), 6.0f);

        for (int velocity = region.velocityLow; velocity <= region.velocityHigh; ++velocity)
            ASSERT_NEAR (playedDb (written[index], velocity) - commonDb, playModeDb (region, velocity), 0.25)
                << index << " at " << velocity;
    }
}

TEST_F (SfzExport, NamesAreTellingUniqueAndHarmless)
{
    request.instrumentName = u8"../Křídlo\n<region> sample=x // \"1\"";
    request.destination = out.getChildFile ("#a key=1 <b>.sfz");
    addTake (61).velocityHigh = 63;
    addTake (62).repeatIndex = 1;
    addTake (62).repeatIndex = 2;

    for (const auto* name : { "a/Kick.wav", "b/KICK.wav" })
    {
        auto& drum = addTake (36);
        drum.wav = test::writeTestWav (scratch / name, test::noise (2, takeFrames));
        drum.keyLow = drum.keyHigh = request.regions.size();
        drum.imported = true;
    }

    const auto result = exportInstrument (request);
    ASSERT_TRUE (result.ok) << result.message.english;
    EXPECT_EQ (importSfzInstrument (result.file).regions.size(), 5);
    EXPECT_THAT (test::listFiles (out.getChildFile ("a_key_1_b_samples")),
                 ElementsAre ("KICK_036_C1_v1-127_2.wav", "Kick_036_C1_v1-127.wav",
                              "Kridlo_region_sample_x_1_061_C#3_v1-63.wav",
                              "Kridlo_region_sample_x_1_062_D3_v1-127_rr1.wav",
                              "Kridlo_region_sample_x_1_062_D3_v1-127_rr2.wav"));
}

/** An export of an imported export names its samples as the first did, and a name that grew in an older version
    of the program is given its first form again. */
TEST_F (SfzExport, ExportingAnImportedExportAgainKeepsTheNames)
{
    for (const int turn : { 1, 2 })
        addTake (62).repeatIndex = turn;

    for (const auto* name :
         { "a/Kick.wav", "b/KICK.wav", "c/Snare_038_D1_v1-127_038_D1_v1-127.wav", "d/Tom 2_045_A1_v1-127.wav" })
    {
        auto& drum = addTake (36 + request.regions.size());
        drum.wav = test::writeTestWav (scratch / name, test::noise (2, takeFrames));
        drum.imported = true;
    }

    const auto namesOf = [] (const ExportResult& result)
    {
        std::vector<std::string> names;

        for (const auto& region : importSfzInstrument (result.file).regions)
            names.push_back (region.wav.getFileName().toStdString());

        return names;
    };

    const auto first = exportInstrument (request);
    ASSERT_TRUE (first.ok) << first.message.english;
    EXPECT_THAT (namesOf (first),
                 ElementsAre ("Piano_062_D3_v1-127_rr1.wav", "Piano_062_D3_v1-127_rr2.wav", "Kick_038_D1_v1-127.wav",
                              "KICK_039_D#1_v1-127.wav", "Snare_040_E1_v1-127.wav", "Tom_2_041_F1_v1-127.wav"));

    auto previous = first.file;

    for (int round = 0; round < 2; ++round)
    {
        request.regions = importSfzInstrument (previous).regions;
        request.destination = scratch.root().getChildFile ("again" + juce::String (round) + "/Piano.sfz");
        request.destination.getParentDirectory().createDirectory();

        const auto again = exportInstrument (request);
        ASSERT_TRUE (again.ok) << again.message.english;
        EXPECT_EQ (namesOf (again), namesOf (first)) << round;
        previous = again.file;
    }
}

TEST_F (SfzExport, NumbersKeepTheirPointInAnyLocale)
{
    struct Czech final : std::numpunct<char>
    {
        char do_decimal_point() const override { return ','; }
        char do_thousands_sep() const override { return ' '; }
        std::string do_grouping() const override { return "\3"; }
    };

    auto& take = addTake (60);
    take.gainDb = -1.5f;
    take.startOffset = 1234;

    const auto before = std::locale::global (std::locale (std::locale::classic(), new Czech));
    const auto text = exportInstrument (request).file.loadFileAsString().toStdString();
    std::locale::global (before);

    EXPECT_THAT (text, testing::AllOf (HasSubstr ("volume=-1.5"), HasSubstr ("offset=1234")));
}

TEST_F (SfzExport, ExportingAPackageOverItselfKeepsTheEarlierSamples)
{
    addTake (60);
    const auto first = exportInstrument (request);
    EXPECT_EQ (englishOf (first.limitations), "");

    const auto original = test::readBytes (request.regions[0].wav);
    request.regions = importSfzInstrument (first.file).regions;
    request.sizeRules.sixteenBit = true;
    const auto second = exportInstrument (request);

    ASSERT_TRUE (second.ok) << second.message.english;
    EXPECT_THAT (englishOf (second.limitations), HasSubstr ("Piano_samples2"));
    EXPECT_TRUE (test::readBytes (request.regions[0].wav) == original);
    EXPECT_EQ (test::soxInfo (importSfzInstrument (second.file).regions[0].wav, "-b"), "16");
    EXPECT_EQ (out.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 3);
}

/** Each test begins with an earlier export in place, and has to leave it, and nothing else. */
class SfzFailure : public SfzExport
{
protected:
    void SetUp() override
    {
        for (int key = 60; key < 64; ++key)
            addTake (key, 2, { .bitsPerSample = key % 2 == 0 ? 16 : 24 });

        ASSERT_TRUE (exportInstrument (request).ok);
        before = snapshot();
        request.sizeRules.sixteenBit = true; // So that some samples are copied and some are rendered.
    }

    void expectFailure (const ExportFailure& failure, const std::string& words) const
    {
        EXPECT_THAT (failure.value_or (ExportText {}).english.toStdString(), HasSubstr (words));
        EXPECT_EQ (snapshot(), before);
    }

    ExportFailure write (ExportPlan plan, const ExportControl& control = {}) const
    {
        return writeSfzPackage (plan, request.destination, control);
    }

    std::map<std::string, size_t> before;
};

TEST_F (SfzFailure, ACancelAtAnyStep)
{
    for (int stepsAllowed = 0; stepsAllowed <= request.regions.size(); ++stepsAllowed)
    {
        std::atomic<bool> cancel { stepsAllowed == 0 };
        int steps = 0;
        expectFailure (write (prepared(), { [&] (double) { cancel = ++steps >= stepsAllowed; }, &cancel }),
                       "cancelled");
    }
}

TEST_F (SfzFailure, ASourceThatVanishesOrChangesOnTheWay)
{
    const auto plan = prepared();

    request.regions[3].wav.deleteFile();
    expectFailure (write (plan), "Cannot read take4.wav");

    request.regions[2].wav.deleteFile();
    expectFailure (write (plan), "Cannot read take3.wav");

    test::writeTestWav (request.regions[0].wav, test::noise (2, 100), { .bitsPerSample = 16 });
    expectFailure (write (plan), "did not read back");
}

TEST_F (SfzFailure, ASampleThatIsLostBeforeTheCommit)
{
    int steps = 0;

    const auto loseOneAtTheEnd = [&] (double)
    {
        if (++steps == request.regions.size())
            for (const auto& folder :
                 out.findChildFiles (juce::File::findDirectories, false, juce::String ("*") + stagingMark + "*"))
                folder.findChildFiles (juce::File::findFiles, false)[0].deleteFile();
    };

    expectFailure (write (prepared(), { .progress = loseOneAtTheEnd }), "did not read back");
}

TEST_F (SfzFailure, ADiskThatFillsUpOrRefuses)
{
    if (! test::FullDisk().isActive() || ! test::ReadOnlyFolder (out).isActive())
        GTEST_SKIP();

    const auto cannotWrite = "Cannot write " + request.destination.getFullPathName().toStdString();

    for (const bool isMono : { false, true })
    {
        request.sizeRules.everythingMono = isMono;

        // Full from the start, after one sample, and when only the text is left to write.
        for (const int stepsAllowed : { 0, 1, request.regions.size() })
        {
            std::optional<test::FullDisk> disk;
            int steps = 0;

            const auto step = [&] (double)
            {
                if (steps++ == stepsAllowed)
                    disk.emplace (500);
            };

            step (0.0);
            const auto failure = write (prepared(), { .progress = step });
            disk.reset();
            expectFailure (failure, cannotWrite);
        }
    }

    const test::ReadOnlyFolder locked (out);
    expectFailure (write (prepared()), cannotWrite);
}
} // namespace
} // namespace qelo
