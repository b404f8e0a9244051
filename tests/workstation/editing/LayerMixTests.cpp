/*
 * Checks the mixer for velocity layers, from its geometry and gain arithmetic to the page with its
 * faders, buttons and pictures. The first tests call free functions on regions without files; the
 * fixture then adds real sines, a hand-driven clock and an audio card that is pumped to hear the
 * result. A fader move travels from drag start through value changes to drag end, and only there
 * reaches the project as one undo step. Mute, solo and audition go to the player and must leave
 * the project as it is. Set the regions first and refresh the controls before reading a fader,
 * since the faders show gains taken from the map.
 */
#include "workstation/editing/PreviewRig.h"

#include "support/LookFixture.h"
#include "support/Windows.h"
#include "workstation/ControlRefresh.h"
#include "workstation/editing/LayerMixPage.h"
#include "workstation/frame/FrameLayout.h"

#include <cmath>

namespace qelo::test
{
namespace
{
// Works on its own copy of the region and returns it, so the caller's stays as it was. Both
// velocity limits belong to the layer: 1-63 and 64-127 adjoin without overlap.
ZevuraVegion inLayer (ZevuraVegion region, int low, int high, float gainDb = 0.0f)
{
    region.velocityLow = low;
    region.velocityHigh = high;
    region.gainDb = gainDb;
    return region;
}

/** Regions without files, for the decisions that never open one. */
ZevuraVegion zone (int key, int low, int high, float gainDb = 0.0f)
{
    ZevuraVegion region;
    region.id = newRegionId();
    // The path must differ for each region, because measured levels are looked up by path; two
    // regions with one path would share a level.
    region.wav = juce::File ("/nowhere/" + region.id + ".wav");
    region.rootKey = region.keyLow = region.keyHigh = key;
    return inLayer (region, low, high, gainDb);
}

std::vector<float> gainsOf (const juce::Array<ZevuraVegion>& regions)
{
    std::vector<float> gains;

    for (const auto& region : regions)
        gains.push_back (region.gainDb);

    return gains;
}

// Gives every region of layer i the level levels[i] and returns a lookup by path. A region whose
// layer has no entry in `levels` is answered with nullopt, the same as a file not measured yet.
MeasuredLevelLookup levelsByLayer (const juce::Array<ZevuraVegion>& regions, const std::vector<double>& levels)
{
    std::map<juce::String, double> byPath;
    const auto layers = mixLayersOf (regions);

    for (const auto& region : regions)
        for (size_t i = 0; i < layers.size(); ++i)
            if (isInMixLayer (region, layers, (int) i) && i < levels.size())
                byPath[region.wav.getFullPathName()] = levels[i];

    // The map is captured by copy, so the lookup stays valid after this function has returned.
    return [byPath] (const juce::String& path) -> std::optional<double>
    {
        const auto found = byPath.find (path);
        return found != byPath.end() ? std::optional (found->second) : std::nullopt;
    };
}

//==============================================================================
TEST (LayerMixLayout, ColumnsShareTheMixerWithinTheirWidthLimits)
{
    struct Case
    {
        int width, layers, columnWidth;
    };

    // The mixer is W - 2 - 470 - 24 wide once the centre is wide enough for the whole side panel.
    for (const auto& [width, layers, columnWidth] :
         { Case { 1200, 1, 118 }, Case { 1200, 4, 118 }, Case { 1200, 8, 72 }, Case { 900, 8, 64 } })
    {
        // At 1200 px the mixer is 704 px wide. Four layers and Total need four gaps of 6 px, which
        // leaves 136 px a column, cut to 118; with eight layers (704 - 48) / 9 gives 72. At 900 px
        // the share would be 39 px and is raised to 64.
        const auto layout = layerMixLayout ({ 100, 50, width, 700 }, layers);
        SCOPED_TRACE (juce::String (width) + " wide, " + juce::String (layers) + " layers");
        ASSERT_EQ (layout.columns.size(), (size_t) layers + 1);
        EXPECT_EQ (layout.mixerArea, juce::Rectangle<int> (113, 84, width - 496, 653));
        EXPECT_EQ (layout.sidePanel, juce::Rectangle<int> (100 + 15 + width - 472, 84, 442, 653));

        for (int i = 0; i < (int) layout.columns.size(); ++i)
        {
            const auto& column = layout.columns[(size_t) i];
            EXPECT_EQ (column.columnArea, juce::Rectangle<int> (113 + i * (columnWidth + 6), 84, columnWidth, 653));

            // However narrow, the fader and its meter stay inside their column, side by side.
            EXPECT_TRUE (column.columnArea.reduced (6, 0).contains (column.sliderArea.getUnion (column.meterArea)));
            EXPECT_GE (column.meterArea.getX(), column.sliderArea.getRight() + 4);
        }
    }

    // Four layers at the narrowest columns need 4 x 6 + 5 x 64 = 344 px; a narrower mixer lets Total run past.
    const auto narrow = layerMixLayout ({ 0, 0, 800, 700 }, 4);
    // The mixer is 304 px wide here, so the columns end 40 px past its right edge instead of
    // shrinking below 64 px.
    EXPECT_EQ (narrow.columns.back().columnArea.getRight(), narrow.mixerArea.getX() + 344);
    EXPECT_GT (narrow.columns.back().columnArea.getRight(), narrow.mixerArea.getRight());
}

TEST (LayerMixLayout, AColumnStacksHeaderFaderValueButtonsAndFooter)
{
    const auto layout = layerMixLayout ({ 0, 0, 1200, 700 }, 2);
    const auto& column = layout.columns[0];
    // With two layers the columns have their full 118 px, so the inner area is 106 px wide and the
    // 84 px value box fits in it uncut.
    const auto inner = column.columnArea.reduced (6, 8);

    EXPECT_EQ (column.headerArea, inner.withHeight (52));
    EXPECT_EQ (column.footerArea, inner.withTrimmedTop (inner.getHeight() - 30));
    EXPECT_EQ (column.buttonRowArea.getBottom(), column.footerArea.getY());
    EXPECT_EQ (column.buttonRowArea.getHeight(), 22);
    EXPECT_EQ (column.valueBoxArea.getBottom(), column.buttonRowArea.getY() - 6);
    EXPECT_EQ (column.valueBoxArea.getHeight(), 24);
    EXPECT_EQ (column.valueBoxArea.getWidth(), 84);
    EXPECT_EQ (column.valueBoxArea.getCentreX(), inner.getCentreX());
    // Between header and value box there would be room for 491 px, so 360 is the fader's upper
    // limit and not simply what is left over.
    EXPECT_EQ (column.sliderArea, juce::Rectangle<int> (inner.getX() + inner.getWidth() / 2 - 20,
                                                        column.headerArea.getBottom() + 4, 40, 360));
    EXPECT_LE (column.sliderArea.getBottom(), column.valueBoxArea.getY() - 8);
    // The meter stands 4 px right of the 40 px fader and is 11 px shorter at each end: 360 - 2 x
    // 11 = 338.
    EXPECT_EQ (column.meterArea,
               juce::Rectangle<int> (column.sliderArea.getX() + 44, column.sliderArea.getY() + 11, 10, 338));

    // The side panels follow each other with 10 px between them; the curve's buttons end its inner area.
    EXPECT_EQ (layout.curvePanel.getHeight(), 230);
    EXPECT_EQ (layout.listeningPanel.getY(), layout.curvePanel.getBottom() + 10);
    EXPECT_EQ (layout.effectsPanel.getY(), layout.listeningPanel.getBottom() + 10);
    // Reducing by 10 leaves 210 px of height; trimming 230 - 20 - 24 = 186 from the top keeps the
    // last 24 for the buttons.
    EXPECT_EQ (layout.curveButtonRow, layout.curvePanel.reduced (10).withTrimmedTop (230 - 20 - 24));

    // M, S and N share a 72 px row: 22 px each with 3 px between.
    const auto buttons = layerButtonBounds ({ 10, 0, 72, 22 });
    EXPECT_EQ (buttons[0], juce::Rectangle<int> (10, 0, 22, 22));
    EXPECT_EQ (buttons[1], juce::Rectangle<int> (35, 0, 22, 22));
    EXPECT_EQ (buttons[2], juce::Rectangle<int> (60, 0, 22, 22));

    // Nothing has a negative size in a tiny area.
    for (const auto& tiny : layerMixLayout ({ 0, 0, 30, 20 }, 8).columns)
        for (const auto& part : { tiny.headerArea, tiny.sliderArea, tiny.meterArea, tiny.valueBoxArea })
            EXPECT_GE (std::min (part.getWidth(), part.getHeight()), 0);
}

TEST (LayerMixFaders, MoveTheirLayerTogetherWithinTheGainLimits)
{
    // applyLayerLevel() takes the average gain that the layer should have, not a difference. The
    // first layer averages (0 + 30) / 2 = 15 dB, which is why the call below asks for 15 + 10. The
    // region at -3 dB belongs to the other layer and must not move.
    const juce::Array regions { zone (60, 1, 63, 0.0f), zone (62, 1, 63, 30.0f), zone (60, 64, 127, -3.0f) };

    // +10 dB on a layer whose one region sits at +30: that one stops at +36, the other moves by 10.
    EXPECT_EQ (gainsOf (applyLayerLevel (regions, 0, 15.0 + 10.0)), (std::vector { 10.0f, 36.0f, -3.0f }));

    // The fader shows +24 for an average of +30; its first move brings the average to the fader.
    const juce::Array loud { zone (60, 1, 63, 30.0f), zone (62, 1, 63, 30.0f) };
    // The fader ends at +24 although a region's gain may go up to +36, so position and average can
    // disagree. The move to 23.9 is reckoned from the real average of 30 and shifts both regions
    // by -6.1 dB.
    EXPECT_EQ (faderPosition (loud, 0), 24.0);
    EXPECT_EQ (gainsOf (applyLayerLevel (loud, 0, 23.9)), (std::vector { 23.9f, 23.9f }));

    // Total moves every region, also those of a ninth velocity pair, which has no fader of its own.
    juce::Array<ZevuraVegion> nine;

    for (int i = 0; i < 9; ++i)
        nine.add (zone (60, 1 + i * 10, 10 + i * 10));

    EXPECT_EQ (mixLayersOf (nine).size(), 8u);
    EXPECT_EQ (gainsOf (applyLayerLevel (nine, masterLayer, -6.0)), std::vector<float> (9, -6.0f));
    // Index 7 is the last layer with a fader. The ninth pair must stay at 0 dB, which shows that
    // it is not lumped in with the eighth.
    EXPECT_EQ (gainsOf (applyLayerLevel (nine, 7, -6.0)).back(), 0.0f);

    struct Text
    {
        double value;
        Language language;
        const char* shown;
    };

    // -0.04 rounds to zero and has to lose its sign, or the box would read "-0.0 dB". Positive
    // values carry a plus, and Czech uses a decimal comma.
    for (const auto& [value, language, shown] :
         { Text { 0.0, Language::english, "0.0 dB" }, Text { 0.1, Language::english, "+0.1 dB" },
           Text { -0.1, Language::english, "-0.1 dB" }, Text { -0.04, Language::english, "0.0 dB" },
           Text { 1.5, Language::czech, "+1,5 dB" }, Text { -36.0, Language::czech, "-36,0 dB" } })
        EXPECT_EQ (faderValueText (value, language), shown) << value;
}

TEST (LayerMixBalance, PutsTheInnerLayersOnAnEvenRise)
{
    // The middle layer's two regions sit at +2 and -2 dB, so they average 0 while a shared shift
    // can still be told from setting both to one value.
    const juce::Array regions { zone (60, 1, 42), zone (60, 43, 84, 2.0f), zone (62, 43, 84, -2.0f),
                                zone (60, 85, 127) };

    // Effective levels -30, -10 (measured -10, average gain 0) and -20: V2's target is -25 dB.
    const juce::Array three { regions[0], regions[1], regions[2], zone (60, 85, 127, 0.0f) };
    const auto balanced = autoBalancedRegions (three, levelsByLayer (three, { -30.0, -10.0, -20.0 }));
    ASSERT_EQ (balanced.outcome, BalanceResult::Outcome::balanced);
    // V2 has to come down from -10 to -25, halfway between its neighbours, so both its regions
    // move by -15 dB: 2 becomes -13 and -2 becomes -17. The outer layers are the fixed ends of the
    // line and keep their gain.
    EXPECT_EQ (gainsOf (balanced.regions), (std::vector { 0.0f, -13.0f, -17.0f, 0.0f }));

    // One file not measured yet, or fewer than three layers: nothing moves.
    const auto partly = [&] (const juce::String& path) -> std::optional<double>
    { return path == three[2].wav.getFullPathName() ? std::nullopt : std::optional (-20.0); };
    EXPECT_EQ (autoBalancedRegions (three, partly).outcome, BalanceResult::Outcome::notMeasured);
    // One unmeasured region makes the level of its whole layer NaN, even though the other region
    // of V2 has a level. An average over half the layer would give a wrong target.
    EXPECT_TRUE (std::isnan (layerMeasuredLevel (three, 1, partly)));
    // Both of these regions count as measured, so it is the number of layers alone that stops the
    // balance.
    EXPECT_EQ (autoBalancedRegions ({ regions[0], regions[3] }, partly).outcome, BalanceResult::Outcome::tooFewLayers);

    // The curve's axis has 6 dB steps and at least 3 dB of room.
    EXPECT_EQ (curveAxis ({ -30.0, -20.0, -12.0 }).top, -6);
    // -30 less 3 dB of room is -33, which goes down to the next multiple of 6, -36; at the top -12
    // + 3 = -9 goes up to -6.
    EXPECT_EQ (curveAxis ({ -30.0, -20.0, -12.0 }).bottom, -36);
    EXPECT_EQ (curveAxis ({ 2.0 }).top, 6);
    EXPECT_EQ (curveAxis ({ 2.0 }).bottom, -6);

    // "All to 0 dB" restores each region's level compensation, which is usually 0.
    auto compensated = three;
    compensated.getReference (1).levelCompensationDb = 4.5f;
    // The second region ends at its compensation of 4.5 dB rather than at 0, and the third loses
    // its -2 dB.
    EXPECT_EQ (gainsOf (resetLevelRegions (compensated)), (std::vector { 0.0f, 4.5f, 0.0f, 0.0f }));
}

TEST (LayerMixListening, MuteAndSoloSilenceOnlyThePlayersCopy)
{
    const juce::Array regions { zone (60, 1, 31), zone (60, 32, 63), zone (62, 32, 63, 3.0f), zone (60, 64, 95),
                                zone (60, 96, 127) };
    LayerFlags mute {}, solo {};
    // Without flags the player's copy equals the project's regions in every field, not just in
    // gain.
    EXPECT_EQ (listeningRegions (regions, mute, solo), regions);

    // Silencing means a gain of -120 dB. The soloed layer holds the second and third regions, and
    // they keep their own 0 and +3 dB.
    solo[1] = true;
    EXPECT_EQ (gainsOf (listeningRegions (regions, mute, solo)),
               (std::vector { -120.0f, 0.0f, 3.0f, -120.0f, -120.0f }));

    // Mute wins over solo: layer 1 is now silenced by its mute and the others by the solo, so
    // nothing is left to hear.
    mute[1] = true;
    EXPECT_EQ (gainsOf (listeningRegions (regions, mute, solo)), std::vector<float> (5, -120.0f));

    // A flag of a layer that the map does not have does nothing.
    LayerFlags none {}, far {};
    // The map has four layers, so index 6 matches none. If such a solo counted, it would silence
    // the whole map.
    far[6] = true;
    EXPECT_EQ (listeningRegions (regions, none, far), regions);
}

TEST (LayerMixListening, AuditionPlaysEachLayerAsItWasRecorded)
{
    // The first layer plays at its recorded velocity of 33. The others have none set and play at
    // the middle of their range: (41 + 75) / 2 = 58 and (76 + 127) / 2 = 101, rounded down. The
    // chosen key 60 is used for all, also for the layer whose region lies on 48.
    auto recorded = zone (60, 1, 40);
    recorded.recordedMidiVelocity = 33;
    const juce::Array regions { recorded, zone (48, 41, 75), zone (60, 76, 127) };

    EXPECT_EQ (layerAuditionNotes (regions, 60, { 0, 1, 2 }),
               (std::vector<std::pair<int, int>> { { 60, 33 }, { 60, 58 }, { 60, 101 } }));
    EXPECT_EQ (layerAuditionNotes (regions, 60, { 5 }).size(), 0u);
    // The list holds each key once and in ascending order, although 60 occurs twice and comes
    // first in the map.
    EXPECT_EQ (mixNoteKeys (regions), (std::vector { 48, 60 }));
    EXPECT_EQ (soloLayerCaption ({ 41, 75 }), "SOLO 41-75");
    EXPECT_EQ (soloLayerCaption ({ -1, -1 }), "SOLO LAYER");
}

//==============================================================================
class LayerMixPageTest : public LookFixture, protected PreviewRig
{
protected:
    LayerMixPageTest()
    {
        // The page takes its time from nowMs, so a test moves the audition on by raising the
        // number and never has to wait.
        page.clock = [this] { return nowMs; };
    }

    /** Layers of sines on key 60, a second region in every layer on key 62, in `layers` equal velocity bands. */
    juce::Array<ZevuraVegion> layeredMap (int layers)
    {
        juce::Array<ZevuraVegion> regions;
        // Integer division leaves a rest, which the last band takes by ending at 127: three layers
        // give 1-42, 43-84 and 85-127. Regions come in pairs, so layer i owns the indices 2i and
        // 2i + 1, and the tests below count on that.
        const auto band = 127 / layers;

        for (int i = 0; i < layers; ++i)
        {
            const auto low = 1 + i * band, high = i + 1 == layers ? 127 : (i + 1) * band;

            for (const auto key : { 60, 62 })
            {
                const auto name = "V" + juce::String (i + 1) + "_" + juce::String (key) + ".wav";
                regions.add (inLayer (takeOf (scratch / name, key, 220.0 * (i + 1)), low, high));
            }
        }

        setRegions (regions);
        return regions;
    }

    // Stores finished analysis results in the preview, so the page has levels without analysing a
    // file. Every second layer is 2.5 dB louder to put a bend in the curve: from -36 in steps of 4
    // the layers get -36, -29.5, -28 and -21.5 dB.
    void measure (const juce::Array<ZevuraVegion>& regions, double softestDb, double stepDb)
    {
        const auto layers = mixLayersOf (regions);

        for (const auto& region : regions)
            for (size_t i = 0; i < layers.size(); ++i)
                if (isInMixLayer (region, layers, (int) i))
                {
                    auto entry = std::make_shared<PreviewEntry>();
                    entry->health.analysed = true;
                    entry->health.rmsDb = (float) (softestDb + stepDb * (double) i + (i % 2 == 1 ? 2.5 : 0.0));
                    preview.storePreviewEntry (region.id, region.wav.getFullPathName(), entry);
                }
    }

    void enterPlayMode()
    {
        bool loaded = false;
        ASSERT_TRUE (playModeControl.enter (engines.controller.getRegions(), [&] (bool ok) { loaded = ok; }));
        // The samples load in the background and report through the callback; a note played before
        // that would prove nothing about the mix.
        ASSERT_TRUE (pumpUntil ([&] { return loaded; }));
    }

    /** Plays the key at the velocity and returns the loudest sample of the next 0.2 s in dB. */
    double playedPeakDb (int velocity)
    {
        auto& keys = engines.host.getKeyboardState();
        keys.noteOn (1, 60, (float) velocity / 127.0f);
        const auto audio = studio.card.pump (0.2);
        keys.noteOff (1, 60, 0.0f);
        // Lets the released note die away, so that its end is not counted in the next measurement.
        studio.card.pump (0.6);
        // The floor of -200 dB is needed because JUCE's default is -100, and digital silence would
        // then fail the tests for less than -100 dB.
        return juce::Decibels::gainToDecibels (peakOf (audio), -200.0f);
    }

    /** Drags layer `layer`'s fader through the values, as the mouse would. */
    void drag (int layer, std::initializer_list<double> values)
    {
        auto& fader = layer == masterLayer ? page.masterLevelSlider : page.layerSliders[(size_t) layer];
        fader.onDragStart();

        // The synchronous notification runs the page's value handler inside setValue(), so each
        // value has been dealt with before the next one and before the drag ends. An empty list is
        // a plain click.
        for (const auto value : values)
            fader.setValue (value, juce::sendNotificationSync);

        fader.onDragEnd();
    }

    SamplePreview preview { context, playModeControl };
    LayerMixPage page { context, playModeControl, preview };
    double nowMs = 1000.0;
};

TEST_F (LayerMixPageTest, AClickThatDoesNotMoveAFaderChangesNothing)
{
    auto regions = layeredMap (2);
    regions.getReference (0).gainDb = regions.getReference (1).gainDb = 30.0f; // The fader can show only +24.
    regions.getReference (2).gainDb = 1.23f;                                   // It shows +1.2.
    setRegions (regions);
    page.refreshMixControls();
    state.setStatus ("BEFORE", theme::accent);
    const auto undoSteps = engines.controller.getUndoCount();

    for (const auto layer : { 0, 1, masterLayer })
    {
        const auto& fader = layer == masterLayer ? page.masterLevelSlider : page.layerSliders[(size_t) layer];
        drag (layer, {});
        // Goes 3 dB down and back to the start. Writing the shown position at the end would pull
        // the first layer from +30 to +24, so a drag that ends where it began must not commit.
        drag (layer, { fader.getValue() - 3.0, fader.getValue() });

        EXPECT_EQ (engines.controller.getRegions(), regions) << layer;
        EXPECT_EQ (engines.controller.getUndoCount(), undoSteps);
        EXPECT_FALSE (page.mixDragActive);
    }

    EXPECT_EQ (state.statusPill.getText(), "BEFORE");
}

TEST_F (LayerMixPageTest, ADragIsHeardLiveAndCommittedOnceAtItsEnd)
{
    const auto regions = layeredMap (3);
    enterPlayMode();
    const auto undoSteps = engines.controller.getUndoCount();

    // Calls the fader's handlers one by one instead of using drag(), because the project has to be
    // checked between the last value and the release.
    page.layerSliders[1].onDragStart();

    for (const auto value : { -1.0, -2.5, -4.0 })
        page.layerSliders[1].setValue (value, juce::sendNotificationSync);

    EXPECT_EQ (engines.controller.getRegions(), regions) << "nothing is committed during the drag";
    EXPECT_EQ (engines.controller.getUndoCount(), undoSteps);

    page.layerSliders[1].onDragEnd();
    // Only the last of the three values counts, and only for indices 2 and 3, the second layer's
    // pair.
    EXPECT_EQ (gainsOf (engines.controller.getRegions()), (std::vector { 0.0f, 0.0f, -4.0f, -4.0f, 0.0f, 0.0f }));
    EXPECT_EQ (engines.controller.getUndoCount(), undoSteps + 1);
    EXPECT_EQ (state.statusPill.getText(), "LAYER LEVELS UPDATED");

    juce::String message;
    ASSERT_TRUE (engines.controller.undo (message));
    EXPECT_EQ (engines.controller.getRegions(), regions) << "one undo takes the whole drag back";

    // A change without a drag, such as a double-click back to 0, commits at once.
    page.refreshMixControls();
    // No onDragStart() comes before this value, so there is no drag end to wait for. The undo has
    // put all gains back to 0, hence +2 dB for all six regions.
    page.masterLevelSlider.setValue (2.0, juce::sendNotificationSync);
    EXPECT_EQ (gainsOf (engines.controller.getRegions()), std::vector<float> (6, 2.0f));
}

TEST_F (LayerMixPageTest, ADragOverAProjectThatChangedMeanwhileIsRefused)
{
    auto regions = layeredMap (2);
    page.layerSliders[0].onDragStart();
    page.layerSliders[0].setValue (-6.0, juce::sendNotificationSync);

    regions.getReference (3).rootKey = 64; // Someone else edits the map during the drag.
    setRegions (regions);
    // The other edit touched the second layer while the first was being dragged, and it still
    // stops the commit: writing regions based on the old map would lose the new root key.
    page.layerSliders[0].onDragEnd();

    EXPECT_EQ (engines.controller.getRegions(), regions);
    EXPECT_EQ (state.statusPill.getText(), "MIX NOT SAVED - PROJECT CHANGED");
    EXPECT_FALSE (page.mixDragActive);
}

TEST_F (LayerMixPageTest, SoloIsHeardAloneAndLeavesTheProjectAlone)
{
    const auto regions = layeredMap (3); // Velocities 1-42, 43-84, 85-127.
    enterPlayMode();
    const auto undoSteps = engines.controller.getUndoCount();
    const auto unsaved = engines.controller.hasUnsavedChanges();

    // Proves first that each layer can be heard; otherwise the silence checked below might have
    // another cause.
    for (const auto velocity : { 20, 60, 110 })
        EXPECT_GT (playedPeakDb (velocity), -40.0) << velocity;

    // The second argument picks the button: 1 is solo and 0 is mute.
    page.toggleLayerMuteSolo (1, 1);
    EXPECT_TRUE (page.layerSoloButtons[1].getToggleState());
    EXPECT_GT (playedPeakDb (60), -40.0);
    EXPECT_LT (playedPeakDb (20), -100.0);
    EXPECT_LT (playedPeakDb (110), -100.0);

    // Muting the soloed layer silences the last one too.
    page.toggleLayerMuteSolo (1, 0);
    EXPECT_LT (playedPeakDb (60), -100.0);

    EXPECT_EQ (engines.controller.getRegions(), regions);
    EXPECT_EQ (engines.controller.getUndoCount(), undoSteps);
    EXPECT_EQ (engines.controller.hasUnsavedChanges(), unsaved);

    // Leaving the page ends the listening: every layer sounds again.
    page.viewChanged (View::layerMix, View::workspace);
    // Both sets of flags are cleared as well as the sound restored, so returning to the page does
    // not bring back an old solo.
    EXPECT_EQ (page.layerMute, LayerFlags {});
    EXPECT_EQ (page.layerSolo, LayerFlags {});
    EXPECT_GT (playedPeakDb (20), -40.0);
}

TEST_F (LayerMixPageTest, OutsidePlayModeMuteAndSoloSayWhereTheyAreHeard)
{
    layeredMap (2);
    commands.setEnabled (CommandId::playMode, false); // As while a capture runs.
    page.toggleLayerMuteSolo (0, 0);
    // The flag is set even though nothing can be heard yet; the status only tells the user where
    // it takes effect.
    EXPECT_TRUE (page.layerMute[0]);
    EXPECT_EQ (state.statusPill.getText(), "MUTE / SOLO IS HEARD IN PLAY MODE");
}

TEST_F (LayerMixPageTest, SoloLayerButtonAndPlayerAgree)
{
    const auto regions = layeredMap (3);
    enterPlayMode();
    auto& player = engines.host.getSamplePlayer();
    ControlFacts facts;
    facts.regionCount = regions.size();
    facts.playModeActive = true;

    // The button draws its state from the facts, not from the page, so the page's solo range has
    // to be copied over before applyCommandStates() runs. Leaving that out would keep the old
    // caption.
    const auto press = [&] (int region)
    {
        state.selectedRegion = region;
        commands.invoke (CommandId::soloLayer);
        facts.soloVelocityRange = page.soloVelocityRange;
        applyCommandStates (commands, facts);
    };

    // Region 0 lies in the first layer, so the player's velocity window closes to 1-42.
    press (0);
    EXPECT_EQ (player.soloVelocityLow.load(), 1);
    EXPECT_EQ (player.soloVelocityHigh.load(), 42);
    EXPECT_TRUE (commands.isOn (CommandId::soloLayer));
    EXPECT_EQ (commands.getCaption (CommandId::soloLayer), "SOLO 1-42");

    press (3); // Another layer moves the window.
    EXPECT_EQ (player.soloVelocityLow.load(), 43);
    EXPECT_EQ (commands.getCaption (CommandId::soloLayer), "SOLO 43-84");
    EXPECT_EQ (state.statusPill.getText(), "VELOCITY LAYER SOLO");

    press (2); // The same layer again turns it off.
    // Off means a window of 0 to 127, which lets every velocity through.
    EXPECT_EQ (player.soloVelocityLow.load(), 0);
    EXPECT_EQ (player.soloVelocityHigh.load(), 127);
    EXPECT_FALSE (commands.isOn (CommandId::soloLayer));
    EXPECT_EQ (commands.getCaption (CommandId::soloLayer), "SOLO LAYER");
    EXPECT_EQ (state.statusPill.getText(), "VELOCITY LAYER SOLO OFF");

    // However the solo is switched off, the button follows at the next refresh.
    press (4);
    page.releaseLayerSolo();
    facts.soloVelocityRange = page.soloVelocityRange;
    // Switches the button on by hand to give it a wrong state, which the refresh has to correct
    // from the facts.
    commands.setOn (CommandId::soloLayer, true);
    applyCommandStates (commands, facts);
    EXPECT_FALSE (commands.isOn (CommandId::soloLayer));
    EXPECT_EQ (player.soloVelocityLow.load(), 0);
}

TEST_F (LayerMixPageTest, TheAuditionPlaysEveryLayerForItsTimeSoftestFirst)
{
    layeredMap (3);
    page.refreshMixControls();
    // The combo's ids are the key plus one, as JUCE keeps id 0 for no selection: 63 below stands
    // for key 62.
    EXPECT_EQ (page.layerNoteCombo.getText(), "C3");
    page.layerNoteCombo.setSelectedId (63, juce::dontSendNotification); // D3

    std::vector<std::pair<int, int>> played;
    struct Listener : juce::MidiKeyboardState::Listener
    {
        std::vector<std::pair<int, int>>& notes;
        explicit Listener (std::vector<std::pair<int, int>>& log) : notes (log) {}
        void handleNoteOn (juce::MidiKeyboardState*, int, int note, float velocity) override
        {
            // Velocities arrive as 0 to 1 and are scaled back to MIDI numbers. A note-off is
            // logged with velocity 0, so the log also shows that each note ends before the next
            // begins.
            notes.emplace_back (note, juce::roundToInt (velocity * 127.0f));
        }
        void handleNoteOff (juce::MidiKeyboardState*, int, int note, float) override { notes.emplace_back (note, 0); }
    } listener { played };
    engines.host.getKeyboardState().addListener (&listener);

    page.startLayerAudition (true);
    ASSERT_TRUE (pumpUntil ([&] { return page.auditionNextMs == 0.0; })) << "PLAY MODE starts first";
    EXPECT_EQ (commands.getCaption (CommandId::playMode), "VST3 MODE");

    // Each step moves the page's clock on by 33 ms. The limit of 200 steps, 6.6 s of page time,
    // makes an audition that never ends fail the test instead of hanging it.
    for (int tick = 0; tick < 200 && ! page.auditionQueue.empty(); ++tick, nowMs += 33.0)
        page.stepLayerAudition();

    engines.host.getKeyboardState().removeListener (&listener);
    // The velocities are the middles of the three bands: (1 + 42) / 2 = 21, (43 + 84) / 2 = 63 and
    // (85 + 127) / 2 = 106.
    EXPECT_EQ (played, (std::vector<std::pair<int, int>> {
                           { 62, 21 }, { 62, 0 }, { 62, 63 }, { 62, 0 }, { 62, 106 }, { 62, 0 } }));
    // The marker stays on the last layer played, while -1 says that no note is still held.
    EXPECT_EQ (page.auditionMarker, 2);
    EXPECT_EQ (page.auditionSoundingNote, -1);
}

TEST_F (LayerMixPageTest, APressOnALayersHeaderSelectsIt)
{
    layeredMap (3);
    const juce::Rectangle centre { 200, 100, 1130, 716 };
    const auto layout = layerMixLayout (centre, 3);
    juce::Component surface;

    struct Press
    {
        juce::Point<int> point;
        int selected;
    };

    // The cases build on each other. With three layers column 3 is Total, so a press there leaves
    // layer 2 selected, as does one on a fader. The corners test the header's edges; the bottom
    // right one steps back by a pixel because a rectangle's right and bottom edges lie outside it.
    for (const auto& [point, selected] :
         { Press { layout.columns[2].headerArea.getCentre(), 2 }, Press { layout.columns[3].headerArea.getCentre(), 2 },
           Press { layout.columns[0].sliderArea.getCentre(), 2 },
           Press { layout.columns[0].headerArea.getTopLeft(), 0 },
           Press { layout.columns[1].headerArea.getBottomRight() - juce::Point (1, 1), 1 } })
    {
        page.layerMixMouseDown (pressAt (surface, point), centre);
        EXPECT_EQ (page.selectedMixLayer, selected) << point.toString();
    }
}

//==============================================================================
/** The page as the workstation shows it: its controls placed over the centre area, the painting behind. */
struct PageHost : juce::Component
{
    explicit PageHost (LayerMixPage& shown) : page (shown)
    {
        // Every control starts hidden and is shown only when the layout places it, so one that the
        // layout leaves out stays out of the picture. The host does not own the controls; the page
        // must outlive it.
        for (auto* control : page.controls())
        {
            control->setVisible (false);
            addChildComponent (control);
        }

        const auto centre = getFrameLayout (1672, 941).centreContent;
        setSize (centre.getWidth(), centre.getHeight());
        page.layoutLayerMix (getLocalBounds(),
                             [] (juce::Component& child, juce::Rectangle<int> bounds)
                             {
                                 child.setBounds (bounds);
                                 child.setVisible (true);
                             });
    }

    void paint (juce::Graphics& g) override
    {
        g.fillAll (theme::windowBackground);
        page.paintLayerMixPanel (g, getLocalBounds());
    }

    LayerMixPage& page;
};

TEST_F (LayerMixPageTest, PicturesInBothLanguages)
{
    for (const auto language : { Language::english, Language::czech })
        for (const auto layers : { 1, 4, 8 })
        {
            const auto regions = layeredMap (layers);

            if (layers != 8) // Eight layers show the curve still measuring.
                measure (regions, -36.0, 4.0);

            state.language = language;
            state.view = View::layerMix;
            // Gives the indices 0, 2 and 4, which exist in maps of 1, 4 and 8 layers, so there is
            // a selected column to outline.
            page.selectedMixLayer = layers / 2;
            page.refreshMixControls();
            page.applyMixLanguage();
            PageHost host { page };
            const auto name =
                juce::String ("layer-mix-") + (language == Language::czech ? "cs-" : "en-") + juce::String (layers);
            const auto picture = takePicture (name, host);

            SCOPED_TRACE (name);
            EXPECT_TRUE (shows (theme::amber, picture)) << "the value boxes";
            EXPECT_TRUE (shows (theme::accentBright, picture)) << "the selected column's outline";
            EXPECT_EQ (page.playLayersButton.getButtonText().endsWith ("V" + juce::String (layers)), true);
        }

    setRegions ({});
    state.language = Language::english;
    PageHost empty { page };
    const auto picture = takePicture ("layer-mix-en-empty", empty);
    // With an empty map the layout does not place this button, and no amber value box is painted.
    EXPECT_FALSE (page.autoBalanceButton.isVisible());
    EXPECT_FALSE (shows (theme::amber, picture));
}
} // namespace
} // namespace qelo::test
