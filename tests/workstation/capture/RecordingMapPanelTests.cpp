/*
 * Checks the recording map: where its cells lie over the keyboard, what its list says, how it
 * marks dips in level, and how the panel answers presses and the wheel. MapScene supplies the
 * rectangles and the keyboard, buildRecordingMap turns plan and regions into cells, and the
 * geometry maps those cells to pixels and back. The panel tests add engines with recorded takes
 * and replace the panel's hooks with counters, so that a press can be followed from a pixel to the
 * selected region, the menu or the PLAY command.
 */
#include "support/LookFixture.h"
#include "support/MessageLoop.h"
#include "support/Scratch.h"
#include "support/Studio.h"

#include "workstation/capture/MapPainting.h"
#include "workstation/capture/MapScene.h"
#include "workstation/capture/RecordingMapPanel.h"

namespace qelo::test
{
namespace
{
// The bare grid's colour. One test uses it to show that a cell is painted, another that a
// collapsed panel is not.
const juce::Colour ground { 0xff141517 };

TEST (MapGeometry, ColumnsStandOverTheKeysOfTheKeyboardBelow)
{
    const MapScene scene;
    const auto geometry = scene.geometry();
    const auto grid = geometry.recordingMapGridBounds();
    const auto keyboard = scene.keyboard.getBounds();

    // The key strip lies 22 below the panel's top and is 28 high, so the grid begins at 50. Its
    // sides are one pixel inside the panel.
    EXPECT_EQ (
        geometry.recordingMapKeysBounds(),
        juce::Rectangle<int> (scene.panel().getX() + 1, scene.panel().getY() + 22, scene.panel().getWidth() - 2, 28));
    EXPECT_EQ (grid.getY(), scene.panel().getY() + 50);
    EXPECT_EQ (grid.getBottom(), scene.docks.keyboardStrip.getY());
    // Velocity runs upwards: 127 lies 18 below the grid's top and 0 lies 3 above its bottom.
    // Values below 0 are held at 0.
    EXPECT_FLOAT_EQ (geometry.mapVelocityY (127), grid.getY() + 18.0f);
    EXPECT_FLOAT_EQ (geometry.mapVelocityY (0), grid.getBottom() - 3.0f);
    EXPECT_FLOAT_EQ (geometry.mapVelocityY (-5), geometry.mapVelocityY (0));

    // Keys beyond the keyboard sit on its edges.
    EXPECT_FLOAT_EQ (geometry.mapNoteEdgeX (0), geometry.mapNoteEdgeX (21));
    EXPECT_FLOAT_EQ (geometry.mapNoteEdgeX (21), static_cast<float> (keyboard.getX()));
    // An edge is the left side of a key, so 109 stands for the right side of key 108, the last one
    // shown. The shown keys are 21 to 108.
    EXPECT_NEAR (geometry.mapNoteEdgeX (109), keyboard.getRight(), 1.0f);
    EXPECT_FLOAT_EQ (geometry.mapNoteEdgeX (127), geometry.mapNoteEdgeX (109));

    // Every cell of the default plan lies over its own key, however wide the black and white keys are,
    // and is what a press on it hits.
    const auto model = buildRecordingMap (CapturePlan {}, {}, {}, {}, Language::english);
    ASSERT_EQ (model.cells.size(), 68u);

    for (size_t i = 0; i < model.cells.size(); ++i)
    {
        const auto& cell = model.cells[i];
        const auto bounds = geometry.mapCellBounds (cell);
        // getRectangleForKey answers relative to the keyboard component, so the keyboard's own
        // position has to be added before comparing with the grid.
        const auto keyCentre = keyboard.getX() + scene.keyboard.getRectangleForKey (cell.note).getCentreX();

        EXPECT_TRUE (bounds.getX() < keyCentre && keyCentre < bounds.getRight()) << cell.note;
        EXPECT_EQ (geometry.mapCellAt (model, bounds.getCentre()), (int) i) << cell.note;
        EXPECT_EQ (geometry.mapCellAt (model, bounds.getTopLeft()), (int) i) << "left and top are inside";
        // The far corner belongs to the neighbour or to nothing. Otherwise two cells that touch
        // would both claim the shared edge.
        EXPECT_NE (geometry.mapCellAt (model, bounds.getBottomRight()), (int) i) << "right and bottom are not";
    }

    // A cell that the keyboard cannot show is neither drawn nor hit.
    CapturePlan low;
    low.keyList = { 2, 10, 60 }; // the first spans keys 0 to 6
    const auto lowModel = buildRecordingMap (low, {}, {}, {}, Language::english);
    const auto& hidden = lowModel.cells.front();
    // Keys 0 to 6 lie wholly left of key 21, so both sides of this cell are held at the keyboard's
    // left edge.
    EXPECT_FALSE (geometry.isCellShown (hidden));
    const int hit = geometry.mapCellAt (lowModel, geometry.mapCellBounds (hidden).getCentre());
    // The assertion comes first because a miss is negative and would index outside the cells after
    // the cast.
    ASSERT_GE (hit, 0) << "its neighbour, which starts at the keyboard's edge";
    EXPECT_EQ (lowModel.cells[(size_t) hit].note, 10);
}

TEST (MapGeometry, WhereLayersOverlapAPressHitsTheCellDrawnOnTop)
{
    const MapScene scene;
    const auto geometry = scene.geometry();
    juce::Array<ZevuraVegion> regions;

    // The two ranges share the velocities 25 to 30, so a press there has two candidates.
    for (const auto& [low, high] : { std::pair { 20, 30 }, std::pair { 25, 127 } })
    {
        ZevuraVegion region;
        region.velocityLow = low;
        region.velocityHigh = high;
        regions.add (region);
    }

    const auto model = buildRecordingMap (CapturePlan {}, regions, {}, {}, Language::english);
    // The takes decide the cells here: two regions give two cells, although the default plan alone
    // gives 68.
    ASSERT_EQ (model.cells.size(), 2u);

    const juce::Point<float> shared { geometry.mapNoteCentreX (60), geometry.mapVelocityY (27) };
    // Velocity 27 lies in both ranges, and the later cell wins because it is painted over the
    // earlier one.
    EXPECT_EQ (geometry.mapCellAt (model, shared), 1);
    // 21 is below the second range, which starts at 25, so the first cell is hit although the
    // second comes later.
    EXPECT_EQ (geometry.mapCellAt (model, shared.withY (geometry.mapVelocityY (21))), 0);
}

TEST (MapGeometry, TheListShowsWhatFitsAndKeepsItsLastRowDown)
{
    // A header of 22, ten rows of 20 and 7 pixels left over, which are too few for another row.
    const juce::Rectangle<int> grid { 0, 100, 800, 22 + 20 * 10 + 7 };

    EXPECT_EQ (mapList::visibleRows (grid), 10);
    EXPECT_EQ (mapList::visibleRows (grid.withHeight (30)), 1) << "a low grid still shows a row";
    EXPECT_EQ (mapList::clampedScroll (50, 68, grid), 50);
    // With 68 rows and ten of them visible, the list can scroll by 58 at most.
    EXPECT_EQ (mapList::clampedScroll (65, 68, grid), 58);
    // Thirty rows now fit, so the limit drops to 68 - 30 = 38 and an older position has to give
    // way.
    EXPECT_EQ (mapList::clampedScroll (50, 68, grid.withHeight (22 + 20 * 30)), 38) << "grown after scrolling";
    EXPECT_EQ (mapList::clampedScroll (-3, 68, grid), 0);
    // With fewer rows than fit there is nothing to scroll, and the limit must not become negative.
    EXPECT_EQ (mapList::clampedScroll (5, 4, grid), 0);

    // The arguments after the grid are the scroll position and the number of rows. The grid starts
    // at 100, so y = 121 is still in the header and 122 is the first row shown, which is row 3
    // here.
    EXPECT_EQ (mapList::rowAt (grid, 3, 68, { 10, 121 }), std::nullopt) << "the header row";
    EXPECT_EQ (mapList::rowAt (grid, 3, 68, { 10, 122 }), 3);
    // 161 is 39 below the header, still within the second row shown: 3 + 1 = 4.
    EXPECT_EQ (mapList::rowAt (grid, 3, 68, { 10, 161 }), 4);
    EXPECT_EQ (mapList::rowAt (grid, 3, 5, { 10, 162 }), std::nullopt) << "past the last row";
}

TEST (MapListRows, SayStatusLengthPeakAndLoopInBothLanguages)
{
    RecordingMapCell cell;
    cell.note = 61;
    // Layers count from 0 in the cell but from 1 in the text, so 2 is shown as V3.
    cell.layer = 2;
    cell.velocityLow = 64;
    cell.velocityHigh = 95;
    cell.state = MapCellState::recorded;

    ZevuraVegion region;
    // 76800 frames at 48000 a second are 1.60 s, a peak of 0.5 is about -6.0 dB, and 0.876 is
    // rounded to 88 %.
    region.frameCount = 76800;
    region.zevuraVate = 48000;
    region.measuredPeak = 0.5f;
    region.hasLoop = true;
    region.loopQuality = 0.876f;

    using Row = std::array<juce::String, 7>;
    EXPECT_EQ (mapListRowTexts (3, cell, &region, Language::english),
               (Row { "3", "Recorded", "C#3", juce::String (u8"V3 64–95"), "1.60 s", "-6.0 dB", "88 %" }));
    EXPECT_EQ (
        mapListRowTexts (3, cell, &region, Language::czech),
        (Row { "3", juce::String (u8"Nahráno"), "C#3", juce::String (u8"V3 64–95"), "1,60 s", "-6,0 dB", "88 %" }));

    // A loop without a quality is shown as a plain yes instead of 0 %. A peak of 0 has no finite
    // level in decibels, so it gets a dash.
    region.loopQuality = 0.0f;
    region.measuredPeak = 0.0f;
    EXPECT_EQ (mapListRowTexts (1, cell, &region, Language::english)[6], "yes");
    EXPECT_EQ (mapListRowTexts (1, cell, &region, Language::czech)[6], "ano");
    EXPECT_EQ (mapListRowTexts (1, cell, &region, Language::english)[5], juce::String (u8"—"));
    region.hasLoop = false;
    EXPECT_EQ (mapListRowTexts (1, cell, &region, Language::english)[6], juce::String (u8"—"));

    // A problem without a take shows its reason and no measures.
    cell.state = MapCellState::problem;
    // The cell's own label takes the place of the general word for a problem, which returns once
    // the label is empty.
    cell.label = "Skipped";
    const auto skipped = mapListRowTexts (1, cell, nullptr, Language::english);
    EXPECT_EQ (skipped[1], "Skipped");
    EXPECT_EQ (skipped[4] + skipped[5] + skipped[6], juce::String (u8"———"));
    cell.label = {};
    EXPECT_EQ (mapListRowTexts (1, cell, nullptr, Language::czech)[1], juce::String (u8"Problém"));
    cell.state = MapCellState::recording;
    EXPECT_EQ (mapListRowTexts (1, cell, nullptr, Language::english)[1], juce::String (u8"Recording…"));

    // 1490 takes of 2.5 s are 3725 s. Minutes are not carried into hours, so the text reads 62:05.
    EXPECT_EQ (remainingTimeText (1490, 2.5, Language::english), "left 62:05");
    EXPECT_EQ (remainingTimeText (0, 2.53, Language::english), "left 00:00");
    EXPECT_EQ (remainingTimeText (1490, 2.5, Language::czech), juce::String (u8"zbývá 62:05"));
}

TEST (MapZones, ALouderLayerThatSoundsSofterIsMarkedAsADip)
{
    const MapScene scene;
    const auto geometry = scene.geometry();
    CapturePlan plan;
    // One key with two layers leaves exactly one pair of levels to compare.
    plan.keyList = { 60 };
    plan.velocityLayers = 2;
    plan.velocityBands = makeEvenVelocityBands (2);

    juce::Array<ZevuraVegion> regions;

    // One take for each band, in the same order, so cell 0 is the soft layer and cell 1 the loud
    // one.
    for (const auto& band : plan.velocityBands)
    {
        ZevuraVegion region;
        region.velocityLow = band.low;
        region.velocityHigh = band.high;
        regions.add (region);
    }

    const auto model = buildRecordingMap (plan, regions, {}, {}, Language::english);
    ASSERT_EQ (model.cells.size(), 2u);

    // The soft take's level first, then the loud one's; a dot is red when it marks a dip.
    const auto paint = [&] (float softDb, float loudDb)
    {
        MapPaintState state;
        // The state points at `regions` itself, so the compensation set further down is seen by
        // the next paint.
        state.regions = &regions;
        state.thumbFor = [&] (const ZevuraVegion& region)
        {
            // The thumbnail is made up on the spot, so the levels are given by the test and no
            // audio file is needed.
            auto thumb = std::make_shared<MapThumb>();
            thumb->peakDb = region.velocityLow == 1 ? softDb : loudDb;
            return std::shared_ptr<const MapThumb> (thumb);
        };

        const auto image =
            render (1672, 941, [&] (juce::Graphics& g) { paintRecordingMapZones (g, geometry, model, state); });
        const auto redIn = [&] (int cell)
        {
            // Cropped to the cell and matched without tolerance, so neither a dot in the other
            // cell nor a similar colour counts.
            return shows (juce::Colour (0xffff5252),
                          image.getClippedImage (geometry.mapCellBounds (model.cells[(size_t) cell]).toNearestInt()),
                          0);
        };
        return std::pair { redIn (0), redIn (1) };
    };

    // The loud layer is 1.5 dB below the soft one, and the mark stands on the loud layer.
    EXPECT_EQ (paint (-10.0f, -11.5f), std::pair (false, true));
    EXPECT_EQ (paint (-10.0f, -10.5f), std::pair (false, false)) << "within a decibel";
    EXPECT_EQ (paint (-95.0f, -40.0f), std::pair (false, false)) << "a silent take has no point to compare";

    // Takes levelled when they were recorded are compared as they were played, as the normalisation's layer
    // check compares them: a loud take that was turned down 6 dB is no dip.
    regions.getReference (1).levelCompensationDb = 6.0f;
    // The loud take now counts as -11.5 + 6 = -5.5 dB, which is above the soft take's -10.
    EXPECT_EQ (paint (-10.0f, -11.5f), std::pair (false, false));
    // The soft take now counts as -10 + 9 = -1 dB, so the loud one at -5.5 is 4.5 dB below it and
    // is a dip again.
    regions.getReference (0).levelCompensationDb = 9.0f;
    EXPECT_EQ (paint (-10.0f, -11.5f), std::pair (false, true));
}

//==============================================================================
/** The panel in a workstation without windows: real engines and 68 recorded takes of the default plan. */
class RecordingMapPanelTest : public LookFixture
{
protected:
    RecordingMapPanelTest()
    {
        engines.controller.replaceRegions (recordedRegions (CapturePlan {}, scratch.root()));
        // The key positions are asked for through this hook, so the panel's columns come from the
        // same keyboard that `scene.geometry()` uses.
        panel.hooks.keyAxis = [this] { return mapKeyAxisOf (scene.keyboard); };
        panel.hooks.showSampleMenu = [this] (int region, juce::Rectangle<int> area)
        { menus.emplace_back (region, area); };
        panel.hooks.repaint = [this] { ++repaints; };
        panel.setPanelBounds (scene.panel(), scene.docks.keyboardStrip, false);
        // Stands in for the real PLAY, so a test counts the calls without sounding anything.
        commands.setAction (CommandId::playSample, [this] { ++played; });
        signals.selectionChanged.connect ([this] { ++selections; });
    }

    juce::Point<int> centreOf (const RecordingMapCell& cell) const
    {
        return scene.geometry().mapCellBounds (cell).getCentre().roundToInt();
    }

    const RecordingMapCell& cellOf (const RecordingMapModel& model, int note, int layer) const
    {
        // The model has to hold this note and layer, since the result is dereferenced at once. The
        // reference points into `model`, which must outlive it.
        return *std::ranges::find_if (model.cells, [&] (const auto& c) { return c.note == note && c.layer == layer; });
    }

    juce::Image paint()
    {
        return render (1672, 941, [this] (juce::Graphics& g) { panel.paintRecordingMap (g); });
    }

    ScratchUserFolders folders;
    ScratchFolder scratch;
    MapScene scene;
    Studio studio;
    // Takes its seams from the studio, which therefore has to be declared first.
    Engines engines { studio.seams() };
    WorkstationState state;
    OperationState operations;
    Commands commands;
    Signals signals;
    // Declared after everything it is given references to, so it is built last of these and
    // destroyed before them.
    RecordingMapPanel panel { engines, state, operations, commands, signals };
    std::vector<std::pair<int, juce::Rectangle<int>>> menus;
    int repaints = 0, played = 0, selections = 0;
};

TEST_F (RecordingMapPanelTest, APressOnAPaintedCellSelectsItsTake)
{
    const auto model = panel.buildRecordingMap();
    const auto& target = cellOf (model, 60, 2);
    const auto where = centreOf (target);

    // What is painted there is that cell's fill, not the bare grid.
    const auto picture = paint();
    // A small distance is enough, since a cell's fill may be close to the grid's colour.
    EXPECT_GT (distance (picture.getPixelAt (where.x, where.y), ground), 4);

    panel.recordingMapMouseDown (where, false, 1);
    EXPECT_EQ (state.selectedRegion, target.regionIndex);
    EXPECT_EQ (engines.controller.getRegions()[state.selectedRegion].rootKey, 60);
    EXPECT_EQ (selections, 1);
    EXPECT_EQ (played, 0);
    EXPECT_EQ (repaints, 1);

    // A double click plays it, but only while PLAY may run.
    commands.setEnabled (CommandId::playSample, false);
    // The second argument is the right button and the third the number of clicks. While PLAY is
    // disabled the press still selects the take.
    panel.recordingMapMouseDown (where, false, 2);
    EXPECT_EQ (played, 0);
    commands.setEnabled (CommandId::playSample, true);
    panel.recordingMapMouseDown (where, false, 2);
    EXPECT_EQ (played, 1);

    // The right button opens the take's menu over the cell.
    const auto& other = cellOf (model, 72, 0);
    panel.recordingMapMouseDown (centreOf (other), true, 1);
    ASSERT_EQ (menus.size(), 1u);
    EXPECT_EQ (menus[0].first, other.regionIndex);
    EXPECT_EQ (menus[0].second, scene.geometry().mapCellBounds (other).toNearestInt());
    EXPECT_EQ (state.selectedRegion, target.regionIndex) << "the menu selects for itself";

    // Between the cells, on the header strip and over the keyboard nothing happens.
    const auto grid = panel.recordingMapGridBounds();
    // The first point is above velocity 127, which starts 18 below the grid's top. The others lie
    // in the key strip above the grid and in the keyboard strip below it.
    for (const auto miss : { juce::Point { grid.getX() + 2, grid.getY() + 2 }, juce::Point { where.x, grid.getY() - 5 },
                             juce::Point { where.x, grid.getBottom() + 10 } })
    {
        panel.recordingMapMouseDown (miss, true, 1);
        panel.recordingMapMouseDown (miss, false, 1);
    }

    EXPECT_EQ (menus.size(), 1u);
    // The three left presses on the first cell: the single click, the double click that could not
    // play and the one that did. The right click and the misses add none.
    EXPECT_EQ (selections, 3);
}

TEST_F (RecordingMapPanelTest, AWaitingCellWithoutATakeOpensNothing)
{
    auto regions = engines.controller.getRegions();
    // The whole key loses its takes. The list is a copy, so the change counts only once it is
    // handed back.
    regions.removeIf ([] (const ZevuraVegion& region) { return region.rootKey == 36; });
    engines.controller.replaceRegions (regions);
    operations.captureRunning = true; // so that they wait rather than count as missing
    state.plannedTakes = 68;

    const auto model = panel.buildRecordingMap();
    const auto& empty = cellOf (model, 36, 1);
    // In any other state the presses below would test something else, so the test stops here if
    // the cell is not waiting.
    ASSERT_EQ (empty.state, MapCellState::waiting);

    panel.recordingMapMouseDown (centreOf (empty), true, 1);
    panel.recordingMapMouseDown (centreOf (empty), false, 2);
    EXPECT_TRUE (menus.empty());
    EXPECT_EQ (selections, 0);
    EXPECT_EQ (played, 0);
}

TEST_F (RecordingMapPanelTest, TheListIsPressedAndScrolledByItsRows)
{
    std::vector<juce::Rectangle<int>> repainted;
    panel.hooks.repaintArea = [&] (juce::Rectangle<int> area) { repainted.push_back (area); };
    const auto grid = panel.recordingMapGridBounds();

    // The result says whether the wheel was used.
    EXPECT_FALSE (panel.mapListWheel (grid.getCentre(), 3)) << "the zones do not scroll";
    panel.recordingMapMouseDown (panel.recordingMapTabBounds (true).getCentre(), false, 1);
    ASSERT_TRUE (panel.mapListView);
    // Changing the view repaints the whole panel, while scrolling below repaints only the grid.
    EXPECT_EQ (repainted.back(), scene.panel());

    // The list has an order of its own and starts with the lowest key's top layer, so the rows
    // must be taken from here and not from the model's cells.
    const auto rows = listedMapCells (panel.buildRecordingMap());
    ASSERT_EQ (rows.size(), 68u);
    EXPECT_EQ (std::tie (rows[0].note, rows[0].layer), std::tuple (36, 3));

    panel.recordingMapMouseDown ({ grid.getX() + 100, grid.getY() + 10 }, false, 1);
    EXPECT_EQ (selections, 0) << "the header row selects nothing";

    ASSERT_TRUE (panel.mapListWheel (grid.getCentre(), 5));
    EXPECT_EQ (repainted.back(), grid);
    // 47 pixels down is past the header and the first row. With five rows scrolled away, the
    // second row shown is index 5 + 1 = 6.
    panel.recordingMapMouseDown ({ grid.getX() + 100, grid.getY() + 22 + 20 + 5 }, false, 1);
    EXPECT_EQ (state.selectedRegion, rows[6].regionIndex) << "the second row shown, five down";

    // Scrolled far past the end, a paint pulls the list back so that the last row is at the bottom.
    panel.mapListWheel (grid.getCentre(), 500);
    // The wheel may leave the position beyond the end, and the paint is what corrects it, so it
    // has to run before the check.
    paint();
    EXPECT_EQ (panel.mapListScroll, 68 - mapList::visibleRows (grid));
    EXPECT_FALSE (panel.mapListWheel ({ grid.getX() - 5, grid.getCentreY() }, 1)) << "outside the grid";

    panel.recordingMapMouseDown (panel.recordingMapTabBounds (false).getCentre(), false, 1);
    EXPECT_FALSE (panel.mapListView);
}

TEST_F (RecordingMapPanelTest, TheButtonsFollowTheLegendAndACollapsedPanelPaintsNothing)
{
    // Legend texts differ in width between the languages, so the buttons must be placed from the
    // legend's measured end and not from a fixed position.
    for (const auto language : { Language::english, Language::czech })
    {
        state.language = language;
        const auto buttons = panel.recordingMapButtonBounds();
        const auto strip = panel.recordingMapKeysBounds();
        ASSERT_EQ (buttons.size(), 3u);
        EXPECT_EQ (buttons[0].getX(), panel.recordingMapLegendEnd() + 4);
        EXPECT_EQ (buttons[0].getY(), strip.getY() + 3);
        EXPECT_EQ (buttons[1].getX(), buttons[0].getRight() + 4);
        EXPECT_LT (buttons[2].getRight(), strip.getRight() - 200) << "room for the counter";
        EXPECT_EQ (panel.recordingMapTabBounds (true).getX(), panel.recordingMapTabBounds (false).getRight());
    }

    // The last argument collapses the panel. Not one pixel of the grid's colour may then be found,
    // so the extent is empty.
    panel.setPanelBounds (scene.panel(), scene.docks.keyboardStrip, true);
    EXPECT_EQ (extentOf (ground, paint(), 0), juce::Rectangle<int>());
}

TEST_F (RecordingMapPanelTest, TheModelIsBuiltAgainOnlyWhenWhatItShowsChanged)
{
    const auto first = panel.buildRecordingMap();
    EXPECT_EQ (panel.buildRecordingMap().cells, first.cells);

    auto region = engines.controller.getRegions()[0];
    // The copy of the first take gets the full velocity range, which changes the cell it is shown
    // in.
    region.velocityLow = 1;
    region.velocityHigh = 127;
    // If the update were refused, the model would rightly stay the same and the next check would
    // mislead.
    ASSERT_TRUE (engines.controller.updateRegion (0, region));
    EXPECT_NE (panel.buildRecordingMap().cells, first.cells) << "a new region list";

    const auto edited = panel.buildRecordingMap();
    state.language = Language::czech;
    // Region 5 is reported as a problem and the language changes in the same step. The Czech label
    // found on its cell proves that both reached the new model.
    panel.hooks.problemSamples = [] { return ProblemSamples { { 5 } }; };
    const auto marked = panel.buildRecordingMap();
    const auto fifth = std::ranges::find_if (marked.cells, [] (const auto& cell) { return cell.regionIndex == 5; });
    EXPECT_EQ (fifth->label, juce::String (u8"Kontrola kvality"));
    EXPECT_NE (marked.cells, edited.cells);
}
} // namespace
} // namespace qelo::test
