/*
 * Paints the recording map into images at three stages of a capture, in both views and both
 * languages, and checks pixels that tell the stages apart. The fixture prepares the regions and
 * their thumbnails; picture() then builds a model for the requested stage, fills a paint state and
 * draws header, map, buttons and keyboard into one image. Painting uses frame coordinates, so
 * drawing and later pixel lookups must both shift by the centre column's position.
 */
#include "support/LookFixture.h"
#include "support/MessageLoop.h"
#include "support/Scratch.h"

#include "workstation/CommandTexts.h"
#include "workstation/capture/MapPainting.h"
#include "workstation/capture/MapScene.h"
#include "workstation/frame/DockPanels.h"

namespace qelo::test
{
namespace
{
// Decides which regions picture() hands to the map: none, the first 30, or all of the fixture's.
enum class Stage
{
    empty,
    capturing,
    full
};

/** The map at one stage of the default plan's capture, as the workstation would show it. */
class MapPictures : public LookFixture
{
protected:
    MapPictures() : full (recordedRegions (CapturePlan {}, scratch.root(), true))
    {
        // Every thumbnail made beforehand, as the panel would have them after its first paints.
        for (const auto& region : full)
            thumbnails.mapThumbFor (region);

        // Painting must not start while thumbnails are pending, or the pictures would depend on
        // timing. ASSERT cannot be used in a constructor, so a failed wait is recorded and the
        // test carries on.
        EXPECT_TRUE (pumpUntil ([this] { return thumbnails.pendingCount() == 0; }));
    }

    /** The first 30 takes recorded, the next recording, two in trouble. */
    RecordingMapModel capturingModel (const juce::Array<ZevuraVegion>& regions, Language language) const
    {
        RecordingMapCapture capture { true, 68, 30, {} };

        // Records follow the order of the take list, so index i below is take i. The list must
        // hold at least 32 takes for index 31 to exist.
        for (const auto& take : buildTakeList (CapturePlan {}))
            capture.takeRecords.add ({ take });

        for (int i = 0; i < 30; ++i)
            capture.takeRecords.getReference (i).status = TakeStatus::saved;

        // Index 30 is the take right after the saved ones, 0 to 29. These lines must follow the
        // loop, which has already marked take 12 as saved; afterwards 29 records are saved.
        capture.takeRecords.getReference (30).status = TakeStatus::recording;
        capture.takeRecords.getReference (12).status = TakeStatus::failed;
        capture.takeRecords.getReference (31).status = TakeStatus::skipped;
        return buildRecordingMap (CapturePlan {}, regions, capture, {}, language);
    }

    juce::Image picture (Stage stage, bool listView, Language language)
    {
        const auto geometry = scene.geometry();
        const auto column = scene.frame.centreColumn;
        // The paint state points at this local array, so it has to be filled before the painting
        // and outlive it.
        juce::Array<ZevuraVegion> regions;
        RecordingMapModel model;
        ProblemSamples problems;
        MapPaintState state;
        state.language = language;
        state.listView = listView;

        if (stage == Stage::capturing)
        {
            regions = full;
            // Keeps indices 0 to 29, the same takes that capturingModel() marks; of 68 regions
            // this removes 38.
            regions.removeRange (30, regions.size() - 30);
            model = capturingModel (regions, language);
            state.pulsePhase = 1.0f;
        }
        else if (stage == Stage::full)
        {
            regions = full;
            problems.auditProblemRegions = { 40 };
            model = buildRecordingMap (CapturePlan {}, regions, {}, problems, language);
            // The lookup relies on the default plan having a take at root key 39 with a layer
            // starting at velocity 64. The index found in `full` is valid for `regions`, which is
            // a whole copy of it.
            state.selectedRegion = full.indexOf (*std::ranges::find_if (
                full, [] (const ZevuraVegion& r) { return r.rootKey == 39 && r.velocityLow == 64; }));
            // Fixed times keep the picture repeatable: the note's 9800 lies 200 ms before now.
            state.nowMs = 10'000.0;
            state.playedNotes = { { 67, 100, 9'800.0 } };
            state.listScroll = 0;
        }
        else
        {
            model = buildRecordingMap (CapturePlan {}, regions, {}, {}, language);
        }

        state.regions = &regions;
        state.thumbFor = [this] (const ZevuraVegion& region) { return thumbnails.mapThumbFor (region); };

        Commands commands;
        // The texts must be applied before the captions are read, because the button bounds are
        // worked out from the captions in this language.
        applyCommandTexts (commands, { language });
        juce::StringArray captions;

        // Same order as the array in the paint callback, where buttons[i] is paired with the i-th
        // command.
        for (const auto id : { CommandId::autoMapping, CommandId::verifyLayers, CommandId::retakeProblems })
            captions.add (commands.getCaption (id));

        const auto buttons = geometry.recordingMapButtonBounds (captions, language);
        state.buttonsRight = buttons.back().getRight();

        // Each of the 12 combinations gets its own name, for example "recording-map-full-list-cs".
        const auto name = juce::String ("recording-map-")
                          + (stage == Stage::empty       ? "empty"
                             : stage == Stage::capturing ? "capturing"
                                                         : "full")
                          + (listView ? "-list-" : "-zones-") + (language == Language::czech ? "cs" : "en");

        return takePicture (name, column.getWidth(), column.getHeight(),
                            [&] (juce::Graphics& g)
                            {
                                // Moves the column's top left corner to the image's origin. With a
                                // column at x = 200, something at frame x = 250 would land at x =
                                // 50.
                                g.setOrigin (-column.getPosition());
                                g.fillAll (juce::Colour (0xff1b1c1e));
                                const auto& info = dockPanelInfo (3);
                                paintDockHeader (g, scene.panel(), dockPanelTitle (3, language), info.iconId,
                                                 info.headerButtons, 3, DockState {});
                                paintRecordingMapBody (g, geometry, model, state);

                                for (size_t i = 0; i < buttons.size(); ++i)
                                {
                                    auto& button =
                                        commands.button (std::array { CommandId::autoMapping, CommandId::verifyLayers,
                                                                      CommandId::retakeProblems }[i]);
                                    button.setBounds (buttons[i]);
                                    // setOrigin() adds to the current origin and the clip can only
                                    // shrink, so both are restored after each button; otherwise
                                    // the second button would be offset by the first.
                                    const juce::Graphics::ScopedSaveState saved (g);
                                    g.setOrigin (buttons[i].getPosition());
                                    g.reduceClipRegion (button.getLocalBounds());
                                    button.paintEntireComponent (g, false);
                                }

                                const juce::Graphics::ScopedSaveState saved (g);
                                g.setOrigin (scene.keyboard.getPosition());
                                g.reduceClipRegion (scene.keyboard.getLocalBounds());
                                scene.keyboard.paintEntireComponent (g, false);
                            });
    }

    // Applies the same shift as the painting, so a point from the frame's geometry can be looked
    // up in a picture.
    juce::Point<int> inPicture (juce::Point<float> point) const
    {
        return point.roundToInt() - scene.frame.centreColumn.getPosition();
    }

    // Members are initialised in this order: `full` is built from scratch.root(), so the scratch
    // folder must stay above it.
    ScratchFolder scratch;
    MapScene scene;
    MapThumbnails thumbnails;
    const juce::Array<ZevuraVegion> full;
};

TEST_F (MapPictures, EmptyCapturingAndFullInBothViewsAndLanguages)
{
    const auto geometry = scene.geometry();

    for (const auto language : { Language::english, Language::czech })
    {
        for (const auto listView : { false, true })
        {
            const auto empty = picture (Stage::empty, listView, language);
            const auto capturing = picture (Stage::capturing, listView, language);
            const auto full68 = picture (Stage::full, listView, language);

            const auto grid = [&] (const juce::Image& image) {
                return image.getClippedImage (geometry.recordingMapGridBounds()
                                              - scene.frame.centreColumn.getPosition());
            };

            // The list has no cells to probe, so this branch looks for row colours inside the grid
            // and skips the pixel checks below.
            if (listView)
            {
                // The list shows a row per taken cell; the empty map has none, so only the header is light.
                EXPECT_FALSE (shows (juce::Colour (0xff90c4f0), grid (empty), 0));
                EXPECT_TRUE (shows (juce::Colour (0xff90c4f0), grid (capturing), 0));
                EXPECT_TRUE (shows (juce::Colour (0xff1d3550), grid (full68), 0)) << "the selected row";
                continue;
            }

            // A waiting cell is only a dashed outline; a recorded one is filled and carries its waveform.
            const auto model = buildRecordingMap (CapturePlan {}, full, {}, {}, language);
            // Only the position of cell 10 is taken from this model; the same pixel is then
            // compared in the empty and the full picture.
            const auto centre = inPicture (geometry.mapCellBounds (model.cells[10]).getCentre());
            EXPECT_EQ (empty.getPixelAt (centre.x, centre.y), juce::Colour (0xff141517));
            EXPECT_NE (full68.getPixelAt (centre.x, centre.y), juce::Colour (0xff141517));
            EXPECT_TRUE (shows (juce::Colour (0xffff5252), full68, 0)) << "the dip at C3 and the marked take";
            EXPECT_TRUE (shows (theme::amber, full68, 0)) << "the loudness curves";
            EXPECT_FALSE (shows (theme::amber, empty, 0));
        }
    }
}
} // namespace
} // namespace qelo::test
