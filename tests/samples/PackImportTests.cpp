#include "samples/PlaybackLevels.h"
#include "samples/StageTimes.h"
#include "samples/import/PpfImport.h"
#include "samples/import/PpfVoices.h"
#include "samples/import/Sf2Import.h"
#include "support/FailingDisk.h"
#include "support/Fluidsynth.h"
#include "support/PackBuilders.h"
#include "support/SamplerRig.h"
#include "support/Test.h"
#include "support/Tools.h"

#include <complex>

namespace qelo::test
{
namespace
{
using namespace bytes;
using testing::ElementsAre;
using testing::StartsWith;

std::string contentOf (const juce::File& file)
{
    return std::string (bytesOf (readBytes (file)));
}

std::string canonicalWav (int rate, const std::vector<short>& left, const std::vector<short>& right = {})
{
    std::vector<short> frames;

    for (std::size_t i = 0; i < left.size(); ++i)
    {
        frames.push_back (left[i]);

        if (! right.empty())
            frames.push_back (right[i]);
    }

    return wave (format (1, right.empty() ? 1 : 2, (juce::uint32) rate, 16) + chunk ("data", littleEndian (frames)));
}

std::string replaced (std::string text, const std::string& from, const std::string& to)
{
    return text.replace (text.find (from), from.size(), to);
}

std::string repeated (const std::string& text, int times)
{
    std::string result;

    while (--times >= 0)
        result += text;

    return result;
}

/** "keys velocities root channels loop" */
std::vector<std::string> mapOf (const juce::Array<ZevuraVegion>& regions)
{
    std::vector<std::string> lines;

    for (const auto& r : regions)
    {
        juce::String line;
        line << r.keyLow << "-" << r.keyHigh << " " << r.velocityLow << "-" << r.velocityHigh << " " << r.rootKey
             << (r.channels == 2 ? " stereo" : " mono");

        if (r.hasLoop)
            line << " " << r.loopStart << ".." << r.loopEnd;

        lines.push_back (line.toStdString());
    }

    return lines;
}

struct PackTest : testing::Test
{
    ScratchFolder source, scratch;
    const juce::File out = scratch / "new/out";

    template <typename Result>
    void expectRefused (const Result& result, const std::string& messageStart)
    {
        EXPECT_FALSE (result.ok);
        EXPECT_THAT (result.message.toStdString(), StartsWith (messageStart));
        EXPECT_TRUE (result.regions.isEmpty());
        EXPECT_EQ (scratch.root().getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0) << messageStart;
    }
};

//==============================================================================
struct Sf2Import : PackTest
{
    using enum Sf2::Op;

    Sf2 font;

    ImportResult import (const std::string& content)
    {
        return importSf2Instrument (save (source / "Font.sf2", content), out);
    }

    ImportResult import() { return import (font.build()); }

    std::vector<short> slice (int start, int end) const
    {
        return { font.smpl.begin() + start, font.smpl.begin() + end };
    }

    /** Header 0 is the right half and header 1 the left. */
    void makePair()
    {
        font.headers = { { .name = "Pad R", .link = 1, .type = Sf2::right },
                         { .name = "Pad L", .start = 40, .end = 72, .link = 0, .type = Sf2::left } };
    }
};

TEST_F (Sf2Import, AZoneBecomesARegionWithItsExactAudio)
{
    font.headers = { { .name = "../Caf\xe9/ #1-a_bcdefgh", .start = 10, .end = 50, .startLoop = 14, .endLoop = 50 } };
    font.instruments = { { { { keys, 48, 72 },
                             { velocities, 0, 100 },
                             { pan, -250 },
                             { fineTune, -7 },
                             { attenuation, 65 },
                             { modes, 3 },
                             { attack, 0 },
                             { decay, -12000 },
                             { sustain, 200 },
                             { release, 1200 },
                             { sample, 0 } } } };

    const auto result = import();
    ASSERT_TRUE (result.ok) << result.message;
    EXPECT_EQ (result.message, "SF2 imported: 1 playable zones extracted to project WAV files.");

    ZevuraVegion expected;
    expected.id = result.regions[0].id;
    expected.wav = expected.originalWav = out.getChildFile ("Font_SF2_samples/0_Caf1-a_bcdefg.wav");
    expected.sourceName = u8"Font.sf2: ../Café/ #1-a_bcdefg";
    expected.imported = expected.hasLoop = expected.ampEnvelopeEnabled = true;
    std::tie (expected.rootKey, expected.keyLow, expected.keyHigh, expected.velocityHigh) =
        std::tuple (57, 48, 72, 100);
    std::tie (expected.zevuraVate, expected.channels, expected.frameCount) = std::tuple (22050, 1, 40);
    std::tie (expected.loopStart, expected.loopEnd) = std::tuple (4, 40);
    std::tie (expected.pan, expected.tuneCents, expected.gainDb) = std::tuple (-0.5f, -7.0f, -2.6f);
    std::tie (expected.ampAttackMs, expected.ampDecayMs, expected.ampSustainPercent, expected.ampReleaseMs) =
        std::tuple (1000.0f, 0.0f, 10.0f, 1600.0f);

    EXPECT_THAT (toVector (result.regions), ElementsAre (expected));
    EXPECT_EQ (expected.id.length(), 32);
    EXPECT_EQ (contentOf (expected.wav), canonicalWav (22050, slice (10, 50)));
}

/** A global zone's ranges are defaults too, which a zone's own replace; a preset zone's ranges narrow those of
    the instrument zones that it plays. */
TEST_F (Sf2Import, GlobalZonesGiveDefaultsThatZonesReplace)
{
    font.presets = { { { { keys, 36, 60 } }, {}, { { velocities, 20, 127 }, { instrument, 0 } } },
                     { { { instrument, 1 } }, { { instrument, 2 } } },
                     { { { keys, 0, 60 }, { velocities, 1, 30 } }, { { keys, 61, 127 }, { instrument, 3 } } } };
    font.instruments = { { { { velocities, 1, 90 }, { attenuation, 60 }, { modes, 1 }, { rootKey, 40 }, { attack, 0 } },
                           { { keys, 48, 72 }, { sample, 0 } },
                           { { attenuation, 0 }, { modes, 2 }, { rootKey, 200 }, { sample, 0 } },
                           { { keys, 61, 70 }, { sample, 0 } },
                           { { rootKey, -1 }, { sample, 0 } } },
                         { { { sample, 0 } } },
                         {},
                         { { { keys, 0, 60 }, { velocities, 10, 127 } },
                           { { keys, 61, 127 }, { sample, 0 } },
                           { { keys, 50, 90 }, { velocities, 1, 127 }, { sample, 0 } } } };

    const auto regions = import().regions;

    EXPECT_THAT (mapOf (regions),
                 ElementsAre ("48-60 20-90 40 mono 8..24", "36-60 20-90 127 mono", "36-60 20-90 57 mono 8..24",
                              "0-127 1-127 57 mono", "61-127 10-30 57 mono", "61-90 1-30 57 mono"));
    EXPECT_FLOAT_EQ (regions[0].gainDb, -2.4f);
    EXPECT_FLOAT_EQ (regions[1].gainDb, 0.0f);
    EXPECT_EQ (regions[1].loopMode, LoopMode::noLoop);
    EXPECT_TRUE (regions[1].ampEnvelopeEnabled);
    EXPECT_FALSE (regions[3].ampEnvelopeEnabled);
    EXPECT_THAT (listFiles (out.getChildFile ("Font_SF2_samples")), ElementsAre ("0_Tone.wav"));
}

TEST_F (Sf2Import, TheHalvesOfAPairMergeWhereTheyLieAlike)
{
    makePair();
    font.presets.push_back (font.presets[0]);
    font.instruments = { { { { keys, 0, 59 }, { pan, 500 }, { sample, 0 } },
                           { { keys, 0, 59 }, { pan, -500 }, { sample, 1 } },
                           { { keys, 60, 127 }, { sample, 1 } } } };

    const auto regions = import().regions;

    ASSERT_THAT (mapOf (regions), ElementsAre ("0-59 1-127 57 stereo", "60-127 1-127 57 stereo", "0-59 1-127 57 stereo",
                                               "60-127 1-127 57 stereo"));
    EXPECT_FLOAT_EQ (regions[0].pan, 0.0f);
    EXPECT_THAT (listFiles (regions[0].wav.getParentDirectory()), ElementsAre ("1_PadL.wav"));
    EXPECT_EQ (contentOf (regions[0].wav), canonicalWav (22050, slice (40, 72), slice (0, 32)));
}

TEST_F (Sf2Import, HalvesWithTheSameRangesPairWhateverTheirLinksSay)
{
    font.instruments = { { { { pan, -500 }, { sample, 1 } }, { { pan, 500 }, { sample, 0 } } } };

    for (const int link : { 0, 1, 65535, 7 })
    {
        SCOPED_TRACE (link);
        makePair();
        font.headers[1].link = link;

        const auto regions = import().regions;

        ASSERT_THAT (mapOf (regions), ElementsAre ("0-127 1-127 57 stereo"));
        EXPECT_FLOAT_EQ (regions[0].pan, 0.0f);
        EXPECT_EQ (regions[0].sourceName, "Font.sf2: Pad L");
        EXPECT_EQ (contentOf (regions[0].wav), canonicalWav (22050, slice (40, 72), slice (0, 32)));
    }
}

/** Fonts mark the halves of a stereo sound as left and right samples, or store them as mono samples that their
    zones place on opposite sides. */
TEST_F (Sf2Import, OfSeveralHalvesThatFitTheClosestNamesPair)
{
    font.smpl = points (200);

    for (const bool isMarked : { true, false })
    {
        SCOPED_TRACE (isMarked);
        const auto right = isMarked ? Sf2::right : Sf2::mono, left = isMarked ? Sf2::left : Sf2::mono;
        font.headers = { { .name = "Piano C4 R", .start = 0, .end = 32, .type = right },
                         { .name = "Piano D4 R", .start = 40, .end = 72, .type = right },
                         { .name = "Piano D4 L", .start = 80, .end = 112, .type = left },
                         { .name = "Piano C4 L", .start = 120, .end = 152, .type = left } };
        font.instruments = { { { { pan, 500 }, { sample, 0 } },
                               { { pan, 500 }, { sample, 1 } },
                               { { pan, -500 }, { sample, 2 } },
                               { { pan, -500 }, { sample, 3 } } } };

        const auto regions = import().regions;

        ASSERT_THAT (mapOf (regions), ElementsAre ("0-127 1-127 57 stereo", "0-127 1-127 57 stereo"));
        EXPECT_EQ (contentOf (regions[0].wav), canonicalWav (22050, slice (120, 152), slice (0, 32)));
        EXPECT_EQ (contentOf (regions[1].wav), canonicalWav (22050, slice (80, 112), slice (40, 72)));
        EXPECT_EQ (regions[0].sourceName, "Font.sf2: Piano C4 L");
        EXPECT_FLOAT_EQ (regions[0].pan, 0.0f);
    }
}

TEST_F (Sf2Import, HalvesThatDoNotMatchStayTwoPannedMonoRegions)
{
    font.instruments = { { { { pan, 900 }, { sample, 0 } }, { { pan, -500 }, { sample, 1 } } } };

    for (int fault = 0; fault < 3; ++fault)
    {
        SCOPED_TRACE (fault);
        makePair();

        auto& half = font.headers[1];
        half.end += fault == 0 ? 1 : 0;
        half.rate += fault == 1 ? 1 : 0;
        half.type = fault == 2 ? Sf2::mono : Sf2::left;

        const auto regions = import().regions;

        ASSERT_THAT (mapOf (regions), ElementsAre ("0-127 1-127 57 mono", "0-127 1-127 57 mono"));
        EXPECT_FLOAT_EQ (regions[0].pan, 1.0f);
        EXPECT_EQ (contentOf (regions[0].wav), canonicalWav (22050, slice (0, 32)));
    }

    // Mono samples pair only when their zones place them on opposite sides.
    for (const auto& pans : { std::pair (-500, -200), std::pair (0, 500) })
    {
        font.headers = { { .name = "Pad R" }, { .name = "Pad L", .start = 40, .end = 72 } };
        font.instruments = { { { { pan, pans.first }, { sample, 0 } }, { { pan, pans.second }, { sample, 1 } } } };
        EXPECT_THAT (mapOf (import().regions), ElementsAre ("0-127 1-127 57 mono", "0-127 1-127 57 mono"));
    }

    // Two zones of different instruments never pair.
    makePair();
    font.headers[1].link = 7;
    font.instruments = { { { { sample, 0 } } }, { { { sample, 1 } } } };
    font.presets = { { { { instrument, 0 } }, { { instrument, 1 } } } };
    EXPECT_THAT (mapOf (import().regions), ElementsAre ("0-127 1-127 57 mono", "0-127 1-127 57 mono"));
}

TEST_F (Sf2Import, ZonesOfOnePresetThatPlayAlikeBecomeOneLouderRegion)
{
    const Sf2::Zone bongo { { keys, 61, 61 }, { attenuation, 250 }, { sample, 0 } };
    auto retuned = bongo;
    retuned.insert (retuned.begin() + 1, { fineTune, 5 });

    // A kit that doubles its drums in a second instrument, as General MIDI banks do, and a preset of the first
    // instrument alone.
    font.instruments = { { bongo, { { keys, 62, 62 }, { sample, 0 } } }, { bongo, bongo, retuned } };
    font.presets = { { { { Sf2::instrument, 0 } }, { { Sf2::instrument, 1 } } }, { { { Sf2::instrument, 0 } } } };

    const auto regions = import().regions;

    ASSERT_THAT (mapOf (regions), ElementsAre ("61-61 1-127 57 mono", "62-62 1-127 57 mono", "61-61 1-127 57 mono",
                                               "61-61 1-127 57 mono", "62-62 1-127 57 mono"));
    EXPECT_NEAR (regions[0].gainDb, -10.0f + juce::Decibels::gainToDecibels (3.0f), 0.001f);
    EXPECT_FLOAT_EQ (regions[0].pan, 0.0f);
    EXPECT_FLOAT_EQ (regions[1].gainDb, 0.0f);
    EXPECT_FLOAT_EQ (regions[2].gainDb, -10.0f);
    EXPECT_FLOAT_EQ (regions[2].tuneCents, 5.0f);
    EXPECT_FLOAT_EQ (regions[3].gainDb, -10.0f);
    EXPECT_EQ (regions[3].wav, regions[0].wav);
}

/** A zone cannot sound louder than its sample, so a region above full level can be exported only by turning its
    whole instrument down. A copy that would add up above it is a layer of its own, which the next copies join:
    a mono region may reach full level, in the middle that of its sample at full level at the far left and the
    far right, and a stereo one full level on each side. */
TEST_F (Sf2Import, CopiesJoinOnlyAsFarAsFullLevel)
{
    const auto mono = [] (int placed, int centibels) {
        return Sf2::Zone { { pan, placed }, { attenuation, centibels }, { sample, 0 } };
    };
    const struct
    {
        const char* what;
        Sf2::Zones zones;
        std::vector<double> gainDb;
    } cases[] = {
        { "twice at full level off the middle", { mono (200, 0), mono (200, 0) }, { 0, 0 } },
        { "twice 6 dB down off the middle", { mono (200, 155), mono (200, 155) }, { 20.0 * std::log10 (2.0) - 6.2 } },
        { "twice 3 dB down in the middle", { mono (0, 80), mono (0, 80) }, { 20.0 * std::log10 (2.0) - 3.2 } },
        { "twice at full level in the middle", { mono (0, 0), mono (0, 0) }, { 0, 0 } },
        { "four times 6 dB down off the middle",
          { mono (200, 155), mono (200, 155), mono (200, 155), mono (200, 155) },
          { 20.0 * std::log10 (2.0) - 6.2, 20.0 * std::log10 (2.0) - 6.2 } },
    };

    for (const auto& [what, zones, gainDb] : cases)
    {
        SCOPED_TRACE (what);
        font.instruments = { zones };
        const auto regions = import().regions;
        ASSERT_EQ (regions.size(), gainDb.size());

        for (int i = 0; i < regions.size(); ++i)
            EXPECT_NEAR (regions[i].gainDb, gainDb[(std::size_t) i], 0.001) << i;
    }

    // A pair at full level and the same pair again stay two stereo regions; 6 dB down they join.
    makePair();
    const Sf2::Zones pair { { { pan, -500 }, { attenuation, 0 }, { sample, 1 } },
                            { { pan, 500 }, { attenuation, 0 }, { sample, 0 } } };
    font.instruments = { pair };
    font.instruments.push_back (pair);
    font.presets = { { { { Sf2::instrument, 0 } }, { { Sf2::instrument, 1 } } } };
    EXPECT_THAT (mapOf (import().regions), ElementsAre ("0-127 1-127 57 stereo", "0-127 1-127 57 stereo"));

    for (auto& zones : font.instruments)
        for (auto& zone : zones)
            zone[1].amount = 155;

    const auto joined = import().regions;
    ASSERT_THAT (mapOf (joined), ElementsAre ("0-127 1-127 57 stereo"));
    EXPECT_NEAR (joined[0].gainDb, 20.0 * std::log10 (2.0) - 6.2, 0.001);
}

/** Zones that play one mono sample alike on the same ranges sound together as one sound, each placed by the
    constant-power law by which players pan a mono sample: one region puts on each side what they add up to
    there. Zones that play it otherwise in anything but their pans and levels are layers of their own. */
TEST_F (Sf2Import, ZonesThatSpreadAMonoSampleOverPansBecomeOneRegion)
{
    struct Layer
    {
        int pan, attenuation = 0, cents = 0;
    };

    const struct
    {
        const char* what;
        std::vector<Layer> layers;
        double gainDb, placed;
    } cases[] = {
        { "both sides", { { -500 }, { 500 } }, 10.0 * std::log10 (2.0), 0.0 },
        { "both sides and the middle",
          { { -500, 150 }, { 0, 150 }, { 500, 150 } },
          20.0 * std::log10 (1.0 + std::sqrt (2.0)) - 6.0,
          0.0 },
        { "a quieter right side",
          { { -500, 75 }, { 500, 225 } },
          10.0 * std::log10 (std::pow (10.0, -0.3) + std::pow (10.0, -0.9)),
          4.0 / std::numbers::pi * std::atan (std::pow (10.0, -0.3)) - 1.0 },
        { "twice at one pan", { { 200, 175 }, { 200, 175 } }, -7.0 + 20.0 * std::log10 (2.0), 0.4 },
        { "tuned alike on both sides", { { -500, 0, 15 }, { 500, 0, 15 } }, 10.0 * std::log10 (2.0), 0.0 },
    };

    for (const auto& [what, layers, gainDb, placed] : cases)
    {
        SCOPED_TRACE (what);
        font.instruments = { {} };

        for (const auto& layer : layers)
            font.instruments[0].push_back ({ { keys, 40, 80 },
                                             { pan, layer.pan },
                                             { attenuation, layer.attenuation },
                                             { fineTune, layer.cents },
                                             { sample, 0 } });

        const auto regions = import().regions;

        ASSERT_THAT (mapOf (regions), ElementsAre ("40-80 1-127 57 mono"));
        EXPECT_NEAR (regions[0].gainDb, gainDb, 0.001);
        EXPECT_NEAR (regions[0].pan, placed, 0.001);
        EXPECT_FLOAT_EQ (regions[0].tuneCents, (float) layers[0].cents);
    }

    // Layers of a preset spread a sound as well as the zones of one instrument do.
    font.instruments = { { { { pan, -500 }, { fineTune, 15 }, { sample, 0 } } },
                         { { { pan, 500 }, { fineTune, 15 }, { sample, 0 } } } };
    font.presets = { { { { Sf2::instrument, 0 } }, { { Sf2::instrument, 1 } } } };
    const auto layered = import().regions;
    ASSERT_EQ (layered.size(), 1);
    EXPECT_NEAR (layered[0].gainDb, 10.0 * std::log10 (2.0), 0.001);
    EXPECT_FLOAT_EQ (layered[0].pan, 0.0f);

    // Zones that play other notes of the sample, or play it otherwise in any generator, a cent, an envelope or one
    // that the import does not read, such as a filter, are layers of their own, each at its own pan and level.
    // Copies alike in every generator, the filter too, add up in amplitude.
    font.presets = { { { { Sf2::instrument, 0 } } } };
    const Sf2::Zone plain { { pan, 200 }, { attenuation, 175 }, { sample, 0 } },
        filtered { { pan, 200 }, { attenuation, 175 }, { filterCutoff, 9000 }, { sample, 0 } };

    const Sf2::Zone left { { pan, -500 }, { sample, 0 } };
    const double twiceDb = 20.0 * std::log10 (2.0) - 7.0;

    const struct
    {
        const char* what;
        Sf2::Zones zones;
        std::vector<std::pair<double, float>> regions; ///< The gain and the pan of each.
    } layers[] = {
        { "an octave up", { left, { { pan, 500 }, { coarseTune, 12 }, { sample, 0 } } }, { { 0, -1 }, { 0, 1 } } },
        { "detuned by a cent", { left, { { pan, 500 }, { fineTune, 1 }, { sample, 0 } } }, { { 0, -1 }, { 0, 1 } } },
        { "shaped otherwise", { { { sample, 0 } }, { { attack, -7973 }, { sample, 0 } } }, { { 0, 0 }, { 0, 0 } } },
        { "filtered and plain", { plain, filtered }, { { -7, 0.4f }, { -7, 0.4f } } },
        { "filtered twice", { filtered, filtered }, { { twiceDb, 0.4f } } },
        { "plain and filtered twice", { plain, filtered, filtered }, { { -7, 0.4f }, { twiceDb, 0.4f } } },
    };

    for (const auto& [what, zones, expected] : layers)
    {
        SCOPED_TRACE (what);
        font.instruments = { zones };
        const auto regions = import().regions;
        ASSERT_EQ (regions.size(), expected.size());

        for (int i = 0; i < regions.size(); ++i)
        {
            EXPECT_NEAR (regions[i].gainDb, expected[(std::size_t) i].first, 0.001) << i;
            EXPECT_NEAR (regions[i].pan, expected[(std::size_t) i].second, 0.001f) << i;
        }
    }
}

TEST_F (Sf2Import, PresetZonesAddToTheZonesThatTheyPlay)
{
    font.headers[0].correction = -7;
    font.presets = { { { { coarseTune, 4 }, { attenuation, 100 }, { pan, 300 }, { attack, -1200 } },
                       { { fineTune, 20 },
                         { pan, 350 },
                         { decay, 12000 },
                         { sustain, 100 },
                         // Allowed in instrument zones only.
                         { rootKey, 70 },
                         { modes, 1 },
                         { startOffset, 5 },
                         { instrument, 0 } } } };
    font.instruments = { { { { coarseTune, 1 }, { fineTune, 3 }, { attenuation, 60 }, { pan, -100 } },
                           { { coarseTune, 2 }, { attack, 0 }, { sustain, 100 }, { release, 1200 }, { sample, 0 } },
                           { { pan, 0 }, { sample, 0 } } } };

    const auto regions = import().regions;
    ASSERT_EQ (regions.size(), 2);

    const auto& r = regions[0];
    EXPECT_EQ (std::tuple (r.rootKey, r.hasLoop, r.startOffset), std::tuple (57, false, 0));
    EXPECT_FLOAT_EQ (r.tuneCents, (2 + 4) * 100 + 3 + 20 - 7);
    EXPECT_FLOAT_EQ (r.gainDb, -6.4f);
    EXPECT_FLOAT_EQ (r.pan, 0.5f);

    // A decay of 1 s to 20 dB down and a release of 2 s, in PLAY MODE's terms.
    const auto decayMs = [] (double depthDb)
    { return (float) (1000.0 * stageTimes::playModeDecaySeconds (1.0, depthDb, stageTimes::soundFontFallDb)); };
    EXPECT_EQ (std::tuple (r.ampAttackMs, r.ampSustainPercent, r.ampReleaseMs), std::tuple (500.0f, 10.0f, 1600.0f));
    EXPECT_FLOAT_EQ (r.ampDecayMs, decayMs (20.0));

    // A zone that sets no envelope of its own still gets the preset's.
    EXPECT_TRUE (regions[1].ampEnvelopeEnabled);
    EXPECT_FLOAT_EQ (regions[1].tuneCents, (1 + 4) * 100 + 3 + 20 - 7);
    EXPECT_FLOAT_EQ (regions[1].pan, 0.7f);
    EXPECT_EQ (regions[1].ampAttackMs, 0.0f);
    EXPECT_FLOAT_EQ (regions[1].ampDecayMs, decayMs (10.0));
    EXPECT_NEAR (regions[1].ampSustainPercent, 100.0f * std::pow (10.0f, -0.5f), 0.001f);
}

TEST_F (Sf2Import, AnyScaleButTheUsualPlaysEachKeyFromARegionOfItsOwn)
{
    const struct
    {
        int scale;
        std::vector<float> centsAboveTheSample; ///< For keys 58 to 62.
    } cases[] = { { 100, { -200, -100, 0, 100, 200 } }, { 0, { 0, 0, 0, 0, 0 } }, { 50, { -100, -50, 0, 50, 100 } } };

    for (const auto& [scale, expected] : cases)
    {
        SCOPED_TRACE (scale);
        font.instruments = { { { { keys, 58, 62 }, { rootKey, 60 }, { fineTune, 7 }, { sample, 0 } } } };
        font.presets = { { { { scaleTuning, scale - 100 }, { instrument, 0 } } } };
        font.instruments[0][0].push_back ({ scaleTuning, 100 });

        const auto regions = import().regions;
        ASSERT_EQ (regions.size(), scale == 100 ? 1 : 5);

        for (int key = 58; key <= 62; ++key)
        {
            const auto& r = regions[scale == 100 ? 0 : key - 58];
            EXPECT_TRUE (r.keyLow <= key && key <= r.keyHigh);
            EXPECT_FLOAT_EQ ((float) (key - r.rootKey) * 100 + r.tuneCents, expected[(size_t) key - 58] + 7) << key;
        }

        std::set<juce::String> wavs;

        for (const auto& r : regions)
            wavs.insert (r.wav.getFullPathName());

        EXPECT_EQ (wavs.size(), 1u);
    }
}

TEST_F (Sf2Import, AddressOffsetsMoveTheStartTheEndAndTheLoop)
{
    const struct
    {
        Sf2::Zone offsets;
        int start, end, loopStart, loopEnd; ///< 0 for the end is the end of the sample, and -1 for the loop none.
    } cases[] = {
        { {}, 0, 0, 8, 24 },
        { { { startOffset, 2 }, { endOffset, -4 }, { loopStartOffset, 3 }, { loopEndOffset, -1 } }, 2, 28, 11, 23 },
        { { { startOffset, -5 }, { endOffset, 9 }, { loopStartOffset, -20 }, { loopEndOffset, 20 } }, 0, 0, 0, 32 },
        { { { startCoarseOffset, 1 }, { endCoarseOffset, -1 } }, 31, 0, -1, -1 },
        { { { loopEndCoarseOffset, 1 }, { endOffset, -2 } }, 0, 30, 8, 30 },
        { { { loopStartCoarseOffset, -1 }, { loopEndOffset, -24 } }, 0, 0, -1, -1 },
    };

    for (const auto& [offsets, start, end, loopStart, loopEnd] : cases)
    {
        font.instruments = { { offsets } };
        font.instruments[0][0].push_back ({ modes, 1 });
        font.instruments[0][0].push_back ({ sample, 0 });

        const auto regions = import().regions;
        ASSERT_EQ (regions.size(), 1);
        const auto& r = regions[0];

        EXPECT_EQ (std::tuple (r.startOffset, r.endOffset, r.frameCount), std::tuple (start, end, 32));
        EXPECT_EQ (std::tuple (r.hasLoop ? r.loopStart : -1, r.hasLoop ? r.loopEnd : -1),
                   std::tuple (loopStart, loopEnd));
        EXPECT_EQ (contentOf (r.wav), canonicalWav (22050, slice (0, 32)));
    }
}

TEST_F (Sf2Import, UnusableSamplesAreLeftOutAndStrayValuesTamed)
{
    font.headers = { { .rate = 3999 },
                     { .rate = 0xffffffff },
                     { .start = 32 },
                     { .end = 97 },
                     { .start = 0xfffffff0, .end = 0xffffffff },
                     { .rate = 4000, .pitch = 255 },
                     { .start = 16, .end = 96, .startLoop = 0, .endLoop = 0xffffffff },
                     { .startLoop = 0x80000000, .endLoop = 0x80000010 } };
    font.instruments = { { { { modes, 1 } } } };

    for (int i = 0; i < 10; ++i)
        font.instruments[0].push_back ({ { sample, i } });

    EXPECT_THAT (mapOf (import().regions),
                 ElementsAre ("0-127 1-127 60 mono 8..24", "0-127 1-127 57 mono 0..80", "0-127 1-127 57 mono"));
}

TEST_F (Sf2Import, BadFilesAreRefusedAndLeaveNothing)
{
    const auto good = font.build();
    const auto noTable = "SF2 is missing a playable sample/instrument table.";
    const auto noZones = "No supported SF2 instrument zones were found.";

    auto manyZones = font, muchAudio = font, muchSearching = font;
    manyZones.presets[0].resize (400, { { instrument, 0 } });
    manyZones.instruments[0].resize (400, { { sample, 0 } });
    muchSearching.presets[0].resize (4000, { { instrument, 0 } });
    muchSearching.instruments[0].resize (4000, { { pan, 0 } });
    muchAudio.smpl = points (50000);
    muchAudio.headers.assign (1000, { .end = 50000 });

    for (int i = 1; i < 1000; ++i)
        muchAudio.instruments[0].push_back ({ { sample, i } });

    const auto presetBags = "pbag" + number (8, 4) + number (0, 4);
    const auto compressed = "This SoundFont stores its samples compressed (SF3)";

    auto version3 = font, compressedSample = font;
    version3.majorVersion = 3;
    compressedSample.headers.push_back ({ .type = Sf2::compressedMono });

    // Compressed audio need not fill whole points, and its writers may leave out the pad byte after it.
    auto unpadded = compressedSample;
    unpadded.compressedSamples = std::string (193, 'O');
    unpadded.padsOddChunks = false;
    auto unpaddedVersion3 = unpadded;
    unpaddedVersion3.majorVersion = 3;
    unpaddedVersion3.headers = font.headers;

    const std::pair<std::string, const char*> cases[] = {
        { good.substr (0, 11), "SF2 file is unreadable." },
        { replaced (good, "RIFF", "RIFX"), "This is not a SoundFont 2 (SF2) file." },
        { replaced (good, "sfbk", "WAVE"), "This is not a SoundFont 2 (SF2) file." },
        { replaced (good, "shdr", "xxxx"), noTable },
        { replaced (good, "smpl", "xxxx"), noTable },
        { replaced (good, "shdr" + number (92, 4), "shdr" + number (0xfffffff8, 4)), noTable },
        { replaced (good, "igen" + number (8, 4), "igen" + number (7, 4)), noTable },
        { good.substr (0, good.size() - 1), noTable },
        { replaced (good, presetBags + number (1, 2), presetBags + number (0xffff, 2)), noZones },
        { manyZones.build(), "This SF2 has too many zones" },
        { muchSearching.build(), "This SF2 has too many zones" },
        { muchAudio.build(), "This SF2 repeats its audio" },
        { version3.build(), compressed },
        { compressedSample.build(), compressed },
        { unpadded.build(), compressed },
        { unpaddedVersion3.build(), compressed },
        { replaced (version3.build(), "shdr", "xxxx"), compressed },
    };

    for (const auto& [content, message] : cases)
        expectRefused (import (content), message);

    expectRefused (importSf2Instrument (source / "Missing.sf2", out), "SF2 file is unreadable.");
    expectRefused (importSf2Instrument (save (source / "Good.sf2", good), source / "Good.sf2"),
                   "Could not create the SF2 sample folder.");
}

TEST_F (Sf2Import, AnOddChunkIsReadWithOrWithoutItsPadByte)
{
    ASSERT_EQ (font.bankName.size() % 2, 1u);

    for (const bool pads : { true, false })
    {
        font.padsOddChunks = pads;
        const auto result = import();

        ASSERT_TRUE (result.ok) << result.message;
        EXPECT_EQ (contentOf (result.regions[0].wav), canonicalWav (22050, slice (0, 32)));
    }
}

TEST_F (Sf2Import, LaterImportsSpareTheEarlierFilesEvenWhenTheDiskFills)
{
    import();
    font.smpl = points (4000, 1);
    EXPECT_EQ (import().regions[0].wav.getFileName(), "0_Tone2.wav");

    font.headers.push_back ({ .end = 4000 });
    font.instruments[0].push_back ({ { sample, 1 } });
    const auto file = save (source / "Font.sf2", font.build());
    ImportResult result;

    if (const FullDisk disk (1000); disk.isActive())
        result = importSf2Instrument (file, out);
    else
        GTEST_SKIP();

    EXPECT_FALSE (result.ok);
    EXPECT_THAT (result.message.toStdString(), StartsWith ("Could not write"));
    EXPECT_THAT (listFiles (out.getChildFile ("Font_SF2_samples")), ElementsAre ("0_Tone.wav", "0_Tone2.wav"));
    EXPECT_EQ (contentOf (out.getChildFile ("Font_SF2_samples/0_Tone.wav")), canonicalWav (22050, points (32)));
}

/** A steady tone of whole periods that loops, for another player to be measured against. */
std::vector<short> loopedSine (int period, int periods)
{
    std::vector<short> samples;

    for (int i = 0; i < period * periods; ++i)
        samples.push_back ((short) std::lround (16000.0 * std::sin (2.0 * std::numbers::pi * i / period)));

    return samples;
}

double channelDb (const Audio& audio, int channel)
{
    double sum = 0.0;

    for (const auto sample : samplesOf (audio, channel))
        sum += (double) sample * sample;

    return 10.0 * std::log10 (std::max (sum / audio.getNumSamples(), 1e-20));
}

TEST_F (Sf2Import, FluidsynthPlaysEachGeneratorAsTheRegionDoes)
{
    constexpr int sampleRate = 44100, leftPeriod = 100, rightPeriod = 50, periods = 100, key = 64;
    const auto left = loopedSine (leftPeriod, periods), right = loopedSine (rightPeriod, 2 * periods);
    const juce::uint32 frames = (juce::uint32) left.size();

    const auto tone = [&] (Sf2::Type type, juce::uint32 start, int link = 0)
    {
        return Sf2::Header { .name = type == Sf2::right ? "Tone R" : "Tone L",
                             .start = start,
                             .end = start + frames,
                             .startLoop = start + leftPeriod,
                             .endLoop = start + frames - leftPeriod,
                             .rate = sampleRate,
                             .pitch = 60,
                             .link = link,
                             .type = type };
    };

    enum class Layout
    {
        oneZone,
        pair,           ///< A left and a right sample that do not name each other.
        monoHalves,     ///< A stereo sound stored as two mono samples on opposite sides.
        bothSides,      ///< One mono sample from the left and from the right.
        twoInstruments, ///< Playing alike.
    };

    const struct
    {
        const char* what;
        Sf2::Zone preset, instrument;
        int correction = 0;
        Layout layout = Layout::oneZone;
        Sf2::Zone instrumentGlobal {};
        double louderInFluidsynthDb = 0.0;
    } cases[] = {
        { "plain", {}, {} },
        { "coarse and fine", { { coarseTune, -1 }, { fineTune, 30 } }, { { coarseTune, 3 }, { fineTune, -45 } } },
        { "correction", {}, {}, -23 },
        { "scale tuning", { { scaleTuning, -20 } }, { { scaleTuning, 50 }, { rootKey, 62 } } },
        { "no scale", {}, { { scaleTuning, 0 }, { rootKey, 57 } } },
        { "attenuation", { { attenuation, 120 } }, { { attenuation, 30 } } },
        // The standard keeps the sum at 0 cB at least. fluidsynth scales it first, and then lets a voice through
        // up to 4.5 dB louder than one without attenuation: here 0.4 of 10 dB.
        { "attenuation below the standard's range",
          { { attenuation, -200 } },
          { { attenuation, 100 } },
          0,
          Layout::oneZone,
          {},
          4.0 },
        { "pan", { { pan, 300 } }, { { pan, -100 } } },
        { "pair without links", {}, {}, 0, Layout::pair },
        { "stereo in two mono samples", {}, {}, 0, Layout::monoHalves },
        { "one sample from both sides", {}, {}, 0, Layout::bothSides },
        { "two instruments playing alike", {}, { { attenuation, 150 } }, 0, Layout::twoInstruments },
        { "a global range that the zone replaces", {}, { { keys, 61, 127 } }, 0, Layout::oneZone, { { keys, 0, 60 } } },
    };

    std::optional<double> plainDb;
    font.bankName = std::string ("Tones", 6); // Other players want a name of even length.

    for (const auto& [what, preset, instrumentZone, correction, layout, instrumentGlobal, louderInFluidsynthDb] : cases)
    {
        SCOPED_TRACE (what);
        font.smpl = left;
        font.headers = { tone (Sf2::mono, 0) };
        font.headers[0].correction = correction;

        auto zone = instrumentZone;
        zone.push_back ({ modes, 1 });
        zone.push_back ({ sample, 0 });
        font.instruments = { { zone } };

        if (! instrumentGlobal.empty())
            font.instruments[0].insert (font.instruments[0].begin(), instrumentGlobal);

        const bool isStereo = layout == Layout::pair || layout == Layout::monoHalves;

        if (isStereo)
        {
            font.smpl.insert (font.smpl.end(), right.begin(), right.end());
            const auto type =
                layout == Layout::pair ? std::pair (Sf2::left, Sf2::right) : std::pair (Sf2::mono, Sf2::mono);
            font.headers = { tone (type.first, 0, 7), tone (type.second, frames, 7) };
            font.instruments = { { { { pan, -500 }, { modes, 1 }, { sample, 0 } },
                                   { { pan, 500 }, { modes, 1 }, { sample, 1 } } } };
        }

        if (layout == Layout::bothSides)
            font.instruments = { { { { pan, -500 }, { modes, 1 }, { sample, 0 } },
                                   { { pan, 500 }, { modes, 1 }, { sample, 0 } } } };

        auto presetZone = preset;
        presetZone.push_back ({ Sf2::instrument, 0 });
        font.presets = { { presetZone } };

        if (layout == Layout::twoInstruments)
        {
            font.instruments.push_back (font.instruments[0]);
            font.presets[0].push_back ({ { Sf2::instrument, 1 } });
        }

        const auto file = save (source / "Font.sf2", font.build());
        const auto regions = importSf2Instrument (file, out).regions;
        const auto played = fluidsynthNote ({ .key = key, .velocity = 127, .heldSeconds = 0.5, .seconds = 0.5 }, file);
        const auto steady = test::slice (played, 4800, 14400);

        const auto playing =
            std::ranges::find_if (regions, [&] (const ZevuraVegion& r) { return r.keyLow <= key && key <= r.keyHigh; });
        ASSERT_NE (playing, regions.end());
        const auto& region = *playing;

        if (layout != Layout::oneZone)
        {
            EXPECT_EQ (regions.size(), 1);
        }
        const auto ratio = std::exp2 ((key - region.rootKey) / 12.0 + region.tuneCents / 1200.0);
        const auto centsOff = [&] (int channel, int period)
        {
            const auto expected = ratio * sampleRate / period;
            return 1200.0 * std::log2 (frequencyOf (steady, 48000.0, channel) / expected);
        };

        EXPECT_NEAR (centsOff (0, leftPeriod), 0.0, 1.0);
        EXPECT_NEAR (centsOff (1, isStereo ? rightPeriod : leftPeriod), 0.0, 1.0);
        EXPECT_EQ (region.channels, isStereo ? 2 : 1);

        // fluidsynth turns a voice down by 0.4 of the attenuation that the file states, clamped to the standard's
        // range, as the region does, and pans like PLAY MODE.
        const auto sides = panGains (region);
        const auto levelDb = 10.0
                             * std::log10 (std::pow (10.0, channelDb (steady, 0) / 10.0)
                                           + std::pow (10.0, channelDb (steady, 1) / 10.0));

        if (! plainDb)
            plainDb = levelDb;

        EXPECT_NEAR (channelDb (steady, 0) - channelDb (steady, 1),
                     isStereo ? 0.0 : juce::Decibels::gainToDecibels (sides[0] / sides[1]), 0.5);

        // Voices that play one sample add up: two alike ones to twice the amplitude, and one on each side to one
        // of full amplitude on both. None of that is an attenuation of the file's.
        const auto summedDb = layout == Layout::twoInstruments ? juce::Decibels::gainToDecibels (2.0)
                              : layout == Layout::bothSides    ? juce::Decibels::gainToDecibels (std::sqrt (2.0))
                                                               : 0.0;
        const auto playModeDb = region.gainDb + 10.0 * std::log10 (sides[0] * sides[0] + sides[1] * sides[1]);
        const auto attenuationDb = region.gainDb - summedDb;

        EXPECT_NEAR (levelDb - *plainDb, playModeDb + louderInFluidsynthDb, 0.5);
        EXPECT_LE (attenuationDb, 0.001);
    }
}

/** Two halves on opposite sides, typed or mono: each channel keeps the pitch, the loop and the level that its own
    zone gives it, as fluidsynth plays them. Halves that their zones play otherwise in the least are two regions. */
TEST_F (Sf2Import, FluidsynthPlaysEachHalfOfAPairAsItsOwnZoneSays)
{
    constexpr int sampleRate = 44100, period = 100, key = 60;
    const auto tone = loopedSine (period, 100);
    const auto frames = (juce::uint32) tone.size();
    font.bankName = std::string ("Tones", 6);
    font.smpl = tone;
    font.smpl.insert (font.smpl.end(), tone.begin(), tone.end());

    const struct
    {
        const char* what;
        Sf2::Zone rightHalf;
        int regions;
        Sf2::Zone bothHalves = {};
    } cases[] = {
        { "alike", {}, 1 },
        { "a cent apart", { { fineTune, 1 } }, 2 },
        { "its loop cut a frame later", { { loopStartOffset, 1 }, { loopEndOffset, 1 } }, 2 },
        { "a loop a period longer", { { loopEndOffset, period } }, 2 },
        { "6 dB down", { { attenuation, 60 } }, 1 },
        { "an octave up", { { coarseTune, 12 } }, 2 },
        { "another root", { { rootKey, 48 } }, 2 },
        { "held", { { hold, -1200 } }, 2 },
        { "held a millisecond longer", { { hold, -11959 } }, 2, { { release, -1200 } } },
        { "filtered", { { filterCutoff, 11000 } }, 2 },
    };

    for (const auto type : { Sf2::left, Sf2::mono })
        for (const auto& [what, rightHalf, regionCount, bothHalves] : cases)
        {
            SCOPED_TRACE (std::string (what) + (type == Sf2::mono ? " mono" : " typed"));
            const auto header = [&] (Sf2::Type side, juce::uint32 start, int link)
            {
                return Sf2::Header { .name = side == Sf2::right ? "Tone R" : "Tone L",
                                     .start = start,
                                     .end = start + frames,
                                     .startLoop = start + period,
                                     .endLoop = start + frames - period,
                                     .rate = sampleRate,
                                     .pitch = 60,
                                     .link = link,
                                     .type = side };
            };
            font.headers = { header (type, 0, 1), header (type == Sf2::mono ? Sf2::mono : Sf2::right, frames, 0) };

            auto right = rightHalf;
            right.insert (right.begin(), { pan, 500 });
            right.insert (right.end(), bothHalves.begin(), bothHalves.end());
            right.push_back ({ modes, 1 });
            right.push_back ({ sample, 1 });
            auto left = bothHalves;
            left.insert (left.begin(), { pan, -500 });
            left.push_back ({ modes, 1 });
            left.push_back ({ sample, 0 });
            font.instruments = { { left, right } };
            font.presets = { { { { Sf2::instrument, 0 } } } };

            const auto file = save (source / "Font.sf2", font.build());
            const auto regions = importSf2Instrument (file, out).regions;
            const auto played =
                fluidsynthNote ({ .key = key, .velocity = 127, .heldSeconds = 0.5, .seconds = 0.5 }, file);
            const auto steady = test::slice (played, 4800, 14400);
            ASSERT_EQ (regions.size(), regionCount);

            // Each channel at the pitch of the region that plays it; a pair plays both. fluidsynth tunes a voice to
            // a few thousandths of a cent.
            constexpr double playerErrorCents = 0.01;

            for (int channel = 0; channel < 2; ++channel)
            {
                const auto& region = regions[regionCount == 1 ? 0 : channel];
                const auto expected =
                    std::exp2 ((key - region.rootKey) / 12.0 + region.tuneCents / 1200.0) * sampleRate / period;
                EXPECT_NEAR (1200.0 * std::log2 (frequencyOf (steady, 48000.0, channel) / expected), 0.0,
                             playerErrorCents)
                    << channel;
            }

            if (regionCount == 2)
            {
                EXPECT_EQ (std::pair (regions[0].channels, regions[1].channels), std::pair (1, 1));
                EXPECT_EQ (std::pair (regions[0].pan, regions[1].pan), std::pair (-1.0f, 1.0f));
                continue;
            }

            // fluidsynth turns a voice down by 0.4 of the attenuation that the file states, as the region does.
            const auto sides = panGains (regions[0]);
            EXPECT_EQ (regions[0].channels, 2);
            EXPECT_NEAR (channelDb (steady, 0) - channelDb (steady, 1),
                         juce::Decibels::gainToDecibels (sides[0] / sides[1]), 0.5);
            EXPECT_NEAR (regions[0].gainDb + juce::Decibels::gainToDecibels (sides[0]), 0.0, 0.01);
        }
}

/** The preset's envelope times add to the instrument's before they become seconds, and its sustain adds to the
    instrument's; fluidsynth must then play the times and the level that the region holds. */
TEST_F (Sf2Import, FluidsynthPlaysTheEnvelopeThatThePresetAndTheInstrumentSetTogether)
{
    constexpr int sampleRate = 44100, period = 100, rate = 48000;
    constexpr double held = 1.0;
    font.bankName = std::string ("Tones", 6);
    font.smpl = loopedSine (period, 100);
    const auto frames = (juce::uint32) font.smpl.size();
    font.headers = {
        { .start = 0, .end = frames, .startLoop = period, .endLoop = frames - period, .rate = sampleRate, .pitch = 60 }
    };

    const auto play = [&] (const Sf2::Zone& preset, const Sf2::Zone& instrumentZone)
    {
        auto zone = instrumentZone;
        zone.push_back ({ modes, 1 });
        zone.push_back ({ sample, 0 });
        font.instruments = { { zone } };
        auto presetZone = preset;
        presetZone.push_back ({ Sf2::instrument, 0 });
        font.presets = { { presetZone } };

        const auto file = save (source / "Font.sf2", font.build());
        return std::pair (importSf2Instrument (file, out).regions,
                          fluidsynthNote ({ .key = 60, .velocity = 127, .heldSeconds = held, .seconds = 1.5 }, file));
    };

    const auto levelDb = [] (const Audio& audio, double from, double to)
    {
        const auto slice = test::slice (audio, juce::roundToInt (from * rate), juce::roundToInt ((to - from) * rate));
        return channelDb (slice, 0);
    };

    const auto [plainRegions, plain] = play ({}, {});
    const auto [regions, shaped] = play ({ { attack, -1200 }, { decay, -1200 }, { sustain, 100 }, { release, -1200 } },
                                         { { attack, 0 }, { decay, -3600 }, { sustain, 60 }, { release, 0 } });
    ASSERT_EQ (regions.size(), 1);
    const auto& r = regions[0];
    const auto steadyDb = levelDb (plain, 0.6, 0.9);

    // The file's decay of 62.5 ms to 16 dB down and its release of 0.5 s in PLAY MODE's terms.
    using namespace stageTimes;
    EXPECT_EQ (std::tuple (r.ampAttackMs, r.ampReleaseMs), std::tuple (500.0f, 400.0f));
    EXPECT_FLOAT_EQ (r.ampDecayMs, (float) (1000.0 * playModeDecaySeconds (0.0625, 16.0, soundFontFallDb)));

    // The attack rises in a line of amplitude, so over 0.2 s to 0.3 s its square averages (0.2^2 + 0.2 * 0.3
    // + 0.3^2) / 3 of the square at the attack's end, in seconds over its length.
    const auto attackSeconds = r.ampAttackMs / 1000.0;
    const auto rampDb = 10.0 * std::log10 ((0.04 + 0.06 + 0.09) / 3.0 / (attackSeconds * attackSeconds));
    EXPECT_NEAR (levelDb (shaped, 0.2, 0.3) - steadyDb, rampDb, 0.5);

    // fluidsynth's envelope spans 96 dB where the standard's spans 100: it plays 0.96 of a sustain's depth, and a
    // release falls 96 dB in its time, steadily in dB.
    constexpr double envelopeSpan = 0.96;
    EXPECT_NEAR (levelDb (shaped, 0.7, 0.9) - steadyDb,
                 envelopeSpan * juce::Decibels::gainToDecibels (r.ampSustainPercent / 100.0), 0.5);

    const auto fallenDb = levelDb (shaped, held + 0.09, held + 0.11) - levelDb (shaped, held - 0.11, held - 0.09);
    EXPECT_NEAR (fallenDb, -envelopeSpan * 100.0 * 0.1 / fileReleaseSeconds (r.ampReleaseMs / 1000.0, soundFontFallDb),
                 1.0);
}

/** A zone that holds its level and then falls to a sustain far below it: players sound it at full level for
    its hold, after its delay, and so must the region. */
TEST_F (Sf2Import, FluidsynthHoldsAZoneAsLongAsTheRegionDoes)
{
    constexpr int sampleRate = 44100, period = 100, rate = 48000;
    font.bankName = std::string ("Tones", 6);
    font.smpl = loopedSine (period, 100);
    const auto frames = (juce::uint32) font.smpl.size();
    font.headers = {
        { .start = 0, .end = frames, .startLoop = period, .endLoop = frames - period, .rate = sampleRate, .pitch = 60 }
    };

    const auto play = [&] (const Sf2::Zone& envelope)
    {
        auto zone = envelope;
        zone.push_back ({ modes, 1 });
        zone.push_back ({ sample, 0 });
        font.instruments = { { zone } };
        font.presets = { { { { Sf2::instrument, 0 } } } };

        const auto file = save (source / "Font.sf2", font.build());
        return std::pair (importSf2Instrument (file, out).regions,
                          fluidsynthNote ({ .key = 60, .velocity = 127, .heldSeconds = 1.2, .seconds = 1.3 }, file));
    };

    const auto levelDb = [] (const Audio& audio, double from, double to)
    {
        const auto slice = test::slice (audio, juce::roundToInt (from * rate), juce::roundToInt ((to - from) * rate));
        return channelDb (slice, 0);
    };

    const auto [plainRegions, plain] = play ({});
    // A delay of 0.1 s and a hold of 0.5 s; no decay, so the level drops at once when the hold ends.
    const auto [regions, held] = play ({ { delay, -3986 }, { hold, -1200 }, { sustain, 1000 } });
    ASSERT_EQ (regions.size(), 1);
    const auto& r = regions[0];

    EXPECT_TRUE (r.ampEnvelopeEnabled);
    EXPECT_NEAR (r.ampDelayMs, 100.0f, 0.1f);
    EXPECT_EQ (std::tuple (r.ampAttackMs, r.ampHoldMs, r.ampDecayMs), std::tuple (0.0f, 500.0f, 0.0f));

    const auto steadyDb = levelDb (plain, 0.2, 0.55);
    EXPECT_NEAR (levelDb (held, 0.15, 0.55), steadyDb, 1.0);
    EXPECT_LT (levelDb (held, 0.0, 0.09), steadyDb - 40.0);
    EXPECT_LT (levelDb (held, 0.7, 1.1), steadyDb - 40.0);
}

/** A tone of a channel near a frequency, within 40 cents of it. */
struct Partial
{
    double hz = 0.0, db = -200.0;
};

Partial partialNear (const Audio& audio, int channel, double nominalHz, double sampleRate)
{
    auto windowed = samplesOf (audio, channel);
    const auto frames = windowed.size();
    double windowSum = 0.0;

    for (std::size_t i = 0; i < frames; ++i)
    {
        const auto window = 0.5 - 0.5 * std::cos (2.0 * std::numbers::pi * (double) i / (double) frames);
        windowed[i] *= (float) window;
        windowSum += window;
    }

    const auto levelAt = [&] (double hz)
    {
        const auto step = std::polar (1.0, -2.0 * std::numbers::pi * hz / sampleRate);
        std::complex<double> sum, turn = 1.0;

        for (const auto sample : windowed)
        {
            sum += (double) sample * turn;
            turn *= step;
        }

        return juce::Decibels::gainToDecibels (2.0 * std::abs (sum) / windowSum, -200.0);
    };

    Partial best;

    for (const auto& [from, to, step] : { std::tuple (-40.0, 40.0, 2.0), std::tuple (-2.0, 2.0, 0.1) })
    {
        const auto centre = best.hz > 0.0 ? best.hz : nominalHz;

        for (double cents = from; cents <= to; cents += step)
            if (const auto hz = centre * std::exp2 (cents / 1200.0), db = levelAt (hz); db > best.db)
                best = { hz, db };
    }

    return best;
}

/** What PLAY MODE sounds for a note: every region whose ranges hold it, each as the player plays it, together. */
Audio playEveryRegion (const juce::Array<ZevuraVegion>& regions, int key, int velocity, int frames)
{
    auto sum = constant (2, frames, 0.0f);

    for (const auto& region : regions)
    {
        if (region.keyLow > key || key > region.keyHigh || region.velocityLow > velocity
            || velocity > region.velocityHigh)
            continue;

        SamplerRig rig;

        if (rig.load ({ region }) != 1)
            throw std::runtime_error ("A region did not load.");

        const auto played = rig.play (key, velocity, frames);

        for (int channel = 0; channel < 2; ++channel)
            sum.addFrom (channel, 0, played, channel, 0, frames);
    }

    return sum;
}

/** Fonts of our own that stack zones on a note: what fluidsynth plays of each is what the regions that hold the
    note play together, on each side, at each moment and at each pitch. Each sample holds a tone of its own, so
    that a side that sounds some of the other half shows. */
TEST_F (Sf2Import, TheRegionsOfANoteSoundTogetherAsFluidsynthPlaysTheFont)
{
    constexpr int sampleRate = 44100, key = 60, velocity = 127, rate = SamplerRig::rate;
    constexpr double seconds = 1.4, quietDb = 40.0;
    constexpr double toneHz[] { sampleRate / 100.0, sampleRate / 50.0 };

    font.bankName = std::string ("Tones", 6);
    font.smpl = loopedSine (100, 100);
    const auto right = loopedSine (50, 200);
    font.smpl.insert (font.smpl.end(), right.begin(), right.end());
    const auto frames = (juce::uint32) right.size();

    const auto header = [&] (int half, Sf2::Type type, int correction = 0)
    {
        const auto start = (juce::uint32) half * frames;
        return Sf2::Header { .name = half == 0 ? "Tone L" : "Tone R",
                             .start = start,
                             .end = start + frames,
                             .startLoop = start + 100,
                             .endLoop = start + frames - 100,
                             .rate = sampleRate,
                             .pitch = key,
                             .correction = correction,
                             .link = 1 - half,
                             .type = type };
    };

    const std::vector mono { header (0, Sf2::mono), header (1, Sf2::mono) };
    const std::vector pair { header (0, Sf2::left), header (1, Sf2::right) };

    struct Expected
    {
        int channels = 1;
        float pan = 0.0f, tuneCents = 0.0f, gainDb = 0.0f;
        std::optional<float> attackMs {};
    };

    const Sf2::Zone filtered { { pan, 200 }, { filterCutoff, 11000 }, { sample, 0 } };

    const struct
    {
        const char* what;
        std::vector<Sf2::Header> headers;
        Sf2::Zones zones;
        std::vector<Expected> regions;
    } cases[] = {
        { "one zone", mono, { { { sample, 0 } } }, { {} } },
        { "a pad of one sample, slow and quick on either side",
          mono,
          { { { pan, -250 }, { attack, 0 }, { sample, 0 } }, { { pan, 250 }, { attack, -7973 }, { sample, 0 } } },
          { { .pan = -0.5f, .attackMs = 1000.0f }, { .pan = 0.5f, .attackMs = 10.0f } } },
        { "copies at the far sides",
          mono,
          { { { pan, -500 }, { sample, 0 } }, { { pan, 500 }, { sample, 0 } } },
          { { .gainDb = 3.0103f } } },
        { "copies above full level",
          mono,
          { { { pan, 200 }, { sample, 0 } }, { { pan, 200 }, { sample, 0 } } },
          { { .pan = 0.4f }, { .pan = 0.4f } } },
        { "copies apart in a filter",
          mono,
          { { { pan, 200 }, { sample, 0 } }, filtered },
          { { .pan = 0.4f }, { .pan = 0.4f } } },
        { "a stereo pair",
          pair,
          { { { pan, -500 }, { sample, 0 } }, { { pan, 500 }, { sample, 1 } } },
          { { .channels = 2 } } },
        { "a pair whose headers correct the pitch 23 cents apart",
          { header (0, Sf2::left), header (1, Sf2::right, 23) },
          { { { pan, -500 }, { sample, 0 } }, { { pan, 500 }, { sample, 1 } } },
          { { .pan = -1.0f }, { .pan = 1.0f, .tuneCents = 23.0f } } },
        { "a pair panned off the centre",
          pair,
          { { { pan, -300 }, { sample, 0 } }, { { pan, 500 }, { sample, 1 } } },
          { { .pan = -0.6f }, { .pan = 1.0f } } },
        { "a pair in the middle", pair, { { { sample, 0 } }, { { sample, 1 } } }, { {}, {} } },
        { "a pair whose halves span other keys",
          pair,
          { { { pan, -500 }, { sample, 0 } }, { { keys, 40, 80 }, { pan, 500 }, { sample, 1 } } },
          { { .pan = -1.0f }, { .pan = 1.0f } } },
        // The zone that waits plays the other tone, so that what it adds is measured apart from the one at once.
        { "a zone that waits over one at once",
          mono,
          { { { delay, -1200 }, { sample, 1 } }, { { sample, 0 } } },
          { { .attackMs = 0.0f }, {} } },
    };

    // Of the first, plain zone: how loud fluidsynth plays it, and how much louder PLAY MODE does.
    std::optional<double> plainDb, offsetDb;

    for (const auto& [what, headers, zones, expected] : cases)
    {
        SCOPED_TRACE (what);
        font.headers = headers;
        font.instruments = { zones };
        font.presets = { { { { Sf2::instrument, 0 } } } };

        // Each loops, so that it sounds at every moment measured; the sample comes last in a zone.
        for (auto& zone : font.instruments[0])
            zone.insert (zone.end() - 1, { modes, 1 });

        const auto file = save (source / "Font.sf2", font.build());
        const auto regions = importSf2Instrument (file, out).regions;
        EXPECT_EQ (regions.size(), expected.size());

        for (int i = 0; i < std::min (regions.size(), (int) expected.size()); ++i)
        {
            const auto& r = regions[i];
            const auto& wanted = expected[(std::size_t) i];
            EXPECT_EQ (r.channels, wanted.channels) << i;
            EXPECT_NEAR (r.pan, wanted.pan, 0.0001f) << i;
            EXPECT_NEAR (r.tuneCents, wanted.tuneCents, 0.0001f) << i;
            EXPECT_NEAR (r.gainDb, wanted.gainDb, 0.001f) << i;

            if (wanted.attackMs)
            {
                EXPECT_NEAR (r.ampAttackMs, *wanted.attackMs, 0.01f) << i;
            }
        }

        const auto original =
            fluidsynthNote ({ .key = key, .velocity = velocity, .heldSeconds = seconds, .seconds = seconds }, file);
        const auto played = playEveryRegion (regions, key, velocity, juce::roundToInt (seconds * rate));

        for (const auto from : { 0.05, 0.3, 1.2 })
        {
            const auto at = [&] (const Audio& audio, int channel, int half)
            {
                const auto part = test::slice (audio, juce::roundToInt (from * rate), rate / 10);
                return partialNear (part, channel, toneHz[half], rate);
            };

            if (! offsetDb)
            {
                plainDb = at (original, 0, 0).db;
                offsetDb = at (played, 0, 0).db - *plainDb;
            }

            // Far below the plain zone a side holds no more of a tone than the window lets through.
            const auto floorDb = *plainDb - quietDb;

            for (int channel = 0; channel < 2; ++channel)
                for (int half = 0; half < 2; ++half)
                {
                    const auto wanted = at (original, channel, half), found = at (played, channel, half);
                    SCOPED_TRACE (juce::String (from) + " s, channel " + juce::String (channel) + ", half "
                                  + juce::String (half));
                    EXPECT_NEAR (std::max (found.db - *offsetDb, floorDb), std::max (wanted.db, floorDb), 0.5);

                    if (wanted.db > floorDb + quietDb / 2.0)
                    {
                        EXPECT_NEAR (1200.0 * std::log2 (found.hz / wanted.hz), 0.0, 0.5);
                    }
                }
        }
    }
}

/** A loop moved by the zone's offsets: fluidsynth sustains what the region loops, a tone that only that part of
    the sample holds. */
TEST_F (Sf2Import, FluidsynthLoopsWhereTheOffsetsMoveTheLoop)
{
    constexpr int sampleRate = 44100, low = 100, high = 50;
    font.bankName = std::string ("Tones", 6);
    font.smpl = loopedSine (low, 400);
    const auto tail = loopedSine (high, 800);
    font.smpl.insert (font.smpl.end(), tail.begin(), tail.end());
    const auto frames = (juce::uint32) font.smpl.size();

    // The header loops the low tone; the zone moves the loop 32,768 + 7,232 points on, into the high one.
    font.headers = {
        { .start = 0, .end = frames, .startLoop = 1000, .endLoop = 11000, .rate = sampleRate, .pitch = 60 }
    };
    font.instruments = { { { { loopStartCoarseOffset, 1 },
                             { loopStartOffset, 7232 },
                             { loopEndCoarseOffset, 1 },
                             { loopEndOffset, 7232 },
                             { modes, 1 },
                             { sample, 0 } } } };

    const auto file = save (source / "Font.sf2", font.build());
    const auto regions = importSf2Instrument (file, out).regions;
    ASSERT_EQ (regions.size(), 1);
    EXPECT_EQ (std::pair (regions[0].loopStart, regions[0].loopEnd), std::pair (41000, 51000));

    // The sample plays through in 1.8 s at its own rate; from then on only the loop sounds.
    const auto played = fluidsynthNote ({ .key = 60, .velocity = 127, .heldSeconds = 2.5, .seconds = 2.5 }, file);
    const auto looped = test::slice (played, 48000 * 2, 48000 / 5);
    EXPECT_NEAR (frequencyOf (looped, 48000.0), (double) sampleRate / high, 1.0);
}

/** What sf2dump says of a font whose presets narrow no range. */
struct Dump
{
    struct Sample
    {
        int rate = 0, pitch = 0, correction = 0;
        juce::String positions {};
    };

    struct Zone
    {
        juce::String sampleName, sampleLine, rangeLine {};
        juce::String envelopeLine {};
        int preset = 0;

        /** What the dump shows of how the zone plays; it leaves out the pan and the attenuation. */
        juce::String playing() const { return sampleLine + rangeLine + envelopeLine; }
    };

    static int numberAfter (const juce::String& line, const char* label)
    {
        return line.fromFirstOccurrenceOf (label, false, false).getIntValue();
    }

    explicit Dump (const juce::File& file)
    {
        std::map<juce::String, std::vector<Zone>> instruments;
        juce::String name;
        int preset = -1;

        for (const auto& line : juce::StringArray::fromLines (toolOutput ("sf2dump", { file.getFullPathName() })))
        {
            const auto text = line.trimCharactersAtStart ("\t").trimCharactersAtStart (" ");
            const auto before = [&] (const char* end) { return text.upToFirstOccurrenceOf (end, false, false); };

            if (text.contains (" (Depth: "))
                samples[name = before (" (Depth: ")] = { numberAfter (text, "SampleRate:"),
                                                         numberAfter (text, "Pitch:"),
                                                         numberAfter (text, "Pitch Correction:") };
            else if (text.startsWith ("Start: "))
                samples[name].positions = text;
            else if (text.contains (" (Instrument bag: "))
                name = before (" (Instrument bag: ");
            else if (text.startsWith ("Sample: "))
                instruments[name].push_back (
                    { before (", Fine Tune").fromFirstOccurrenceOf (": ", false, false), text });
            else if (text.startsWith ("Key range=") && ! text.startsWith ("Key range=None"))
                instruments[name].back().rangeLine = text;
            else if (text.startsWith ("EG1PreAttackDelay="))
                instruments[name].back().envelopeLine = text;
            else if (text.contains (" (Preset bag: "))
                ++preset;
            else if (text.startsWith ("Instrument: "))
                for (auto zone : instruments.at (text.fromFirstOccurrenceOf (": ", false, false)))
                {
                    zone.preset = preset;
                    zones.push_back (zone);
                }
        }
    }

    std::map<juce::String, Sample> samples;
    std::vector<Zone> zones;
};

TEST_F (Sf2Import, ARealFontAgreesWithAnotherReader)
{
    const auto file = juce::File::createFileWithoutCheckingPath ("/usr/share/sounds/sf2/TimGM6mb.sf2");
    const Dump dump (file);
    const auto result = importSf2Instrument (file, out);

    ASSERT_EQ (dump.zones.size(), 2063u);
    ASSERT_TRUE (result.ok) << result.message;

    const auto content = contentOf (file);
    const auto smpl = content.find ("sdtasmpl") + 12;
    const auto audioOf = [&] (const Dump::Sample& header)
    {
        const auto start = (std::size_t) Dump::numberAfter (header.positions, "Start:");
        return content.substr (smpl + 2 * start,
                               2 * ((std::size_t) Dump::numberAfter (header.positions, "End:") - start));
    };

    // The other half of a stereo region: the sample whose audio its right channel holds.
    const auto rightHalfOf = [&] (const std::string& wav) -> juce::String
    {
        std::string right;

        for (std::size_t at = 44 + 2; at + 2 <= wav.size(); at += 4)
            right += wav.substr (at, 2);

        for (const auto& [name, header] : dump.samples)
            if (audioOf (header) == right)
                return name;

        return {};
    };

    int next = 0, spreadZones = 0, joinedZones = 0, stereoRegions = 0;

    // The samples that a preset's regions play, with the lowest key of each region.
    std::set<std::tuple<int, juce::String, int>> played;

    for (const auto& zone : dump.zones)
    {
        const auto& [name, line, range, envelope, preset] = zone;
        const auto low = Dump::numberAfter (range, "="), high = Dump::numberAfter (range, "-");
        const auto* ahead = next < result.regions.size() ? &result.regions.getReference (next) : nullptr;
        const bool hasRegion = ahead && ahead->sourceName == "TimGM6mb.sf2: " + name && ahead->keyLow == low
                               && (ahead->keyHigh == high || ahead->keyHigh == low);

        // A kit may play a drum twice, in two of its instruments, and an instrument may play a sample alike from
        // both sides, or store a stereo sound as two mono samples: one region of the preset plays them all.
        if (! hasRegion && played.contains ({ preset, name, low }))
        {
            ++joinedZones;
            continue;
        }

        const auto& header = dump.samples.at (name);
        const auto start = Dump::numberAfter (header.positions, "Start:");
        const auto frames = Dump::numberAfter (header.positions, "End:") - start;
        const bool loops = line.contains ("Loop Start:");
        const auto root = line.contains ("Root Key:") ? Dump::numberAfter (line, "Root Key:") : header.pitch;
        const auto cents = Dump::numberAfter (line, "Fine Tune:") + (juce::int8) header.correction;

        // A zone off the usual scale, or whose hold or decay follows the key, has a region for each of its keys.
        ASSERT_LT (next, result.regions.size());
        const auto& first = result.regions.getReference (next);
        const bool isSpread = first.keyHigh < high || first.rootKey != root;
        const int count = isSpread ? high - low + 1 : 1;
        spreadZones += isSpread ? 1 : 0;

        for (int key = 0; key < count; ++key)
        {
            const auto& region = result.regions.getReference (next++);
            const auto keyLow = low + (isSpread ? key : 0);
            played.insert ({ preset, name, keyLow });

            // The zone's own loop, from the sample's start, which the offsets of some zones move away from the
            // header's.
            ASSERT_EQ (std::tuple (region.sourceName, region.keyLow, region.keyHigh, region.frameCount, region.hasLoop,
                                   region.loopStart, region.loopEnd),
                       std::tuple ("TimGM6mb.sf2: " + name, keyLow, isSpread ? keyLow : high, frames, loops,
                                   loops ? Dump::numberAfter (line, "Loop Start:") : 0,
                                   loops ? Dump::numberAfter (line, "Loop End:") : 0));

            // A zone off the usual scale is rooted at each of its keys; one whose hold or decay follows the key
            // plays each from its own root.
            if (isSpread)
                EXPECT_TRUE (region.rootKey == keyLow
                             || std::tuple (region.rootKey, region.tuneCents) == std::tuple (root, (float) cents))
                    << name;
            else
                EXPECT_EQ (std::tuple (region.rootKey, region.tuneCents), std::tuple (root, (float) cents)) << name;

            const auto wav = contentOf (region.wav);
            auto expected = audioOf (header);

            if (region.channels == 2)
            {
                const auto other = rightHalfOf (wav);
                ASSERT_TRUE (other.isNotEmpty()) << name;
                played.insert ({ preset, other, keyLow });
                ++stereoRegions;

                const auto right = audioOf (dump.samples.at (other));
                std::string both;

                for (std::size_t at = 0; at < expected.size(); at += 2)
                    both += expected.substr (at, 2) + right.substr (at, 2);

                expected = both;
            }

            ASSERT_TRUE (
                wav == wave (format (1, region.channels, (juce::uint32) header.rate, 16) + chunk ("data", expected)))
                << name;
        }
    }

    EXPECT_EQ (next, result.regions.size());
    // 52 zones are off the usual scale, and 25 more, of a celesta, a glockenspiel, a pizzicato and two pads, decay
    // faster up the keyboard. 8 zones sound through an earlier region of their preset: samples that the preset
    // places alike on more than one side, in one instrument or in layers, and copies that stay within full level
    // together. 249 more copies, most of them drums that a kit plays twice or three times, would take it above and
    // are layers of their own, and so are 79 zones that play such a sample otherwise, 72 of them detuned against
    // it. No instrument stores a stereo sound as two mono samples.
    EXPECT_EQ (spreadZones, 52 + 25);
    EXPECT_EQ (joinedZones, 8);
    EXPECT_EQ (stereoRegions, 0);
}

//==============================================================================
using ppf::block;
using ppf::element;
using ppf::keybank;
using ppf::voice;

struct PpfImport : PackTest
{
    const std::vector<short> left = points (20000), right = points (20000, 1);
    const std::string blocks = block ("left", left) + block ("right", right);
    const std::string mono = ppf::sample ("MONO", "left");
    const std::string stereo = ppf::sample ("RIGHT", "right") + ppf::sample ("LEFT", "left");

    PpfImportResult importBytes (const std::string& content)
    {
        return importPpfFile (save (source / "Pack1.ppf", content), out);
    }

    PpfImportResult import (const std::string& chunks) { return importBytes (ppf::pack (chunks)); }

    std::vector<std::string> foldersOf (const PpfImportResult& result) const
    {
        std::vector<std::string> names;

        for (const auto& sound : result.sounds)
            names.push_back (juce::File (sound.folder).getRelativePathFrom (out).toStdString());

        return names;
    }
};

TEST_F (PpfImport, APackSplitsIntoVoicesWithTheirExactAudio)
{
    const auto soft = element ("oneShot", " ON ") + element ("velocityLimitHi", "60x") + element ("CENTERNOTE", "Bb2");
    const auto result =
        import (block ("left", points (30, 9)) + blocks
                + voice ("Grand &amp; Pad", keybank (stereo) + keybank (stereo, soft) + keybank (mono)
                                                + keybank (mono, element ("samplingFrequency", "22049.6")))
                + voice ("Second", keybank (mono)));

    ASSERT_TRUE (result.ok) << result.message;
    EXPECT_THAT (result.message.toStdString(),
                 StartsWith ("PPF split into 2 instruments and 5 mapped PCM zones. Each"));
    EXPECT_EQ (result.firstSoundName, "Grand & Pad");
    EXPECT_EQ (result.regions, result.sounds[0].regions);
    ASSERT_THAT (mapOf (result.regions), ElementsAre ("36-60 5-120 57 stereo 8..24", "36-60 5-60 58 stereo",
                                                      "36-60 5-120 57 mono 8..24", "36-60 5-120 57 mono 8..24"));

    const auto region = result.regions[3];
    EXPECT_EQ (std::tuple (region.zevuraVate, region.frameCount, region.startOffset, region.imported, region.loopMode),
               std::tuple (22050, 20000, 2, true, LoopMode::forward));
    EXPECT_EQ (region.sourceName, "PPF left00000000");
    EXPECT_EQ (region.originalWav, out.getChildFile ("Grand & Pad/Samples/left00000000_3.wav"));

    EXPECT_EQ (result.regions[0].wav, result.regions[1].wav);
    EXPECT_TRUE (contentOf (result.regions[0].wav) == canonicalWav (44100, left, right));
    EXPECT_TRUE (contentOf (region.wav) == canonicalWav (22050, left));
    EXPECT_TRUE (contentOf (out.getChildFile ("Second/Samples/left00000000.wav")) == canonicalWav (44100, left));
    EXPECT_TRUE (out.getChildFile ("Pack1.ppf").hasIdenticalContentTo (source / "Pack1.ppf"));
}

TEST_F (PpfImport, TheMappingFileHasItsFixedLayout)
{
    import (blocks + voice ("A&#9;B", keybank (mono) + keybank (mono, element ("oneShot", "ON"))));

    const std::string zone = R"(    {"sample": "Samples/left00000000.wav", "rootNote": 57, "lowNote": 36, )"
                             R"("highNote": 60, "lowVelocity": 5, "highVelocity": 120, "hasLoop": true, )"
                             R"("loopStartFrame": 8, "loopEndFrame": 24})";

    EXPECT_EQ (contentOf (out.getChildFile ("AB/PPF_Mapping.json")),
               "{\r\n  \"name\": \"A\\tB\",\r\n  \"zones\": [\r\n" + zone + ",\r\n" + replaced (zone, "true", "false")
                   + "\r\n  ]\r\n}\r\n");
}

TEST_F (PpfImport, NotesAreNamesWithAnOctave)
{
    const std::pair<const char*, int> cases[] = {
        { "C3", 60 },  { "C-2", 0 }, { " a-1 ", 21 },
        { "Bb2", 58 }, { "B2", 59 }, { "f#", 30 },
        { "G9", 127 }, { "C-3", 0 }, { "C99999999999999999999", 127 },
        { "60", -1 },  { "", -1 },   { "E#3", -1 },
        { "H2", -1 },
    };

    for (const auto& [text, note] : cases)
        EXPECT_EQ (parsePpfNote (text), note) << text;
}

TEST_F (PpfImport, EveryVoiceGetsANewFolder)
{
    const auto named = [&] (const std::string& name) { return voice (name, keybank (mono)); };
    const auto content = blocks + named ("Pad") + named (" P:a*d ") + voice ("Unparsed", "<a b>") + voice ("Empty", {})
                         + named ("?") + named ("Pad(2)") + named (std::string (90, 'x'));

    EXPECT_THAT (foldersOf (import (content)),
                 ElementsAre ("Pad", "Pad(2)", "Voice 4", "Pad(3)", std::string (80, 'x')));
    EXPECT_THAT (foldersOf (import (blocks + named ("Pad"))), ElementsAre ("Pad(4)"));
    EXPECT_EQ (contentOf (out.getChildFile ("Pack1.ppf")).size(), ppf::pack (content).size());
    EXPECT_TRUE (out.getChildFile ("Pack1_2.ppf").existsAsFile());
}

TEST_F (PpfImport, HostileNamesStayInsideTheFolder)
{
    const std::string names[] = {
        "../../../abc", "..\\..\\..\\abc", "/tmp/abcdefg", "~/abcdefghij",    "............",
        "..",           "C:\\abc",         "NUL.abcdefgh", "\xc3/../../../a", "\xff\xfe\xf0"
    };
    std::string content;

    for (const auto& name : names)
        content += block (name, points (32)) + voice (name, keybank (ppf::sample ("MONO", name)));

    const auto result = import (content);
    ASSERT_EQ (result.sounds.size(), juce::numElementsInArray (names)) << result.message;

    for (const auto& sound : result.sounds)
    {
        const juce::File folder (sound.folder);
        EXPECT_EQ (folder.getParentDirectory(), out);
        EXPECT_EQ (sound.regions[0].wav.getParentDirectory(), folder.getChildFile ("Samples"));
        EXPECT_EQ (contentOf (sound.regions[0].wav), canonicalWav (44100, points (32)));
    }

    EXPECT_THAT (listFiles (scratch.root()), testing::Each (StartsWith ("new")));
}

TEST_F (PpfImport, DocumentsMayUseAllOfXmlButCannotExplode)
{
    const auto document = "<?xml version='1.0' encoding='x'?><!-- <name>No</name> -->"
                          "<!DOCTYPE v [<!ENTITY e \"&e;&e;\">]>\n<uvf:voiceData a = '>' b=\"\"><empty/>"
                          "<Name> &#x10c;<b>e&#353;</b><!-- - --><![CDATA[&amp]]>&e; </Name>"
                          + keybank (replaced (mono, "\"MONO\"", "'M&#79;NO' ")) + "</uvf:voiceData>";

    const auto result =
        import (blocks + voice ("Deep", repeated ("<a>", 200000) + keybank (mono) + repeated ("</a>", 200000))
                + ppf::chunk ("VOIC", document) + repeated ("<?xml", 200000));

    ASSERT_EQ (result.sounds.size(), 1) << result.message;
    EXPECT_EQ (result.firstSoundName, juce::String (u8"Češ&amp&e"));
}

TEST_F (PpfImport, BadPacksAreRefusedWholeAndLeaveNothing)
{
    const auto noAudio = "No unprotected PCM data was found in this PPF.";
    const auto noZones = "No playable zones were found in this unprotected PPF.";
    const auto badRate = "PPF has missing or unsupported sample-rate metadata.";
    const auto badStereo = "PPF stereo channels have missing audio or incompatible timing.";
    const auto badZone = "PPF contains invalid zone mapping.";

    const auto good = blocks + voice ("Good", keybank (mono));
    const auto withBank = [&] (const std::string& samples, const std::string& overrides = {})
    { return good + block ("short", points (32)) + voice ("Bad", keybank (samples, overrides)); };
    const auto withValue = [&] (const char* tag, const char* value) { return withBank (mono, element (tag, value)); };
    const auto withSound = [] (juce::uint32 size, juce::uint32 offset)
    {
        return replaced (block ("left", points (32)), "SSND" + bigEndian (74, 4) + bigEndian (2, 4),
                         "SSND" + bigEndian (size, 4) + bigEndian (offset, 4));
    };

    std::string manyRates;

    for (int rate = 8000; rate < 11000; ++rate)
        manyRates += keybank (ppf::sample ("MONO", "long"), element ("samplingFrequency", std::to_string (rate)));

    const std::pair<std::string, const char*> cases[] = {
        { std::string (23, 'x'), "Could not read the PPF file." },
        { voice ("Good", keybank (mono)), noAudio },
        { "JUNK" + bigEndian (0xfffffff8, 4) + good, noAudio },
        { withSound (76, 2), noAudio },
        { withSound (74, 3), noAudio },
        { withSound (74, 0xfffffffe), noAudio },
        { withSound (6, 0), noAudio },
        { withSound (10, 2) + voice ("No audio", keybank (mono)), noZones },
        { blocks + voice ("Number", keybank (mono, element ("centerNote", "60"))), noZones },
        { blocks + voice ("Others", keybank (ppf::sample ("RIGHT", "right")) + keybank (ppf::sample ("MONO", "rom"))),
          noZones },
        { withValue ("samplingFrequency", "7999.9"), badRate },
        { withValue ("samplingFrequency", "192001"), badRate },
        { withValue ("samplingFrequency", "nan"), badRate },
        { withValue ("samplingFrequency", ""), badRate },
        { withBank (mono + ppf::sample ("RIGHT", "rom")), badStereo },
        { withBank (mono + ppf::sample ("RIGHT", "short")), badStereo },
        { withBank (mono + ppf::sample ("RIGHT", "right", element ("loopEndPoint", "25"))), badStereo },
        { withValue ("noteLimitLo", "36"), badZone },
        { withValue ("noteLimitLo", "C#3"), badZone },
        { withValue ("velocityLimitLo", "0"), badZone },
        { withValue ("velocityLimitHi", "4294967396"), badZone },
        { withBank (ppf::sample ("MONO", "left", element ("startPoint", "20000"))), badZone },
        { blocks + repeated (voice ("Same", keybank (mono)), 2049), "This PPF has too many voices" },
        { block ("long", points (100000)) + voice ("Rates", manyRates), "This PPF repeats its audio" },
    };

    for (const auto& [chunks, message] : cases)
        expectRefused (import (chunks), message);

    expectRefused (importBytes (replaced (ppf::pack (good), "XPFH", "XPFE")), "This PPF is protected or is not");
    expectRefused (importPpfFile (source.root(), out), "Could not read the PPF file.");
    expectRefused (importPpfFile (save (source / "Good.ppf", ppf::pack (good)), source / "Good.ppf"),
                   "Could not create the PPF import folder.");
}

TEST_F (PpfImport, AFullDiskFailsTheImportAndLeavesNothing)
{
    // The pack is smaller than the stereo WAV that has its one block on both sides.
    const auto file =
        save (source / "Pack.ppf", ppf::pack (block ("left", left) + voice ("First", keybank (mono))
                                              + voice ("Wide", keybank (mono + ppf::sample ("RIGHT", "left")))));

    for (const auto& [room, message] :
         { std::pair (1000u, "Could not preserve the imported PPF source."), std::pair (60000u, "Could not write") })
    {
        PpfImportResult result;

        if (const FullDisk disk (room); disk.isActive())
            result = importPpfFile (file, out);
        else
            GTEST_SKIP();

        expectRefused (result, message);
        EXPECT_TRUE (result.sounds.isEmpty());
    }
}
} // namespace
} // namespace qelo::test
