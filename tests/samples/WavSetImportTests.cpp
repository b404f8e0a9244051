#include "core/Files.h"
#include "core/Json.h"
#include "samples/import/AutoMapImport.h"
#include "samples/import/Dynamics.h"
#include "samples/import/NameTags.h"
#include "samples/import/ZoneRanges.h"
#include "support/FailingDisk.h"
#include "support/Signals.h"
#include "support/Test.h"

namespace qelo
{
namespace
{
using testing::ElementsAre;
using testing::IsEmpty;
using Range = std::pair<int, int>;

std::vector<Range> ranges (const juce::Array<ZevuraVegion>& regions, int ZevuraVegion::*low, int ZevuraVegion::*high)
{
    std::vector<Range> found;

    for (const auto& region : regions)
        found.emplace_back (region.*low, region.*high);

    return found;
}

std::vector<Range> keysOf (const juce::Array<ZevuraVegion>& regions)
{
    return ranges (regions, &ZevuraVegion::keyLow, &ZevuraVegion::keyHigh);
}

std::vector<Range> velocitiesOf (const juce::Array<ZevuraVegion>& regions)
{
    return ranges (regions, &ZevuraVegion::velocityLow, &ZevuraVegion::velocityHigh);
}

struct WavSet : testing::Test
{
    juce::File add (const juce::String& name, const test::Audio& audio = test::sine ({ .seconds = 0.1 }))
    {
        files.add (test::writeTestWav (scratch / name, audio).getFullPathName());
        return scratch / name;
    }

    ImportResult import (const juce::Array<VelocityBand>& bands = {})
    {
        return importWavFilesAutoMapped (files, scratch / "project", bands);
    }

    /** A valid zone for a file of 4800 frames. A property in `changes` replaces the one of its name. */
    static juce::String zone (const juce::String& name, const juce::String& changes = {})
    {
        return R"({"source_name": ")" + name + R"(", "root_midi": 50, "key_min": 45, "key_max": 55,
            "velocity_min_playable": 10, "velocity_max": 90, "sample_start_frame": 5,
            "sample_end_frame_inclusive": 4799, "loop_start_frame": 100, "loop_end_frame_inclusive": 4799)"
               + (changes.isEmpty() ? "" : ", " + changes) + "}";
    }

    void map (const juce::String& zones, const juce::String& others = {}, const char* path = "set/MAPOVANI.json")
    {
        ASSERT_TRUE (writeStore (scratch / path, "{" + others + R"("zones": [)" + zones + "]}").wasOk());
    }

    test::ScratchFolder scratch;
    juce::StringArray files;
};
} // namespace

TEST (NameTags, AreReadFromTheirPlacesAlone)
{
    struct Tags
    {
        const char* name;
        int key = -1, velocity = -1;
        Range range { 0, 0 };
        int layer = -1, take = 0;
        const char* articulation = "";
    };

    const Tags cases[] = {
        { "Flute_C3_v100", 60, 100 },
        { "Piano_K61_vel 40 80", 61, 40, { 40, 80 } },
        { .name = "Bass_E1_v2", .key = 40, .layer = 2 },
        { .name = "Pad v2-999", .range = { 2, 127 } },
        { .name = "Pad_V64_0", .range = { 1, 64 } },
        { "K200_Cb3_velocity0", 59, 1 },
        { "B#3 v128", 72 },
        { "bb2_v9", 58 },
        { "C-2", 0 },
        { "G#8", 127 },
        { "Organ3_C34_park61" },
        { .name = "Horn_RR2_long_fall", .take = 2, .articulation = "fall" },
        { .name = "LONGHORN roundrobin 32", .take = 32, .articulation = "long" },
        { "Horn_rr1" },
        { "Horn_rr33" },
    };

    for (const auto& tags : cases)
    {
        SCOPED_TRACE (tags.name);
        Range range { 0, 0 };

        EXPECT_EQ (parseKeyFromName (tags.name), tags.key);
        EXPECT_EQ (parseVelocityFromName (tags.name), tags.velocity);
        EXPECT_EQ (parseVelocityRangeFromName (tags.name, range.first, range.second), tags.range.first > 0);
        EXPECT_EQ (range, tags.range);
        EXPECT_EQ (parseLayerNumberFromName (tags.name), tags.layer);
        EXPECT_EQ (parseRoundRobinFromName (tags.name), tags.take);
        EXPECT_EQ (detectArticulation (tags.name), tags.articulation);
    }
}

TEST (ZoneRanges, LayersSplitAtTheSameKeysOnlyWhenEveryRootIsComplete)
{
    juce::Array<ZevuraVegion> regions;
    regions.add ({ .rootKey = 48, .velocityHigh = 63 });
    regions.add ({ .rootKey = 48, .velocityLow = 64 });
    regions.add ({ .rootKey = 52 });
    regions.add ({ .rootKey = 61 });

    autoFillZoneRanges (regions);
    EXPECT_THAT (keysOf (regions), ElementsAre (Range (0, 50), Range (0, 50), Range (51, 56), Range (57, 127)));

    regions.add ({ .rootKey = 61, .repeatIndex = 2 });
    autoFillZoneRanges (regions);
    EXPECT_THAT (keysOf (regions),
                 ElementsAre (Range (0, 127), Range (0, 127), Range (0, 56), Range (57, 127), Range (57, 127)));
}

TEST (Dynamics, NoTakeComesBeforeAClearlyQuieterOne)
{
    // By pairs these form a circle: each is darker than the next quieter one, but the ends differ clearly.
    std::vector<DynamicsMeasure> measures { { -10.0f, 900.0f }, { -9.0f, 600.0f }, { -8.0f, 300.0f } };
    std::array<size_t, 3> order { 0, 1, 2 };

    do
    {
        std::array<ZevuraVegion, 3> regions;
        std::vector<MeasuredRegion> takes;

        for (const auto i : order)
            takes.push_back ({ &regions[i], measures[i] });

        stackByDynamics (takes);
        EXPECT_LT (regions[0].velocityHigh, regions[2].velocityLow);
    } while (std::ranges::next_permutation (order).found);
}

TEST (Dynamics, LikeTakesKeepTheirOrderHoweverManyThereAre)
{
    std::vector<ZevuraVegion> regions (130);
    std::vector<MeasuredRegion> takes;

    for (auto& region : regions)
        takes.push_back ({ &region, { -0.01f * (float) takes.size(), 500.0f } });

    stackByDynamics (takes);

    for (size_t i = 0; i < regions.size(); ++i)
    {
        const int velocity = std::min ((int) i + 1, 127);
        EXPECT_EQ (Range (regions[i].velocityLow, regions[i].velocityHigh), Range (velocity, velocity));
    }
}

TEST_F (WavSet, UntaggedSinesGetTheirRoots)
{
    const std::vector notes { 28, 48, 60, 69, 72, 96 };

    for (const int note : notes)
        add ("take" + juce::String (files.size()) + ".wav",
             test::sine ({ .frequency = juce::MidiMessage::getMidiNoteInHertz (note), .seconds = 1.0 }));

    const auto result = import();
    std::vector<int> roots;

    for (const auto& region : result.regions)
    {
        roots.push_back (region.rootKey);
        EXPECT_NEAR (region.mappingConfidence, 0.92f, 0.02f);
    }

    EXPECT_EQ (roots, notes);
    EXPECT_EQ (result.message, "Imported 6 WAV files - 0 mapped from filenames, 6 mapped from audio pitch.");
}

TEST_F (WavSet, NamesDecideKeysAndVelocitiesAndEachCopyGetsAFreeName)
{
    const auto source = add ("a/Flute_staccato_v100_C#3.wav");
    add ("b/Flute_staccato_v100_C#3.WAVE");
    add ("Piano_K40_vel 40 80.wav");
    add ("Horn_C3_rr2.wav");
    add ("Hiss.wav", test::noise (1, 9000));
    add ("Between.wav", test::sine ({ .frequency = 220.0 * std::exp2 (49.0 / 1200.0) }));
    add ("Empty_C3.wav", test::Audio (1, 0));
    add ("Other_C3.aif");
    files.add ((scratch / "Gone_C3.wav").getFullPathName());

    const auto result = import (makeEvenVelocityBands (4));
    ASSERT_TRUE (result.ok);
    EXPECT_EQ (result.message,
               "Imported 5 WAV files - 3 mapped from filenames, 0 mapped from audio pitch, 2 need review. 2 WAV files "
               "on the same note were placed into velocity layers from soft to loud by their measured dynamics. 1 "
               "alternate take(s) of the same note (names tagged RR2, RR3 ...) were not imported."
               "\nNot imported, because they could not be read or copied (1): Empty_C3.wav.");
    EXPECT_THAT (velocitiesOf (result.regions),
                 ElementsAre (Range (96, 127), Range (96, 127), Range (40, 80), Range (64, 127), Range (1, 63)));
    EXPECT_THAT (test::listFiles (scratch / "project/imported"),
                 ElementsAre ("Between.wav", "Flute_staccato_v100_C#3.wav", "Flute_staccato_v100_C#3_2.wav", "Hiss.wav",
                              "Piano_K40_vel 40 80.wav"));

    const auto copy = scratch / "project/imported/Flute_staccato_v100_C#3.wav";
    EXPECT_EQ (test::readBytes (copy), test::readBytes (source));
    EXPECT_NE (result.regions[0].id, result.regions[1].id);
    EXPECT_EQ (result.regions[0], (ZevuraVegion { .id = result.regions[0].id,
                                                  .wav = copy,
                                                  .rootKey = 61,
                                                  .keyLow = 0,
                                                  .keyHigh = 127,
                                                  .velocityLow = 96,
                                                  .zevuraVate = 48000,
                                                  .frameCount = 4800,
                                                  .originalWav = copy,
                                                  .recordedMidiVelocity = 100,
                                                  .sourceName = source.getFileName(),
                                                  .articulation = "staccato",
                                                  .imported = true }));
    EXPECT_EQ (result.regions[3].rootKey, 60);
    EXPECT_EQ (result.regions[3].mappingConfidence, 0.0f);
}

TEST_F (WavSet, LayerTagsReplaceTheLayersOfTheProject)
{
    for (const auto* name : { "Bass_E1_v2.wav", "Bass_E1_v3.wav", "Bass_E1_v020.wav" })
        add (name);

    const auto result = import (makeEvenVelocityBands (8));
    EXPECT_EQ (result.velocityLayerCount, 3);
    EXPECT_THAT (velocitiesOf (result.regions), ElementsAre (Range (43, 84), Range (85, 127), Range (1, 42)));
}

TEST_F (WavSet, TakesOfOneNoteAreStackedByLevelThenByBrightness)
{
    add ("loud bright C3.wav", test::sine ({ .frequency = 2000.0, .amplitude = 0.48 }));
    add ("loud dark C3.wav", test::sine ({ .frequency = 200.0, .amplitude = 0.5 }));
    add ("soft bright C3.wav", test::sine ({ .frequency = 4000.0, .amplitude = 0.1 }));
    add ("alone C4.wav");

    const auto result = import();
    EXPECT_EQ (result.placedByDynamics, 3);
    EXPECT_THAT (velocitiesOf (result.regions),
                 ElementsAre (Range (85, 127), Range (43, 84), Range (1, 42), Range (1, 127)));
}

TEST_F (WavSet, AMappingFileOverridesTheNamesInItsOwnFolderOnly)
{
    add ("loose/C5_v100.wav");
    add ("set/C5_v100.wav");
    add (u8"set/žlutá_rr2.wav");
    map (zone (R"(old\\place/c5_V100.WAV)", R"("loop_mode": "forward", "extra": [1.5])") + ","
             + zone (u8"ŽLUTÁ_rr2.wav", R"("loop_mode_raw": 3, "loop_end_frame_inclusive": 9999999999)"),
         R"("display_name": "Flute", )", "set/Mapovani.JSON");

    const auto result = import();
    ASSERT_EQ (result.message,
               "Imported 3 WAV files - 3 mapped from filenames, 0 mapped from audio pitch. Exact JSON mapping: 2 "
               "zones. Raw loop modes and original zone properties preserved in project; loop playback needs "
               "confirmation (no mode was guessed).");
    EXPECT_THAT (keysOf (result.regions), ElementsAre (Range (0, 127), Range (45, 55), Range (45, 55)));
    EXPECT_EQ (result.regions[0].rootKey, 84);

    const auto mapped = result.regions[1];
    EXPECT_THAT (
        (std::array { mapped.rootKey, mapped.velocityLow, mapped.velocityHigh, mapped.recordedMidiVelocity,
                      mapped.startOffset, mapped.endOffset, mapped.loopStart, mapped.loopEnd, mapped.loopMode }),
        ElementsAre (50, 10, 90, 0, 5, 4800, 100, 4800, LoopMode::forward));
    EXPECT_TRUE (mapped.hasLoop);
    EXPECT_FALSE (result.regions[2].hasLoop);
    EXPECT_EQ (result.regions[2].loopMode, LoopMode::noLoop);

    const auto kept = json::parseText (mapped.sourceMappingJson);
    EXPECT_FALSE (mapped.sourceMappingJson.containsChar ('\n'));
    EXPECT_EQ (kept["group_name"].toString(), "Flute");
    EXPECT_EQ (json::toDouble (kept["extra"][0]), 1.5);
    EXPECT_TRUE (kept.hasProperty ("group_properties_hex"));
}

TEST_F (WavSet, AMappedLoopMustLieInThePlayedPart)
{
    add ("set/a.wav");

    for (const auto* change : { R"("loop_start_frame": 4)", R"("sample_end_frame_inclusive": 4798)",
                                R"("loop_end_frame_inclusive": 99)", R"("loop_mode": "Forward")" })
    {
        map (zone ("a.wav", juce::String (R"("loop_mode": "forward", )") + change));
        const auto result = import();
        EXPECT_TRUE (result.ok && ! result.regions[0].hasLoop) << change;
    }
}

TEST_F (WavSet, ADoubtfulZoneStopsTheImport)
{
    add ("set/a.wav");
    juce::StringArray zoneLists { zone ("b.wav"), zone ("a.wav") + "," + zone ("x/A.wav"), R"(1, "a.wav", [], null)" };

    for (const auto* change : { R"("root_midi": 128)", R"("root_midi": 60.0)", R"("root_midi": "60")",
                                R"("root_midi": 4294967356)", R"("key_min": 56)", R"("key_max": 128)",
                                R"("velocity_min_playable": 0)", R"("velocity_max": 9)", R"("sample_start_frame": -1)",
                                R"("sample_end_frame_inclusive": 4800)", R"("sample_end_frame_inclusive": 4)" })
        zoneLists.add (zone ("a.wav", change));

    for (const auto& zones : zoneLists)
    {
        map (zones);
        const auto result = import();
        EXPECT_FALSE (result.ok);
        EXPECT_EQ (result.message, "Invalid or ambiguous mapping for a.wav. Existing project unchanged.") << zones;
    }
}

TEST_F (WavSet, AHostileMappingFileIsRefused)
{
    add ("set/a.wav");

    for (const auto& text : { juce::String (R"({"zones": {}})"), juce::String::repeatedString ("[", 1000000) })
    {
        ASSERT_TRUE (writeStore (scratch / "set/MAPOVANI.json", text).wasOk());
        EXPECT_EQ (import().message, "Invalid MAPOVANI.json: missing zones.");
    }

    map (zone ("a.wav"));
    const auto room = 8388608 - (int) (scratch / "set/MAPOVANI.json").getSize();
    map (zone ("a.wav"), juce::String::repeatedString (" ", room));
    EXPECT_TRUE (import().ok);
    map (zone ("a.wav"), juce::String::repeatedString (" ", room + 1));
    EXPECT_EQ (import().message, "Mapping JSON is too large.");

    std::string manyNames;

    for (int i = 0; i < 500000; ++i)
        manyNames += '"' + std::to_string (i) + "\":0,";

    map (zone ("a.wav"), manyNames);
    EXPECT_EQ (import().message, "Mapping JSON is too large.");
}

TEST_F (WavSet, EachFailureHasItsMessage)
{
    EXPECT_EQ (import().message, "No files were supplied.");

    add ("set/a.wav", test::Audio (1, 0));
    EXPECT_EQ (import().message, "No readable WAV files were imported.");

    map (zone ("a.wav"));
    EXPECT_EQ (import().message, "Cannot read mapped WAV: a.wav");
    EXPECT_EQ (importWavFilesAutoMapped (files, scratch / "set/a.wav", {}).message,
               "Could not create the imported-samples folder.");

    add ("other/b.wav");
    map (zone ("b.wav"), {}, "other/MAPOVANI.json");
    EXPECT_EQ (import().message,
               "Several mapped instruments selected. Import one sound folder, for example 50_JazzFlute.");
}

TEST_F (WavSet, AFullDiskLeavesNoHalfCopy)
{
    add ("set/a.wav");
    map (zone ("a.wav"));
    ImportResult result;

    if (const test::FullDisk disk (1000); disk.isActive())
        result = import();
    else
        GTEST_SKIP();

    EXPECT_EQ (result.message, "Cannot copy mapped WAV: a.wav");
    EXPECT_THAT (test::listFiles (scratch / "project/imported"), IsEmpty());
}
} // namespace qelo
