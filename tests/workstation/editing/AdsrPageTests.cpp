/*
 * Checks the amplitude envelope page in two stages. The first tests feed plain numbers to the
 * page's static functions for texts, layout, handle positions, curve points and scope, so they
 * need no project. The later ones run a live page on a project: regions are loaded into the knobs,
 * a knob or handle drag changes the knobs and what the player sounds, and the end of the drag
 * writes the scope's regions as one undo step or refuses. The knobs hold values of their own, so a
 * test that swaps regions or selection has to call loadAdsrControls before it reads them. The last
 * tests judge the page by rendered audio and by the colours in its pictures.
 */
#include "workstation/editing/PreviewRig.h"

#include "support/LookFixture.h"
#include "support/Tools.h"

#include "look/Theme.h"
#include "workstation/ControlRefresh.h"
#include "workstation/editing/AdsrPage.h"

namespace qelo::test
{
namespace
{
using enum CommandId;

// The page area of the workstation at 1672 x 941. Mouse tests use it where it lies, so their
// points carry its offset; the picture tests move it to the origin, because there the image begins
// at the page's own corner.
const juce::Rectangle<int> centre = getFrameLayout (1672, 941).centreContent;

//==============================================================================
TEST (AdsrTexts, TimesAndLevelsReadAsThePageShowsThem)
{
    struct Case
    {
        double ms;
        const char* english;
        const char* czech;
    };

    // The unit follows the value before rounding: 999.6 is still below 1000, so it stays in
    // milliseconds and reads "1000 ms", while 1000.0 turns to seconds with two decimals. 2.5 reads
    // "2 ms", so an exact half does not simply round up. Czech differs in the decimal comma alone.
    for (const auto& [ms, english, czech] :
         { Case { 250.0, "250 ms", "250 ms" }, Case { 2.5, "2 ms", "2 ms" }, Case { 999.6, "1000 ms", "1000 ms" },
           Case { 1000.0, "1.00 s", "1,00 s" }, Case { 1250.0, "1.25 s", "1,25 s" }, Case { 0.0, "0 ms", "0 ms" } })
    {
        EXPECT_EQ (AdsrPage::adsrTimeText (ms, false), english) << ms;
        EXPECT_EQ (AdsrPage::adsrTimeText (ms, true), czech) << ms;
    }

    struct Level
    {
        double percent;
        bool decibels;
        juce::String english, czech;
    };

    // Half the amplitude is 20 * log10 (0.5) = -6.02 dB. 99.999 % is a hair below zero and must
    // not read "-0.0 dB". Exact silence has its own sign, whereas 1.0e-9 %, which works out at
    // -220 dB, stops at the floor of -100. In percent, 50.5 reads 50, another half that does not
    // go up.
    for (const auto& [percent, decibels, english, czech] :
         { Level { 50.0, true, "-6.0 dB", "-6,0 dB" }, Level { 100.0, true, "0.0 dB", "0,0 dB" },
           Level { 99.999, true, "0.0 dB", "0,0 dB" },
           Level { 0.0, true, juce::String (u8"-∞ dB"), juce::String (u8"-∞ dB") },
           Level { 1.0e-9, true, "-100.0 dB", "-100,0 dB" }, Level { 100.0, false, "100 %", "100 %" },
           Level { 50.5, false, "50 %", "50 %" } })
    {
        EXPECT_EQ (AdsrPage::adsrLevelText (percent, decibels, false), english) << percent;
        EXPECT_EQ (AdsrPage::adsrLevelText (percent, decibels, true), czech) << percent;
    }
}

TEST (AdsrGeometry, ThePageAtTheDesignSize)
{
    const auto layout = AdsrPage::adsrPageLayout (centre);
    EXPECT_EQ (layout.onSwitch, juce::Rectangle<int> (centre.getRight() - 144, centre.getY() + 2, 112, 18));
    EXPECT_EQ (layout.content, centre.reduced (15, 0).withTrimmedTop (34).withTrimmedBottom (13));
    EXPECT_EQ (layout.graph.getWidth(), layout.content.getWidth() * 48 / 100);
    // The height follows the content, less 70 px, but is held between 240 and 460, whereas the
    // width above is a plain 48 % in integer arithmetic.
    EXPECT_EQ (layout.graph.getHeight(), juce::jlimit (240, 460, layout.content.getHeight() - 70));

    // Graph, gap, knobs, gap, side column, flush right.
    EXPECT_EQ (layout.knobArea.getX(), layout.graph.getRight() + 16);
    EXPECT_EQ (layout.side.getWidth(), 230);
    EXPECT_EQ (layout.side.getRight(), layout.content.getRight());
    EXPECT_EQ (layout.knobArea.getRight() + 16, layout.side.getX());
    // The width is divided before it is multiplied, so the columns are equally wide and the
    // remainder is left over on the right. With a width of 402 the fourth column starts at 3 * 100
    // = 300, not at 301.
    EXPECT_EQ (layout.knobColumns[3].getX(), layout.knobArea.getX() + 3 * (layout.knobArea.getWidth() / 4));

    const auto controls = AdsrPage::adsrControlBounds (layout);
    const auto column = layout.knobColumns[1];
    // A knob is at most 96 px wide and is centred in its column; in a narrower column it takes the
    // whole width and the centring term becomes zero. The 34 px above it are kept free.
    EXPECT_EQ (controls.knobs[1],
               juce::Rectangle<int> (column.getX() + (column.getWidth() - std::min (96, column.getWidth())) / 2,
                                     column.getY() + 34, std::min (96, column.getWidth()), 76));
    const auto side = layout.side;
    EXPECT_EQ (controls.scopeBox, juce::Rectangle<int> (side.getX(), side.getY() + 18, 230, 26));
    // Two buttons of 112 px and a gap of 6 fill the side column's 230 px, which puts the second
    // one at 118. The rows are 32 px apart for a height of 26, so the vertical gap is 6 as well.
    EXPECT_EQ (controls.toLayer, juce::Rectangle<int> (side.getX(), side.getY() + 54, 112, 26));
    EXPECT_EQ (controls.toAll, juce::Rectangle<int> (side.getX() + 118, side.getY() + 54, 112, 26));
    EXPECT_EQ (controls.defaults, juce::Rectangle<int> (side.getX(), side.getY() + 86, 112, 26));
    EXPECT_EQ (controls.tryNote, juce::Rectangle<int> (side.getX() + 118, side.getY() + 86, 112, 26));

    const auto plot = AdsrPage::adsrGraphBounds (layout);
    EXPECT_EQ (
        plot,
        layout.graph.toFloat().withTrimmedLeft (36).withTrimmedRight (36).withTrimmedTop (14).withTrimmedBottom (28));

    // A page squeezed to nothing has no negative size anywhere.
    const auto tiny = AdsrPage::adsrPageLayout ({ 10, 10, 20, 20 });
    // A page of 20 x 20 is smaller than the side margins of 2 * 15 px and the 34 + 13 px cut from
    // top and bottom, and far smaller than the side column of 230, so a plain subtraction would go
    // below zero.
    for (const auto area : { tiny.content, tiny.graph, tiny.knobArea, tiny.side })
        EXPECT_TRUE (area.getWidth() >= 0 && area.getHeight() >= 0);
    EXPECT_TRUE (AdsrPage::adsrGraphBounds (tiny).getWidth() >= 0.0f);
}

TEST (AdsrGeometry, SpanHandlesAndWhatADragSets)
{
    const AdsrValues defaults { true };
    // The span is the sum of the stages plus 600 ms, and at least 1500. The defaults add up to 2 +
    // 300 + 250 + 600 = 1152 and are raised to 1500; three stages of 10000 give 30600. A second
    // argument above zero replaces the result, even where it is far too short for the stages.
    EXPECT_EQ (AdsrPage::adsrGraphSpanMs (defaults, 0.0), 1500.0);
    EXPECT_EQ (AdsrPage::adsrGraphSpanMs ({ true, 10000.0, 10000.0, 100.0, 10000.0 }, 0.0), 30600.0);
    EXPECT_EQ (AdsrPage::adsrGraphSpanMs ({ true, 10000.0, 10000.0, 100.0, 10000.0 }, 2000.0), 2000.0)
        << "frozen during a handle drag";

    const juce::Rectangle<float> plot (100.0f, 50.0f, 1500.0f, 300.0f); // One pixel per millisecond.
    const AdsrValues values { true, 100.0, 200.0, 50.0, 300.0 };
    // Handle 0 is the attack's peak on the top edge: 100 + 100 = 200. Handle 1 is the end of the
    // decay at the sustain's height: x = 200 + 200, y = 50 + half of 300. Handle 2 is the end of
    // the release on the bottom edge; a held part of 400 ms is drawn before the note-off, so x =
    // 100 + 100 + 200 + 400 + 300 = 1100.
    EXPECT_EQ (AdsrPage::adsrHandlePosition (0, plot, values, 1500.0), juce::Point<float> (200.0f, 50.0f));
    EXPECT_EQ (AdsrPage::adsrHandlePosition (1, plot, values, 1500.0), juce::Point<float> (400.0f, 200.0f));
    EXPECT_EQ (AdsrPage::adsrHandlePosition (2, plot, values, 1500.0), juce::Point<float> (1100.0f, 350.0f));

    // Handles 1 and 2 close together: 13 px from one, 13.5 px from the other.
    const AdsrValues close { true, 100.0, 200.0, 0.0, 1.0 };
    const juce::Rectangle<float> narrow (0.0f, 0.0f, 15.0f, 300.0f); // 100 ms per pixel.
    const auto one = AdsrPage::adsrHandlePosition (1, narrow, close, 1500.0);
    const auto two = AdsrPage::adsrHandlePosition (2, narrow, close, 1500.0);
    // At 100 ms per pixel the handles lie at 300 ms and at 300 + 400 + 1 = 701 ms, that is at 3
    // and 7.01 px. With the sustain at zero both are on the bottom line, which the construction
    // below relies on.
    ASSERT_NEAR (two.x - one.x, 4.01f, 0.01f);

    struct Grab
    {
        juce::Point<float> point;
        int handle;
    };

    const auto between = [&] (float fromOne, float fromTwo)
    {
        // The point on the bottom line's far side whose distances to both are as given.
        const auto d = two.x - one.x;
        // The point is where two circles round the handles cross. Subtracting x² + h² = fromOne²
        // and (d - x)² + h² = fromTwo² removes h and leaves this x; h follows from the first
        // circle and is subtracted, since y grows downwards. For 13 and 13.5 px, x is about 0.35
        // and h about 13.
        const auto x = (fromOne * fromOne - fromTwo * fromTwo + d * d) / (2.0f * d);
        return juce::Point<float> (one.x + x, one.y - std::sqrt (fromOne * fromOne - x * x));
    };

    // Where two handles are within reach, the nearer one wins whatever their order, hence the
    // mirrored pair. A point 14 px from the nearest handle grabs nothing and gives -1, while 13 px
    // is still close enough.
    for (const auto& [point, handle] : { Grab { between (13.0f, 13.5f), 1 }, Grab { between (13.5f, 13.0f), 2 },
                                         Grab { one.translated (0.0f, -14.0f), -1 },
                                         Grab { AdsrPage::adsrHandlePosition (0, narrow, close, 1500.0), 0 } })
        EXPECT_EQ (AdsrPage::adsrHandleAt (point, narrow, close, 1500.0), handle) << point.toString();

    struct Drag
    {
        int handle;
        juce::Point<float> to;
        AdsrValues expected;
    };

    // A drag changes the fields of its own handle and clamps them to the knobs' ranges. Handle 0
    // at x = 130 gives 30 ms, and at 20000 stops at 10000. Handle 1 sets two values: x = 600 is
    // 500 ms from the start, less the attack of 100, so a decay of 400, and a y above the plot
    // means 100 %. The note-off lies at x = 800, so handle 2 at 1300 gives 500 ms, and to the left
    // of it the release stops at 1 ms rather than zero.
    for (const auto& [handle, to, expected] :
         { Drag { 0, { 130.0f, 0.0f }, { true, 30.0, 200.0, 50.0, 300.0 } },
           Drag { 0, { 20000.0f, 0.0f }, { true, 10000.0, 200.0, 50.0, 300.0 } },
           Drag { 1, { 600.0f, 0.0f }, { true, 100.0, 400.0, 100.0, 300.0 } }, // above the plot
           Drag { 1, { 50.0f, 400.0f }, { true, 100.0, 0.0, 0.0, 300.0 } },    // before the attack, below
           Drag { 2, { 500.0f, 200.0f }, { true, 100.0, 200.0, 50.0, 1.0 } },  // left of NOTE OFF
           Drag { 2, { 1300.0f, 200.0f }, { true, 100.0, 200.0, 50.0, 500.0 } } })
    {
        const auto dragged = AdsrPage::draggedAdsrHandle (handle, to, plot, 1500.0, values);
        EXPECT_DOUBLE_EQ (dragged.attackMs, expected.attackMs) << handle << " to " << to.toString();
        EXPECT_DOUBLE_EQ (dragged.decayMs, expected.decayMs) << handle << " to " << to.toString();
        EXPECT_DOUBLE_EQ (dragged.sustainPercent, expected.sustainPercent) << handle << " to " << to.toString();
        EXPECT_DOUBLE_EQ (dragged.releaseMs, expected.releaseMs) << handle << " to " << to.toString();
    }

    // A delay moves every handle on by its length, and a hold every handle after the attack; a drag keeps both.
    const AdsrValues held { true, 100.0, 200.0, 50.0, 300.0, 40.0, 250.0 };
    EXPECT_EQ (AdsrPage::adsrGraphSpanMs ({ true, 10000.0, 10000.0, 100.0, 10000.0, 10000.0, 10000.0 }, 0.0), 50600.0);
    EXPECT_EQ (AdsrPage::adsrHandlePosition (0, plot, held, 1500.0), juce::Point<float> (240.0f, 50.0f));
    EXPECT_EQ (AdsrPage::adsrHandlePosition (1, plot, held, 1500.0), juce::Point<float> (690.0f, 200.0f));
    EXPECT_EQ (AdsrPage::adsrHandlePosition (2, plot, held, 1500.0), juce::Point<float> (1390.0f, 350.0f));

    // The stages before the dragged one are taken off first. x = 170 is 70 ms from the start, less
    // the delay of 40, so an attack of 30. For the release, 1190 is 1090 ms, less 40 + 100 + 250 +
    // 200 and the held 400, which leaves 100.
    const auto attack = AdsrPage::draggedAdsrHandle (0, { 170.0f, 0.0f }, plot, 1500.0, held);
    const auto release = AdsrPage::draggedAdsrHandle (2, { 1190.0f, 0.0f }, plot, 1500.0, held);
    EXPECT_EQ (std::tuple (attack.attackMs, attack.delayMs, attack.holdMs), std::tuple (30.0, 40.0, 250.0));
    EXPECT_EQ (release.releaseMs, 100.0);

    ZevuraVegion region;
    // The region keeps its times as floats and the page works in doubles. 40 and 250 are exact in
    // both, so the way there and back can be compared without a tolerance.
    held.writeTo (region);
    EXPECT_EQ (std::pair (region.ampDelayMs, region.ampHoldMs), std::pair (40.0f, 250.0f));
    EXPECT_EQ (AdsrValues::of (region).holdMs, 250.0);
}

TEST (AdsrGeometry, TheCurveReachesTheSustainAndEndsOnTheBottomLine)
{
    const juce::Rectangle<float> plot (10.0f, 20.0f, 1000.0f, 200.0f);
    const auto open = AdsrPage::adsrCurvePath (plot, 100.0, 200.0, 0.0, 300.0, 1000.0, 400.0, false);
    const auto closed = AdsrPage::adsrCurvePath (plot, 100.0, 200.0, 0.0, 300.0, 1000.0, 400.0, true);

    juce::Path::Iterator points (open);
    std::vector<juce::Point<float>> path;

    // The iterator's x1 and y1 are the end point of a move or a line, but a control point in a
    // curve element, so these checks depend on the curve being built of straight pieces. A closing
    // element has no point of its own and is left out.
    while (points.next())
        if (points.elementType != juce::Path::Iterator::closePath)
            path.push_back ({ points.x1, points.y1 });

    // The start, the peak, 24 steps of decay, the note-off and 24 steps of release make 51 points.
    // That is why index 25 ends the decay, 26 is the note-off at 10 + 100 + 200 + 400 = 710, and
    // the last one is 300 px further on. A change in the number of steps moves these indices.
    ASSERT_EQ (path.size(), 51u);
    EXPECT_EQ (path[1], juce::Point<float> (110.0f, 20.0f)) << "the attack peak";
    EXPECT_NEAR (path[25].y, 220.0f, 1.0e-3f) << "sustain 0 % lies on the bottom line";
    EXPECT_EQ (path[26], juce::Point<float> (710.0f, 220.0f));
    EXPECT_NEAR (path.back().x, 1010.0f, 1.0e-3f);
    // A straight fall would lose 200 / 24, about 8 px, in the first step, so more than 20 can come
    // only from a curve that is steep at its start.
    EXPECT_GT (path[2].y - path[1].y, 20.0f) << "the decay falls fast first";
    EXPECT_TRUE (closed.getBounds().getBottom() <= 220.0f + 1.0e-3f);
}

TEST (AdsrScope, SelectedLayerOrAll)
{
    juce::Array<ZevuraVegion> regions;

    for (const auto& [low, high] :
         std::array<std::pair<int, int>, 4> { { { 1, 64 }, { 65, 127 }, { 1, 64 }, { 1, 63 } } })
        regions.add ({ .id = newRegionId(), .velocityLow = low, .velocityHigh = high });

    struct Case
    {
        int selected, scope;
        juce::Array<int> expected;
    };

    // A layer is the set of regions with exactly the same velocity range: region 3 ends at 63 and
    // so does not belong with 0 and 2, which end at 64. Scope 0, the id a combo box returns when
    // nothing is chosen, counts as the selected zone. Without a valid selection the result is
    // empty, even for all zones.
    for (const auto& [selected, scope, expected] :
         { Case { 0, AdsrPage::allZones, { 0, 1, 2, 3 } }, Case { 2, AdsrPage::wholeLayer, { 0, 2 } },
           Case { 1, AdsrPage::wholeLayer, { 1 } }, Case { 3, AdsrPage::selectedZone, { 3 } }, Case { 3, 0, { 3 } },
           Case { 4, AdsrPage::allZones, {} }, Case { -1, AdsrPage::wholeLayer, {} } })
        EXPECT_EQ (AdsrPage::adsrScopeIndices (regions, selected, scope), expected) << selected << " " << scope;
}

//==============================================================================
class AdsrPageTest : public LookFixture, protected PreviewRig
{
protected:
    /** `count` regions in two velocity layers, envelopes at their defaults and off. */
    void setProject (int count)
    {
        juce::Array<ZevuraVegion> regions;

        // Even indices are the soft layer 1 to 64, odd ones the loud layer 65 to 127, and every
        // region has a key of its own from 48 up. Tests recognise a region by these after a
        // reorder: key 51 is the one created at index 3. The wave paths are names only, no file is
        // written here.
        for (int i = 0; i < count; ++i)
            regions.add ({ .id = newRegionId(),
                           .wav = scratch / ("take" + juce::String (i) + ".wav"),
                           .rootKey = 48 + i,
                           .keyLow = 48 + i,
                           .keyHigh = 48 + i,
                           .velocityLow = i % 2 == 0 ? 1 : 65,
                           .velocityHigh = i % 2 == 0 ? 64 : 127 });

        setRegions (regions);
        // The selection is set before the controls are loaded, because they show the selected
        // region. The command states come last, from the facts of the finished project.
        state.selectedRegion = 0;
        page.loadAdsrControls();
        applyCommandStates (commands, facts());
    }

    // Built anew at each call from the project and the selection, so a test that changes either
    // one calls applyCommandStates again. The audio is declared ready here, which keeps that
    // condition out of these tests.
    ControlFacts facts() const
    {
        ControlFacts f;
        f.regionCount = engines.controller.getRegions().size();
        f.selectedRegion = state.selectedRegion;
        f.audioReady = true;
        return f;
    }

    // Returns the array by value, so a result kept as "before" is a snapshot that later edits
    // leave alone, and changing such an array does nothing until it is handed back to the
    // controller.
    juce::Array<ZevuraVegion> regions() const { return engines.controller.getRegions(); }
    juce::String status() const { return state.statusPill.getText(); }

    /** Turns a knob as a mouse drag does: start, several values, end. */
    void turn (juce::Slider& knob, std::initializer_list<double> values)
    {
        knob.onDragStart();

        for (const auto value : values)
            knob.setValue (value, juce::sendNotificationSync);

        knob.onDragEnd();
    }

    // Computed from the controls as they stand, not from the project, and with the page's frozen
    // span if a drag is under way, so the point is the one at which the page itself looks for the
    // handle.
    juce::Point<float> handleOnScreen (int handle) const
    {
        const auto values = page.controlValues();
        return AdsrPage::adsrHandlePosition (handle, AdsrPage::adsrGraphBounds (AdsrPage::adsrPageLayout (centre)),
                                             values, AdsrPage::adsrGraphSpanMs (values, page.adsrDragSpanMs));
    }

    AdsrPage page { context };
};

TEST_F (AdsrPageTest, AKnobDragIsOneUndoStepWrittenAtItsEnd)
{
    setProject (4);
    const auto before = regions();
    // Steps are counted from here, since filling the project may have added some of its own.
    const auto undoSteps = engines.controller.getUndoCount();

    page.adsrAttackKnob.onDragStart();

    for (const auto value : { 10.0, 40.0, 120.0 })
    {
        // The synchronous notification runs the knob's callback before setValue returns, so the
        // checks right after it already see the effect. With an asynchronous one they would look
        // at the state before the change.
        page.adsrAttackKnob.setValue (value, juce::sendNotificationSync);
        EXPECT_TRUE (page.adsrDragging);
        EXPECT_EQ (regions(), before) << "the project is not touched during the drag";
    }

    page.adsrAttackKnob.onDragEnd();
    EXPECT_FALSE (page.adsrDragging);
    EXPECT_EQ (engines.controller.getUndoCount(), undoSteps + 1);
    EXPECT_EQ (status(), "ADSR UPDATED");
    EXPECT_EQ (state.statusPill.getColour(), theme::success);

    for (const auto& region : regions())
        EXPECT_FLOAT_EQ (region.ampAttackMs, 120.0f) << "scope All zones";

    juce::String message;
    // One undo has to bring back all four regions at once, which shows that the write to the whole
    // scope was a single step and not one for each region.
    ASSERT_TRUE (engines.controller.undo (message));
    EXPECT_EQ (regions(), before);
}

TEST_F (AdsrPageTest, AChangeOutsideADragIsWrittenAtOnceAndNothingChangedWritesNothing)
{
    setProject (2);
    const auto undoSteps = engines.controller.getUndoCount();

    page.adsrScopeBox.setSelectedId (AdsrPage::selectedZone, juce::dontSendNotification);
    // No drag was started, so there is no later end to wait for and the value is written within
    // this call. The scope is the selected zone, which is why region 1 keeps its 100 %.
    page.adsrSustainKnob.setValue (50.0, juce::sendNotificationSync); // A double-click or a key.
    EXPECT_EQ (engines.controller.getUndoCount(), undoSteps + 1);
    EXPECT_FLOAT_EQ (regions()[0].ampSustainPercent, 50.0f);
    EXPECT_FLOAT_EQ (regions()[1].ampSustainPercent, 100.0f);

    state.setStatus ("READY", theme::success);
    // The knob already shows the default of 100 while the project still holds 50, since a silent
    // change commits nothing. The command below must therefore compare with the project; a
    // comparison with the knobs would find no difference and add no step.
    page.adsrSustainKnob.setValue (100.0, juce::dontSendNotification);
    commands.invoke (adsrDefault);
    EXPECT_EQ (engines.controller.getUndoCount(), undoSteps + 2);
    EXPECT_FLOAT_EQ (regions()[0].ampSustainPercent, 100.0f);

    // The pill is set back so that a second success message could not go unnoticed: if the command
    // wrote again, or merely reported, the status would no longer be READY.
    state.setStatus ("READY", theme::success);
    commands.invoke (adsrDefault);
    EXPECT_EQ (engines.controller.getUndoCount(), undoSteps + 2) << "the defaults again change nothing";
    EXPECT_EQ (status(), "READY");
    EXPECT_FALSE (page.adsrDragging);
}

TEST_F (AdsrPageTest, AFinalCommitEndsTheDragEvenWhenItWritesNothing)
{
    setProject (2);

    struct Case
    {
        const char* what;
        std::function<void()> arrange, undo;
    };

    for (const auto& [what, arrange, undo] :
         { Case { "during a capture", [this] { operations.captureRunning = true; },
                  [this] { operations.captureRunning = false; } },
           Case { "without a selection", [this] { state.selectedRegion = 9; }, [this] { state.selectedRegion = 0; } } })
    {
        SCOPED_TRACE (what);
        const auto before = regions();
        page.adsrDecayKnob.onDragStart();
        page.adsrDecayKnob.setValue (900.0, juce::sendNotificationSync);
        // The obstacle appears after the value has changed and before the drag ends, so it is the
        // final commit that meets it. It is removed before the checks, because reloading the
        // controls further down needs a valid selection. Index 9 is out of range in a project of
        // two regions.
        arrange();
        page.adsrDecayKnob.onDragEnd();
        undo();

        EXPECT_FALSE (page.adsrDragging);
        // Zero means that no span is frozen. If the old one stayed, the graph would keep the scale
        // of a finished drag for the envelopes shown after it.
        EXPECT_EQ (page.adsrDragSpanMs, 0.0);
        EXPECT_EQ (regions(), before);

        // The controls follow the selection again.
        page.loadAdsrControls();
        EXPECT_DOUBLE_EQ (page.adsrDecayKnob.getValue(), 300.0);
    }
}

TEST_F (AdsrPageTest, WhatChangedDuringADragSurvivesItsCommit)
{
    struct Case
    {
        const char* what;
        std::function<void (juce::Array<ZevuraVegion>&)> change;
        std::function<void (const juce::Array<ZevuraVegion>&)> check;
    };

    const auto edited = scratch / "take1_edit.wav";

    // None of these changes touches an envelope, so the commit goes through. It must write into
    // the regions as they are at the end of the drag: a copy taken at its start would bring back
    // the old wave path, the old order or the removed region.
    for (const auto& [what, change, check] :
         {
             Case { "a wave edit of a region in the scope",
                    [&] (juce::Array<ZevuraVegion>& r) { r.getReference (1).wav = edited; },
                    [&] (const juce::Array<ZevuraVegion>& r) { EXPECT_EQ (r[1].wav, edited); } },
             Case { "regions reordered", [] (juce::Array<ZevuraVegion>& r) { r.swap (0, 3); },
                    [] (const juce::Array<ZevuraVegion>& r) { EXPECT_EQ (r[0].rootKey, 51); } },
             Case { "a region removed", [] (juce::Array<ZevuraVegion>& r) { r.remove (2); },
                    [] (const juce::Array<ZevuraVegion>& r) { EXPECT_EQ (r.size(), 3); } },
         })
    {
        SCOPED_TRACE (what);
        setProject (4);
        page.adsrReleaseKnob.onDragStart();
        page.adsrReleaseKnob.setValue (700.0, juce::sendNotificationSync);

        auto meanwhile = regions();
        change (meanwhile);
        engines.controller.replaceRegions (meanwhile);

        page.adsrReleaseKnob.onDragEnd();
        EXPECT_EQ (status(), "ADSR UPDATED");
        const auto after = regions();
        check (after);

        for (const auto& region : after)
            EXPECT_FLOAT_EQ (region.ampReleaseMs, 700.0f);
    }

    // An undo of an earlier envelope edit during the drag: writing the controls would overwrite it.
    setProject (2);
    // This attack is written at once as a step of its own. The undo in the middle of the decay
    // drag returns the project to 2 ms while the attack knob still stands at 50, and a commit
    // writes the knobs together, so it would quietly restore the undone value. The whole commit is
    // refused and both knobs are loaded again.
    page.adsrAttackKnob.setValue (50.0, juce::sendNotificationSync);
    page.adsrDecayKnob.onDragStart();
    page.adsrDecayKnob.setValue (800.0, juce::sendNotificationSync);
    juce::String message;
    ASSERT_TRUE (engines.controller.undo (message));
    const auto undone = regions();
    page.adsrDecayKnob.onDragEnd();
    EXPECT_EQ (status(), "ADSR NOT SAVED - PROJECT CHANGED");
    EXPECT_EQ (regions(), undone);
    EXPECT_DOUBLE_EQ (page.adsrAttackKnob.getValue(), 2.0) << "the controls show the project again";
    EXPECT_DOUBLE_EQ (page.adsrDecayKnob.getValue(), 300.0);

    // The selected zone itself gone: nothing to write, and the controls show the project again.
    setProject (2);
    page.adsrScopeBox.setSelectedId (AdsrPage::selectedZone, juce::dontSendNotification);
    page.adsrReleaseKnob.onDragStart();
    page.adsrReleaseKnob.setValue (700.0, juce::sendNotificationSync);
    auto without = regions();
    // Index 0 stays valid after the removal but now means the other zone. A commit that went by
    // the index alone would write 700 ms into a region the user had not been editing, which the
    // last check of this test rules out with the untouched 250.
    without.remove (0);
    engines.controller.replaceRegions (without);
    page.adsrReleaseKnob.onDragEnd();
    EXPECT_EQ (status(), "ADSR NOT SAVED - PROJECT CHANGED");
    EXPECT_EQ (state.statusPill.getColour(), theme::warning);
    EXPECT_DOUBLE_EQ (page.adsrReleaseKnob.getValue(), 250.0);
    EXPECT_FLOAT_EQ (regions()[0].ampReleaseMs, 250.0f);
}

TEST_F (AdsrPageTest, TheWiderScopeButtonsWriteOnceAndLeaveTheBoxAsItWas)
{
    setProject (5);
    page.adsrScopeBox.setSelectedId (AdsrPage::selectedZone, juce::dontSendNotification);
    // Set silently, so the value is in the knob and not yet in the project when the button's
    // command comes. The command takes it from there and applies its own scope instead of the one
    // in the box.
    page.adsrSustainKnob.setValue (30.0, juce::dontSendNotification);
    commands.invoke (adsrToLayer);

    // Region 0 is selected, so its layer is 0, 2 and 4; the loud regions 1 and 3 keep the default
    // of 100.
    for (int i = 0; i < 5; ++i)
        EXPECT_FLOAT_EQ (regions()[i].ampSustainPercent, i % 2 == 0 ? 30.0f : 100.0f) << i;

    EXPECT_EQ (page.adsrScopeBox.getSelectedId(), AdsrPage::selectedZone);

    page.adsrSustainKnob.setValue (20.0, juce::dontSendNotification);
    commands.invoke (adsrToAll);

    for (const auto& region : regions())
        EXPECT_FLOAT_EQ (region.ampSustainPercent, 20.0f);

    EXPECT_EQ (page.adsrScopeBox.getSelectedId(), AdsrPage::selectedZone);
}

TEST_F (AdsrPageTest, TheSwitchAndTheHandlesByMouse)
{
    setProject (2);
    const auto layout = AdsrPage::adsrPageLayout (centre);

    // Switch off: no handle can be grabbed.
    page.adsrMouseDown (handleOnScreen (1));
    EXPECT_EQ (page.adsrDragHandle, -1);

    const auto undoSteps = engines.controller.getUndoCount();
    // The switch is written by the mouse press itself, as one step. The scope box is still at all
    // zones, so region 1 is switched on together with the selected region 0.
    page.adsrMouseDown (layout.onSwitch.getCentre().toFloat());
    EXPECT_TRUE (page.adsrEnabled);
    EXPECT_TRUE (regions()[1].ampEnvelopeEnabled);
    EXPECT_EQ (engines.controller.getUndoCount(), undoSteps + 1);

    const auto plot = AdsrPage::adsrGraphBounds (layout);
    // Grabbed a little off its centre, but well within reach. The later positions count as they
    // are, without this offset being carried along.
    page.adsrMouseDown (handleOnScreen (1).translated (3.0f, 2.0f));
    ASSERT_EQ (page.adsrDragHandle, 1);
    EXPECT_EQ (page.adsrDragSpanMs, 1500.0);

    // The middle of the plot is 750 of 1500 ms; less the attack of 2 that makes a decay of 748. 40
    // px above the plot is clamped to 100 %.
    EXPECT_TRUE (page.adsrMouseDrag ({ plot.getX() + plot.getWidth() / 2.0f, plot.getY() - 40.0f }));
    EXPECT_DOUBLE_EQ (page.adsrSustainKnob.getValue(), 100.0);
    EXPECT_NEAR (page.adsrDecayKnob.getValue(), 750.0 - 2.0, 1.0e-3);
    // With the new decay the stages need 2 + 748 + 250 + 600 = 1600 ms. If the span were
    // recalculated now, the scale would change and the same mouse position would mean another time
    // at the next move.
    EXPECT_EQ (page.adsrDragSpanMs, 1500.0) << "the span holds still under the mouse";
    EXPECT_EQ (engines.controller.getUndoCount(), undoSteps + 1);

    EXPECT_TRUE (
        page.adsrMouseDrag ({ plot.getX() + plot.getWidth() / 2.0f, plot.getBottom() - plot.getHeight() / 4.0f }));
    // The return value tells whether a handle was being held: true here, where the drag is
    // committed, and false for the second call below. Both moves together add one undo step, with
    // the last position's 25 % as the sustain.
    EXPECT_TRUE (page.adsrMouseUp());
    EXPECT_EQ (page.adsrDragHandle, -1);
    EXPECT_EQ (page.adsrDragSpanMs, 0.0);
    EXPECT_FALSE (page.adsrMouseUp());
    EXPECT_EQ (engines.controller.getUndoCount(), undoSteps + 2);
    EXPECT_NEAR (regions()[0].ampSustainPercent, 25.0f, 1.0e-3f);
    EXPECT_NEAR (regions()[1].ampDecayMs, 748.0f, 1.0e-2f);

    // Nothing selected: the switch does not move.
    state.selectedRegion = 5;
    page.adsrMouseDown (layout.onSwitch.getCentre().toFloat());
    EXPECT_TRUE (page.adsrEnabled);
}

TEST_F (AdsrPageTest, ControlsAreTextedAndPlacedOnlyWithASelection)
{
    setProject (1);

    struct Knob
    {
        juce::Slider& knob;
        double minimum, maximum, midPoint, defaultValue;
    };

    // The middle of a knob's travel is far below the middle of its range, 100 ms for the attack
    // instead of 5000, which leaves room for fine settings of short times. The release starts at 1
    // ms, the same limit that a handle drag obeys. An interval of zero means that values are not
    // snapped to steps.
    for (const auto& [knob, minimum, maximum, midPoint, defaultValue] :
         { Knob { page.adsrAttackKnob, 0.0, 10000.0, 100.0, 2.0 },
           Knob { page.adsrDecayKnob, 0.0, 10000.0, 400.0, 300.0 },
           Knob { page.adsrSustainKnob, 0.0, 100.0, 50.0, 100.0 },
           Knob { page.adsrReleaseKnob, 1.0, 10000.0, 500.0, 250.0 },
           Knob { page.adsrDelayKnob, 0.0, 10000.0, 100.0, 0.0 },
           Knob { page.adsrHoldKnob, 0.0, 10000.0, 400.0, 0.0 } })
    {
        EXPECT_EQ (knob.getMinimum(), minimum) << knob.getName();
        EXPECT_EQ (knob.getMaximum(), maximum) << knob.getName();
        EXPECT_NEAR (knob.proportionOfLengthToValue (0.5), midPoint, 1.0e-6) << knob.getName();
        EXPECT_EQ (knob.getValue(), defaultValue) << knob.getName();
        EXPECT_EQ (knob.getDoubleClickReturnValue(), defaultValue) << knob.getName();
        EXPECT_EQ (knob.getInterval(), 0.0) << knob.getName();
    }

    state.language = Language::czech;
    page.applyAdsrLanguage();
    EXPECT_EQ (page.adsrScopeBox.getText(), juce::String (u8"Všechny zóny"));
    EXPECT_EQ (commands.getCaption (adsrToLayer), juce::String (u8"Na celou vrstvu"));
    EXPECT_EQ (commands.getCaption (adsrTryNote), juce::String (u8"Zkusit notu"));
    state.language = Language::english;
    page.applyAdsrLanguage();
    // The item is asked for by its index from zero, not by its id, so 1 is the second entry.
    EXPECT_EQ (page.adsrScopeBox.getItemText (1), "Whole layer of the selected zone");
    EXPECT_EQ (commands.getCaption (adsrDefault), "Default");

    std::map<juce::Component*, juce::Rectangle<int>> placed;
    const auto place = [&] (juce::Component& child, juce::Rectangle<int> bounds) { placed[&child] = bounds; };
    page.placeAdsrControls (centre, place);
    // Six knobs, the scope box and four command buttons. The map is keyed by the component's
    // address, so one placed twice would count once and one left out would lower the number.
    EXPECT_EQ (placed.size(), 11u);
    EXPECT_EQ (placed[&commands.button (adsrTryNote)],
               AdsrPage::adsrControlBounds (AdsrPage::adsrPageLayout (centre)).tryNote);

    placed.clear();
    // The project has a single region, so index 1 selects nothing and the placing function must
    // not be called for any control. The commands keep their actions and are merely disabled, once
    // the states are applied again.
    state.selectedRegion = 1;
    page.placeAdsrControls (centre, place);
    EXPECT_TRUE (placed.empty());

    EXPECT_TRUE (commands.hasAction (adsrTryNote));
    applyCommandStates (commands, facts());
    EXPECT_FALSE (commands.isEnabled (adsrDefault));
}

//==============================================================================
/** The level of a held note after its decay, through the PLAY MODE player, for the sustain that the page
    writes. The rendered audio goes through sox, which cuts the held part out. */
TEST_F (AdsrPageTest, SustainAtHalfRendersSixDecibelsDown)
{
    auto take = takeOf (scratch / "held.wav", 60, 440.0, 3.0);
    take.ampEnvelopeEnabled = true;
    setRegions ({ take });
    state.selectedRegion = 0;
    page.loadAdsrControls();

    bool loaded = false;
    ASSERT_TRUE (playModeControl.enter (regions(), [&] (bool ok) { loaded = ok; }));
    // The player reports through the callback that its samples are loaded, so the message loop has
    // to run until then; a note played earlier could come out silent and spoil the reference
    // level.
    ASSERT_TRUE (pumpUntil ([&] { return loaded; }));

    const auto heldLevel = [this] (const juce::String& name)
    {
        auto& keys = engines.host.getKeyboardState();
        keys.noteOn (1, 60, 1.0f);
        const auto played = studio.card.pump (1.6);
        keys.noteOff (1, 60, 0.0f);
        // Renders on past the note-off so that the release of 250 ms dies away. Otherwise the tail
        // of this note would sound into the start of the next measurement.
        studio.card.pump (0.6);

        const auto file = writeTestWav (scratch / (name + ".wav"), played, { 48000, 32, true });
        // Cuts out 1.0 to 1.5 s. By then the attack of 2 ms and the decay of 300 ms are over, and
        // the note is held until 1.6 s, so the level is that of the sustain alone.
        return rmsOf (soxAudio (file, { "trim", "1.0", "0.5" }));
    };

    const auto full = heldLevel ("sustain_full");
    // The later levels are divided by this one; a silent render has to stop the test here.
    ASSERT_GT (full, 0.01);

    // Heard while the knob is still held, before the project has it.
    page.adsrSustainKnob.onDragStart();
    page.adsrSustainKnob.setValue (50.0, juce::sendNotificationSync);
    const auto dragged = heldLevel ("sustain_half_dragged");
    EXPECT_FLOAT_EQ (regions()[0].ampSustainPercent, 100.0f);
    page.adsrSustainKnob.onDragEnd();
    EXPECT_FLOAT_EQ (regions()[0].ampSustainPercent, 50.0f);
    const auto committed = heldLevel ("sustain_half");

    for (const auto level : { dragged, committed })
    {
        // Half the amplitude is -6.02 dB. The comparison is made on the text with one decimal, the
        // same precision in which the page shows the value.
        const auto decibels = 20.0 * std::log10 (level / full);
        EXPECT_EQ (juce::String (decibels, 1), "-6.0") << decibels;
    }

    EXPECT_EQ (AdsrPage::adsrLevelText (50.0, true, false), "-6.0 dB");

    // A drag that is refused leaves the player with what the project holds, not with its preview.
    page.adsrSustainKnob.onDragStart();
    page.adsrSustainKnob.setValue (25.0, juce::sendNotificationSync);
    juce::String message;
    // Undoes the commit of 50 %, so the project is back at 100 while the player sounds the preview
    // of 25. If the preview stayed after the refusal, the level below would be about -12 dB
    // instead of 0.
    ASSERT_TRUE (engines.controller.undo (message));
    page.adsrSustainKnob.onDragEnd();
    ASSERT_EQ (state.statusPill.getText(), "ADSR NOT SAVED - PROJECT CHANGED");
    EXPECT_NEAR (20.0 * std::log10 (heldLevel ("sustain_refused") / full), 0.0, 0.05);
}

//==============================================================================
/** A long hold with a short release puts the note-off near the graph's right edge: its label turns to the left
    of its line rather than run out of the graph. */
TEST_F (AdsrPageTest, TheNoteOffLabelStaysInsideTheGraph)
{
    setProject (1);
    const auto area = centre.withPosition (0, 0);
    const auto graph = AdsrPage::adsrPageLayout (area).graph;

    // The first case needs no turning: its span is the minimum of 1500 ms and the note-off is far
    // from the edge. In the second the span is 2 + 9930 + 300 + 1 + 600 = 10833 ms, and the stages
    // before the held part alone take 10232 of it, so the line stands in the last few percent of
    // the width.
    for (const auto& [holdMs, releaseMs] : { std::pair (0.0f, 250.0f), std::pair (9930.0f, 1.0f) })
    {
        auto project = regions();
        project.getReference (0).ampEnvelopeEnabled = true;
        project.getReference (0).ampHoldMs = holdMs;
        project.getReference (0).ampReleaseMs = releaseMs;
        setRegions (project);
        page.loadAdsrControls();

        const auto picture = takePicture ("adsr_page_note_off_after_" + juce::String (holdMs + releaseMs, 0) + "ms",
                                          area.getWidth(), area.getHeight(),
                                          [&] (juce::Graphics& g)
                                          {
                                              g.fillAll (theme::windowBackground);
                                              page.paintAdsrPage (g, area);
                                          });
        const auto beside = picture.getClippedImage (
            { graph.getRight(), graph.getY(), AdsrPage::adsrPageLayout (area).knobArea.getX() - graph.getRight(), 30 });
        // The label has to be found inside the graph first. Without this check the next one, which
        // wants no amber in the gap between graph and knobs, would also pass if no label were
        // drawn.
        EXPECT_TRUE (shows (theme::amber, picture.getClippedImage (graph.withHeight (30)))) << holdMs;
        EXPECT_FALSE (shows (theme::amber, beside)) << holdMs;
    }
}

//==============================================================================
TEST_F (AdsrPageTest, PicturesOfThePageAndTheDockPanel)
{
    setProject (10);
    state.view = View::envelope;
    const auto area = centre.withPosition (0, 0);
    const auto dockPanel = juce::Rectangle<int> (0, 0, 260, 106);

    struct Shot
    {
        const char* name;
        Language language;
        bool envelopeOn;
        int enabledInProject; ///< Regions whose stored envelope is on.
    };

    for (const auto& [name, language, envelopeOn, enabledInProject] :
         { Shot { "adsr_page_en", Language::english, true, 10 }, Shot { "adsr_page_cs", Language::czech, true, 10 },
           Shot { "adsr_page_off_mixed_en", Language::english, false, 3 },
           Shot { "adsr_page_off_mixed_cs", Language::czech, false, 3 } })
    {
        auto project = regions();

        // The envelopes are switched on from the end of the list: with 3 of 10 they are regions 7
        // to 9, and the selected region 0 stays off. That gives a mixed project whose selected
        // envelope is off.
        for (int i = 0; i < project.size(); ++i)
            project.getReference (i).ampEnvelopeEnabled = i >= project.size() - enabledInProject;

        // The selected region holds its peak after a delay, as a drum imported from a SoundFont does.
        project.getReference (0).ampDelayMs = 40.0f;
        project.getReference (0).ampHoldMs = 350.0f;

        setRegions (project);
        state.language = language;
        state.selectedRegion = 0;
        page.loadAdsrControls();
        // Set after loading, so that the case decides the switch and not what was read from the
        // project.
        page.adsrEnabled = envelopeOn;

        // The page with its controls, as the workstation places them.
        juce::Component surface;
        surface.setSize (area.getWidth(), area.getHeight());
        page.applyAdsrLanguage();
        page.placeAdsrControls (area,
                                [&] (juce::Component& child, juce::Rectangle<int> at)
                                {
                                    surface.addAndMakeVisible (child);
                                    child.setBounds (at);
                                });
        // Paints the page's background, graph and texts as one component, so that a single picture
        // holds both the painted part and the real controls.
        struct Painted : juce::Component
        {
            std::function<void (juce::Graphics&)> painter;
            void paint (juce::Graphics& g) override { painter (g); }
        } body;
        body.painter = [&] (juce::Graphics& g)
        {
            g.fillAll (theme::windowBackground);
            page.paintAdsrPage (g, area);
        };
        body.setBounds (area);
        surface.addAndMakeVisible (body);
        // It was added last and covers the whole surface, so in front it would hide the controls.
        body.toBack();
        const auto picture = takePicture (name, surface);

        const auto amberInfo = picture.getClippedImage (
            { 0, AdsrPage::adsrPageLayout (area).graph.getBottom() + 18, area.getWidth(), 44 });
        // The strip below the graph carries amber when the switch is off or when the regions
        // disagree, and none when all ten are on.
        EXPECT_EQ (shows (theme::amber, amberInfo), ! envelopeOn || enabledInProject < 10) << name;
        EXPECT_EQ (shows (theme::accent, picture.getClippedImage (AdsrPage::adsrPageLayout (area).graph), 4),
                   envelopeOn)
            << name << ": the curve is dimmed when the switch is off";

        for (auto* child : surface.getChildren())
            child->setVisible (false);

        // The controls belong to the page and the commands and outlive this local surface, so they
        // are taken off it before it goes; the next round puts them on a new one.
        surface.removeAllChildren();

        const auto dock = takePicture (juce::String (name).replace ("page", "dock"), 260, 106,
                                       [&] (juce::Graphics& g)
                                       {
                                           g.fillAll (theme::panel);
                                           page.paintAdsrDockPanel (g, dockPanel);
                                       });
        // The dock panel shows the selected region's own envelope, which is off unless all are on.
        EXPECT_EQ (shows (juce::Colours::white, dock, 0), enabledInProject == 10) << "the corner squares";
        EXPECT_EQ (shows (theme::amber, dock, 40), enabledInProject < 10) << name;
    }

    // Nothing selected, and a dock panel too narrow for its graph.
    state.selectedRegion = 20;
    takePicture ("adsr_page_no_selection", area.getWidth(), area.getHeight(),
                 [&] (juce::Graphics& g)
                 {
                     g.fillAll (theme::windowBackground);
                     page.paintAdsrPage (g, area);
                 });
    state.selectedRegion = 0;
    // At 20 px the panel has no room for a graph. No picture is compared; the point is that
    // painting copes with such a width.
    render (20, 106, [&] (juce::Graphics& g) { page.paintAdsrDockPanel (g, { 0, 0, 20, 106 }); });
}
} // namespace
} // namespace qelo::test
