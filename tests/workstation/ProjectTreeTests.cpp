/*
 * Checks the project tree in layers, from the list of rows, through geometry, clicks, texts and
 * menus, to the painted picture. The row tests give regions, an expansion state and search text to
 * buildTreeRows and compare kinds, region indices and counts. Geometry, click and menu tests call
 * free functions with plain values, so they need no component. The picture tests build rows the
 * same way, paint them into an image and look for theme colours at places worked out with the same
 * geometry functions.
 */
#include "support/LookFixture.h"

#include "model/NoteNames.h"
#include "workstation/frame/ProjectTree.h"

namespace qelo::test
{
namespace
{
using namespace TreeRowKind;

// The note name, high velocity and repeat go into the file name: key 60, high 63 and repeat 2 give
// Organ_C3_v63_take2.wav. A search for a note therefore finds the file name as well as the key.
ZevuraVegion sampleAt (int rootKey, int low, int high, int repeat = 1, bool isImported = false)
{
    ZevuraVegion region;
    region.rootKey = region.keyLow = region.keyHigh = rootKey;
    region.velocityLow = low;
    region.velocityHigh = high;
    region.repeatIndex = repeat;
    region.imported = isImported;
    region.wav = juce::File ("/project/samples")
                     .getChildFile ("Organ_" + noteName (rootKey) + "_v" + juce::String (high) + "_take"
                                    + juce::String (repeat) + ".wav");
    return region;
}

/** Two layers, given out of order: 0..2 loud, 3..6 soft, with two repeats of C3 in reverse. */
juce::Array<ZevuraVegion> capturedProject()
{
    juce::Array<ZevuraVegion> regions;
    regions.add (sampleAt (48, 64, 127));
    regions.add (sampleAt (60, 64, 127));
    regions.add (sampleAt (72, 64, 127));
    // From here on come the soft regions: 3 is C4, 4 is C3 take 2, 5 is C2 and 6 is C3 take 1.
    // Neither keys nor repeats are in order, so a sorted result proves that the tree did the
    // sorting.
    regions.add (sampleAt (72, 1, 63));
    regions.add (sampleAt (60, 1, 63, 2));
    regions.add (sampleAt (48, 1, 63));
    regions.add (sampleAt (60, 1, 63, 1));
    return regions;
}

// Reduces rows to their kinds, so a test can state the shape of the whole tree in one vector.
std::vector<int> kindsOf (const std::vector<TreeRow>& rows)
{
    std::vector<int> kinds;

    for (const auto& row : rows)
        kinds.push_back (row.kind);

    return kinds;
}

std::vector<int> samplesOf (const std::vector<TreeRow>& rows)
{
    std::vector<int> indices;

    // Only sample rows point at a region; layer rows hold -1 there.
    for (const auto& row : rows)
        if (row.kind == sample)
            indices.push_back (row.regionIndex);

    return indices;
}

TEST (ProjectTreeRows, ShowTheProjectItsSourceAndItsLayers)
{
    const auto regions = capturedProject();
    // By default the project and its samples are open and every layer is closed.
    TreeExpansion expansion;

    EXPECT_EQ (kindsOf (buildTreeRows ({}, expansion, {})),
               (std::vector<int> { project, source, samples, imported, exports }))
        << "an empty project";

    auto rows = buildTreeRows (regions, expansion, {});
    // An assertion that stops the test, because the lines below index into these rows.
    ASSERT_EQ (kindsOf (rows), (std::vector<int> { project, source, samples, layer, layer, imported, exports }));
    EXPECT_EQ (rows[2].count, 7);
    // A layer row has region index -1, followed by its number and its sample count: four soft
    // samples here and three loud ones in the next row.
    EXPECT_EQ (rows[3], (TreeRow { layer, 2, 1, 63, -1, 1, 4, 2 })) << "the softest layer first";
    EXPECT_EQ (rows[4], (TreeRow { layer, 2, 64, 127, -1, 2, 3, 2 }));

    // A layer is remembered by its velocity bounds and not by its place in the list, so it stays
    // open when rows move.
    expansion.expandedLayers.add (treeLayerKey (1, 63));
    rows = buildTreeRows (regions, expansion, {});
    // C2 is region 5, C3 is region 6 for take 1 and region 4 for take 2, and C4 is region 3.
    EXPECT_EQ (samplesOf (rows), (std::vector<int> { 5, 6, 4, 3 })) << "by key, then by repeat";
    EXPECT_EQ (rows[4], (TreeRow { sample, 3, 1, 63, 5 }));

    // The soft layer is still marked as open, but a closed parent hides it.
    expansion.samplesExpanded = false;
    EXPECT_EQ (kindsOf (buildTreeRows (regions, expansion, {})),
               (std::vector<int> { project, source, samples, imported, exports }));

    expansion.projectExpanded = false;
    EXPECT_EQ (kindsOf (buildTreeRows (regions, expansion, {})), (std::vector<int> { project }));
}

TEST (ProjectTreeRows, ASearchOpensTheLayersWithMatchesAndHidesTheRest)
{
    auto regions = capturedProject();
    // Its low bound of 30 sorts it between the two captured layers, which makes the loud layer
    // number 3.
    regions.add (sampleAt (64, 30, 40, 1, true)); // an imported layer of its own
    // Region 7 has key 64, so only this source name lets "c3" find it.
    regions.getReference (7).sourceName = "Piano C3";

    TreeExpansion expansion;
    expansion.samplesExpanded = false; // a search opens what it finds all the same

    auto rows = buildTreeRows (regions, expansion, normalisedSearchText ("  C3 "));
    ASSERT_EQ (kindsOf (rows), (std::vector<int> { project, source, samples, layer, sample, sample, layer, sample,
                                                   layer, sample, imported, exports }));
    // Two takes in the soft layer, the source-name match in the middle one and one loud sample,
    // each in its layer's order.
    EXPECT_EQ (samplesOf (rows), (std::vector<int> { 6, 4, 7, 1 }));
    EXPECT_EQ (rows[3].count, 4) << "a layer counts all its samples";
    EXPECT_EQ (rows[6].layerNumber, 2);
    EXPECT_EQ (rows[8].layerNumber, 3);

    rows = buildTreeRows (regions, expansion, normalisedSearchText ("c4"));
    EXPECT_EQ (samplesOf (rows), (std::vector<int> { 3, 2 }));
    // Only the soft and the loud layer hold a C4. The loud one moves up to row 5 but keeps number
    // 3, as layer 30-40 is counted though not shown.
    EXPECT_EQ (rows[5].layerNumber, 3) << "numbers count the hidden layers too";

    EXPECT_EQ (samplesOf (buildTreeRows (regions, expansion, "legato")), std::vector<int>());
    EXPECT_EQ (buildTreeRows (regions, expansion, "legato").size(), 5u) << "no layer has a match";
}

TEST (ProjectTreeGeometry, RowsFillTheListAndTheScrollBarFollowsThem)
{
    const juce::Rectangle<int> panel { 3, 117, 270, 442 };
    // The list starts 5 to the right and 26 below the panel's corner and ends 5 short of the right
    // and bottom edges. A true flag takes 26 more from the top.
    const auto list = treeListBounds (panel, false);
    EXPECT_EQ (list, juce::Rectangle<int> (8, 143, 260, 411));
    EXPECT_EQ (treeListBounds (panel, true), juce::Rectangle<int> (8, 169, 260, 385));
    // A panel smaller than its margins gives a size of 0, never a negative one.
    EXPECT_EQ (treeListBounds ({ 0, 0, 5, 20 }, true), juce::Rectangle<int> (5, 26, 0, 0));
    // 411 / 21 is 19.6, and only whole rows count.
    EXPECT_EQ (visibleTreeRows (list), 19);
    // At least one row even for an empty list, so scroll sums never work with a page of 0.
    EXPECT_EQ (visibleTreeRows ({}), 1);
    // 143 + 2 * 21 = 185. The row is 8 narrower than the list, which leaves room for the scroll
    // bar.
    EXPECT_EQ (treeRowBounds (list, 2), juce::Rectangle<int> (8, 185, 252, 21));

    // 25 rows with room for 10.
    const juce::Rectangle<int> ten { 0, 0, 200, 215 };
    // A height of 215 holds 10 rows of 21, so 10 rows fit exactly and need no bar.
    EXPECT_FALSE (treeScrollBar (ten, 10, 0).has_value());
    const auto top = treeScrollBar (ten, 25, 0);
    ASSERT_TRUE (top.has_value());
    // The track covers the 10 whole rows, 210, and not the 5 pixels left over below them.
    EXPECT_EQ (top->track, juce::Rectangle<int> (194, 0, 5, 210));
    // The thumb shows the visible share: 210 * 10 / 25 = 84.
    EXPECT_EQ (top->thumb, juce::Rectangle<int> (194, 0, 5, 84));
    // 15 is the largest scroll, 25 - 10, and has to bring the thumb exactly to the end of the
    // track.
    EXPECT_EQ (treeScrollBar (ten, 25, 15)->thumb.getBottom(), top->track.getBottom());
    // The share would be 210 * 10 / 500, about 4, so the lower limit of 18 applies.
    EXPECT_EQ (treeScrollBar (ten, 500, 0)->thumb.getHeight(), 18);

    EXPECT_EQ (clampedTreeScroll (-3, 25, 10), 0);
    // The last page starts at 25 - 10 = 15.
    EXPECT_EQ (clampedTreeScroll (20, 25, 10), 15);
    EXPECT_EQ (clampedTreeScroll (4, 5, 10), 0);

    // The arguments are scroll, row and visible rows. Row 20 becomes the last of ten with 20 - 10
    // + 1 = 11.
    EXPECT_EQ (treeScrollRevealing (5, 20, 10), 11) << "from below: the last row shown";
    EXPECT_EQ (treeScrollRevealing (5, 2, 10), 2) << "from above: the first";
    // Row 9 is already among rows 5 to 14, so the scroll stays.
    EXPECT_EQ (treeScrollRevealing (5, 9, 10), 5);

    // 44 / 21 gives place 2, and the scroll of 3 makes it row 5.
    EXPECT_EQ (treeRowAt (ten, 3, 25, { 10, 44 }), 5);
    EXPECT_EQ (treeRowAt (ten, 0, 2, { 10, 44 }), std::nullopt) << "below the last row";
    EXPECT_EQ (treeRowAt (ten, 0, 25, { 10, 216 }), std::nullopt) << "outside the list";
}

TEST (ProjectTreeClicks, EachRowDoesWhatItStandsFor)
{
    const struct
    {
        int kind;
        bool right;
        int clicks;
        TreeAction action;
    } cases[] = {
        { project, false, 1, TreeAction::toggleProject }, { project, true, 1, TreeAction::projectCommand },
        { source, false, 1, TreeAction::sourceMenu },     { source, true, 1, TreeAction::sourceMenu },
        { samples, false, 1, TreeAction::toggleSamples }, { samples, true, 1, TreeAction::samplesMenu },
        { layer, false, 2, TreeAction::toggleLayer },     { layer, true, 1, TreeAction::layerMenu },
        { sample, false, 1, TreeAction::selectSample },   { sample, false, 2, TreeAction::selectAndPlaySample },
        { sample, true, 2, TreeAction::sampleMenu },      { imported, true, 1, TreeAction::toggleLibrary },
        { exports, false, 1, TreeAction::toggleExports }, { exports, true, 1, TreeAction::exportsMenu },
    };

    // The row holds nothing but its kind, so the action follows from kind, button and click count
    // alone. The right button wins over the count: a right double click on a sample still opens
    // its menu.
    for (const auto& [kind, right, clicks, action] : cases)
        EXPECT_EQ (treeClickAction ({ kind }, right, clicks), action) << kind << right << clicks;

    // The arguments are the page shown and the page asked for; asking for the page already shown
    // leads back to the workspace.
    EXPECT_EQ (toggledTreeView (View::workspace, View::library), View::library);
    EXPECT_EQ (toggledTreeView (View::library, View::library), View::workspace) << "Imported twice goes back";
    EXPECT_EQ (toggledTreeView (View::library, View::exportPage), View::exportPage);
}

TEST (ProjectTreeTexts, NameTheProjectAndItsSource)
{
    using enum Language;
    // Only the last extension goes, so a dot inside the project name survives.
    EXPECT_EQ (treeProjectName (juce::File ("/songs/Grand.v2.qsproj"), "Organ", english), "Grand.v2");
    EXPECT_EQ (treeProjectName (juce::File ("/songs/Grand"), "Organ", english), "Grand");
    EXPECT_EQ (treeProjectName ({}, "Organ", english), "Organ");
    // The placeholder for a missing source must not become a project name. It is recognised in
    // English even when the language is Czech.
    EXPECT_EQ (treeProjectName ({}, "No source selected", czech), juce::String (u8"Nový projekt"));
    EXPECT_EQ (treeProjectName ({}, "", english), "New project");

    EXPECT_EQ (treeSourceText (true, "  Genos  ", "Organ", english), "Source: Genos (hardware)");
    // A blank hardware name is trimmed to nothing and replaced by a general word, so the text
    // never shows a gap.
    EXPECT_EQ (treeSourceText (true, " ", "Organ", czech), "Zdroj: Hardware (hardware)");
    // The flag chooses which of the two names counts; the hardware name is ignored here although
    // it is set.
    EXPECT_EQ (treeSourceText (false, "Genos", "Organ", english), "Source: Organ (VST3)");
    EXPECT_EQ (treeSourceText (false, "Genos", "", czech), juce::String (u8"Zdroj: žádný VST3 nástroj"));

    // The 4 comes from the row's sample count, and the true flag adds the SOLO mark.
    EXPECT_EQ (treeLayerDetail ({ layer, 2, 1, 63, -1, 1, 4, 2 }, true), juce::String (u8"1–63  ·  4 WAV  SOLO"));
}

TEST (ProjectTreeMenus, OfferOnlyWhatCanRunNow)
{
    SampleMenuState state;
    // Only these two flags are set; the others keep their defaults, which is why some items below
    // are disabled.
    state.playEnabled = state.idle = true;
    const auto items = sampleMenuItems (state, Language::english);
    ASSERT_EQ (items.size(), 5u);
    EXPECT_EQ (items[0], (TreeMenuItem { 1, "Play", true }));
    // After number and text come three flags: enabled, ticked and a separator after the item.
    EXPECT_EQ (items[1], (TreeMenuItem { 2, "Play loop", false, false, true })) << "a separator after it";
    EXPECT_FALSE (items[2].enabled);
    EXPECT_TRUE (items[4].enabled);

    const auto layerItems = treeLayerMenuItems ({ true, true, false, false }, Language::czech);
    EXPECT_EQ (layerItems[0], (TreeMenuItem { 1, juce::String (u8"Solo této vrstvy (Play mode)"), true, true }));
    EXPECT_FALSE (layerItems[1].enabled);

    ScratchFolder folder;
    // The menu depends on what exists on disk, so the folder really has to be created.
    EXPECT_TRUE ((folder / "Exports").createDirectory());
    auto folderItems = projectFolderMenuItems (folder / "Exports", folder.root(), Language::english);
    ASSERT_EQ (folderItems.size(), 2u);
    EXPECT_TRUE (folderItems[0].enabled && folderItems[1].enabled);
    // Samples was never created, so its item is disabled although the project folder exists.
    EXPECT_FALSE (projectFolderMenuItems (folder / "Samples", folder.root(), Language::english)[0].enabled);

    folderItems = projectFolderMenuItems ({}, {}, Language::english);
    ASSERT_EQ (folderItems.size(), 3u);
    // With no folder at all, a third item gives the reason; it is disabled because it is only
    // there to be read.
    EXPECT_EQ (folderItems[2], (TreeMenuItem { 3, "Project is not saved yet", false }));
    EXPECT_FALSE (folderItems[0].enabled || folderItems[1].enabled);
}

//==============================================================================
class ProjectTreePicture : public LookFixture
{
protected:
    static constexpr int width = 270, height = 442;

    juce::Image paint (const juce::String& name, const juce::Array<ZevuraVegion>& regions, const TreePaintState& state,
                       int scroll = 0)
    {
        // The panel sits at the origin, so its coordinates are also those of the picture.
        const juce::Rectangle<int> panel { 0, 0, width, height };
        const auto list = treeListBounds (panel, false);
        // The rows come from the same expansion state that is painted, so the test can work out
        // which row stands where.
        const auto rows = buildTreeRows (regions, state.expansion, {});

        return takePicture (name, width, height,
                            [&] (juce::Graphics& g)
                            {
                                // The panel colour goes in first, so a place the tree leaves
                                // unpainted can be recognised by it.
                                g.fillAll (theme::panel);
                                paintTreeRows (g, panel, list, rows, scroll, regions, state);
                            });
    }

    static TreePaintState stateIn (Language language)
    {
        TreePaintState state;
        state.language = language;
        state.projectName = "Grand Organ";
        state.sourceText = treeSourceText (false, {}, "QELO Glass Organ", language);
        return state;
    }
};

TEST_F (ProjectTreePicture, ShowsEveryKindOfRowInBothLanguages)
{
    auto regions = capturedProject();

    // Twenty more loud samples bring the regions to 27. With both layers open that makes 34 rows,
    // more than the 19 that fit.
    for (int i = 0; i < 20; ++i)
        regions.add (sampleAt (36 + i, 64, 127, 2));

    for (const auto language : { Language::english, Language::czech })
    {
        auto state = stateIn (language);
        state.expansion.expandedLayers.add (treeLayerKey (1, 63));
        state.expansion.expandedLayers.add (treeLayerKey (64, 127));
        // Region 4 is take 2 of C3 and stands in row 6, right below region 6, which is take 1.
        state.problems = { { 4 }, 6, false };
        state.soloVelocityLow = 64;
        state.soloVelocityHigh = 127;
        state.view = View::exportPage;
        state.exportCount = 3;

        const auto picture =
            paint (language == Language::czech ? "project-tree-cs" : "project-tree-en", regions, state);
        const auto rows = treeRowBounds (treeListBounds ({ 0, 0, width, height }, false), 0);

        // The selected C3 take is the fifth row (project, source, samples, layer, C2, C3).
        const auto selected = rows.translated (0, treeRowHeight * 5);
        // Close to the row's right edge, to read its background rather than its text.
        EXPECT_EQ (picture.getPixelAt (selected.getRight() - 4, selected.getCentreY()), juce::Colour (0xff1d3550));
        EXPECT_TRUE (shows (theme::error, picture.getClippedImage (rows.translated (0, treeRowHeight * 6))))
            << "the take the quality check marked";
        // Row 4 is region 5, the C2 take, which is not among the marked ones.
        EXPECT_TRUE (shows (theme::success, picture.getClippedImage (rows.translated (0, treeRowHeight * 4))));
        const auto list = treeListBounds ({ 0, 0, width, height }, false);
        EXPECT_EQ (picture.getPixelAt (list.getRight() - 4, list.getY() + 20), juce::Colour (0xff55585e))
            << "a scroll bar for rows that do not fit";

        // The end of the list, with the folders below the samples.
        const int end = clampedTreeScroll (100, static_cast<int> (buildTreeRows (regions, state.expansion, {}).size()),
                                           visibleTreeRows (list));
        const auto last =
            paint (language == Language::czech ? "project-tree-end-cs" : "project-tree-end-en", regions, state, end);
        // The largest scroll is 34 - 19 = 15, where the thumb reaches the foot of the track, so a
        // place near the bottom now has its colour.
        EXPECT_EQ (last.getPixelAt (list.getRight() - 4, list.getBottom() - 20), juce::Colour (0xff55585e));
        // At that scroll the last visible row is row 33, which is Exports.
        EXPECT_TRUE (shows (theme::accent, last.getClippedImage (treeRowBounds (list, visibleTreeRows (list) - 1)), 30))
            << "Exports is the page shown";
        EXPECT_FALSE (shows (theme::textDim, picture.getClippedImage ({ 0, height - 40, width, 40 }), 2))
            << "no empty-project text under a full list";
    }
}

TEST_F (ProjectTreePicture, TellsAnEmptyProjectWhatToDo)
{
    for (const auto language : { Language::english, Language::czech })
    {
        auto state = stateIn (language);
        state.view = View::library;
        const auto picture =
            paint (language == Language::czech ? "project-tree-empty-cs" : "project-tree-empty-en", {}, state);
        const auto list = treeListBounds ({ 0, 0, width, height }, false);
        // An empty project has five rows, so the hint is expected in the space below them, from 5
        // * 21 = 105 under the top of the list.
        const auto hint = juce::Rectangle<int> (list.getX(), list.getY() + 5 * treeRowHeight, list.getWidth(), 60);

        EXPECT_TRUE (shows (theme::textDim, picture.getClippedImage (hint), 30));
        // Without layers, Imported moves up to row 3, right after project, source and samples.
        EXPECT_TRUE (shows (theme::accent, picture.getClippedImage (treeRowBounds (list, 3)), 30))
            << "Imported is the page shown";
        // The same place holds the thumb when the list is long; five rows fit, so the background
        // has to show.
        EXPECT_EQ (picture.getPixelAt (list.getRight() - 4, list.getY() + 20), theme::panel) << "no scroll bar";
    }
}
} // namespace
} // namespace qelo::test
