/*
 * Checks the waveform editor at three levels: free functions for geometry, zoom, marker limits and
 * crossfade length; the live editor on a rig with preview, commands and player; and rendered
 * pictures. Both fixtures join the parts alike: the preview reaches the editor through
 * selectionShown and loopInspected, and refreshControlState gathers facts, then sets commands and
 * controls from them. Mouse positions in the live tests are built from the same bounds functions
 * that the geometry tests pin down. Peaks, loop measurements and player loading arrive later, so
 * tests that need them wait in pumpUntil.
 */
#include "workstation/editing/PreviewRig.h"

#include "support/LookFixture.h"

#include "look/Theme.h"
#include "workstation/CommandTexts.h"
#include "workstation/editing/WaveEditor.h"
#include "workstation/frame/DockPanels.h"

namespace qelo::test
{
namespace
{
// The literals in the geometry tests are worked out from this rectangle, and WaveEditorTest
// reports it as the editor's panel, so a change here means recalculating those numbers.
const juce::Rectangle<int> panel { 400, 100, 900, 420 };
constexpr int designWidth = 1130; ///< The panel's width in the workstation's design.

TEST (WaveEditorGeometry, PlacesTheStripAndTheWaveform)
{
    // The strip lies one pixel inside the panel's sides and 22 px below its top: 400 + 1 = 401,
    // 100 + 22 = 122, 900 - 2 = 898 wide. The waveform area starts where the strip ends, 122 + 30
    // = 152, and stops one pixel above the panel's bottom. The lane leaves out the area's top 18
    // px, the ruler, and so starts at 170.
    const auto strip = waveToolBarBounds (panel);
    EXPECT_EQ (strip, juce::Rectangle<int> (401, 122, 898, 30));
    EXPECT_EQ (waveToolButtonBounds (panel, 13).getX(), strip.getRight() - 30);
    EXPECT_EQ (waveAreaBounds (panel), juce::Rectangle<int> (401, 152, 898, 367));
    EXPECT_EQ (waveLaneBounds (panel), juce::Rectangle<int> (401, 170, 898, 349));
    // One pixel of width is less than the two borders take, so nothing is left to draw in.
    EXPECT_TRUE (waveAreaBounds ({ 0, 0, 1, 40 }).isEmpty());
}

TEST (WaveEditorGeometry, FramesAndColumnsMapBothWays)
{
    const auto area = waveAreaBounds (panel);
    // One more than a round number, because frames count from 0 to frames - 1: a view fraction of
    // 0.25 is then exactly frame 25 000.
    constexpr int frames = 100'001;

    for (const auto view : { WaveViewRange { 0.0, 1.0 }, WaveViewRange { 0.25, 0.75 }, WaveViewRange { 0.9, 0.92 } })
    {
        EXPECT_EQ (waveXToFrame (area.getX(), area, view, frames), juce::roundToInt (view.start * (frames - 1)));
        EXPECT_EQ (waveXToFrame (area.getRight(), area, view, frames), juce::roundToInt (view.end * (frames - 1)));

        // A column is turned into a whole frame and back, so the rounding to a frame may shift it.
        // The shift is largest where frames are widest: in 0.9..0.92 about 2000 frames share 898
        // px, and half a frame is about 0.22 px, still under the half pixel allowed.
        for (const auto x : { area.getX() + 1, area.getCentreX(), area.getRight() - 3 })
            EXPECT_NEAR (waveFrameToX (waveXToFrame (x, area, view, frames), area, view, frames), (float) x, 0.5f);
    }

    // Outside the area the frame stays at the ends of the view.
    EXPECT_EQ (waveXToFrame (area.getX() - 50, area, { 0.25, 0.75 }, frames), 25'000);
    EXPECT_EQ (waveXToFrame (area.getRight() + 50, area, { 0.25, 0.75 }, frames), 75'000);
    // With no frames there is no last frame to scale by, and frames - 1 would be negative; the
    // answer has to be 0.
    EXPECT_EQ (waveXToFrame (area.getCentreX(), area, {}, 0), 0) << "an empty sample";
}

TEST (WaveEditorTexts, GroupDigitsAndWriteSeconds)
{
    // Digits are grouped in threes from the right, so 1234567 becomes 1, 234 and 567. A negative
    // value is written as 0, without a minus sign.
    const std::pair<int, const char*> cases[] { { 0, "0" },          { 999, "999" },           { 1000, "1 000" },
                                                { 44100, "44 100" }, { 1234567, "1 234 567" }, { -5, "0" } };

    for (const auto& [value, text] : cases)
        EXPECT_EQ (formatThousands (value), text);

    // The second argument fixes the decimals, so 1.5 is padded to 1.500; between the two languages
    // the decimal sign is what differs.
    EXPECT_EQ (formatSeconds (1.5, 3, Language::english), "1.500 s");
    EXPECT_EQ (formatSeconds (1.5, 3, Language::czech), "1,500 s");
}

TEST (WaveEditorView, StaysInsideTheSampleAndZoomsInSteps)
{
    struct Case
    {
        WaveViewRange asked, shown;
    };

    // A view narrower than 0.02 is widened to that from its start: 0.5..0.505 becomes 0.5..0.52. A
    // view that runs over an end keeps its span and is shifted back: 0.9..1.4 is 0.5 wide and ends
    // up as 0.5..1.0, not cut to 0.9..1.0.
    const Case clamped[] {
        { { 0.5, 0.505 }, { 0.5, 0.52 } },
        { { 0.9, 1.4 }, { 0.5, 1.0 } },
        { { 0.99, 1.1 }, { 0.89, 1.0 } },
        { { -0.2, 0.3 }, { 0.0, 0.5 } },
    };

    for (const auto& c : clamped)
    {
        const auto shown = clampedWaveView (c.asked.start, c.asked.end);
        EXPECT_NEAR (shown.start, c.shown.start, 1e-9) << c.asked.start;
        EXPECT_NEAR (shown.end, c.shown.end, 1e-9) << c.asked.start;
    }

    // The bounds come from floating point arithmetic, hence a small tolerance instead of equality.
    const auto expectView = [] (WaveViewRange view, double start, double end)
    {
        EXPECT_NEAR (view.start, start, 1e-9);
        EXPECT_NEAR (view.end, end, 1e-9);
    };

    // Without a focus a step halves the span around the middle of the view: 1.0, 0.5, 0.25. A step
    // out doubles it, so two steps out undo two steps in.
    const auto once = zoomedInWaveView ({}, std::nullopt);
    expectView (once, 0.25, 0.75);
    const auto twice = zoomedInWaveView (once, std::nullopt);
    expectView (twice, 0.375, 0.625);
    expectView (zoomedOutWaveView (twice), 0.25, 0.75);
    expectView (zoomedOutWaveView (once), 0.0, 1.0);

    // The loop tool zooms around the loop: 40 000..60 000 and 80 000..90 000 of 100 001 frames.
    expectView (zoomedInWaveView ({}, 0.5), 0.25, 0.75);
    // The focus keeps its relative place in the view instead of jumping to the middle. At 0.85 of
    // the whole sample it stays 85 % of the way along the new span of 0.5, so the view starts at
    // 0.85 - 0.85 * 0.5 = 0.425.
    expectView (zoomedInWaveView ({}, 0.85), 0.425, 0.925);
    expectView (zoomedInWaveView ({ 0.0, 0.5 }, 0.85), 0.25, 0.5); // a loop right of the view: its right edge

    // Ctrl + wheel down over the middle of 0.4..0.6.
    expectView (zoomedWaveView ({ 0.4, 0.6 }, 1.25, 0.5), 0.375, 0.625);
}

TEST (WaveEditorTools, EnableAsTheViewAndTheCommandsAllow)
{
    // With the whole sample in view there is nothing to zoom out to, so buttons 2 and 3 are off
    // while button 1 can still zoom in.
    const WaveToolFacts whole { .selected = true, .span = 1.0 };
    EXPECT_TRUE (waveToolEnabled (1, whole));
    EXPECT_FALSE (waveToolEnabled (2, whole));
    EXPECT_FALSE (waveToolEnabled (3, whole));
    // The limit for zooming in is exclusive: a span of exactly 0.03 turns the button off, 0.031
    // still allows it.
    EXPECT_FALSE (waveToolEnabled (1, { .selected = true, .span = 0.03 }));
    EXPECT_TRUE (waveToolEnabled (1, { .selected = true, .span = 0.031 }));
    EXPECT_TRUE (waveToolEnabled (2, { .selected = true, .span = 0.5 }));

    // Default facts stand for no sample and no running player, which has to switch off buttons 0
    // to 12.
    const WaveToolFacts none;

    for (int button = 0; button < 13; ++button)
        EXPECT_FALSE (waveToolEnabled (button, none)) << button;

    EXPECT_TRUE (waveToolEnabled (13, none)) << "More tools";
    // Button 11 follows playEnabled alone; a selection is not required for it.
    EXPECT_TRUE (waveToolEnabled (11, { .playEnabled = true }));
    // The strip's buttons end at 13. An index past them is answered with disabled, and with an
    // empty tooltip below, rather than being a precondition of the caller.
    EXPECT_FALSE (waveToolEnabled (14, whole));

    EXPECT_EQ (waveToolTooltip (1, Language::english), "Zoom in (Ctrl + wheel)");
    EXPECT_EQ (waveToolTooltip (13, Language::czech), juce::String (u8"Další nástroje"));
    EXPECT_TRUE (waveToolTooltip (14, Language::english).isEmpty());
}

TEST (WaveEditorMarkers, KeepTheirDistancesAndStayInsideTheSample)
{
    constexpr int frames = 48'000;

    // LOOP IN dragged onto LOOP OUT stops a hundredth of a second before it, at least 64 frames.
    EXPECT_EQ (draggedLoopMarkers (1, 30'000, frames, 48'000, { 1000, 30'000 }).first, 29'520);
    // At 4000 Hz a hundredth of a second is 40 frames, below the floor of 64, so LOOP IN stops at
    // 30 000 - 64. At 48 000 Hz the distance is 480 frames.
    EXPECT_EQ (draggedLoopMarkers (1, 30'000, frames, 4000, { 1000, 30'000 }).first, 29'936);
    EXPECT_EQ (draggedLoopMarkers (2, 1000, frames, 48'000, { 1000, 30'000 }).second, 1480);
    // Loop markers keep off the sample's ends: LOOP IN goes no lower than frame 2 and LOOP OUT no
    // higher than frames - 3.
    EXPECT_EQ (draggedLoopMarkers (1, 0, frames, 48'000, { 1000, 30'000 }).first, 2);
    EXPECT_EQ (draggedLoopMarkers (2, frames + 10, frames, 48'000, { 1000, 30'000 }).second, frames - 3);
    // Here 100 - 480 would be negative, and the lower bound of 2 wins over the distance rule.
    EXPECT_EQ (draggedLoopMarkers (1, 500, 200, 48'000, { 2, 100 }).first, 2) << "no room: LOOP IN stays at 2";

    // Trim markers stay a millisecond, at least 32 frames, apart.
    EXPECT_EQ (draggedTrimMarkers (1, 40'000, frames, 48'000, { 0, 40'000 }).first, 39'952);
    // A millisecond at 22 050 Hz is about 22 frames, less than the floor of 32, so OUT stops at
    // 100 + 32 = 132. Unlike loop markers, trim markers may reach frame 0 and the last frame, as
    // the next two checks show.
    EXPECT_EQ (draggedTrimMarkers (2, 0, frames, 22'050, { 100, 40'000 }).second, 132);
    EXPECT_EQ (draggedTrimMarkers (1, -20, frames, 48'000, { 500, 40'000 }).first, 0);
    EXPECT_EQ (draggedTrimMarkers (2, frames * 2, frames, 48'000, { 500, 40'000 }).second, frames - 1);

    // A typed frame is read as the field writes it, and anything else is no frame at all.
    const std::pair<const char*, std::optional<int>> typed[] {
        { "12 345", 12'345 },
        { "12345", 12'345 },
        { " 7 ", 7 },
        { "0", 0 },
        { "", {} },
        { "1.5", {} },
        { "0,5 s", {} },
        { "-20", {} },
        { "abc", {} },
        { "9999999999", {} },
        { "1 234 567", 1'234'567 },
    };

    // Spaces are accepted inside and around the digits. A sign, a decimal point, a comma or a unit
    // rejects the text as a whole, and so does 9999999999, which does not fit into an int.
    for (const auto& [text, frame] : typed)
        EXPECT_EQ (typedFrame (text), frame) << text;
}

TEST (WaveEditorCrossfade, FollowsTheSeamAndTheLoopLength)
{
    struct Case
    {
        float score, levelDiffDb;
        int loopFrames;
        double expected;
    };

    // The length is chosen by the score, where a better seam gets a shorter fade: 98 gives 6 ms,
    // 60 gives 55 ms. A level difference of 3 dB stretches that, 55 * 1.35 = 74.25. An eighth of
    // the loop then caps the result, and the shortest length of 2 ms wins over the cap: for 480
    // frames the eighth is 1.25 ms, yet 2 ms comes out.
    const Case cases[] {
        { 98.0f, 0.0f, 2400, 6.0 },     // 0.05 s: an eighth of it is 6 ms as well
        { 60.0f, 3.0f, 96'000, 74.25 }, // a level jump lengthens 55 ms by 35 %
        { 50.0f, 0.0f, 480, 2.0 },      // 0.01 s: 1.2 ms, raised to the shortest
        { 93.0f, 0.0f, 96'000, 10.0 },  //
        { 80.0f, 2.5f, 96'000, 32.0 },  // 2.5 dB is not yet a jump
        { 86.0f, 0.0f, 0, 18.0 },       // no loop length: no cap
    };

    for (const auto& c : cases)
    {
        LoopSeamReport report;
        report.valid = true;
        report.score = c.score;
        report.levelDiffDb = c.levelDiffDb;
        EXPECT_NEAR (suggestedCrossfadeMs (report, c.loopFrames, 48'000), c.expected, 1e-9) << c.score;
    }
}

//==============================================================================
class WaveEditorTest : public testing::Test, protected PreviewRig
{
protected:
    WaveEditorTest()
    {
        editor.hooks.panelBounds = [] { return panel; };
        // Rebuilds the facts from the rig on each call instead of keeping them, so a test that
        // changes the state by hand has to call this hook before it reads an enabled state or a
        // caption.
        editor.hooks.refreshControlState = [this]
        {
            ControlFacts facts;
            facts.regionCount = engines.controller.getRegions().size();
            facts.selectedRegion = state.selectedRegion;
            facts.audioReady = engines.host.getStatus().audioReady;
            facts.playModeActive = engines.host.isPlayModeActive();

            // The selected index may point nowhere, for example after select ({}), so the region
            // is looked up after this check.
            if (facts.hasSelection())
                facts.selectedHasLoop = engines.controller.getRegions()[state.selectedRegion].hasLoop;

            // The editor adds its own facts first, because both calls below work from the
            // completed set.
            editor.describe (facts);
            applyCommandStates (commands, facts);
            editor.refreshEnabledStates (facts);
        };
        preview.hooks.selectionShown = [this] (const SelectionShown& shown) { editor.selectionShown (shown); };
        preview.hooks.loopInspected = [this] (const LoopSeamReport& report) { editor.loopInspected (report); };
        // Lets a command that changes the selection, such as nextSample, reach the editor by way
        // of the preview. Tests that write state.selectedRegion themselves have to refresh on
        // their own, as select() does.
        signals.selectionChanged.connect ([this] { preview.refreshSelectedRegion(); });
        // Comes after the hook has been filled above, since its present value is what the commands
        // get to run.
        commands.afterCommand = editor.hooks.refreshControlState;
    }

    /** One sine of whole periods, 1 s at 48 kHz: 200 Hz repeats every 240 frames. */
    ZevuraVegion sineTake (const juce::String& name, bool looped = false)
    {
        auto region = takeOf (scratch / name, 60, 200.0, 1.0);

        if (looped)
        {
            // The loop is 24 000 frames long, exactly 100 periods of 240, so its end meets its
            // start at the same phase and the seam is a good one.
            region.hasLoop = true;
            region.loopStart = 12'000;
            region.loopEnd = 36'000;
        }

        return region;
    }

    // The order matters: the regions must be in place before one is selected, the preview then
    // hands the selected one to the editor, and the control states are worked out last from what
    // the editor holds.
    void select (const juce::Array<ZevuraVegion>& regions, int index = 0)
    {
        setRegions (regions);
        state.selectedRegion = index;
        preview.refreshSelectedRegion();
        editor.hooks.refreshControlState();
    }

    // Uses the editor's present view, so the column has to be asked for again after a zoom or
    // scroll. With the whole 1 s take in view a column is about 53 frames wide, which is why
    // presses are checked with a tolerance of 60 frames.
    int xOf (int frame) const
    {
        return juce::roundToInt (waveFrameToX (frame, waveAreaBounds (panel), editor.view(),
                                               engines.controller.getRegions()[state.selectedRegion].frameCount));
    }

    // The centre of the area lies well below the ruler, so a press here lands in the lane that
    // takes marker drags.
    juce::Point<int> inWaveform (int x) const { return { x, waveAreaBounds (panel).getCentreY() }; }

    // The editor is given references to the two objects above it, so it is declared after them and
    // destroyed before them.
    SamplePreview preview { context, playModeControl };
    NormaliseBatch normaliseBatch { context, playModeControl };
    WaveEditor editor { context, preview, playModeControl, normaliseBatch };
};

TEST_F (WaveEditorTest, TheTrimToolShowsAValidRangeOrTheWholeSample)
{
    auto region = sineTake ("short.wav");
    region.frameCount = 1000;
    select ({ region });

    // A range of 0..10 is too short to be a trim, so arming the tool replaces it with the whole
    // sample, whose last frame is 999. The valid range 100..800 further down survives the same
    // call.
    editor.trimIn = 0;
    editor.trimOut = 10;
    editor.setWaveTool (2);
    EXPECT_TRUE (editor.trimMarkersActive);
    EXPECT_EQ (std::make_pair (editor.trimIn, editor.trimOut), std::make_pair (0, 999));

    editor.trimIn = 100;
    editor.trimOut = 800;
    editor.setWaveTool (2);
    EXPECT_EQ (std::make_pair (editor.trimIn, editor.trimOut), std::make_pair (100, 800));
    EXPECT_EQ (commands.getCaption (CommandId::trim), "Apply trim");

    // Tool numbers are limited to 0..6, so 9 becomes 6 and -1 becomes 0. Leaving the trim tool
    // also disarms its markers and gives the command its plain caption back.
    editor.setWaveTool (9);
    EXPECT_EQ (editor.waveTool, 6);
    EXPECT_FALSE (editor.trimMarkersActive);
    editor.setWaveTool (-1);
    EXPECT_EQ (editor.waveTool, 0);
    EXPECT_EQ (commands.getCaption (CommandId::trim), "Trim");
}

TEST_F (WaveEditorTest, APressMovesTheNearerMarkerAndADragKeepsTheRules)
{
    select ({ sineTake ("take.wav") });
    editor.loopMarkerStart = 12'000;
    editor.loopMarkerEnd = 36'000;
    editor.setWaveTool (3);

    // Exactly halfway: LOOP IN moves, and the fade tool gives way to the loop tool.
    const auto halfway = (xOf (12'000) + xOf (36'000)) / 2;
    ASSERT_TRUE (editor.mouseDown (inWaveform (halfway)));
    EXPECT_EQ (editor.draggedLoopMarker, 1);
    EXPECT_EQ (editor.waveTool, 1);
    EXPECT_NEAR (editor.loopMarkerStart, 24'000, 60);

    // A drag past the right edge reads as the last frame in view, and the distance rule then holds
    // LOOP IN at 36 000 - 480 = 35 520. The slider is updated by the drag as well, so field and
    // marker cannot drift apart.
    editor.mouseDrag (inWaveform (waveAreaBounds (panel).getRight() + 40));
    EXPECT_EQ (editor.loopMarkerStart, 36'000 - 480) << "a hundredth of a second before LOOP OUT";
    EXPECT_EQ (editor.loopInSlider.getValue(), 35'520) << "the fields follow";
    EXPECT_EQ (editor.loopInSlider.getTextFromValue (editor.loopInSlider.getValue()), "35 520");

    ASSERT_TRUE (editor.mouseUp());
    EXPECT_EQ (editor.draggedLoopMarker, 0);
    EXPECT_FALSE (editor.mouseUp()) << "a release without a drag changes nothing";

    // In the select tool the tool stays; the ruler takes no presses.
    editor.setWaveTool (0);
    // LOOP OUT at 36 000 is nearer to 40 000 than LOOP IN at 35 520, so marker 2 is grabbed.
    editor.mouseDown (inWaveform (xOf (40'000)));
    EXPECT_EQ (editor.waveTool, 0);
    EXPECT_EQ (editor.draggedLoopMarker, 2);
    editor.mouseUp();
    const auto end = editor.loopMarkerEnd;
    // Five pixels below the area's top is inside the 18 px ruler. The column alone would have
    // moved LOOP OUT, so the unchanged marker shows that the height of the press counts too.
    editor.mouseDown ({ xOf (44'000), waveAreaBounds (panel).getY() + 5 });
    EXPECT_EQ (editor.loopMarkerEnd, end);
    EXPECT_EQ (editor.draggedLoopMarker, 0);
}

TEST_F (WaveEditorTest, TrimMarkersTakePressesWhileArmedAndTinySamplesTakeNone)
{
    select ({ sineTake ("take.wav") });
    // Arming sets the markers to 0 and 47 999. A press at 30 000 is 17 999 frames from OUT but 30
    // 000 from IN, so OUT is the one that moves.
    editor.setWaveTool (2);
    editor.mouseDown (inWaveform (xOf (30'000)));
    EXPECT_EQ (editor.draggedTrimMarker, 2);
    EXPECT_NEAR (editor.trimOut, 30'000, 60);
    // Column 0 is left of the waveform and reads as frame 0; OUT then stops 48 frames after IN, a
    // millisecond at 48 kHz.
    editor.mouseDrag (inWaveform (0));
    EXPECT_EQ (editor.trimOut, 48) << "a millisecond after IN";
    editor.mouseUp();
    EXPECT_EQ (editor.draggedTrimMarker, 0);
    EXPECT_EQ (editor.loopMarkerStart, 14'400) << "the loop markers stay";

    auto tiny = sineTake ("tiny.wav");
    // In 8 frames a loop would have to fit between frame 2 and frame 5, far less than the shortest
    // distance, so presses and drags must leave the markers as they are.
    tiny.frameCount = 8;
    select ({ tiny });
    const auto before = std::make_pair (editor.loopMarkerStart, editor.loopMarkerEnd);
    editor.setWaveTool (1);
    editor.mouseDown (inWaveform (waveAreaBounds (panel).getCentreX()));
    editor.mouseDrag (inWaveform (waveAreaBounds (panel).getX()));
    EXPECT_EQ (std::make_pair (editor.loopMarkerStart, editor.loopMarkerEnd), before);
    EXPECT_EQ (editor.draggedLoopMarker, 0);
}

TEST_F (WaveEditorTest, MovingAValueShowsItsToolAndTypedLoopPositionsKeepTheRules)
{
    select ({ sineTake ("take.wav") });

    const std::pair<juce::Slider*, int> cases[] {
        { &editor.gainSlider, 4 },  { &editor.normalizeTargetSlider, 4 }, { &editor.fadeOutSlider, 3 },
        { &editor.centsSlider, 5 }, { &editor.lowPassSlider, 6 },         { &editor.crossfadeSlider, 1 },
    };

    for (const auto& [slider, tool] : cases)
    {
        editor.setWaveTool (0);
        // The synchronous notification runs the slider's handler before setValue returns, so the
        // tool can be checked at once. JUCE sends it when the value really changes, hence a value
        // a few steps above the minimum.
        slider->setValue (slider->getMinimum() + slider->getInterval() * 3, juce::sendNotificationSync);
        EXPECT_EQ (editor.waveTool, tool) << slider->getName();
    }

    editor.setWaveTool (0);
    editor.loopInSlider.setValue (24'000, juce::sendNotificationSync);
    // 9 600 lies before LOOP IN, so the marker goes to the nearest allowed place, 24 000 + 480.
    // The editor writes this back to the field that asked for something else.
    editor.loopOutSlider.setValue (9'600, juce::sendNotificationSync);
    EXPECT_EQ (editor.waveTool, 1);
    EXPECT_EQ (std::make_pair (editor.loopMarkerStart, editor.loopMarkerEnd), std::make_pair (24'000, 24'480))
        << "LOOP OUT before LOOP IN gives the shortest loop";
    EXPECT_EQ (editor.loopOutSlider.getValue(), 24'480) << "the field shows where the marker went";
    // The loop is now 480 frames or 10 ms long, so the crossfade may be 5 ms at most. The 3 ms set
    // in the loop above still fits and is kept.
    EXPECT_EQ (editor.crossfadeSlider.getMaximum(), 5.0) << "at most half the loop";
    EXPECT_EQ (editor.crossfadeSlider.getValue(), 3.0) << "a shorter crossfade stays";
}

TEST_F (WaveEditorTest, TheLoopFieldsShowTypeAndKeepExactFrames)
{
    // An automatic loop lands on any frame; 0.001 s is 48 frames here.
    auto region = sineTake ("take.wav", true);
    // Neither position is a multiple of 48, so a field that rounded to milliseconds would show a
    // different number and spoil the marker.
    region.loopStart = 12'345;
    region.loopEnd = 36'791;
    select ({ region });

    const auto text = [] (juce::Slider& field) { return field.getTextFromValue (field.getValue()); };
    EXPECT_EQ (text (editor.loopInSlider), "12 345");
    EXPECT_EQ (text (editor.loopOutSlider), "36 791");

    // Types through the label's own text editor, the way a user does, so that the parsing and the
    // commit are covered too. The ASSERT macros leave this lambda but not the test that calls it.
    const auto type = [&] (TypedValueBar& field, const juce::String& typed)
    {
        auto* label = field.field();
        ASSERT_NE (label, nullptr);
        label->showEditor();
        ASSERT_NE (label->getCurrentTextEditor(), nullptr) << "a field takes typing while it is enabled";
        label->getCurrentTextEditor()->setText (typed, false);
        // False means that the text is not discarded: closing the editor commits it to the field.
        label->hideEditor (false);
    };
    const auto markers = [&] { return std::make_pair (editor.loopMarkerStart, editor.loopMarkerEnd); };

    struct Case
    {
        bool loopIn;
        const char* typed;
        std::pair<int, int> after;
        const char* why;
    };

    // The rows build on each other, each starting from the markers the row before left behind, so
    // they cannot be reordered. In the third, 29 999 is too close to 30 017 and LOOP IN lands on
    // 30 017 - 480 = 29 537; in the fourth LOOP OUT is held at 47 997.
    const Case cases[] {
        { true, "20 001", { 20'001, 36'791 }, "LOOP IN moves to the typed frame, LOOP OUT stays" },
        { false, "30017", { 20'001, 30'017 }, "and the other way round, with or without spaces" },
        { true, "29 999", { 30'017 - 480, 30'017 }, "LOOP IN stops a hundredth of a second before LOOP OUT" },
        { false, "47 999", { 29'537, 48'000 - 3 }, "LOOP OUT stops three frames before the end" },
        { true, "1", { 2, 47'997 }, "LOOP IN starts at frame 2" },
        { false, "0,2 s", { 2, 47'997 }, "seconds are no frame: nothing moves" },
    };

    for (const auto& c : cases)
    {
        type (c.loopIn ? editor.loopInSlider : editor.loopOutSlider, c.typed);
        EXPECT_EQ (markers(), c.after) << c.why;
        EXPECT_EQ (text (editor.loopInSlider), formatThousands (c.after.first)) << c.why;
        EXPECT_EQ (text (editor.loopOutSlider), formatThousands (c.after.second)) << c.why;
    }

    // This message is left by the last row, whose text could not be read as a frame.
    EXPECT_EQ (state.statusPill.getText(), "LOOP POSITION: TYPE A FRAME NUMBER");

    // Moving one field by a step moves only its own marker, by one frame.
    editor.loopInSlider.setValue (editor.loopInSlider.getValue() + editor.loopInSlider.getInterval(),
                                  juce::sendNotificationSync);
    EXPECT_EQ (markers(), std::make_pair (3, 47'997));
}

TEST_F (WaveEditorTest, TheToolButtonsZoomAndTheWheelScrolls)
{
    auto region = sineTake ("take.wav");
    region.frameCount = 100'001;
    select ({ region });
    editor.loopMarkerStart = 80'000;
    editor.loopMarkerEnd = 90'000;
    editor.setWaveTool (1);

    // With the loop tool active, button 1 zooms around the middle of the loop: frame 85 000 of 100
    // 000 is 0.85, and the halved view becomes 0.425..0.925.
    editor.mouseDown (waveToolButtonBounds (panel, 1).getCentre());
    EXPECT_NEAR (editor.waveViewStart, 0.425, 1e-9);
    EXPECT_NEAR (editor.waveViewEnd, 0.925, 1e-9);

    juce::MouseWheelDetails wheel {};
    wheel.deltaY = 0.25f;
    // The scroll distance depends on the visible span, not on the sample: two steps of 8 % of 0.5
    // make 0.08, so the view now starts at 0.345.
    editor.mouseWheel (waveAreaBounds (panel).getCentre(), wheel, false);
    EXPECT_NEAR (editor.waveViewStart, 0.425 - 2 * 0.5 * 0.08, 1e-9) << "wheel up scrolls towards the start";

    editor.mouseDown (waveToolButtonBounds (panel, 3).getCentre());
    EXPECT_EQ (editor.view(), (WaveViewRange { 0.0, 1.0 }));
    EXPECT_FALSE (editor.isWaveToolEnabled (3));

    wheel.deltaY = -0.1f;
    // The third argument asks for zooming. The wheel counts as handled even though the view is
    // already as wide as it can be, while over the tool strip it is not taken at all.
    EXPECT_TRUE (editor.mouseWheel (waveAreaBounds (panel).getCentre(), wheel, true));
    EXPECT_EQ (editor.view(), (WaveViewRange { 0.0, 1.0 })) << "zooming out of the whole sample";
    EXPECT_FALSE (editor.mouseWheel (waveToolBarBounds (panel).getCentre(), wheel, true));
}

TEST_F (WaveEditorTest, TheMoreMenuWithoutASampleOffersOnlyWhatCanRun)
{
    select ({});
    editor.showWaveMoreMenu();
    ASSERT_EQ (prompts.menus.size(), 1u);

    std::map<int, bool> enabled;
    // Walks into submenus by calling itself, which needs a named std::function. Entries with ID 0
    // cannot be picked and are left out.
    std::function<void (const juce::PopupMenu&)> collect = [&] (const juce::PopupMenu& menu)
    {
        for (juce::PopupMenu::MenuItemIterator items (menu); items.next();)
        {
            const auto& item = items.getItem();

            if (item.subMenu != nullptr)
                collect (*item.subMenu);
            else if (item.itemID != 0)
                enabled[item.itemID] = item.isEnabled;
        }
    };
    collect (prompts.menus[0]);

    // Has to come before the checks by ID: operator[] of the map adds a missing ID as false, so an
    // entry that had vanished would otherwise pass as disabled.
    ASSERT_EQ (enabled.size(), 15u);

    for (const auto id : { 1, 3, 4, 5, 6, 7, 12, 13, 14 })
        EXPECT_FALSE (enabled[id]) << id;

    EXPECT_TRUE (enabled[8]);
    EXPECT_TRUE (enabled[9]);

    // Plays the part of the user's choice; entry 9 selects the second mode in the audition list.
    prompts.pick (9);
    EXPECT_EQ (editor.auditionModeCombo.getSelectedId(), 2);
}

TEST_F (WaveEditorTest, AnalyseAndAutoCrossfadeActOnTheirOwnMeasurement)
{
    select ({ sineTake ("take.wav") });
    editor.loopMarkerStart = 12'000;
    editor.loopMarkerEnd = 36'000; // a hundred whole periods
    // The markers were written directly, past the editor's handlers, so the command states have to
    // be worked out again.
    editor.hooks.refreshControlState();
    ASSERT_TRUE (commands.isEnabled (CommandId::analyzeLoop));

    commands.invoke (CommandId::analyzeLoop);
    EXPECT_TRUE (pumpUntil (
        [this] {
            return state.statusPill.getText() != "AUDIO + MIDI READY" && state.statusPill.getText().startsWith ("LOOP");
        }));
    EXPECT_EQ (state.statusPill.getText(), "LOOP ANALYSIS GOOD") << "at the first click";
    EXPECT_TRUE (preview.selectedView.loop.valid);

    // A value that the automatic choice will not give makes the later change visible, and without
    // a notification the slider's handler stays out of it.
    editor.crossfadeSlider.setValue (100.0, juce::dontSendNotification);
    commands.invoke (CommandId::autoCrossfade);
    EXPECT_EQ (editor.crossfadeSlider.getValue(), 100.0) << "nothing until the seam is measured again";
    ASSERT_TRUE (pumpUntil ([this] { return state.statusPill.getText() == "AUTO XFADE READY"; }));
    // The expected length is computed from the report that the new measurement left in the
    // preview, with 36 000 - 12 000 = 24 000 loop frames at 48 kHz.
    EXPECT_EQ (editor.crossfadeSlider.getValue(), suggestedCrossfadeMs (preview.selectedView.loop, 24'000, 48'000));
}

TEST_F (WaveEditorTest, RemovingALoopReloadsThePlayerAndShowsTheBadge)
{
    select ({ sineTake ("looped.wav", true) });
    // Loading the player finishes in a callback, so the flag is polled before a note is played.
    auto entered = false;
    ASSERT_TRUE (playModeControl.enter (engines.controller.getRegions(), [&] (bool ok) { entered = ok; }));
    ASSERT_TRUE (pumpUntil ([&] { return entered; }));

    // With its loop the note sounds on past the end of the 1 s take.
    const auto soundsAfter = [this] (double seconds)
    {
        // Holds a note for the given time and reads the voice before the key is released, since
        // afterwards it would be fading out anyway. The extra half second lets it end, so that the
        // next call does not find an old voice still active.
        auto& keys = engines.host.getKeyboardState();
        keys.noteOn (1, 60, 0.8f);
        studio.card.pump (seconds);
        const auto active = engines.host.getSamplePlayer().anyVoiceActive.load();
        keys.noteOff (1, 60, 0.0f);
        studio.card.pump (0.5);
        return active;
    };
    ASSERT_TRUE (soundsAfter (1.5));

    // Play mode was entered after select() had set the command states, so they are refreshed
    // before the command is used.
    editor.hooks.refreshControlState();
    ASSERT_TRUE (commands.isEnabled (CommandId::removeLoop));
    const auto steps = engines.controller.getUndoCount();
    commands.invoke (CommandId::removeLoop);

    EXPECT_FALSE (engines.controller.getRegions()[0].hasLoop);
    EXPECT_EQ (engines.controller.getUndoCount(), steps + 1) << "one undo step";
    EXPECT_EQ (state.statusPill.getText(), "LOOP REMOVED");
    EXPECT_EQ (editor.waveBadgeText, "LOOP REMOVED");
    EXPECT_EQ (editor.waveBadgeTicks, 120);
    EXPECT_EQ (editor.waveTool, 1);

    // The player takes up the changed region some time after the command. Each attempt plays the
    // note again; once the loop is gone, the 1 s take is over before 1.5 s have passed.
    ASSERT_TRUE (pumpUntil ([&] { return ! soundsAfter (1.5); })) << "the player took the change";

    // The badge counts one down per tick, so the 120 ticks set by the command bring it to exactly
    // 0.
    for (int tick = 0; tick < 120; ++tick)
        editor.timerTick();

    EXPECT_EQ (editor.waveBadgeTicks, 0);
}

TEST_F (WaveEditorTest, FollowingTheSelectionKeepsPlacedMarkersOfTheSameTake)
{
    select ({ sineTake ("a.wav"), sineTake ("b.wav", true) });
    // A take without a loop gets suggested markers at 30 % and 82 % of its 48 000 frames.
    EXPECT_EQ (std::make_pair (editor.loopMarkerStart, editor.loopMarkerEnd), std::make_pair (14'400, 39'360));

    editor.loopMarkerStart = 5000;
    editor.waveViewStart = 0.5;
    // Refreshing the same take must not reset what the user has placed. The switch to another take
    // below does reset both: the markers go to that region's stored loop and the view to the whole
    // sample.
    preview.refreshSelectedRegion();
    EXPECT_EQ (editor.loopMarkerStart, 5000);
    EXPECT_EQ (editor.waveViewStart, 0.5);

    commands.invoke (CommandId::nextSample);
    EXPECT_EQ (state.selectedRegion, 1);
    EXPECT_EQ (std::make_pair (editor.loopMarkerStart, editor.loopMarkerEnd), std::make_pair (12'000, 36'000));
    EXPECT_EQ (editor.view(), (WaveViewRange { 0.0, 1.0 }));
    EXPECT_FALSE (commands.isEnabled (CommandId::nextSample));
    EXPECT_TRUE (commands.isEnabled (CommandId::previousSample));
}
//==============================================================================
/** The panel as the workstation shows it: painted by the editor, with the strip's controls placed on it. */
class PanelHost final : public juce::Component
{
public:
    // The controls belong to the editor and the commands; being children here lets them be painted
    // with the panel. They are added hidden, and layOut() decides which of them show.
    PanelHost (WaveEditor& waveEditor, Commands& commands) : editor (waveEditor)
    {
        for (auto* control : editor.components())
            addChildComponent (control);

        for (const auto& look : commandLooks())
            addChildComponent (commands.button (look.id));
    }

    void layOut()
    {
        // Everything is hidden first because the set of placed controls changes with the tool and
        // the width; a control from the last layout would otherwise stay on the picture.
        for (auto* child : getChildren())
            child->setVisible (false);

        editor.placeInspector (
            [] (juce::Component& control, juce::Rectangle<int> bounds)
            {
                control.setBounds (bounds);
                control.setVisible (true);
            });
    }

    void paint (juce::Graphics& g) override
    {
        g.fillAll (theme::windowBackground);
        editor.paintWaveEditorPanel (g, getLocalBounds());
    }

private:
    WaveEditor& editor;
};

class WaveEditorPictures : public LookFixture, protected PreviewRig
{
protected:
    WaveEditorPictures()
    {
        editor.hooks.panelBounds = [this] { return host.getLocalBounds(); };
        // Fills in fewer facts than the live fixture, as the pictures need no running player, but
        // adds the language and the captions that go with it.
        editor.hooks.refreshControlState = [this]
        {
            ControlFacts facts;
            facts.regionCount = engines.controller.getRegions().size();
            facts.selectedRegion = state.selectedRegion;
            facts.language = state.language;
            editor.describe (facts);
            applyCommandStates (commands, facts);
            // trimMode is not set in this function, so the texts can be applied only after the
            // editor has described itself.
            applyCommandTexts (commands, { state.language, false, false, false, facts.trimMode });
            editor.refreshEnabledStates (facts);
            // Comes last, when captions and enabled states are settled.
            host.layOut();
        };
        preview.hooks.selectionShown = [this] (const SelectionShown& shown) { editor.selectionShown (shown); };
        preview.hooks.loopInspected = [this] (const LoopSeamReport& report) { editor.loopInspected (report); };
        commands.afterCommand = editor.hooks.refreshControlState;
    }

    juce::Image picture (const juce::String& name, int width)
    {
        // The size has to be set before the refresh, because the panelBounds hook reads the host's
        // bounds and the strip is laid out from them.
        host.setSize (width, 300);
        editor.hooks.refreshControlState();
        return takePicture (name, host);
    }

    SamplePreview preview { context, playModeControl };
    NormaliseBatch normaliseBatch { context, playModeControl };
    WaveEditor editor { context, preview, playModeControl, normaliseBatch };
    // Holds references to the editor and shows its controls, so it is declared last and goes
    // first.
    PanelHost host { editor, commands };
};

TEST_F (WaveEditorPictures, EveryToolInBothLanguages)
{
    auto region = takeOf (scratch / "Pad_C3.wav", 60, 200.0, 1.0);
    // An offset above zero puts the start marker inside the waveform, where its colour is looked
    // for below.
    region.startOffset = 1200;
    setRegions ({ region });
    state.selectedRegion = 0;
    preview.refreshSelectedRegion();
    // The overview peaks are computed in the background; a picture taken before they arrive would
    // have no waveform.
    ASSERT_TRUE (pumpUntil ([this] { return ! preview.selectedView.overviewMin.empty(); }));

    for (const auto language : { Language::english, Language::czech })
    {
        state.language = language;
        const auto suffix = language == Language::czech ? juce::String ("_cs") : juce::String ("_en");

        for (int tool = 0; tool <= 6; ++tool)
        {
            editor.setWaveTool (tool);

            // The seam is measured before the picture so that the loop tool is shown with a
            // result.
            if (tool == loopTool)
            {
                commands.invoke (CommandId::analyzeLoop);
                ASSERT_TRUE (pumpUntil ([this] { return preview.selectedView.loop.valid; }));
            }

            const auto image = picture ("wave_editor_tool" + juce::String (tool) + suffix, designWidth);
            const auto items = editor.waveInspectorRows();
            ASSERT_FALSE (items.empty()) << tool;

            // Nothing of the strip overlaps, and all of it stays left of the More tools button.
            for (size_t i = 0; i < items.size(); ++i)
            {
                EXPECT_LE (items[i].bounds.getRight(), waveToolButtonBounds (host.getLocalBounds(), 13).getX());

                for (size_t j = i + 1; j < items.size(); ++j)
                    EXPECT_FALSE (items[i].bounds.intersects (items[j].bounds)) << tool << ": " << i << ", " << j;
            }

            EXPECT_TRUE (shows (juce::Colour (0xff9fd0ff), image)) << "the waveform";
            // The top 60 px are cut off so that a control in the strip with the same colour cannot
            // satisfy the check.
            EXPECT_EQ (shows (theme::success, image.getClippedImage ({ 0, 60, designWidth, 240 })), true)
                << "the start marker";
        }
    }

    // Zoomed in past the overview, the view's own peaks arrive from the file a moment later.
    editor.setWaveTool (selectTool);
    // 0.02 is the narrowest view there is, so the coarse overview has too few peaks for it.
    editor.setWaveView (0.5, 0.52);
    const auto fromOverview = picture ("wave_editor_zoomed_overview", designWidth);
    // There is no flag to wait for here; the finer peaks are noticed by the panel looking
    // different from the first picture.
    ASSERT_TRUE (pumpUntil ([&] { return ! looksTheSame (render (host), fromOverview); }));
    picture ("wave_editor_zoomed", designWidth);
    editor.setWaveView (0.0, 1.0);

    // A narrow panel drops rows from the end, and keeps every button.
    editor.setWaveTool (loopTool);
    picture ("wave_editor_narrow", 560);
    const auto narrow = editor.waveInspectorRows();
    const auto controls = std::count_if (narrow.begin(), narrow.end(),
                                         [] (const auto& item) { return item.kind == WaveInspectorItem::control; });
    EXPECT_LT (narrow.size(), 11u);
    EXPECT_GE (controls, 3);

    for (const auto& item : narrow)
    {
        // Entries without a slider give a null pointer here and are skipped. The others may shrink
        // on a narrow panel, but not below 44 px.
        if (dynamic_cast<juce::Slider*> (item.component) != nullptr)
        {
            EXPECT_GE (item.bounds.getWidth(), 44);
        }
    }

    editor.showBadge ("LOOP REMOVED");
    editor.setWaveTool (trimTool);
    const auto trim = picture ("wave_editor_trim_badge", designWidth);
    EXPECT_TRUE (shows (juce::Colour (0xff1c2a1f), trim, 2)) << "the badge";
    EXPECT_TRUE (shows (theme::error, trim)) << "the OUT marker";

    setRegions ({});
    preview.refreshSelectedRegion();
    picture ("wave_editor_empty", designWidth);
    // Without a sample the strip has no rows at all, though a tool is still set.
    EXPECT_TRUE (editor.waveInspectorRows().empty());
}
} // namespace
} // namespace qelo::test
