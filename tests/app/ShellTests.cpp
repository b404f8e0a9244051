/*
 * Runs the program's outer parts for real: the window's first bounds and size limits, the
 * stretched workstation, the splash and the log file. The size-limit and splash cases get their
 * results through the message loop, so they pump it before they judge. The log case works on real
 * files below a scratch folder.
 */
#include "app/LogFile.h"
#include "app/MainWindow.h"
#include "app/SplashWindow.h"
#include "core/Files.h"
#include "support/MessageLoop.h"
#include "support/Test.h"

namespace qelo
{
TEST (MainWindow, OpensCentredButNeverWithItsTitleBarOffScreen)
{
    using Area = juce::Rectangle<int>;

    // The first area centres the window: (1920 - 1672) / 2 = 124 and (1041 - 941) / 2 = 50. In the
    // other two the window is taller than the area, where centring would give a top of (728 - 900)
    // / 2 = -86, so it stays at the area's top edge.
    const std::pair<Area, Area> cases[] = {
        { { 0, 0, 1920, 1041 }, { 124, 50, 1672, 941 } },
        { { 0, 0, 1366, 728 }, { 12, 0, 1342, 900 } },
        { { 60, 30, 1024, 738 }, { 60, 30, 1280, 900 } },
    };

    for (const auto& [userArea, expected] : cases)
        EXPECT_EQ (initialWindowBounds (userArea).toString(), expected.toString());
}

TEST (MainWindow, StretchesTheWorkstationAndMapsThePointerBack)
{
    ZevuravDesignSurface surface;
    surface.setSize (2508, 941);

    // The surface is 2508 / 1672 = 1.5 times as wide, so x 1500 maps back to 1000, while y 400
    // stays.
    EXPECT_EQ (surface.workstation.getWidth(), 1672);
    EXPECT_EQ (surface.workstation.getLocalPoint (&surface, juce::Point (1500, 400)), juce::Point (1000, 400));
}

TEST (MainWindow, TakesBackASizeBeyondItsLimitsWhoeverGaveIt)
{
    MainWindow window ("QELO ZERORAV Vuzi");

    // As a window manager resizes it: straight to the window, past the corner resizer's limits.
    const std::pair<juce::Rectangle<int>, juce::Rectangle<int>> cases[] = {
        { { 40, 30, 800, 600 }, { 40, 30, 1280, 900 } },
        { { 0, 0, 5000, 3000 }, { 0, 0, 3840, 2160 } },
        { { 10, 20, 1300, 4000 }, { 10, 20, 1300, 2160 } },
        { { 10, 20, 1500, 1000 }, { 10, 20, 1500, 1000 } },
    };

    for (const auto& [given, kept] : cases)
    {
        window.setBounds (given);
        EXPECT_TRUE (test::pumpUntil ([&] { return window.getBounds() == kept; }))
            << given.toString() << " became " << window.getBounds().toString();
    }
}

TEST (Splash, FinishesOnceAndNotEarly)
{
    const auto start = juce::Time::getMillisecondCounter();
    int calls = 0;
    StartupSplashComponent splash ([&] { ++calls; });

    ASSERT_TRUE (test::pumpUntil ([&] { return calls > 0; }));
    EXPECT_GE (juce::Time::getMillisecondCounter() - start, 720u);

    // A second call could only come after the first, so the loop runs on before the count is
    // checked.
    test::pumpFor (100);
    EXPECT_EQ (calls, 1);
}

TEST (LogFile, FallsBackToDocumentsWhenItCannotBeWrittenBesideTheProgram)
{
    const test::ScratchFolder program;
    const auto beside = program / "Logs/QeloZevurav.log";

    EXPECT_EQ (openLog (program.root())->getLogFile(), beside);
    EXPECT_TRUE (beside.loadFileAsString().contains ("QELO ZERORAV 0.8.7 starting"));

    // The folder is there, but the file cannot be opened.
    ASSERT_TRUE (beside.deleteFile() && beside.createDirectory());
    openLog (program.root());

    EXPECT_TRUE (
        productDocumentsFolder().getChildFile ("Logs/QeloZevurav.log").loadFileAsString().contains ("starting"));
}
} // namespace qelo
