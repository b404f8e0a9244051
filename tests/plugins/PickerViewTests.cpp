#include "audio/Vst3Probe.h"
#include "plugins/PickerLayout.h"
#include "plugins/Vst3Problem.h"
#include "support/Test.h"

namespace qelo::picker
{
TEST (Vst3Problem, RewordsWhatTheProbeReportsAndPassesTheRestThrough)
{
    struct Case
    {
        juce::String error, start;
        bool reassures = false;
    };

    const Case cases[] = {
        { "VST3 scan TIMED OUT after 25 seconds. Not a usable one.", "The plug-in did not respond in time", true },
        { "The VST3 safety worker is missing next to QELO ZERORAV.exe.", "The safety module" },
        { "Could not start the VST3 safety worker.", "The plug-in closed during the test", true },
        { "The selected path is not a usable VST3 plug-in.", "The plug-in closed during the test", true },
        { "The VST3 worker returned an invalid plug-in description.", "The plug-in closed during the test", true },
        { "The VST3 scan was cancelled.", "The VST3 scan was cancelled." },
        { noInstrumentMessage, "This VST3 holds only effects." },
        { "", "Unknown error." },
    };

    for (const auto& [error, start, reassures] : cases)
    {
        const auto english = describeVst3Problem (error, Language::english);
        const auto czech = describeVst3Problem (error, Language::czech);

        EXPECT_TRUE (english.startsWith (start)) << english;
        EXPECT_EQ (english.contains (". QELO ZERORAV is fine"), reassures) << english;
        EXPECT_EQ (czech.contains (juce::String (u8". Program je v pořádku")), reassures) << czech;
        EXPECT_EQ (czech == english, start == error) << czech;
    }
}

TEST (PickerFooter, ShowsTheMostUrgentNewsAndDatesAScanOfAnotherDay)
{
    const juce::Time now (2031, 2, 7, 0, 30);
    View view { .totalCount = 5, .loadingName = "Organ", .probesDone = 1, .probesTotal = 4 };
    const auto text = [&] { return footerOf (view, now).text; };

    EXPECT_EQ (text(), "The list has not been scanned yet.");

    view.lastScanMs = juce::Time (2031, 2, 7, 0, 5).toMilliseconds();
    EXPECT_EQ (text(), juce::String (u8"Scanned 5 modules · last today 00:05"));
    view.lastScanMs = juce::Time (2031, 2, 6, 23, 55).toMilliseconds();
    EXPECT_EQ (text(), juce::String (u8"Scanned 5 modules · last 2031-03-06 23:55"));
    view.lastScanMs = juce::Time (2030, 2, 7, 0, 5).toMilliseconds();
    view.language = Language::czech;
    EXPECT_EQ (text(), juce::String (u8"Prohledáno 5 modulů · naposledy 07. 03. 2030 00:05"));

    view.language = Language::english;
    view.loadState = LoadState::failed;
    EXPECT_EQ (text(), "Loading failed");
    view.scanning = true;
    EXPECT_EQ (text(), "Scanning plug-ins... 1 / 4");
    view.loadState = LoadState::loading;
    EXPECT_EQ (text(), "Loading Organ...");
}

TEST (PickerLayout, ALongPathOrALowDialogPushesNothingOutOfThePanel)
{
    const test::ScratchFolder scratch;
    const auto longPath = scratch / (juce::String::repeatedString ("Long folder name/", 30) + "a.vst3");
    const View view { .selected = Vst3Entry { .path = longPath.getFullPathName() },
                      .loadState = LoadState::failed,
                      .errorDetail = juce::String::repeatedString ("Many words. ", 200) };

    const auto usual = computeDetailsLayout (computeFrameLayout (860, 482).detailsPanel, view);
    EXPECT_EQ (usual.info, Area (586, 102, 258, 108));
    EXPECT_EQ (usual.loadButton, Area (586, 358, 258, 36));
    EXPECT_EQ (usual.detailsButton, Area (586, 318, 258, 32));

    for (const auto height : { 482, 300, 140 })
    {
        const auto panel = computeFrameLayout (400, height).detailsPanel;
        const auto layout = computeDetailsLayout (panel, view);

        for (const auto area : { layout.title, layout.info, layout.message, layout.detailsButton, layout.loadButton })
            EXPECT_TRUE (area.getHeight() >= 0 && panel.contains (area)) << height << ": " << area.toString();
    }
}
} // namespace qelo::picker
