/*
 * Checks the zone editor from its grid arithmetic through live mouse and slider edits to rendered
 * pages. ZoneGrid maps keys and velocities to pixels and back, and drawing, hit testing and the
 * presses made here share that mapping. In the live tests a press selects a zone and picks a drag
 * mode, moves change the sliders, and the release commits to the project once. The fixture's
 * signals bring selection and region changes back to the sliders through the preview.
 */
#include "support/LookFixture.h"
#include "workstation/editing/PreviewRig.h"

#include "model/NoteNames.h"

#include "workstation/editing/ZoneEditor.h"
#include "workstation/frame/FrameLayout.h"

namespace qelo::test
{
namespace
{
TEST (ZoneEditorGeometry, GridKeepsItsBandsAsFarAsTheCentreAllows)
{
    struct Case
    {
        juce::Rectangle<int> centre, grid;
    };

    // The grid starts 106 px right of and 74 px below the centre's corner and is 128 px narrower
    // and 208 px lower: 1000 - 128 = 872, 600 - 208 = 392. Where the centre is smaller than that,
    // the size stops at 0 instead of turning negative, and the offsets shrink with the space that
    // is left.
    for (const auto& [centre, grid] : {
             Case { { 10, 20, 1000, 600 }, { 116, 94, 872, 392 } },
             Case { { 0, 0, 300, 150 }, { 106, 74, 172, 0 } },
             Case { { 0, 0, 128, 208 }, { 106, 74, 0, 0 } },
             Case { { 5, 5, 100, 60 }, { 27 + 56, 35 + 24, 0, 0 } },
             Case { { 0, 0, 0, 0 }, { 22, 30, 0, 0 } },
         })
        EXPECT_EQ (ZoneEditor::zoneEditorBounds (centre), grid) << centre.toString();
}

TEST (ZoneEditorGeometry, KeyRangeSpansTheRootsWithAMarginAndAtLeastAnOctave)
{
    struct Case
    {
        std::vector<int> roots;
        ZoneKeyRange keys;
    };

    // Several roots get 6 keys of margin, so 36..84 gives 30..90 whatever their order in the list.
    // A single root gets 12 on either side, cut off at keys 0 and 127. Without regions the whole
    // keyboard is shown.
    for (const auto& [roots, keys] : {
             Case { {}, { 0, 127 } },
             Case { { 60 }, { 48, 72 } },
             Case { { 84, 36, 60 }, { 30, 90 } },
             Case { { 0 }, { 0, 12 } },
             Case { { 127 }, { 115, 127 } },
             Case { { 0, 1 }, { 0, 12 } },
             Case { { 126, 127 }, { 117, 127 } },
         })
    {
        juce::Array<ZevuraVegion> regions;

        for (const auto root : roots)
            regions.add ({ .rootKey = root });

        EXPECT_EQ (ZoneEditor::zoneEditorKeyRange (regions), keys) << roots.size() << " roots";
    }
}

TEST (ZoneEditorGeometry, EveryDrawnColumnHitsItsOwnKey)
{
    // Drawing and hit testing go through one mapping: whatever pixel of a key's column is pressed, the key
    // is the one drawn there, over widths that do and do not divide evenly by the keys.
    for (const auto width : { 13, 100, 490, 777, 1303 })
        for (const auto keys :
             { ZoneKeyRange { 0, 127 }, ZoneKeyRange { 36, 84 }, ZoneKeyRange { 48, 72 }, ZoneKeyRange { 117, 127 } })
        {
            // The last key's right edge is keyX (last + 1), which must meet the grid's edge
            // exactly, or rounding would leave a gap or an overhang. At 13 px for 128 keys most
            // columns have no width at all.
            const ZoneGrid grid ({ 106, 74, width, 300 }, keys);
            EXPECT_EQ (grid.keyX (keys.first), 106);
            EXPECT_EQ (grid.keyX (keys.last + 1), 106 + width);

            for (auto key = keys.first; key <= keys.last; ++key)
            {
                const auto x0 = grid.keyX (key), x1 = grid.keyX (key + 1);

                if (x1 == x0)
                    continue; // narrower than a pixel: drawn as nothing

                for (const auto x : { x0, (x0 + x1) / 2, x1 - 1 })
                    ASSERT_EQ (grid.keyAt (x), key) << "width " << width << ", x " << x;
            }

            // Positions beside the grid are answered with the nearest key rather than an invalid
            // one.
            EXPECT_EQ (grid.keyAt (0), keys.first);
            EXPECT_EQ (grid.keyAt (5000), keys.last);
        }

    // 126 px is the tightest height that can work: the 127 velocities are 126 steps apart, so each
    // still has a pixel row of its own. Velocity 127 is at the top and 1 at the bottom.
    for (const auto height : { 126, 252, 300, 401 })
    {
        const ZoneGrid grid ({ 0, 10, 100, height }, {});

        for (int velocity = 1; velocity <= 127; ++velocity)
            ASSERT_EQ (grid.velocityAt (grid.velocityY (velocity)), velocity) << "height " << height;

        EXPECT_EQ (grid.velocityAt (-100), 127);
        EXPECT_EQ (grid.velocityAt (10 + height + 50), 1);
    }
}

TEST (ZoneEditorGeometry, APressGrabsTheEdgeUnderItAndAnyZoneCanBeMoved)
{
    // Keys 36..84 over 490 px: 49 keys of 10 px, so the key edges take 10 px either side.
    const ZoneGrid grid ({ 0, 0, 490, 252 }, { 36, 84 });
    // The low edge is (40 - 36) * 10 = 40, and the high edge is the start of the key after 59, (60
    // - 36) * 10 = 240. Velocity takes 252 / 126 = 2 px a step from the top: (127 - 75) * 2 = 104
    // and (127 - 41) * 2 = 172.
    const ZoneSpan wide { 40, 59, 41, 75 }; // x 40..240, y 104..172
    struct Case
    {
        juce::Point<int> point;
        ZoneDragMode mode;
    };

    for (const auto& [point, mode] : {
             Case { { 50, 140 }, ZoneDragMode::lowKey },
             Case { { 30, 140 }, ZoneDragMode::lowKey },
             Case { { 231, 140 }, ZoneDragMode::highKey },
             Case { { 140, 96 }, ZoneDragMode::highVelocity },
             Case { { 140, 180 }, ZoneDragMode::lowVelocity },
             Case { { 140, 140 }, ZoneDragMode::move },
         })
        EXPECT_EQ (zoneDragModeAt (grid, wide, point), mode) << point.toString();

    // A zone of one or two keys is not all edge: its middle moves it.
    EXPECT_EQ (zoneDragModeAt (grid, { 60, 60, 1, 127 }, { 245, 126 }), ZoneDragMode::move);
    // Keys 60 and 61 cover x 240..260. The middle at 250 is 10 px from both edges and would count
    // as an edge in a wide zone, so the grab distance has to shrink with the zone.
    EXPECT_EQ (zoneDragModeAt (grid, { 60, 61, 1, 127 }, { 250, 126 }), ZoneDragMode::move);
    EXPECT_EQ (zoneDragModeAt (grid, { 60, 61, 1, 127 }, { 241, 126 }), ZoneDragMode::lowKey);
}

TEST (ZoneEditorGeometry, DraggedZonesStayOrderedAndInRange)
{
    // Moving keeps the zone's size: from 105 to 127 is 22 keys, but only 17 fit above 110, so the
    // result is 117..127. An edge goes to the key under the mouse itself, 90 and not 100 - 15, and
    // stops at the opposite edge instead of crossing it. Velocity follows the same rules within
    // 1..127.
    const ZoneSpan start { 100, 110, 41, 75 };
    struct Case
    {
        ZoneDragMode mode;
        int note, velocity;
        ZoneSpan zone;
    };

    // Pressed at note 105, velocity 60.
    for (const auto& [mode, note, velocity, zone] : {
             Case { ZoneDragMode::move, 127, 60, { 117, 127, 41, 75 } },
             Case { ZoneDragMode::move, 0, 127, { 0, 10, 93, 127 } },
             Case { ZoneDragMode::move, 104, 1, { 99, 109, 1, 35 } },
             Case { ZoneDragMode::lowKey, 120, 60, { 110, 110, 41, 75 } },
             Case { ZoneDragMode::lowKey, 90, 60, { 90, 110, 41, 75 } },
             Case { ZoneDragMode::highKey, 50, 60, { 100, 100, 41, 75 } },
             Case { ZoneDragMode::lowVelocity, 105, 100, { 100, 110, 75, 75 } },
             Case { ZoneDragMode::highVelocity, 105, 10, { 100, 110, 41, 41 } },
             Case { ZoneDragMode::highVelocity, 105, 127, { 100, 110, 41, 127 } },
         })
        EXPECT_EQ (draggedZone (mode, start, 105, 60, note, velocity), zone)
            << static_cast<int> (mode) << " to " << note << "/" << velocity;
}

TEST (ZoneEditorGeometry, PageControlsSitInTheBandUnderTheGrid)
{
    const juce::Rectangle<int> centre (10, 20, 1000, 600);
    const auto layout = zonePageLayout (centre);
    const auto grid = ZoneEditor::zoneEditorBounds (centre);

    // Five sliders with four gaps of 8 px share 964 px: (964 - 32) / 5 gives 186 in whole pixels.
    // The two buttons split the same width with a gap of 6, 479 + 6 + 479.
    EXPECT_EQ (layout.sliders[0], juce::Rectangle<int> (28, 505, 186, 34));
    EXPECT_EQ (layout.sliders[4].getX(), 28 + 4 * (186 + 8));
    EXPECT_EQ (layout.soloLayer, juce::Rectangle<int> (28, 549, 479, 34));
    EXPECT_EQ (layout.normalizeLayer, juce::Rectangle<int> (513, 549, 479, 34));
    // The grid ends at 94 + 392 = 486, and the labels need the 18 px above the sliders, from 487
    // on.
    EXPECT_LT (grid.getBottom(), layout.sliders[0].getY() - 18) << "the labels stay under the grid";

    // A centre too narrow for the gaps alone must not produce negative widths.
    for (const auto& slider : zonePageLayout ({ 0, 0, 40, 60 }).sliders)
        EXPECT_GE (slider.getWidth(), 0);
}

//==============================================================================
class ZoneEditorTest : public testing::Test, protected PreviewRig
{
protected:
    ZoneEditorTest()
    {
        // Both ways into the sliders end here: a changed selection and changed regions each
        // refresh the preview, which then shows the selected region.
        preview.hooks.selectionShown = [this] (const SelectionShown& shown) { editor.showZoneSliders (shown.region); };
        signals.selectionChanged.connect ([this] { preview.refreshSelectedRegion(); });
        signals.regionsChanged.connect ([this] { preview.refreshSelectedRegion(); });

        // Two layers of C3 and an E3 over the whole range: keys 54..70.
        auto soft = takeOf (scratch / "C3_soft.wav", 60, 261.6, 0.1);
        soft.velocityHigh = 63;
        auto loud = takeOf (scratch / "C3_loud.wav", 60, 261.6, 0.1);
        loud.velocityLow = 64;
        setRegions ({ soft, loud, takeOf (scratch / "E3.wav", 64, 329.6, 0.1) });
        // The selection is written directly, so the signal has to be sent by hand for the sliders
        // to show E3.
        state.selectedRegion = 2;
        signals.selectionChanged.emit();
    }

    juce::Rectangle<int> grid() const { return ZoneEditor::zoneEditorBounds (centre); }
    // Built anew from the current regions, as the visible key range depends on their roots; here
    // 60 and 64 with a margin of 6.
    ZoneGrid zoneGrid() const { return { grid(), ZoneEditor::zoneEditorKeyRange (engines.controller.getRegions()) }; }

    /** The middle of the key's column at the velocity. */
    juce::Point<int> at (int key, int velocity) const
    {
        const auto keys = zoneGrid();
        return { (keys.keyX (key) + keys.keyX (key + 1)) / 2, keys.velocityY (velocity) };
    }

    // Returns a copy, so a value read before an edit does not follow the project.
    ZevuraVegion region (int index) { return engines.controller.getRegions()[index]; }

    // Comes from the real frame layout of a full window, so the presses use the page's usual
    // proportions. Both the grid and the mouse calls take it from here.
    const juce::Rectangle<int> centre = getFrameLayout (1672, 941).centreContent;
    SamplePreview preview { context, playModeControl };
    ZoneEditor editor { context, preview, playModeControl };
};

TEST_F (ZoneEditorTest, APressSelectsTheZoneDrawnThereAndAMissKeepsTheSelection)
{
    // The release reports the zone as saved even if the mouse did not move, so the undo count is
    // what tells a click from an edit.
    const auto undoSteps = engines.controller.getUndoCount();
    EXPECT_TRUE (editor.zoneEditorMouseDown (at (60, 20), centre));
    EXPECT_EQ (state.selectedRegion, 0);
    EXPECT_EQ (editor.loVelSlider.getValue(), 1.0);
    EXPECT_EQ (editor.hiVelSlider.getValue(), 63.0);
    EXPECT_EQ (state.statusPill.getText(), "DRAG EDGES TO SET NOTE / VELOCITY RANGE");
    EXPECT_TRUE (editor.zoneEditorMouseUp());
    EXPECT_EQ (state.statusPill.getText(), "VELOCITY ZONE SAVED");
    EXPECT_EQ (engines.controller.getUndoCount(), undoSteps) << "a click changes nothing";

    // The two C3 zones share a key and differ in velocity: 20 lies in 1..63 and 100 in 64..127, so
    // the height of the press decides between them.
    EXPECT_TRUE (editor.zoneEditorMouseDown (at (60, 100), centre));
    EXPECT_EQ (state.selectedRegion, 1);
    editor.zoneEditorMouseUp();

    // A miss returns false and starts no drag, which is also why the release further down has
    // nothing to finish. The point one pixel off the grid's corner is refused as well, although
    // ZoneGrid itself would clamp it to a key.
    EXPECT_FALSE (editor.zoneEditorMouseDown (at (62, 100), centre)) << "no zone on D3";
    EXPECT_FALSE (editor.zoneEditorMouseDown (grid().getTopLeft() - juce::Point<int> (1, 1), centre));
    EXPECT_EQ (state.selectedRegion, 1);
    EXPECT_FALSE (editor.zoneDragActive);
    EXPECT_FALSE (editor.zoneEditorMouseUp());
}

TEST_F (ZoneEditorTest, ADragWritesTheSlidersAndCommitsOnceAsOneUndoStep)
{
    const auto before = engines.controller.getRegions();
    const auto undoSteps = engines.controller.getUndoCount();

    // Widen E3's zone up to G3, through A3 and back: every drag event shows in the sliders, none reaches the
    // project, and the sliders' own handler does not write them back.
    ASSERT_TRUE (editor.zoneEditorMouseDown ({ zoneGrid().keyX (65) - 2, at (64, 60).y }, centre));
    EXPECT_EQ (editor.zoneDragMode, ZoneDragMode::highKey);

    // The mouse goes too far and comes back, and the last position is what counts. The regions are
    // compared after each event because a write per event would fill the undo history.
    for (const auto key : { 66, 69, 67 })
    {
        editor.zoneEditorMouseDrag (at (key, 60));
        EXPECT_EQ (editor.hiKeySlider.getValue(), key);
        // The flag guards the sliders' handler while the editor writes to them. It must be down
        // again after each event, or the user's own slider edits would be ignored.
        EXPECT_FALSE (preview.settingZoneSliders);
        EXPECT_EQ (engines.controller.getRegions(), before);
    }

    editor.zoneEditorMouseDrag ({ grid().getRight() + 5, at (64, 60).y });
    EXPECT_EQ (editor.hiKeySlider.getValue(), 67.0) << "outside the grid is ignored";

    EXPECT_TRUE (editor.zoneEditorMouseUp());
    EXPECT_EQ (region (2).keyLow, 64);
    EXPECT_EQ (region (2).keyHigh, 67);
    EXPECT_EQ (engines.controller.getUndoCount(), undoSteps + 1);
    EXPECT_EQ (state.statusPill.getText(), "VELOCITY ZONE SAVED");

    juce::String message;
    // A single undo has to bring back the state before the press, which shows that the drag left
    // no steps in between.
    ASSERT_TRUE (engines.controller.undo (message));
    EXPECT_EQ (engines.controller.getRegions(), before);
}

TEST_F (ZoneEditorTest, ADragCommitsToItsRegionWhereverTheListMovedIt)
{
    // A press in the middle of the column takes the whole zone, so going from 64 to 66 moves both
    // of its keys by two.
    ASSERT_TRUE (editor.zoneEditorMouseDown (at (64, 60), centre));
    EXPECT_EQ (editor.zoneDragMode, ZoneDragMode::move);
    editor.zoneEditorMouseDrag (at (66, 60));

    // Meanwhile the list is reordered.
    auto regions = engines.controller.getRegions();
    // Index 2, where the drag began, now holds C3_soft. A commit by index would change that zone;
    // the drag has to find its own region again.
    regions.swap (0, 2);
    setRegions (regions);

    editor.zoneEditorMouseUp();
    EXPECT_EQ (region (0).keyLow, 66);
    EXPECT_EQ (region (0).wav.getFileName(), "E3.wav");
    EXPECT_EQ (region (2).keyLow, 60) << "the region now at the old index is left alone";
}

TEST_F (ZoneEditorTest, ARefusedCommitSaysSoAndTheSlidersShowTheProject)
{
    struct Case
    {
        std::function<void()> interfere;
        juce::String status;
    };

    // In the first case the dragged region disappears, in the second an operation holds the
    // project. Either way the release has to refuse and give its reason.
    for (const auto& [interfere, status] :
         {
             Case { [this] {
                       setRegions ({ region (0), region (1) });
                   },
                    "VELOCITY ZONE NOT SAVED - PROJECT CHANGED" },
             Case { [this] { operations.analysisOpen = true; }, "VELOCITY ZONE NOT SAVED - AN OPERATION IS RUNNING" },
         })
    {
        // Both rounds start from the same three regions and with the blocking flag cleared, since
        // the round before has changed them.
        setRegions ({ region (0), region (1), takeOf (scratch / "E3.wav", 64, 329.6, 0.1) });
        operations.analysisOpen = false;
        const auto undoSteps = engines.controller.getUndoCount();
        ASSERT_TRUE (editor.zoneEditorMouseDown (at (64, 60), centre));
        editor.zoneEditorMouseDrag (at (67, 60));
        interfere();
        // Taken after the interference, so the comparison below covers what the release does and
        // not the change made on purpose.
        const auto regions = engines.controller.getRegions();

        editor.zoneEditorMouseUp();
        EXPECT_EQ (state.statusPill.getText(), status);
        EXPECT_EQ (engines.controller.getRegions(), regions);
        // Removing the region is itself an undo step of the first case, recognised by the two
        // regions left. The refused commit must not add another.
        EXPECT_EQ (engines.controller.getUndoCount(), undoSteps + (regions.size() == 2 ? 1 : 0));
        // During the drag the slider stood at 67; after the refusal it has to show the project's
        // value again.
        EXPECT_EQ (editor.loKeySlider.getValue(), region (state.selectedRegion).keyLow);
    }
}

TEST_F (ZoneEditorTest, MovedSlidersEditTheSelectedZoneAndFollowTheSelection)
{
    // A change outside a drag, as from the keyboard or the wheel, is written at once. The count is
    // taken after it, so the checks that follow measure the selection change alone.
    editor.loVelSlider.setValue (20.0, juce::sendNotificationSync);
    EXPECT_EQ (region (2).velocityLow, 20);
    EXPECT_EQ (region (2).keyHigh, 64);
    const auto undoSteps = engines.controller.getUndoCount();

    state.selectedRegion = 1;
    signals.selectionChanged.emit();
    EXPECT_EQ (editor.loVelSlider.getValue(), 64.0);
    EXPECT_EQ (editor.rootSlider.getTextFromValue (editor.rootSlider.getValue()), "C3");
    EXPECT_EQ (engines.controller.getUndoCount(), undoSteps) << "showing a zone does not write it";

    ControlFacts facts;
    facts.regionCount = 3;
    facts.selectedRegion = 1;
    editor.refreshEnabledStates (facts);
    EXPECT_TRUE (editor.rootSlider.isEnabled());
    // The selection is still valid, so the running capture is the one reason left for the sliders
    // to be disabled.
    facts.captureRunning = true;
    editor.refreshEnabledStates (facts);
    EXPECT_FALSE (editor.hiVelSlider.isEnabled());
}

TEST_F (ZoneEditorTest, ASliderDragIsOneUndoStepAtTheRelease)
{
    const auto before = engines.controller.getRegions();
    const auto undoSteps = engines.controller.getUndoCount();
    auto& slider = editor.loVelSlider;

    // The drag is played by calling the slider's own callbacks. Between start and end the value
    // changes must be held back, and the end writes the last of them.
    slider.onDragStart();

    for (const auto value : { 10.0, 20.0, 30.0 })
    {
        slider.setValue (value, juce::sendNotificationSync);
        EXPECT_EQ (engines.controller.getRegions(), before);
    }

    slider.onDragEnd();
    EXPECT_EQ (region (2).velocityLow, 30);
    EXPECT_EQ (engines.controller.getUndoCount(), undoSteps + 1);

    juce::String message;
    ASSERT_TRUE (engines.controller.undo (message));
    EXPECT_EQ (engines.controller.getRegions(), before);
}

TEST_F (ZoneEditorTest, PlayModeSoundsTheDraggedZoneAfterTheRelease)
{
    auto& player = engines.host.getSamplePlayer();
    // Notes outside the zones' keys have to stay silent, or the check before the drag could not
    // tell that F#3 has no zone yet.
    player.strictKeyRange = true;
    auto loaded = false;
    ASSERT_TRUE (playModeControl.enter (engines.controller.getRegions(), [&] (bool ok) { loaded = ok; }));
    ASSERT_TRUE (pumpUntil ([&] { return loaded; }));

    // Plays a short note again and again until a zone answers or the time is up, because the
    // player takes up an edited region some time after the release. The marker is reset before
    // each note so that an earlier one cannot be mistaken for an answer.
    const auto sounds = [&] (int note, int timeoutMs)
    {
        auto& keyboard = engines.host.getKeyboardState();
        return pumpUntil (
            [&]
            {
                player.lastPlayedZone.store (-1);
                keyboard.noteOn (1, note, 0.8f);
                studio.card.pump (0.02);
                keyboard.noteOff (1, note, 0.0f);
                studio.card.pump (0.02);
                return player.lastPlayedZone.load() >= 0;
            },
            timeoutMs);
    };

    // Waiting for silence always uses up the full time, so it is kept short; the positive check
    // below may take much longer but ends at the first sound.
    ASSERT_FALSE (sounds (66, 300)) << "no zone on F#3 yet";
    ASSERT_TRUE (editor.zoneEditorMouseDown ({ zoneGrid().keyX (65) - 2, at (64, 60).y }, centre));
    editor.zoneEditorMouseDrag (at (66, 60));
    editor.zoneEditorMouseUp();
    EXPECT_TRUE (sounds (66, 20'000));
}

//==============================================================================
class ZoneEditorPictures : public LookFixture, protected PreviewRig
{
protected:
    ZoneEditorPictures()
    {
        juce::Array<ZevuraVegion> regions;
        const std::array<std::pair<int, int>, 3> layers { { { 1, 50 }, { 51, 100 }, { 101, 127 } } };

        // Seven roots with three layers each give 21 zones. Each covers root - 3 to root + 2, six
        // keys, and the roots are six apart, so the zones meet without gaps or overlaps: 33..38,
        // 39..44 and so on.
        for (int key = 36; key <= 72; key += 6)
            for (const auto& [low, high] : layers)
            {
                auto region = takeOf (scratch / ("Piano_" + noteName (key) + "_v" + juce::String (high) + ".wav"), key,
                                      juce::MidiMessage::getMidiNoteInHertz (key), 0.05);
                region.keyLow = key - 3;
                region.keyHigh = key + 2;
                region.velocityLow = low;
                region.velocityHigh = high;
                regions.add (region);
            }

        setRegions (regions);
        // Index 10 is the middle layer of the fourth root, 54, so the selected zone has neighbours
        // on all sides.
        state.selectedRegion = 10;
    }

    juce::Image picture (const juce::String& name)
    {
        return takePicture (name, page.getRight() + 10, page.getBottom() + 10,
                            [this] (juce::Graphics& g) { editor.paintZoneEditorPanel (g, page); });
    }

    // Moved to the origin because the page is painted alone into its picture, so mouse positions
    // and picture pixels agree.
    const juce::Rectangle<int> page = getFrameLayout (1672, 941).centreContent.withPosition (0, 0);
    SamplePreview preview { context, playModeControl };
    ZoneEditor editor { context, preview, playModeControl };
};

TEST_F (ZoneEditorPictures, ThePageInBothLanguagesAndThePressLandsOnWhatIsDrawn)
{
    for (const auto language : { Language::english, Language::czech })
    {
        state.language = language;
        const auto image = picture (language == Language::czech ? "zone_editor_cs" : "zone_editor_en");
        EXPECT_TRUE (shows (juce::Colour (0xffffffff), image, 4)) << "the selected zone's outline";
    }

    // Each zone's painted outline encloses the pixels whose press selects it.
    const auto grid = ZoneEditor::zoneEditorBounds (page);
    const ZoneGrid keys (grid, ZoneEditor::zoneEditorKeyRange (engines.controller.getRegions()));
    const auto regions = engines.controller.getRegions();

    // As the zones do not overlap, each point belongs to exactly one index. The points one pixel
    // inside the left and right edges catch a hit test that rounds differently from the drawing.
    for (int i = 0; i < regions.size(); ++i)
    {
        const auto& region = regions.getReference (i);
        const auto left = keys.keyX (region.keyLow), right = keys.keyX (region.keyHigh + 1);
        const juce::Point<int> middle ((left + right) / 2,
                                       keys.velocityY ((region.velocityLow + region.velocityHigh) / 2));
        ASSERT_EQ (zoneAt (keys, regions, middle), i);
        ASSERT_EQ (zoneAt (keys, regions, { left + 1, middle.y }), i);
        ASSERT_EQ (zoneAt (keys, regions, { right - 1, middle.y }), i);
    }

    // While a zone is dragged the page shows the copy where the mouse has it; the project is untouched. The
    // last zone is drawn over all others, so its outline shows whole.
    state.selectedRegion = regions.size() - 1;
    const auto centreOf = [&] (int key, int velocity)
    { return juce::Point<int> ((keys.keyX (key) + keys.keyX (key + 1)) / 2, keys.velocityY (velocity)); };
    const auto before =
        extentOf (juce::Colour (0xffffffff), picture ("zone_editor_before_drag").getClippedImage (grid), 4);
    // The last zone covers keys 69..74 and velocities 101..127. Key 72 at velocity 114 is away
    // from its edges, so the press moves the zone.
    ASSERT_TRUE (editor.zoneEditorMouseDown (centreOf (72, 114), page));
    // Six keys to the left turn 69..74 into 63..68. The outline has to travel the distance between
    // those two low keys on the grid, while the regions stay as they were until the release.
    editor.zoneEditorMouseDrag (centreOf (66, 114));
    EXPECT_EQ (editor.loKeySlider.getValue(), 63.0);
    const auto during =
        extentOf (juce::Colour (0xffffffff), picture ("zone_editor_dragging").getClippedImage (grid), 4);
    EXPECT_EQ (during.getX() - before.getX(), keys.keyX (63) - keys.keyX (69));
    EXPECT_EQ (engines.controller.getRegions(), regions);
    editor.zoneEditorMouseUp();
    juce::String message;
    // The release did commit the move, so it is undone before the pages that follow are painted.
    ASSERT_TRUE (engines.controller.undo (message));

    // A narrow page: the strip loses the hint and the file name first, and the zones that reach past the
    // visible keys are cut at the grid's edges.
    const auto narrow = takePicture ("zone_editor_narrow", 520, 420,
                                     [this] (juce::Graphics& g) {
                                         editor.paintZoneEditorPanel (g, { 0, 0, 520, 420 });
                                     });
    const auto narrowGrid = ZoneEditor::zoneEditorBounds ({ 0, 0, 520, 420 });
    EXPECT_TRUE (shows (juce::Colour (0xffffffff), narrow.getClippedImage (narrowGrid), 4));

    // White stands for the selected zone's outline, so without a selection the grid must not
    // contain it. This also shows that the earlier checks did not find white from something else
    // in the grid.
    state.selectedRegion = -1;
    const auto unselected = picture ("zone_editor_nothing_selected");
    EXPECT_FALSE (shows (juce::Colour (0xffffffff), unselected.getClippedImage (grid), 4));

    setRegions ({});
    const auto empty = picture ("zone_editor_empty");
    EXPECT_TRUE (
        shows (theme::windowBackground, empty.getClippedImage ({ page.getX() + 60, page.getY() + 110, 50, 50 }), 0))
        << "the empty card";
    EXPECT_FALSE (shows (theme::widget, empty.getClippedImage (grid), 0)) << "no graph";
}
} // namespace
} // namespace qelo::test
