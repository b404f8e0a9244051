#include "start/StartLayout.h"
#include "support/Test.h"

namespace qelo::startlayout
{
TEST (StartLayout, PlacesThePageControlsOfTheFullScreen)
{
    const auto sidebar = computeSidebar (screenHeight);
    EXPECT_EQ (sidebar.targetBox, Area (12, 290, 196, 28));
    EXPECT_EQ (sidebar.bitsBox, Area (12, 326, 94, 28));
    EXPECT_EQ (sidebar.rateBox, Area (114, 326, 94, 28));

    const auto newProject = computePageControls (screenWidth, screenHeight, false, newProjectPage, true);
    EXPECT_EQ (newProject.nameEditor, Area (844, 336, 298, 28));
    EXPECT_EQ (newProject.locationEditor, Area (844, 394, 212, 28));
    EXPECT_EQ (newProject.changeLocationButton, Area (1062, 394, 80, 28));
    EXPECT_EQ (newProject.createButton, Area (844, 576, 298, 44));

    const auto inProgress = computePageControls (screenWidth, screenHeight, false, inProgressPage, true);
    EXPECT_EQ (inProgress.openSelectedButton, Area (844, 574, 298, 42));
    EXPECT_EQ (inProgress.showInFolderButton, Area (844, 624, 150, 30));
    EXPECT_EQ (inProgress.removeFromListButton, Area (1002, 624, 150, 30));
    EXPECT_TRUE (computePageControls (screenWidth, screenHeight, false, inProgressPage, false).projectList.isEmpty());

    const auto ready = computePageControls (screenWidth, screenHeight, false, readySamplesPage, false);
    EXPECT_EQ (ready.dropZone, Area (242, 62, 916, 620));
    EXPECT_EQ (ready.chooseFilesButton, Area (600, 390, 200, 44));

    const auto banner = computePageControls (screenWidth, screenHeight, true, newProjectPage, false);
    EXPECT_EQ (banner.discardButton, Area (1054, 23, 90, 28));
    EXPECT_EQ (banner.restoreButton, Area (946, 23, 100, 28));
    EXPECT_EQ (banner.nameEditor.getY(), 396);
}

TEST (StartLayout, OnlyTheNavigationItemsSwitchPages)
{
    const std::pair<juce::Point<int>, int> pointsAndPages[] = {
        { { 12, 99 }, -1 },  { { 12, 100 }, 0 },  { { 207, 139 }, 0 },  { { 100, 142 }, -1 },
        { { 100, 146 }, 1 }, { { 100, 200 }, 2 }, { { 208, 200 }, -1 },
    };

    for (const auto& [point, page] : pointsAndPages)
        EXPECT_EQ (pageAt (point), page) << point.toString();
}

TEST (StartLayout, GrowsTheFormByARowOfTilesForEveryFourPresets)
{
    const auto eight = computeFormLayout (560, 8);
    const auto nine = computeFormLayout (560, 9);
    EXPECT_EQ (std::tuple (eight.rows, nine.rows), std::tuple (2, 3));
    EXPECT_EQ (nine.totalHeight - eight.totalHeight, 100);
    EXPECT_EQ (computeFormLayout (560, 0).rows, 1);
    EXPECT_EQ (eight.tileWidth, 134);
    EXPECT_EQ (eight.tile (5), Area (142, 124, 134, 92));
}
} // namespace qelo::startlayout
