/*
 * Checks the figures and texts that describe a project before it is created, and the key list
 * behind the keyboard preview. A NewProjectRequest goes through computeProjectOverview() with the
 * device's rate, and the resulting megabytes go on to sizeText(). The functions in the overview
 * namespace are called with plain values and a language flag, so no screen is needed. Expected
 * sizes are worked out by hand from takes, seconds, channels and bytes.
 */
#include "project/ProjectPresets.h"
#include "start/KeyLayerPreview.h"
#include "start/ProjectOverview.h"
#include "support/Test.h"

namespace qelo
{
namespace
{
// Finds a built-in preset by its id. An id that is not in the list gives a default-constructed
// preset, not a test failure.
InstrumentPreset builtIn (const juce::String& id)
{
    for (const auto& preset : ProjectPresets::builtInPresets())
        if (preset.id == id)
            return preset;

    return {};
}
} // namespace

TEST (Overview, EstimatesTakesTimeAndSize)
{
    NewProjectRequest piano;
    piano.preset = builtIn ("piano");
    const auto figures = computeProjectOverview (piano, 48000);
    // 30 keys in 5 velocity layers make the 150 takes.
    EXPECT_EQ (std::tuple (figures.takes, figures.layers, figures.keys.size()), std::tuple (150, 5, 30));

    // 120 takes of 1.6 s + 0.85 s, with the plan's gap, pre-roll and post-roll: 314.4 s and 84.672 MB.
    NewProjectRequest request;
    // Keys 36 to 65 in steps of 1 are 30 keys, and 4 layers make 120 takes. The size counts 2.45 s
    // a take: 294 s x 48000 frames x 2 channels x 3 bytes = 84.672 MB. The minutes count the
    // pauses as well: 314.4 s is 5.24 min, given as 5.
    request.preset = { .first = 36, .last = 65, .step = 1, .velocity = "4" };
    const auto asDevice = computeProjectOverview (request, 48000);
    ASSERT_EQ (asDevice.takes, 120);
    EXPECT_EQ (asDevice.minutes, 5);
    EXPECT_NEAR (asDevice.megabytes, 84.672, 1e-9);
    EXPECT_EQ (overview::sizeText (asDevice.megabytes, false), "85 MB");

    // "As device" is the device's own rate, and a guess of 48 kHz only while none runs.
    EXPECT_NEAR (computeProjectOverview (request, 44100).megabytes, 84.672 * 44100 / 48000, 1e-9);
    EXPECT_NEAR (computeProjectOverview (request, 0).megabytes, 84.672, 1e-9);

    // The chosen rate wins over the device's 96 kHz: 294 s x 44100 frames x 2 channels x 2 bytes =
    // 51.86 MB, shown as 52.
    request.sampleBits = 16;
    request.zevuraVate = 44100;
    EXPECT_EQ (overview::sizeText (computeProjectOverview (request, 96000).megabytes, false), "52 MB");
}

TEST (Overview, TheDrumKitMapsItsOwnKeys)
{
    NewProjectRequest drums;
    drums.preset = builtIn ("drums");
    const auto figures = computeProjectOverview (drums, 48000);
    // The kit brings a list of 20 keys, and 4 layers on each make the 80 takes.
    EXPECT_EQ (figures.keys.size(), 20);
    EXPECT_EQ (figures.takes, 80);

    drums.preset.velocity = "9";
    EXPECT_EQ (computeProjectOverview (drums, 48000).layers, 4)
        << "a velocity id that names no layout gives four bands";
}

TEST (Overview, WritesDurationsSizesAndRates)
{
    const std::pair<int, const char*> durations[] = { { 5, "5 min" }, { 60, "1 h 0 min" }, { 75, "1 h 15 min" } };

    for (const auto& [minutes, text] : durations)
        EXPECT_EQ (overview::durationText (minutes), text);

    // From 1000 MB the text turns to GB with one decimal, while 999.4 stays in MB and loses its
    // fraction. The flag picks the Czech decimal comma.
    EXPECT_EQ (overview::sizeText (1000.0, false), "1.0 GB");
    EXPECT_EQ (overview::sizeText (1234.0, true), "1,2 GB");
    EXPECT_EQ (overview::sizeText (999.4, false), "999 MB");

    // A rate that was chosen is shown as it is; "as device" with the rate that the device runs at.
    const std::tuple<int, int, bool, const char*> rates[] = {
        { 44100, 48000, true, "44,1 kHz" },          { 48000, 44100, false, "48 kHz" },
        { 0, 44100, false, "44.1 kHz (as device)" }, { 0, 44100, true, "44,1 kHz (podle karty)" },
        { 0, 96000, false, "96 kHz (as device)" },   { 0, 0, false, "as device" },
    };

    for (const auto& [rate, deviceRate, czech, text] : rates)
        EXPECT_EQ (overview::rateText (rate, deviceRate, czech), juce::String (text)) << rate << " " << deviceRate;

    EXPECT_TRUE (
        overview::footnote (24, 0, 44100, false).endsWith ("24 bit / 44.1 kHz (as device) stereo before trimming."));
}

TEST (Overview, SuggestsANameFromThePresetAndTheInstrument)
{
    const auto piano = builtIn ("piano");
    // The instrument joins the name for a plug-in capture; with the hardware flag set, "Grand" is
    // left out because the sound does not come from that instrument.
    EXPECT_EQ (overview::suggestedProjectName (piano, false, "Grand", false), "Piano Grand");
    EXPECT_EQ (overview::suggestedProjectName (piano, true, "Grand", true), "Piano");
    EXPECT_EQ (overview::suggestedProjectName (builtIn ("custom"), true, {}, false), juce::String (u8"Nový projekt"));
    EXPECT_EQ (overview::suggestedProjectName (builtIn ("drums"), false, {}, false),
               "Drum kit (GM: C1 kick, D1 snare...)");
}

TEST (Overview, RefusesNamesAndLocationsThatNameNoProjectFolder)
{
    // The accepted cases need an absolute path that is valid on the platform the test runs on, so
    // it is asked for instead of written out.
    const auto absolute = juce::File::getSpecialLocation (juce::File::tempDirectory).getFullPathName();
    const auto noName = "Enter a project name.";
    const auto noFolder = "The project folder could not be created.";

    // An empty third entry means that the place is accepted. The spaces around " My Bass: Deep "
    // and around the location are trimmed off first, and a colon in the name is no reason to
    // refuse it.
    const std::tuple<juce::String, juce::String, juce::String> cases[] = {
        { "   ", absolute, noName },      { ".", absolute, noName },
        { "..", absolute, noName },       { " My Bass: Deep ", absolute, {} },
        { "Song", "Projects", noFolder }, { "Song", "../Projects", noFolder },
        { "Song", "", noFolder },         { "Song", " " + absolute + " ", {} },
    };

    for (const auto& [name, location, error] : cases)
    {
        const auto place = overview::decideProjectPlace (name, location, false);
        EXPECT_EQ (place.error, error) << name << " in " << location;

        if (error.isEmpty())
        {
            EXPECT_EQ (place.parentFolder, juce::File (absolute));
        }
    }

    EXPECT_EQ (overview::decideProjectPlace ("..", absolute, true).error, juce::String (u8"Zadejte název projektu."));
    EXPECT_EQ (overview::decideProjectPlace (" My Bass: Deep ", absolute, false).name, "My Bass: Deep")
        << "the workstation makes the folder name";
}

TEST (KeyLayerPreview, ListsTheKeysOfARange)
{
    using testing::ElementsAre;
    EXPECT_THAT (test::toVector (captureKeyList (60, 60, 3)), ElementsAre (60));
    // The last key is recorded even when the step misses it: 36, 39, then 40 instead of 42. A
    // first key above the last is pulled down to it, and a step of 0 counts as 1.
    EXPECT_THAT (test::toVector (captureKeyList (36, 40, 3)), ElementsAre (36, 39, 40));
    EXPECT_THAT (test::toVector (captureKeyList (50, 40, 3)), ElementsAre (40));
    EXPECT_THAT (test::toVector (captureKeyList (36, 38, 0)), ElementsAre (36, 37, 38));

    int recorded = 0;

    // Six cells with 5 to record leave exactly one cell unmarked. A negative count sets no limit,
    // so even cell 99 counts as recorded.
    for (int cell = 0; cell < 6; ++cell)
        recorded += isRecordedCell (cell, 5) ? 1 : 0;

    EXPECT_EQ (recorded, 5);
    EXPECT_TRUE (isRecordedCell (99, -1));
}
} // namespace qelo
