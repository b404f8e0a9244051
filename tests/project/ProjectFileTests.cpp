#include "project/ProjectFile.h"

#include "core/Json.h"
#include "support/Signals.h"
#include "support/Test.h"

namespace qelo
{
namespace
{
using testing::ElementsAre;

/** Every key, each with a value that is neither its default nor what a missing key gives. Of the two
    flags that default to true, that leaves only one way round. */
constexpr auto handWritten = u8R"({
  "format": "QELO_ZEVURAV_PROJECT", "version": 9, "captureActive": true,
  "capturePlan": {
    "firstMidiNote": 84, "lastMidiNote": 37, "semitoneInterval": 5, "velocityLayers": 2,
    "velocityCaptureMode": 2, "selectedVelocityLayer": 2,
    "velocityBands": [ { "low": 1, "high": 40, "captureVelocity": 33 },
                       { "low": 41, "high": 127, "captureVelocity": 99 } ],
    "noteLengthSeconds": 0.30000000000000004, "tailSeconds": 2.5, "interTakeGapSeconds": 0.25,
    "preRollSeconds": 0.0012345678901234567, "postRollSeconds": 0.125, "useSilenceDetection": true,
    "silenceThreshold": 0.002, "hardwareCapture": true, "silenceHoldSeconds": 0.7, "minRecordSeconds": 0.9,
    "maxRecordSeconds": 20.0, "hardwareSignalThreshold": 0.003, "autoTrim": true, "autoNormalize": true,
    "autoLoop": true, "midiChannel": 10, "instrumentName": "Křídlo \"A\"", "keyList": "38,36,38", "drumKit": true,
    "sampleBits": 16, "zevuraVate": 96000, "roundRobinTakes": 3, "fastRender": false },
  "regions": [ {
    "id": "0123456789abcdef0123456789abcdef", "wav": "samples/a.wav", "originalWav": "Originals/a.wav",
    "retakeOf": "samples/a_first.wav",
    "rootKey": 61, "keyLow": 59, "keyHigh": 63, "velocityLow": 41, "velocityHigh": 126, "zevuraVate": 48000,
    "channels": 1, "frameCount": 9000, "appliedEffectName": "Hall", "hasLoop": true, "loopStart": 100,
    "loopEnd": 8000, "loopCrossfadeFrames": 64, "loopQuality": 97.3, "gainDb": -5.02, "levelCompensationDb": -4.1,
    "recordedMidiVelocity": 99, "recordedNoteOffFrame": 7000, "pan": -0.3, "tuneCents": 12.5, "startOffset": 7,
    "endOffset": 8500, "loopMode": 1, "ampEnvelopeEnabled": true, "ampDelayMs": 4.0, "ampAttackMs": 3.5,
    "ampHoldMs": 250.0, "ampDecayMs": 410.0,
    "ampSustainPercent": 70.1, "ampReleaseMs": 900.0, "repeatIndex": 2, "sourceName": "a",
    "sourceMappingJson": "{\"key\":\n61}", "articulation": "staccato", "mappingConfidence": 0.6, "imported": true } ],
  "formerTakes": [ "samples/a_2.wav", "Originals/a_2.wav" ]
})";

struct ProjectFile : testing::Test
{
    ProjectReadResult read (const juce::String& text)
    {
        EXPECT_TRUE (writeStore (file, text).wasOk());
        return readProjectFile (file);
    }

    ProjectReadResult readKeys (const juce::String& keys)
    {
        return read (R"({ "format": "QELO_ZEVURAV_PROJECT", )" + keys + "}");
    }

    CapturePlan planOf (const juce::String& keys) { return readKeys ("\"capturePlan\": {" + keys + "}").content.plan; }

    ZevuraVegion regionOf (const juce::String& keys)
    {
        const auto content = readKeys ("\"regions\": [{" + keys + "}]").content;
        EXPECT_EQ (content.regions.size() + content.missingRegions.size(), 1) << keys;
        return content.regions.isEmpty() ? content.missingRegions[0] : content.regions[0];
    }

    test::ScratchFolder scratch;
    juce::File file = scratch / "Piano/Piano.qsproj";
};

/** Regardless of the order of keys. */
void expectSameJson (const juce::var& actual, const juce::var& expected, const juce::String& where = {})
{
    if (auto* object = expected.getDynamicObject())
    {
        ASSERT_NE (actual.getDynamicObject(), nullptr) << where;
        EXPECT_EQ (actual.getDynamicObject()->getProperties().size(), object->getProperties().size()) << where;

        for (const auto& [name, value] : object->getProperties())
            expectSameJson (actual[name], value, where + "/" + name.toString());
    }
    else if (expected.isArray())
    {
        ASSERT_EQ (actual.size(), expected.size()) << where;

        for (int index = 0; index < expected.size(); ++index)
            expectSameJson (actual[index], expected[index], where);
    }
    else
    {
        EXPECT_TRUE (actual.equalsWithSameType (expected)) << where << " is " << actual.toString();
    }
}

TEST_F (ProjectFile, AHandWrittenProjectFillsEveryFieldAndIsWrittenBackTheSame)
{
    ASSERT_TRUE ((scratch / "Piano/samples/a.wav").create());

    const CapturePlan plan { .firstMidiNote = 84,
                             .lastMidiNote = 37,
                             .semitoneInterval = 5,
                             .velocityLayers = 2,
                             .velocityBands = { VelocityBand { 1, 40, 33 }, VelocityBand { 41, 127, 99 } },
                             .velocityCaptureMode = 2,
                             .selectedVelocityLayer = 2,
                             .noteLengthSeconds = 0.1 + 0.2,
                             .tailSeconds = 2.5,
                             .interTakeGapSeconds = 0.25,
                             .preRollSeconds = 0.0012345678901234567,
                             .postRollSeconds = 0.125,
                             .silenceThreshold = 0.002f,
                             .hardwareCapture = true,
                             .hardwareSignalThreshold = 0.003f,
                             .silenceHoldSeconds = 0.7,
                             .minRecordSeconds = 0.9,
                             .maxRecordSeconds = 20.0,
                             .autoTrim = true,
                             .autoNormalize = true,
                             .autoLoop = true,
                             .midiChannel = 10,
                             .instrumentName = u8"Křídlo \"A\"",
                             .keyList = { 38, 36, 38 },
                             .drumKit = true,
                             .sampleBits = 16,
                             .zevuraVate = 96000,
                             .roundRobinTakes = 3,
                             .fastRender = false };

    const ZevuraVegion region { .id = "0123456789abcdef0123456789abcdef",
                                .wav = scratch / "Piano/samples/a.wav",
                                .rootKey = 61,
                                .keyLow = 59,
                                .keyHigh = 63,
                                .velocityLow = 41,
                                .velocityHigh = 126,
                                .zevuraVate = 48000,
                                .channels = 1,
                                .frameCount = 9000,
                                .hasLoop = true,
                                .loopStart = 100,
                                .loopEnd = 8000,
                                .originalWav = scratch / "Piano/Originals/a.wav",
                                .retakeOf = scratch / "Piano/samples/a_first.wav",
                                .loopCrossfadeFrames = 64,
                                .loopQuality = 97.3f,
                                .appliedEffectName = "Hall",
                                .gainDb = -5.02f,
                                .recordedMidiVelocity = 99,
                                .recordedNoteOffFrame = 7000,
                                .pan = -0.3f,
                                .tuneCents = 12.5f,
                                .startOffset = 7,
                                .endOffset = 8500,
                                .loopMode = 1,
                                .ampEnvelopeEnabled = true,
                                .ampDelayMs = 4.0f,
                                .ampAttackMs = 3.5f,
                                .ampHoldMs = 250.0f,
                                .ampDecayMs = 410.0f,
                                .ampSustainPercent = 70.1f,
                                .ampReleaseMs = 900.0f,
                                .repeatIndex = 2,
                                .sourceName = "a",
                                .sourceMappingJson = "{\"key\":\n61}",
                                .articulation = "staccato",
                                .mappingConfidence = 0.6f,
                                .imported = true,
                                .levelCompensationDb = -4.1f };

    const auto loaded = read (handWritten);
    ASSERT_TRUE (loaded.ok);
    EXPECT_TRUE (loaded.content.plan == plan);
    EXPECT_TRUE (loaded.content.regions == juce::Array<ZevuraVegion> { region });
    EXPECT_TRUE (loaded.content.captureActive);
    EXPECT_EQ (loaded.content.formerTakes,
               (juce::Array { scratch / "Piano/samples/a_2.wav", scratch / "Piano/Originals/a_2.wav" }));

    ASSERT_TRUE (writeProjectFile (file, loaded.content).wasOk());
    expectSameJson (json::parseFile (file), json::parseText (handWritten));
    EXPECT_TRUE (readProjectFile (file).content == loaded.content);
    EXPECT_EQ (readProjectFile (file).content.formerTakes, loaded.content.formerTakes);

    // A recovery copy lives elsewhere, so it names every file in full.
    const auto copy = scratch / "Recovery/copy.qsproj";
    ASSERT_TRUE (writeProjectFile (copy, loaded.content, RecoveryOrigin {}).wasOk());
    EXPECT_EQ (json::parseFile (copy)["formerTakes"][0].toString(),
               (scratch / "Piano/samples/a_2.wav").getFullPathName());
    EXPECT_EQ (readProjectFile (copy).content.formerTakes, loaded.content.formerTakes);

    // Only a retake names the take it replaced, so that every other region is written as before.
    auto firstTake = loaded.content;
    firstTake.regions.getReference (0).retakeOf = juce::File();
    ASSERT_TRUE (writeProjectFile (file, firstTake).wasOk());
    EXPECT_FALSE (json::parseFile (file)["regions"][0].hasProperty ("retakeOf"));
    EXPECT_TRUE (readProjectFile (file).content == firstTake);

    // A file without former takes says so, and is no older file, which does not say which takes it turned away.
    firstTake.formerTakes.clear();
    ASSERT_TRUE (writeProjectFile (file, firstTake).wasOk());
    EXPECT_TRUE (json::parseFile (file)["formerTakes"].isArray());
    EXPECT_TRUE (readProjectFile (file).listsFormerTakes);
}

TEST_F (ProjectFile, RefusesWhatIsNoProjectOrTooNew)
{
    EXPECT_EQ (readProjectFile (scratch.root()).message, "The selected QELO project does not exist.");

    for (const juce::String& text : std::vector<juce::String> { "", "[]", R"({ "format": "qelo_zevurav_project" })",
                                                                juce::String (handWritten).dropLastCharacters (1) })
    {
        const auto result = read (text);
        EXPECT_FALSE (result.ok);
        EXPECT_EQ (result.message, "This is not a valid QELO ZERORAV project file.");
    }

    EXPECT_EQ (readKeys (R"("version": 10)").message,
               "This project was saved by a newer QELO ZERORAV (project format 10, this program supports up to 9).\n\n"
               "Update QELO ZERORAV to open it. The project file was not changed.");

    // The second is 9 in its low 32 bits.
    for (const juce::String version : { "\"10\"", "4294967305", "1e300" })
        EXPECT_FALSE (readKeys ("\"version\": " + version).ok) << version;

    const auto bare = readKeys (R"("capturePlan": [], "regions": [ 1, "x", [], null ], "captureActive": {})");
    EXPECT_TRUE (bare.ok);
    EXPECT_TRUE (bare.content == ProjectContent {});
}

TEST_F (ProjectFile, AMissingKeyIsZeroThenClampedExceptForTheFewWithDefaults)
{
    const CapturePlan plan { .firstMidiNote = 0,
                             .lastMidiNote = 0,
                             .semitoneInterval = 1,
                             .velocityLayers = 1,
                             .velocityBands = makeEvenVelocityBands (1),
                             .velocityCaptureMode = 0,
                             .noteLengthSeconds = 0.05,
                             .tailSeconds = 0.0,
                             .interTakeGapSeconds = 0.02,
                             .preRollSeconds = 0.0,
                             .postRollSeconds = 0.0,
                             .useSilenceDetection = false,
                             .silenceThreshold = 0.00001f,
                             .silenceHoldSeconds = 0.05,
                             .minRecordSeconds = 0.05,
                             .maxRecordSeconds = 0.3,
                             .instrumentName = "" };

    EXPECT_TRUE (planOf ("") == plan);

    const auto region = regionOf ("");
    EXPECT_EQ (region.id.length(), 32);
    EXPECT_TRUE ((region
                  == ZevuraVegion { .id = region.id,
                                    .rootKey = 0,
                                    .keyLow = 0,
                                    .keyHigh = 0,
                                    .velocityHigh = 1,
                                    .zevuraVate = 0,
                                    .channels = 0 }));
}

TEST_F (ProjectFile, RepairsValuesOutOfRangeOrOfTheWrongType)
{
    struct Case
    {
        const char *key, *stored, *repaired;
    };

    const auto check = [] (const Case& row, const juce::var& written)
    { expectSameJson (written[row.key], json::parseText ("[" + juce::String (row.repaired) + "]")[0], row.key); };

    const auto pairOf = [] (const Case& row) { return juce::String (row.key).quoted() + ": " + row.stored; };

    for (
        const auto& row : std::initializer_list<Case> {
            { "firstMidiNote", "1e300", "127" },
            { "lastMidiNote", "\"64.9\"", "64" },
            { "semitoneInterval", "[4]", "1" },
            { "selectedVelocityLayer", "7", "2" },
            { "noteLengthSeconds", "\"nan\"", "0.05" },
            { "tailSeconds", "1e999", "30.0" },
            { "hardwareSignalThreshold", "5", "0.1" },
            { "hardwareSignalThreshold", "1e999", "0.0008" },
            { "hardwareSignalThreshold", "null", "0.000001" },
            { "fastRender", "null", "false" },
            { "autoTrim", "\"true\"", "true" },
            { "instrumentName", "{}", "\"\"" },
            { "keyList", "\"60, 64,abc,200,-1,4294967356,,67,64\"", "\"60,64,67,64\"" },
            { "sampleBits", "32", "24" },
            { "zevuraVate", "384000", "192000" },
            { "velocityBands", R"([ 5, { "low": 50, "captureVelocity": 500 }, {} ])",
              R"([ { "low": 1, "high": 50, "captureVelocity": 127 }, { "low": 51, "high": 127, "captureVelocity": 0 } ])" } })
        check (row, storedCapturePlan (planOf ("\"velocityLayers\": 2, " + pairOf (row))));

    for (const auto& row : std::initializer_list<Case> { { "rootKey", "-18446744073709551616", "0" },
                                                         { "velocityLow", "0", "1" },
                                                         { "recordedNoteOffFrame", "5000", "999" },
                                                         { "recordedNoteOffFrame", "-5", "-1" },
                                                         { "recordedNoteOffFrame", "null", "0" },
                                                         { "gainDb", "\"-6\"", "0.0" },
                                                         { "gainDb", "1e39", "0.0" },
                                                         { "pan", "-3", "-1.0" },
                                                         { "loopQuality", "\"nan\"", "0.0" },
                                                         { "ampDecayMs", "null", "300.0" },
                                                         { "ampReleaseMs", "0", "1.0" },
                                                         { "startOffset", "-1", "0" },
                                                         { "loopMode", "3", "2" },
                                                         { "mappingConfidence", "7", "7.0" },
                                                         { "mappingConfidence", "null", "0.0" } })
        check (row, storedRegion (regionOf ("\"frameCount\": 1000, " + pairOf (row)), {}));

    EXPECT_EQ (regionOf (R"("frameCount": -2147483648, "recordedNoteOffFrame": 5)").recordedNoteOffFrame, 0);
}

TEST_F (ProjectFile, APathFromAnotherMachineIsMissingButKeepsItsPlaceInTheFile)
{
    ASSERT_TRUE ((scratch / "Piano/samples/x.wav").create());

    const auto content = readKeys (R"("regions": [ { "wav": "Q:\\Proj\\samples\\x.wav" }, { "wav": "Samples\\X.wav" },
                                                   { "wav": "/nobody/samples/x.wav" } ])")
                             .content;

    ASSERT_EQ (content.regions.size(), 1);
    EXPECT_EQ (content.regions[0].wav, scratch / "Piano/samples/x.wav");
    ASSERT_EQ (content.missingRegions.size(), 2);

    for (const auto& region : content.missingRegions)
    {
        EXPECT_EQ (region.wav.getFileName(), "x.wav");
        EXPECT_EQ (region.wav.getParentDirectory().getFileName(), "samples");
    }

    ASSERT_TRUE (writeProjectFile (file, content).wasOk());
    const auto written = json::parseFile (file);
    std::vector<juce::String> paths;

    for (const auto& region : json::elementsOf (written["regions"]))
        paths.push_back (region["wav"].toString().replaceCharacter ('\\', '/').toLowerCase());

    EXPECT_THAT (paths, ElementsAre ("samples/x.wav", "q:/proj/samples/x.wav", "/nobody/samples/x.wav"));
}

TEST_F (ProjectFile, AProjectFolderCanBeMovedWhateverItsFilesAreCalled)
{
    juce::StringArray names { "Piano/~take.wav", juce::String (u8"Piano/samples/Č#3.wav"), "Piano 2/outside.wav" };

    if (juce::File::getSeparatorChar() == '/')
        names.addArray ({ "Piano/a:b.wav", "Piano/samples/a\\b.wav" });

    ProjectContent content;

    for (const auto& name : names)
    {
        content.regions.add ({ .wav = scratch / name });
        ASSERT_TRUE ((scratch / name).create());
    }

    ASSERT_TRUE (writeProjectFile (file, content).wasOk());
    ASSERT_TRUE ((scratch / "Piano").moveFileTo (scratch / "Moved"));

    const auto regions = readProjectFile (scratch / "Moved/Piano.qsproj").content.regions;
    ASSERT_EQ (regions.size(), names.size());

    for (int index = 0; index < names.size(); ++index)
        EXPECT_EQ (regions[index].wav, scratch / names[index].replace ("Piano/", "Moved/"));
}

TEST_F (ProjectFile, AnOldTakeGetsItsVelocityFromItsName)
{
    const std::pair<const char*, int> cases[] = { { "My_violin_C3_v096", 96 },
                                                  { "Pad_v002_C3_v110_take2", 110 },
                                                  { "Pad_v064_very", 64 },
                                                  { "Pad_v999", 127 },
                                                  { "Pad_v96", 0 },
                                                  { "v", 0 } };

    for (const auto& [name, velocity] : cases)
        EXPECT_EQ (regionOf ("\"originalWav\": \"" + juce::String (name) + ".wav\"").recordedMidiVelocity, velocity)
            << name;

    EXPECT_EQ (regionOf (R"("originalWav": "a_v096.wav", "imported": true)").recordedMidiVelocity, 0);
    EXPECT_EQ (regionOf (R"("originalWav": "a_v096.wav", "recordedMidiVelocity": 5)").recordedMidiVelocity, 5);
}

TEST_F (ProjectFile, AnOldNormalisedTakeGetsItsLevelBackOnce)
{
    for (const auto& [name, levelDb] : { std::pair ("loud", -1.0f), { "edited", -1.1f }, { "raw_v096", -7.0f } })
        test::writeTestWav (file.getSiblingFile (juce::String (name) + ".wav"),
                            test::constant (2, 100, juce::Decibels::decibelsToGain (levelDb)));

    ASSERT_TRUE (file.getSiblingFile ("empty_v096.wav").create());

    const auto loaded = readKeys (R"("regions": [
        { "wav": "loud.wav", "originalWav": "raw_v096.wav", "gainDb": 1.5 },
        { "wav": "loud.wav", "originalWav": "raw_v096.wav", "levelCompensationDb": null },
        { "wav": "loud.wav", "originalWav": "raw_v096.wav", "imported": true, "recordedMidiVelocity": 96 },
        { "wav": "loud.wav", "originalWav": "loud.wav", "recordedMidiVelocity": 96 },
        { "wav": "loud.wav", "originalWav": "edited.wav" },
        { "wav": "loud.wav", "originalWav": "empty_v096.wav" },
        { "wav": "edited.wav", "originalWav": "raw_v096.wav" } ])");

    EXPECT_EQ (loaded.restoredLevels, 1);
    EXPECT_NEAR (loaded.content.regions[0].levelCompensationDb, -6.0f, 0.001f);
    EXPECT_NEAR (loaded.content.regions[0].gainDb, -4.5f, 0.001f);

    ASSERT_TRUE (writeProjectFile (file, loaded.content).wasOk());
    EXPECT_TRUE (readProjectFile (file).content == loaded.content);
}
} // namespace
} // namespace qelo
