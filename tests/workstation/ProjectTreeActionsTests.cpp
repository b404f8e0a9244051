/*
 * Drives a real ProjectTree through presses, selection signals and its search field, and checks
 * the shared state that comes out. The fixture gives the tree real engines with forty regions,
 * while menus go to scripted prompts and the play command only raises a counter. A test changes
 * the selection or presses a row, then reads the tree's rows and scroll, the workstation state or
 * that counter. Menu answers are given by the test itself, which lets one arrive after the tree
 * has been destroyed.
 */
#include "support/ScriptedPrompts.h"
#include "support/Studio.h"
#include "support/Test.h"

#include "workstation/frame/ProjectTree.h"

namespace qelo::test
{
namespace
{
/** The tree in a workstation without windows: real engines, scripted prompts. */
class ProjectTreeActions : public testing::Test
{
protected:
    ProjectTreeActions()
    {
        // Two layers of twenty keys each, 36 to 55.
        juce::Array<ZevuraVegion> regions;

        // Soft regions get indices 0 to 19 and loud ones 20 to 39, so an index is key - 36, plus
        // 20 when loud. The tests rely on this: the loud key 40 is region 24.
        for (const auto& [low, high] : { std::pair { 1, 63 }, std::pair { 64, 127 } })
            for (int key = 36; key < 56; ++key)
            {
                ZevuraVegion region;
                region.rootKey = region.keyLow = region.keyHigh = key;
                region.velocityLow = low;
                region.velocityHigh = high;
                // The name holds key and high velocity, as in 40_127.wav, so a search can pick out
                // a single region.
                region.wav = scratch / (juce::String (key) + "_" + juce::String (high) + ".wav");
                regions.add (region);
            }

        engines.controller.replaceRegions (regions);
        tree->setPanelBounds (panel);
        // Stands in for the workstation's page switch, so a test can read the page the tree asked
        // for.
        tree->hooks.setView = [this] (View page) { state.view = page; };
        commands.setAction (CommandId::playSample, [this] { ++played; });
    }

    void select (int regionIndex)
    {
        // The index is stored before the signal goes out, because the tree looks it up in the
        // state when it is told of the change.
        state.selectedRegion = regionIndex;
        signals.selectionChanged.emit();
    }

    /** A press on the row shown at `position`. */
    void press (int position, bool right = false, int clicks = 1)
    {
        // The position counts from the top of the visible list, not from the first row: with a
        // scroll of 3, position 4 is row 7.
        const auto row = treeRowBounds (tree->treeListBounds(), position);
        tree->treeMouseDown (row.getCentre(), right, clicks);
    }

    const juce::Rectangle<int> panel { 3, 117, 270, 442 }; // room for 19 rows
    ScratchUserFolders folders;
    ScratchFolder scratch;
    Studio studio;
    // Built from the studio's seams, so the studio has to be declared before it.
    Engines engines { studio.seams() };
    WorkstationState state;
    OperationState operations;
    Commands commands;
    ScriptedPrompts prompts;
    Signals signals;
    // Declared after everything it is given, so it is built last of these and destroyed before
    // them.
    std::unique_ptr<ProjectTree> tree =
        std::make_unique<ProjectTree> (engines, state, operations, commands, prompts, signals);
    int played = 0;
};

TEST_F (ProjectTreeActions, ASelectionOpensItsLayerAndScrollsItIntoView)
{
    EXPECT_EQ (tree->buildTreeRows().size(), 7u) << "both layers closed";

    // Opening the loud layer adds 20 rows to the 7. Its samples follow five rows (project, source,
    // samples and two layers), so the last one is row 24.
    select (39); // the loud layer's last key, far below the view
    EXPECT_EQ (tree->buildTreeRows().size(), 27u);
    EXPECT_EQ (tree->treeScroll, 24 - 19 + 1) << "its row, 24, is the last one shown";

    // With the soft layer open too there are 47 rows, and its first sample is row 4, above the
    // scroll of 6.
    select (0); // the soft layer's first key, above it once that layer opens
    EXPECT_EQ (tree->buildTreeRows().size(), 47u);
    EXPECT_EQ (tree->treeScroll, 4) << "the first row shown";

    // A selection has to open the parents as well, or its row would not exist to be scrolled to.
    tree->expansion.projectExpanded = false;
    tree->expansion.samplesExpanded = false;
    select (20);
    EXPECT_TRUE (tree->expansion.projectExpanded && tree->expansion.samplesExpanded);

    engines.controller.replaceRegions ({});
    EXPECT_EQ (tree->buildTreeRows().size(), 5u) << "new regions, new rows";
    // Five rows fit into the 19 places, so the only valid scroll is 0.
    tree->clampTreeScroll();
    EXPECT_EQ (tree->treeScroll, 0);
}

TEST_F (ProjectTreeActions, PressesOnASampleSelectItAndADoubleClickPlaysItWhenPlayCan)
{
    tree->expansion.expandedLayers.add (treeLayerKey (1, 63));
    // Starts on another page, so that the press has to bring back the workspace.
    state.view = View::exportPage;

    press (5); // project, source, samples, V1, 36, 37
    EXPECT_EQ (state.selectedRegion, 1);
    EXPECT_EQ (state.view, View::workspace);
    EXPECT_EQ (played, 0);

    commands.setEnabled (CommandId::playSample, false);
    // One call with a click count of 2 both selects and plays; the selection has to happen even
    // when playing cannot.
    press (6, false, 2);
    EXPECT_EQ (state.selectedRegion, 2);
    EXPECT_EQ (played, 0) << "PLAY is disabled";

    commands.setEnabled (CommandId::playSample, true);
    press (6, false, 2);
    EXPECT_EQ (played, 1);

    press (0);
    EXPECT_EQ (tree->buildTreeRows().size(), 1u) << "the project row closes the tree";
    press (3);
    EXPECT_EQ (state.selectedRegion, 2) << "a press below the last row does nothing";
}

TEST_F (ProjectTreeActions, TheSampleMenuKeepsTheRowsWhereTheyAreAndIsDroppedWithTheTree)
{
    tree->expansion.expandedLayers.add (treeLayerKey (1, 63));
    tree->treeScroll = 3;

    // Row 7 lies within the rows 3 to 21 on show, so selecting it gives no reason to scroll.
    press (4, true); // the sample of row 7: key 39
    ASSERT_EQ (prompts.menus.size(), 1u);
    EXPECT_EQ (state.selectedRegion, 3) << "the menu is for the sample it names";
    EXPECT_EQ (tree->treeScroll, 3);

    prompts.pick (1);
    EXPECT_EQ (played, 1);

    tree->showSampleMenu (99, {});
    EXPECT_EQ (prompts.menus.size(), 1u) << "a stale index opens nothing";

    // The menu is still open when the tree goes, so its answer must end without reaching the
    // destroyed tree.
    tree->showSampleMenu (5, {});
    tree.reset();
    prompts.pick (1);
    EXPECT_EQ (played, 1) << "an answer after the tree has gone";
}

TEST_F (ProjectTreeActions, ReturnInTheSearchFieldSelectsTheFirstRowThatTheSearchGives)
{
    const auto returnWith = [this] (const juce::String& text, int selectedBefore)
    {
        select (selectedBefore);
        // The false keeps setText from sending a change message, so only the Return handler acts
        // on the text.
        tree->treeSearchEditor.setText (text, false);
        tree->treeSearchEditor.onReturnKey();
        return state.selectedRegion;
    };

    EXPECT_EQ (returnWith ("40_127", 3), 24) << "the loud layer's key 40";
    EXPECT_EQ (returnWith ("nothing like it", 3), 3);
    EXPECT_EQ (returnWith ("  ", 3), 3) << "without imported samples an empty search gives no rows";

    auto imported = engines.controller.getRegions();

    for (auto& region : imported)
        region.imported = true;

    // An empty search lists imported layers only, so the regions go back in marked as imported.
    engines.controller.replaceRegions (imported);
    EXPECT_EQ (returnWith ("", -1), 0) << "the softest layer's header row selects the first sample";
}

// The field still clears itself; the key goes on, so that Escape stops a capture from the field too.
TEST_F (ProjectTreeActions, EscapeInTheSearchFieldGoesOnToTheWorkstation)
{
    tree->treeSearchEditor.setText ("40", false);
    // In JUCE a false result means the key was not used up, so it is offered to the parent
    // components.
    EXPECT_FALSE (tree->treeSearchEditor.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
}

TEST_F (ProjectTreeActions, ExportsAreCountedOnlyOnceTheProjectHasAFolder)
{
    // -1 means there is no folder to count in, which differs from a folder with 0 exports.
    EXPECT_EQ (tree->exportFileCount(), -1);

    juce::String message;
    ASSERT_TRUE (engines.controller.saveProject (scratch / "Song/Song.qsproj", message)) << message;
    EXPECT_EQ (tree->projectFolder(), scratch / "Song");

    const auto exports = scratch / "Song/Exports";
    ASSERT_TRUE (exports.getChildFile ("Organ").createDirectory());
    ASSERT_TRUE (exports.getChildFile ("Organ.sf2").replaceWithText ("x"));
    ASSERT_TRUE (exports.getChildFile ("Organ.sfz").replaceWithText ("x"));
    EXPECT_EQ (tree->exportFileCount(), 2) << "files, not folders";

    ASSERT_TRUE (exports.getChildFile ("Organ.uvn").replaceWithText ("x"));
    // The third file is there, but the stored count is still in use; this holds only while the
    // test gets here within those two seconds.
    EXPECT_EQ (tree->exportFileCount(), 2) << "a count lives for two seconds";

    // The stored count belongs to one project folder, so a save elsewhere may not reuse it.
    ASSERT_TRUE (engines.controller.saveProject (scratch / "Other/Other.qsproj", message)) << message;
    EXPECT_EQ (tree->exportFileCount(), 0) << "another project is counted at once";
}
} // namespace
} // namespace qelo::test
