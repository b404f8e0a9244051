#include "core/Files.h"
#include "exporters/InstrumentExport.h"
#include "exporters/PlayedMap.h"
#include "exporters/sf2/SoundFontWriter.h"
#include "exporters/sf2/Validation.h"
#include "exporters/sf2/VelocityResponse.h"
#include "exporters/sf2/Voices.h"
#include "samples/Sf2Format.h"
#include "samples/import/Sf2Import.h"
#include "support/FailingDisk.h"
#include "support/Fluidsynth.h"
#include "support/PackBuilders.h"
#include "support/SoundFontCopies.h"
#include "support/Test.h"
#include "support/Tools.h"

namespace qelo::test
{
namespace
{
using sizeopt::Target;
using testing::Contains;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;
using testing::UnorderedElementsAre;

constexpr int rate = 48000;

Audio part (const Audio& audio, double fromSeconds, double seconds)
{
    return slice (audio, juce::roundToInt (fromSeconds * rate), juce::roundToInt (seconds * rate));
}

std::vector<std::string> limitationsOf (const ExportResult& result)
{
    std::vector<std::string> texts;

    for (const auto& limitation : result.limitations)
    {
        EXPECT_TRUE (limitation.czech.isNotEmpty() && limitation.czech != limitation.english);
        texts.push_back (limitation.english.toStdString());
    }

    return texts;
}

class SoundFont : public testing::Test
{
protected:
    /** Adds a 16-bit zone on a key of its own, from 60 up. The reference lasts until the next call. */
    ZevuraVegion& addZone (const Audio& audio, const WavEncoding& encoding = { rate, 16 })
    {
        const auto key = 60 + request.regions.size();
        request.regions.add ({ .id = newRegionId(),
                               .wav = writeTestWav (takes / (juce::String (key) + ".wav"), audio, encoding),
                               .rootKey = key,
                               .keyLow = key,
                               .keyHigh = key,
                               .zevuraVate = encoding.sampleRate,
                               .channels = audio.getNumChannels(),
                               .frameCount = audio.getNumSamples() });
        return request.regions.getReference (request.regions.size() - 1);
    }

    ZevuraVegion& addLoop (const Audio& audio, int loopStart, int loopEnd)
    {
        auto& region = addZone (audio);
        region.hasLoop = true;
        region.loopStart = loopStart;
        region.loopEnd = loopEnd;
        return region;
    }

    /** A steady 1 kHz. */
    ZevuraVegion& addTone (int channels = 2)
    {
        return addLoop (sine ({ .frequency = 1000.0, .channels = channels }), 4800, 9600);
    }

    ExportResult exportWell()
    {
        auto result = exportInstrument (request);
        EXPECT_TRUE (result.ok) << result.message.english;
        return result;
    }

    Audio play (int key, double heldSeconds = 0.5, double seconds = 0.6) const
    {
        return fluidsynthNote ({ .key = key, .velocity = 127, .heldSeconds = heldSeconds, .seconds = seconds }, file);
    }

    juce::Array<ZevuraVegion> importBack() const { return importSf2Instrument (file, takes / "back").regions; }

    ScratchFolder takes, exports;
    const juce::File file = exports / "Voice.sf2";
    ExportRequest request {
        .instrumentName = "Voice", .target = Target::soundFontKorg, .fillWholeKeyboard = false, .destination = file
    };
};

TEST_F (SoundFont, FluidsynthPlaysTheMap)
{
    request.regions = writePlayedMap (takes.root());
    exportWell();
    expectPlaysTheMap (file);
}

TEST_F (SoundFont, FluidsynthPlaysTheYamahaVoiceFilledAndResampled)
{
    request.regions = writePlayedMap (takes.root());
    request.target = Target::yamahaUvn;
    request.fillWholeKeyboard = request.sizeRules.rate44k = request.sizeRules.trimAfterLoop = true;
    exportWell();
    expectPlaysTheMap (file, { .isFilled = true });
}

TEST_F (SoundFont, OtherReadersAndOurImporterFindTheMap)
{
    request.regions = writePlayedMap (takes.root());
    request.instrumentName = u8"Křídlo s příliš dlouhým názvem";
    exportWell();

    EXPECT_THAT (toolOutput ("sf2dump", { file.getFullPathName() }),
                 testing::AllOf (HasSubstr ("Kridlo s p C3 v63 L"), HasSubstr ("Kridlo s A3 v127 R")));

    toolOutput ("env", { "QT_QPA_PLATFORM=offscreen", "polyphone", "-3", "-i", file.getFullPathName(), "-d",
                         exports.root().getFullPathName(), "-o", "Converted" });
    EXPECT_THAT (listFiles (exports.root()), Contains (testing::EndsWith (".wav")).Times (6));

    const auto imported = importBack();
    ASSERT_EQ (imported.size(), request.regions.size());

    for (int i = 0; i < imported.size(); ++i)
    {
        const auto mapping = [] (const ZevuraVegion& r)
        {
            return std::tuple (r.rootKey, r.keyLow, r.keyHigh, r.velocityLow, r.velocityHigh, r.zevuraVate, r.channels,
                               r.frameCount, r.hasLoop, r.loopStart, r.loopEnd, r.tuneCents);
        };

        // The zone's level is in the audio, which keeps its shape.
        const auto back = imported[i], original = request.regions[i];
        EXPECT_EQ (mapping (back), mapping (original));
        EXPECT_EQ (back.gainDb, 0.0f);

        const auto backAudio = readTestWav (back.wav).audio;
        auto scaled = readTestWav (original.wav).audio;
        scaled.applyGain ((float) (rmsOf (backAudio) / rmsOf (scaled)));
        EXPECT_LT (largestDifference (backAudio, scaled), 0x1p-14f);
    }
}

/** Players hear a zone's initial attenuation differently: fluidsynth hears 0.4 of what it states, and the copy that
    states it 2.5 times over plays as a player that hears all of it. A zone's own level is in its sample's data, so
    both play every zone as PLAY MODE does, on both sides, down to where the data would lose too many bits. */
TEST_F (SoundFont, PanAndGainPlayAsInPlayModeHoweverAPlayerReadsAttenuation)
{
    addTone();
    addTone().pan = 0.5f;
    addTone (1);
    addTone (1).pan = -0.4f;
    addTone (1).recordedMidiVelocity = 127;
    addTone().gainDb = 6.0f; // Its sine peaks 6 dB below full scale, which leaves room for it.
    addTone().gainDb = -12.0f;
    addTone (1).gainDb = -30.0f;
    addTone().gainDb = -60.0f;
    addTone().gainDb = -120.0f;

    EXPECT_THAT (limitationsOf (exportWell()), Not (Contains (HasSubstr ("turned down"))));

    std::vector<PlayedNote> notes;

    for (const auto& region : request.regions)
        notes.push_back ({ .key = region.rootKey, .velocity = 127, .heldSeconds = 0.5, .seconds = 0.6 });

    const auto content = readBytes (file);
    const auto inFull = bytes::save (
        exports / "In full.sf2", withAttenuationAtFullValue ({ (const char*) content.getData(), content.getSize() }));

    for (const auto& font : { file, inFull })
    {
        SCOPED_TRACE (font.getFileName());
        const auto played = fluidsynthNotes (notes, font);
        const auto levelDb = [&] (size_t note, int side) { return sineLevelDb (part (played[note], 0.1, 0.3), side); };

        for (size_t i = 0; i < notes.size(); ++i)
        {
            const auto& region = request.regions.getReference ((int) i);
            SCOPED_TRACE (region.gainDb);

            for (const int side : { 0, 1 })
            {
                const auto heard = levelDb (i, side) - levelDb (0, side);
                const auto expected = region.gainDb + juce::Decibels::gainToDecibels (panGains (region)[(size_t) side]);

                if (region.gainDb < -100.0f)
                    EXPECT_LT (heard, -50.0);
                else if (region.gainDb < -sf2::deepestDataCutDb && font != file)
                    EXPECT_LT (heard, expected); // The rest is attenuation, heard in full.
                else
                    EXPECT_NEAR (heard, expected, 0.2);
            }
        }
    }
}

/** The level of a zone is in its sample's data, so zones that play one sample at different levels each have a copy
    of it, and zones at one level share theirs. */
TEST_F (SoundFont, ZonesOfOneSampleAtDifferentLevelsHaveACopyEach)
{
    addTone (1);

    for (const auto& [key, gainDb] : { std::pair (61, -6.0f), { 62, 0.0f }, { 63, -6.0f } })
    {
        auto zone = request.regions[0];
        zone.id = newRegionId();
        zone.rootKey = zone.keyLow = zone.keyHigh = key;
        zone.gainDb = gainDb;
        request.regions.add (zone);
    }

    exportWell();

    const auto back = importBack();
    ASSERT_EQ (back.size(), 4);
    EXPECT_EQ (back[0].wav, back[2].wav);
    EXPECT_EQ (back[1].wav, back[3].wav);
    EXPECT_NE (back[0].wav, back[1].wav);

    const auto original = readTestWav (request.regions[0].wav).audio;
    EXPECT_EQ (largestDifference (readTestWav (back[0].wav).audio, original), 0.0f);
    EXPECT_NEAR (juce::Decibels::gainToDecibels (rmsOf (readTestWav (back[1].wav).audio) / rmsOf (original)), -6.0,
                 0.01);

    std::vector<PlayedNote> notes;

    for (const auto& region : request.regions)
        notes.push_back ({ .key = region.rootKey, .velocity = 127, .heldSeconds = 0.5, .seconds = 0.6 });

    const auto played = fluidsynthNotes (notes, file);

    for (size_t i = 0; i < notes.size(); ++i)
        EXPECT_NEAR (sineLevelDb (part (played[i], 0.1, 0.3), 0) - sineLevelDb (part (played[0], 0.1, 0.3), 0),
                     request.regions[(int) i].gainDb, 0.1)
            << notes[i].key;
}

TEST_F (SoundFont, StackedLayersSoundTogetherEachAsItSoundsAlone)
{
    addTone().keyHigh = 64;
    auto& upper = addLoop (sine ({ .frequency = 1500.0 }), 4800, 9600);
    upper.keyLow = 58;
    upper.velocityLow = 64;
    const auto layers = request.regions;

    const auto heard = [&] (const juce::Array<ZevuraVegion>& regions, int velocity)
    {
        request.regions = regions;
        EXPECT_THAT (limitationsOf (exportWell()), IsEmpty());
        return part (fluidsynthNote ({ .key = 62, .velocity = velocity, .heldSeconds = 0.5, .seconds = 0.6 }, file),
                     0.05, 0.4);
    };

    for (const auto& [target, velocity] :
         { std::pair (Target::soundFontKorg, 127), { Target::soundFontKorg, 40 }, { Target::yamahaUvn, 127 } })
    {
        SCOPED_TRACE (testing::Message() << (int) target << " at " << velocity);
        request.target = target;
        auto alone = heard ({ layers[0] }, velocity);

        if (velocity >= 64)
            for (int side = 0; side < 2; ++side)
                alone.addFrom (side, 0, heard ({ layers[1] }, velocity), side, 0, alone.getNumSamples());

        auto stacked = heard (layers, velocity);
        const auto level = rmsOf (stacked);

        for (int side = 0; side < 2; ++side)
            stacked.addFrom (side, 0, alone, side, 0, alone.getNumSamples(), -1.0f);

        EXPECT_GT (level, 0.05);
        EXPECT_LT (rmsOf (stacked), level * 0.001);
    }
}

TEST (SoundFontVelocity, FollowsPlayModeInsideEachLayer)
{
    const VelocityCurve piano { { 16, 0.0 }, { 48, 15.0 }, { 80, 24.0 }, { 112, 29.0 } };

    const struct
    {
        int low, recorded, high;
        VelocityCurve curve;
        double toleranceDb;
    } layers[] = { { 1, 16, 32, piano, 0.8 },   { 33, 48, 64, piano, 0.2 }, { 97, 112, 127, piano, 0.1 },
                   { 70, 80, 70, piano, 0.01 }, { 1, 16, 2, piano, 0.01 },  { 1, 0, 127, {}, 1.4 } };

    for (const auto& [low, recorded, high, curve, toleranceDb] : layers)
    {
        const ZevuraVegion region { .velocityLow = low, .velocityHigh = high, .recordedMidiVelocity = recorded };
        const auto response = sf2::fitVelocityResponse (region, curve);

        for (int velocity = low; velocity <= high; ++velocity)
            EXPECT_NEAR (-response.attenuationDb (velocity),
                         juce::Decibels::gainToDecibels (velocityGain (region, curve, velocity)), toleranceDb)
                << "velocity " << velocity << " of " << low << ".." << high;
    }
}

TEST_F (SoundFont, TheEnvelopeMovesAsInPlayModeAndIsLeftOutForYamaha)
{
    auto& region = addTone();
    region.ampEnvelopeEnabled = true;
    region.ampAttackMs = 200.0f;
    region.ampDecayMs = 1000.0f;
    region.ampSustainPercent = 25.0f;
    region.ampReleaseMs = 800.0f;
    exportWell();

    const auto note = play (60, 1.0, 1.5);
    const auto levelAt = [&] (double seconds) { return sineLevelDb (part (note, seconds - 0.002, 0.004), 0); };
    const auto belowSustain = [&] (double seconds) { return levelAt (0.9) - levelAt (seconds); };

    EXPECT_NEAR (belowSustain (0.1), -6.0, 1.0);
    EXPECT_NEAR (belowSustain (0.2), -12.0, 1.0);
    // The decay falls steadily in dB where PLAY MODE eases into the sustain, so the two meet where it ends: both
    // have made nine tenths of their fall, 1.2 of the 12 dB being left, 0.32 s into it.
    EXPECT_NEAR (belowSustain (0.52), -1.2, 0.5);
    EXPECT_NEAR (belowSustain (1.2), 20.0, 1.5);

    // What the import makes of the file's times is what the export made of PLAY MODE's.
    const auto back = importBack();
    ASSERT_EQ (back.size(), 1);
    EXPECT_NEAR (back[0].ampDecayMs, 1000.0f, 20.0f);
    EXPECT_NEAR (back[0].ampReleaseMs, 800.0f, 16.0f);

    request.target = Target::yamahaUvn;
    EXPECT_THAT (limitationsOf (exportWell()), Contains (HasSubstr ("Envelopes")));
    EXPECT_FALSE (importBack()[0].ampEnvelopeEnabled);
}

TEST_F (SoundFont, AHeldRegionSoundsForItsDelayAndHoldAndReadsBackTheSame)
{
    auto& region = addTone();
    exportWell();
    const auto plainDb = sineLevelDb (part (play (60, 1.0, 1.2), 0.15, 0.3), 0);

    region.ampEnvelopeEnabled = true;
    region.ampDelayMs = 100.0f;
    region.ampAttackMs = 0.0f;
    region.ampHoldMs = 400.0f;
    region.ampDecayMs = 0.0f;
    region.ampSustainPercent = 0.0f;
    exportWell();

    const auto note = play (60, 1.0, 1.2);
    const auto levelDb = [&] (double from, double to) { return sineLevelDb (part (note, from, to - from), 0); };

    EXPECT_NEAR (levelDb (0.15, 0.45), plainDb, 1.0);
    EXPECT_LT (levelDb (0.0, 0.09), plainDb - 40.0);
    EXPECT_LT (levelDb (0.6, 0.9), plainDb - 40.0);

    const auto back = importBack();
    ASSERT_EQ (back.size(), 1);
    EXPECT_NEAR (back[0].ampDelayMs, 100.0f, 0.5f);
    EXPECT_NEAR (back[0].ampHoldMs, 400.0f, 0.5f);
}

/** A font that plays one sample at the far left and the far right imports it as one centred region 3 dB above
    its sample. The export plays it so again, and leaves every other zone of the instrument at its own level. */
TEST_F (SoundFont, ACentredRegionAboveFullLevelKeepsItsLevelAndThatOfTheOthers)
{
    using enum bytes::Sf2::Op;
    constexpr int period = 48, periods = 400;
    bytes::Sf2 font;
    font.bankName = std::string ("Tones", 6);
    font.smpl.clear();

    for (int i = 0; i < period * periods; ++i)
        font.smpl.push_back ((short) std::lround (16000.0 * std::sin (2.0 * std::numbers::pi * i / period)));

    const auto frames = (juce::uint32) font.smpl.size();
    font.headers = {
        { .start = 0, .end = frames, .startLoop = period, .endLoop = frames - period, .rate = rate, .pitch = 60 }
    };
    font.instruments = { {
        { { keys, 60, 60 }, { pan, -500 }, { modes, 1 }, { sample, 0 } },
        { { keys, 60, 60 }, { pan, 500 }, { modes, 1 }, { sample, 0 } },
        { { keys, 61, 61 }, { rootKey, 60 }, { modes, 1 }, { sample, 0 } },
        { { keys, 62, 62 }, { rootKey, 60 }, { pan, 200 }, { attenuation, 60 }, { modes, 1 }, { sample, 0 } },
    } };
    const auto original = bytes::save (takes / "Original.sf2", font.build());

    request.regions = importSf2Instrument (original, takes / "imported").regions;
    ASSERT_EQ (request.regions.size(), 3);
    EXPECT_NEAR (request.regions[0].gainDb, 3.01, 0.01);
    EXPECT_THAT (limitationsOf (exportWell()), Not (Contains (HasSubstr ("turned down"))));

    for (const int key : { 60, 61, 62 })
    {
        SCOPED_TRACE (key);
        const PlayedNote note { .key = key, .velocity = 127, .heldSeconds = 0.4, .seconds = 0.4 };
        const auto before = part (fluidsynthNote (note, original), 0.1, 0.25);
        const auto after = part (fluidsynthNote (note, file), 0.1, 0.25);

        // Players play 0.4 of a zone's attenuation, and so does the import: the zone at 6 dB plays 2.4 dB down,
        // which the export writes into its sample.
        for (const int side : { 0, 1 })
            EXPECT_NEAR (sineLevelDb (after, side), sineLevelDb (before, side), 0.5) << side;
    }

    // The sample peaks 6.2 dB below full scale, which leaves room for the centred region 5 dB up. Beyond what its
    // data can take, the whole instrument is turned down, by no more than that needs.
    auto& loud = request.regions.getReference (0);
    loud.gainDb = 5.0f;
    EXPECT_THAT (limitationsOf (exportWell()), Not (Contains (HasSubstr ("turned down"))));
    loud.gainDb = 10.0f;
    EXPECT_THAT (limitationsOf (exportWell()), Contains (HasSubstr ("turned down by 0.8 dB")));
}

TEST_F (SoundFont, TinyLoopsAndWideTuningsPlayCleanlyAndInTune)
{
    const auto cycles = [] (int frames) { return slice (sine ({ .frequency = 2000.0, .seconds = 0.5 }), 5, frames); };

    addLoop (cycles (24), 0, 24);
    addLoop (cycles (60), 3, 51);
    addLoop (cycles (16390), 16366, 16390); // Across two rendered blocks.
    addTone().tuneCents = -250.0f;
    addZone (cycles (5));
    exportWell();

    for (const auto& [key, frequency] : { std::pair (60, 2000.0), { 61, 2000.0 }, { 62, 2000.0 }, { 63, 865.54 } })
    {
        const auto note = part (play (key), 0.1, 0.35);
        EXPECT_NEAR (frequencyOf (note, rate, 1), frequency, frequency / 1000.0) << key;
        EXPECT_LT (largestClick (note, 1, frequency, rate), 0.01) << key;
    }
}

TEST_F (SoundFont, SixteenBitAudioIsKeptExactlyButForThePointsBehindALoop)
{
    addZone (noise (2, 40000));
    addLoop (noise (1, 1000), 100, 900);
    exportWell();

    const auto imported = importBack();
    ASSERT_EQ (imported.size(), 2);
    EXPECT_EQ (largestDifference (readTestWav (imported[0].wav).audio, readTestWav (request.regions[0].wav).audio),
               0.0f);

    auto expected = readTestWav (request.regions[1].wav).audio;
    expected.copyFrom (0, 900, expected, 0, 100, 8);
    EXPECT_EQ (largestDifference (readTestWav (imported[1].wav).audio, expected), 0.0f);
}

TEST_F (SoundFont, ReportsOnlyTheLimitationsThatApplied)
{
    addTone();
    EXPECT_THAT (limitationsOf (exportWell()), IsEmpty());

    addTone().loopMode = LoopMode::pingPong;
    addZone (sine ({ .amplitude = 1.5 }), { 96000, 32, true });
    EXPECT_THAT (limitationsOf (exportWell()), UnorderedElementsAre (HasSubstr ("ping-pong"), HasSubstr ("16-bit"),
                                                                     HasSubstr ("clipped"), HasSubstr ("50 kHz")));
}

TEST_F (SoundFont, RefusesWhatTheFormatCannotHoldBeforeReadingOrWriting)
{
    const auto refusalOf = [&] (int zones, int frames)
    {
        ExportPlan plan { .name = "Large" };

        for (int i = 0; i < zones; ++i)
        {
            plan.samples.push_back ({ .source = takes / "absent.wav", .format = { rate, 2, 16 }, .frames = frames });
            plan.zones.push_back ({ .sample = i });
        }

        return writeSoundFont (plan, Target::soundFontKorg, file, {}).value_or (ExportText {}).english.toStdString();
    };

    EXPECT_THAT (refusalOf (4, 1 << 28), HasSubstr ("4 GB"));
    EXPECT_THAT (refusalOf (4, (1 << 28) - 1000), HasSubstr ("Cannot read"));
    EXPECT_THAT (refusalOf (5500, 100), HasSubstr ("more zones"));
    EXPECT_THAT (refusalOf (5400, 100), HasSubstr ("Cannot read"));
    EXPECT_THAT (listFiles (exports.root()), IsEmpty());
}

TEST_F (SoundFont, AFailureLeavesNothingAndKeepsTheEarlierExport)
{
    request.regions = writePlayedMap (takes.root());
    ASSERT_TRUE (file.replaceWithText ("earlier"));

    const auto expectFailure = [&] (const ExportResult& result, const ExportText& reason)
    {
        EXPECT_FALSE (result.ok);
        EXPECT_EQ (result.message.english, reason.english);
        EXPECT_THAT (listFiles (exports.root()), ElementsAre ("Voice.sf2"));
        EXPECT_EQ (file.loadFileAsString(), "earlier");
    };

    // While it writes, and after the last sample was read back.
    for (const double moment : { 0.0, 0.94 })
    {
        std::atomic<bool> cancel = false;
        expectFailure (exportInstrument (request, { [&] (double done) { cancel = done > moment; }, &cancel }),
                       exportTexts::cancelled());
    }

    // In the first sample and in the head, once the audio is all written.
    for (const bool inHead : { false, true })
    {
        const auto damage = [&] (double done)
        {
            if (juce::approximatelyEqual (done, 0.8))
            {
                juce::FileOutputStream staged (exports.root().findChildFiles (
                    juce::File::findFiles, false, juce::String ("*") + stagingMark + "*")[0]);
                staged.setPosition (inHead ? 0 : 1000);
                staged.writeText ("damage", false, false, nullptr);
            }
        };

        expectFailure (exportInstrument (request, { damage }), exportTexts::failedCheck (file));
    }

    std::optional<FullDisk> disk (300'000);

    if (! disk->isActive())
        GTEST_SKIP();

    const auto result = exportInstrument (request);
    disk.reset();
    expectFailure (result, exportTexts::cannotWrite (file));
}

TEST_F (SoundFont, TheValidatorNoticesEachKindOfDamage)
{
    using namespace sf2;

    addTone();
    exportWell();

    const auto content = readBytes (file);
    const std::string whole (content.begin(), content.end());
    const auto in = [&] (const char* chunk, size_t offset) { return whole.rfind (chunk) + 8 + offset; };
    const auto lastGenerator = whole.rfind ("shdr") - 2 * Generator::bytes;

    const auto isValid = [] (const std::string& bytes)
    {
        juce::MemoryInputStream stream (bytes.data(), bytes.size(), false);
        return hasValidStructure (stream);
    };

    EXPECT_TRUE (isValid (whole));
    EXPECT_FALSE (isValid (whole.substr (0, whole.size() - 2)));

    const std::tuple<const char*, size_t, int> damages[] = {
        { "version", in ("ifil", 0), 3 },
        { "size of the points", whole.find ("smpl") + 6, 1 },
        { "name of a table", whole.rfind ("imod"), 'x' },
        { "terminal bag", in ("inst", InstrumentHeader::bytes + InstrumentHeader::firstBag), 9 },
        { "generator index", in ("ibag", Bag::bytes + Bag::firstGenerator), 200 },
        { "modulator index", in ("ibag", Bag::bytes + Bag::firstModulator), 200 },
        { "instrument index", in ("pgen", Generator::amount), 1 },
        { "key range", in ("igen", Generator::amount), 100 },
        { "range after another generator", in ("igen", Generator::op), Op::fineTune },
        { "zone without a sample", lastGenerator + Generator::op, Op::fineTune },
        { "sample index", lastGenerator + Generator::amount, 2 },
        { "end of a sample", in ("shdr", SampleHeader::bytes + SampleHeader::end + 2), 1 },
        { "end of a loop", in ("shdr", SampleHeader::endLoop + 2), 1 },
        { "link", in ("shdr", SampleHeader::sampleLink), 0 },
        { "one name twice", whole.rfind (" R") + 1, 'L' },
    };

    for (const auto& [what, position, value] : damages)
    {
        auto damaged = whole;
        damaged[position] = (char) value;
        EXPECT_FALSE (isValid (damaged)) << what;
    }
}
} // namespace
} // namespace qelo::test
