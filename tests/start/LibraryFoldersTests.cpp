/*
 * Checks the plain functions that keep the recent and favourite folder lists, label a folder and
 * lay out the browser. The list functions take a list and return the changed one, so each call
 * passes on the result of the last.
 */
#include "support/Test.h"

#include "start/LibraryFolders.h"

namespace qelo::test
{
namespace
{
TEST (LibraryFolders, RecentFoldersKeepTheNewestEightOnce)
{
    juce::StringArray recent;

    // Each new folder goes to the front, so 0 and 1 fall off the end and 9 to 2 remain.
    for (int i = 0; i < 10; ++i)
        recent = withRecentFolder (recent, "/music/" + juce::String (i));

    EXPECT_EQ (recent.size(), maxRecentLibraryFolders);
    EXPECT_EQ (recent[0], "/music/9");
    EXPECT_EQ (recent[7], "/music/2");

    recent = withRecentFolder (recent, "/music/5");
    EXPECT_EQ (recent.joinIntoString (" "), "/music/5 /music/9 /music/8 /music/7 /music/6 /music/4 /music/3 /music/2");

    // Two spellings are two folders where letter case matters, and one list must serve every system.
    recent = withRecentFolder (recent, "/Music/5");
    // The new spelling counts as a ninth folder, so /music/2 drops out.
    EXPECT_EQ (recent.joinIntoString (" "), "/Music/5 /music/5 /music/9 /music/8 /music/7 /music/6 /music/4 /music/3");
}

TEST (LibraryFolders, FavouritesAreAddedOnceInOrderAndBlankItemsAreDropped)
{
    // An item made only of blanks is dropped like an empty one.
    const juce::StringArray stored { "/a", "", "  ", "/b" };
    EXPECT_EQ (withoutBlankFolders (stored), juce::StringArray ({ "/a", "/b" }));

    auto favourites = withFavouriteFolder (withoutBlankFolders (stored), "/samples;drums");
    favourites = withFavouriteFolder (favourites, "/samples;drums");
    EXPECT_EQ (favourites, juce::StringArray ({ "/a", "/b", "/samples;drums" }));
}

TEST (LibraryFolders, ADriveRootOrAMissingFolderIsLabelledWithItsPath)
{
    ScratchFolder scratch;
    const auto kit = scratch / "Drum Kit";
    kit.createDirectory();

    EXPECT_EQ (libraryFolderLabel (kit), "Drum Kit");
    // The full path tells the user which folder is missing, where the bare name might not.
    EXPECT_EQ (libraryFolderLabel (scratch / "gone"), (scratch / "gone").getFullPathName());
    // A root has no name of its own, so its label would otherwise be empty.
    EXPECT_EQ (libraryFolderLabel (juce::File ("/")), "/");
}

TEST (LibraryFolders, TheMainStripGivesWayToTheInfoLine)
{
    // As the height shrinks, the info area gives up its space first. The strip with tree and list
    // drops below 120 only when no info is left.
    for (const auto& [height, main, info] : { std::tuple (300, 120, 84), { 250, 120, 38 }, { 200, 112, 0 } })
    {
        const auto layout = libraryLayout ({ 0, 0, 600, height });
        SCOPED_TRACE (height);
        // The strip includes a gap of 4 pixels below the tree and the list.
        EXPECT_EQ (layout.tree.getHeight() + 4, main);
        EXPECT_EQ (layout.list.getHeight() + 4, main);
        EXPECT_EQ (layout.info.getHeight(), info);
    }

    const auto layout = libraryLayout ({ 0, 0, 600, 400 });
    EXPECT_EQ (layout.play, juce::Rectangle (9, 29, 54, 24));
    EXPECT_EQ (layout.favourite, juce::Rectangle (213, 29, 88, 24));
    EXPECT_EQ (layout.import, juce::Rectangle (509, 29, 82, 24));
    EXPECT_EQ (layout.search, juce::Rectangle (8, 56, 584, 22));
    EXPECT_EQ (layout.tree.getWidth(), 220);
    // The tree starts at the left margin of 8 and is 220 wide, so the list begins at 228.
    EXPECT_EQ (layout.list.getX(), 228);
    EXPECT_EQ (layout.info.getBottom(), 390);

    EXPECT_EQ (libraryLayout ({ 0, 0, 300, 400 }).tree.getWidth(), 140) << "a narrow browser keeps a usable tree";
}
} // namespace
} // namespace qelo::test
