#include "core/Files.h"
#include "look/Theme.h"
#include "project/ProjectFile.h"
#include "workstation/capture/CaptureRig.h"

namespace qelo::test
{
namespace
{
using testing::HasSubstr;

struct CaptureSession_ : CaptureRig, testing::Test
{
    juce::File scratchCaptures() const { return productDocumentsFolder().getChildFile ("Scratch Captures"); }

    juce::File captureFolder() const { return engines.controller.getProjectFolder(); }

    void record()
    {
        commands.trigger (CommandId::startCapture);
        finishCapture();
        waitForPlayer();
    }
};

TEST (ScratchCaptureFolder, IsNamedAfterTheInstrumentAndTheMomentAndStaysInside)
{
    const ScratchUserFolders userFolders;
    const auto scratch = productDocumentsFolder().getChildFile ("Scratch Captures");
    const juce::Time now (2026, 2, 9, 14, 5, 7);

    EXPECT_EQ (scratchCaptureFolder ("Organ", now, 123456u), scratch.getChildFile ("Organ_20260309_140507_123456"));
    EXPECT_TRUE (scratchCaptureFolder ("", now, 1u).getFileName().startsWith ("QeloInstrument_"));

    for (const auto* name : { "../../x", "..", "a/b\\c", "/etc" })
        EXPECT_EQ (scratchCaptureFolder (name, now, 1u).getParentDirectory(), scratch) << name;
}

TEST (ProjectCaptureFolder, IsTheProjectsOwnFolderOnlyWhenTheCaptureFillsThatProject)
{
    const ScratchUserFolders userFolders;
    const auto projects = productDocumentsFolder().getSiblingFile ("QELO Projects");
    const auto own = projects.getChildFile ("My Bass Deep");
    const auto ownFile = own.getChildFile ("My Bass Deep.qsproj");
    const auto shared = projects.getChildFile ("Loose.qsproj");
    const auto otherCase = own.getChildFile ("my bass deep.qsproj");
    ASSERT_TRUE (own.createDirectory().wasOk());

    for (const auto& file : { ownFile, shared, otherCase })
        ASSERT_TRUE (file.replaceWithText ("{}"));

    struct Case
    {
        const char* what;
        CaptureFolderFacts facts;
        juce::File expected;
    };

    const Case cases[] = {
        { "the start screen's empty project", { false, 0, ownFile, own }, own },
        { "its file in another letter case", { false, 0, otherCase, own }, own },
        { "one layer again into the project", { true, 6, ownFile, own }, own },
        { "all layers over its regions", { false, 6, ownFile, own }, {} },
        { "a project among others in one folder", { false, 0, shared, projects }, {} },
        { "a project never saved", { false, 0, {}, {} }, {} },
        { "a file that is gone", { false, 0, own.getChildFile ("Gone/Gone.qsproj"), own.getChildFile ("Gone") }, {} },
    };

    for (const auto& [what, facts, expected] : cases)
    {
        EXPECT_EQ (projectCaptureFolder (facts), expected) << what;

        const auto chosen = newCaptureFolder (facts, "Organ");
        EXPECT_TRUE (expected == juce::File() ? chosen.getFileName().startsWith ("Organ_") : chosen == expected)
            << what;
    }
}

TEST_F (CaptureSession_, AProjectOfItsOwnFolderRecordsThereAndStaysItself)
{
    const auto folder = productDocumentsFolder().getSiblingFile ("QELO Projects").getChildFile ("My Bass Deep");
    const auto file = folder.getChildFile ("My Bass Deep.qsproj");
    ASSERT_TRUE (folder.createDirectory().wasOk());
    juce::String message;
    ASSERT_TRUE (engines.controller.saveProject (file, message)) << message;

    loadInstrument();
    useShortPlan (2);
    commands.trigger (CommandId::startCapture);
    EXPECT_EQ (engines.controller.getProjectFile(), file) << "while it records, too";
    finishCapture();
    waitForPlayer();

    EXPECT_TRUE (prompts.boxes.empty());
    ASSERT_EQ (regionCount(), 6);
    EXPECT_EQ (captureFolder(), folder);
    EXPECT_EQ (engines.controller.getProjectFile(), file);

    for (const auto& region : engines.controller.getRegions())
        EXPECT_TRUE (region.wav.isAChildOf (folder)) << region.wav.getFullPathName();

    ASSERT_TRUE (engines.controller.saveProject (message)) << message;
    const auto saved = readProjectFile (file);
    ASSERT_TRUE (saved.ok) << saved.message;
    EXPECT_EQ (saved.content.regions.size(), 6);

    // A new session over its regions is what it always was: asked first, and a project of its own.
    commands.trigger (CommandId::startCapture);
    ASSERT_EQ (prompts.boxes.size(), 1u);
    EXPECT_EQ (prompts.boxes.back().title, "New capture session");
    prompts.press (0);
    finishCapture();
    EXPECT_TRUE (captureFolder().isAChildOf (scratchCaptures()));
    EXPECT_EQ (engines.controller.getProjectFile(), juce::File());
    EXPECT_EQ (readProjectFile (file).content.regions.size(), 6) << "the saved project is untouched";
}

TEST_F (CaptureSession_, AnEmptyMapRecordsEveryTakeAndEndsInPlayMode)
{
    loadInstrument();

    commands.trigger (CommandId::startCapture);
    EXPECT_TRUE (prompts.boxes.empty());
    EXPECT_EQ (status(), "CAPTURE RUNNING");
    EXPECT_TRUE (operations.captureRunning);
    EXPECT_TRUE (commands.isEnabled (CommandId::stop));

    finishCapture();
    waitForPlayer();

    EXPECT_EQ (regionCount(), 68);
    EXPECT_EQ (std::tuple (state.completedTakes, state.plannedTakes, operations.captureRunning),
               std::tuple (68, 68, false));
    EXPECT_EQ (status(), "CAPTURE COMPLETE | QELO PLAYER READY");
    EXPECT_EQ (state.statusPill.getColour(), theme::success);
    EXPECT_TRUE (engines.host.isPlayModeActive());
    EXPECT_EQ (engines.host.getSamplePlayer().zoneCount, 68);
    EXPECT_EQ (commands.getCaption (CommandId::playMode), "VST3 MODE");
    EXPECT_EQ (state.view, View::workspace);
    EXPECT_TRUE (captureFolder().isAChildOf (scratchCaptures()));
    EXPECT_TRUE (captureFolder().getFileName().startsWith (state.sourceName + "_"));

    // The end was handled once: later news of the project says nothing of the capture.
    state.setStatus ("EDITED", theme::accent);
    engines.controller.replaceRegions (engines.controller.getRegions());
    deliverMessages();
    EXPECT_EQ (status(), "EDITED");

    commands.trigger (CommandId::playMode);
    EXPECT_FALSE (engines.host.isPlayModeActive());
    EXPECT_EQ (commands.getCaption (CommandId::playMode), "PLAY MODE");
    EXPECT_EQ (status(), "VST3 MODE");
}

TEST_F (CaptureSession_, WithRegionsTheQuestionComesFirstUnlessOneLayerIsRecordedAgain)
{
    loadInstrument();
    useShortPlan (2);
    record();
    ASSERT_EQ (regionCount(), 6);
    const auto firstFolder = captureFolder();
    const auto planBefore = plan();
    const auto regionsBefore = engines.controller.getRegions();

    commands.trigger (CommandId::startCapture);
    ASSERT_EQ (prompts.boxes.size(), 1u);
    EXPECT_EQ (prompts.boxes.back().title, "New capture session");
    EXPECT_THAT (prompts.boxes.back().message.toStdString(), HasSubstr ("current map (6 samples)"));
    EXPECT_EQ (prompts.boxes.back().buttons, juce::StringArray ("RECORD", "CANCEL"));

    prompts.press (1);
    EXPECT_FALSE (engines.controller.isRunning());
    EXPECT_EQ (engines.controller.getRegions(), regionsBefore);
    EXPECT_EQ (plan(), planBefore);
    EXPECT_TRUE (engines.host.isPlayModeActive());

    // One layer again: into the project, keeping the other layer, without a question.
    commands.trigger (CommandId::selectedLayerOrder);
    forms.selectedLayerCombo.setSelectedId (2, juce::sendNotificationSync);
    const auto firstLayer = engines.controller.getRegions().getFirst();
    record();
    EXPECT_EQ (prompts.boxes.size(), 1u);
    EXPECT_EQ (captureFolder(), firstFolder);
    EXPECT_EQ (regionCount(), 6);
    EXPECT_TRUE (engines.controller.getRegions().contains (firstLayer));

    // All layers again, confirmed: a new session in a new folder.
    commands.trigger (CommandId::byLayerOrder);
    commands.trigger (CommandId::startCapture);
    ASSERT_EQ (prompts.boxes.size(), 2u);
    prompts.press (0);
    EXPECT_TRUE (engines.controller.isRunning());
    finishCapture();
    EXPECT_EQ (regionCount(), 6);
    EXPECT_NE (captureFolder(), firstFolder);
    EXPECT_FALSE (session.newSessionConfirmed);
}

TEST_F (CaptureSession_, RecordingOneLayerOfTheDefaultPlanAgainReplacesOnlyItsSeventeenTakes)
{
    loadInstrument();
    record();
    const auto before = engines.controller.getRegions();
    ASSERT_EQ (before.size(), 68);

    commands.trigger (CommandId::selectedLayerOrder);
    forms.selectedLayerCombo.setSelectedId (2, juce::sendNotificationSync);
    const auto layer = forms.vst3Form.getBands()[1];
    record();

    const auto after = engines.controller.getRegions();
    ASSERT_EQ (after.size(), 68);
    EXPECT_EQ (std::ranges::count_if (before, [&] (const auto& region) { return after.contains (region); }), 51);

    const auto replaced = std::ranges::count_if (
        after, [&] (const auto& region)
        { return ! before.contains (region) && region.velocityLow == layer.low && region.velocityHigh == layer.high; });
    EXPECT_EQ (replaced, 17);
    EXPECT_TRUE (prompts.boxes.empty()) << "a layer recorded into its own project asks nothing";
}

TEST_F (CaptureSession_, MovingABandLimitTakesTheRecordedLayerAlongAsOneStep)
{
    loadInstrument();
    useShortPlan (2);
    record();
    const auto undoBefore = engines.controller.getUndoCount();

    editBands (forms.vst3Form, { { 1, 80, 0 }, { 81, 127, 0 } });

    const auto regions = engines.controller.getRegions();
    EXPECT_EQ (std::ranges::count_if (regions, [] (const auto& r) { return r.velocityHigh == 80; }), 3);
    EXPECT_EQ (std::ranges::count_if (regions, [] (const auto& r) { return r.velocityLow == 81; }), 3);
    EXPECT_EQ (engines.controller.getUndoCount(), undoBefore + 1);
    EXPECT_EQ (status(), "RECORDED SAMPLES REMAPPED TO NEW VELOCITY");
    EXPECT_EQ (plan().velocityBands[0], (VelocityBand { 1, 80, 0 }));

    // Another layer count splits the bands anew and leaves the regions where they are.
    forms.vst3Form.layerCountCombo.setSelectedId (3, juce::sendNotificationSync);
    EXPECT_EQ (engines.controller.getRegions(), regions);
    EXPECT_EQ (engines.controller.getUndoCount(), undoBefore + 1);
}

TEST_F (CaptureSession_, StopEndsTheCaptureKeepingWhatWasSaved)
{
    loadInstrument();
    useShortPlan (4);
    forms.vst3Form.noteLengthSlider.setValue (12.0, juce::sendNotificationSync);

    commands.trigger (CommandId::startCapture);
    ASSERT_TRUE (pumpUntil ([this] { return engines.controller.getSnapshot().completedTakes >= 1; }));

    // Many snapshots in one turn of the message loop reach the session once. Paused, the capture waits.
    int statuses = 0;
    state.statusPill.onChange = [&] { ++statuses; };

    for (int i = 0; i < 11; ++i)
        commands.trigger (CommandId::pause);

    EXPECT_EQ (statuses, 0);
    deliverMessages();
    EXPECT_EQ (statuses, 1);
    EXPECT_TRUE (engines.controller.isPaused());

    // Record during a capture asks nothing: the controller refuses, and the capture goes on.
    commands.trigger (CommandId::startCapture);
    ASSERT_EQ (prompts.boxes.size(), 1u);
    EXPECT_EQ (prompts.boxes[0].message, "Capture is already running.");
    EXPECT_TRUE (engines.controller.isRunning());

    int regionNews = 0;
    signals.regionsChanged.connect ([&] { ++regionNews; });
    commands.trigger (CommandId::stop);

    EXPECT_EQ (regionNews, 1) << "the selected sample is shown from its saved take";
    EXPECT_FALSE (engines.controller.isRunning());
    EXPECT_FALSE (operations.captureRunning);
    EXPECT_EQ (status(), "CAPTURE PAUSED");
    EXPECT_GE (regionCount(), 1);
    EXPECT_LT (regionCount(), 12);
    EXPECT_FALSE (commands.isEnabled (CommandId::stop) || commands.isEnabled (CommandId::pause));

    deliverMessages();
    EXPECT_EQ (status(), "CAPTURE PAUSED");
    EXPECT_FALSE (engines.host.isPlayModeActive());
}

TEST_F (CaptureSession_, AnInstrumentNamedLikeAPathRecordsInsideScratchCaptures)
{
    loadInstrument();
    useShortPlan();
    state.sourceName = "../../x";

    record();

    EXPECT_EQ (regionCount(), 3);
    EXPECT_EQ (captureFolder().getParentDirectory(), scratchCaptures());

    for (const auto& region : engines.controller.getRegions())
        EXPECT_TRUE (region.wav.isAChildOf (captureFolder())) << region.wav.getFullPathName();
}

TEST_F (CaptureSession_, ASilentKeyEndsInAWarningAndNotInPlayMode)
{
    loadInstrument ({ .silentKeys = { 63 } });
    useShortPlan();

    record();

    EXPECT_EQ (regionCount(), 2);
    EXPECT_EQ (status(), "CAPTURE INCOMPLETE");
    EXPECT_EQ (state.statusPill.getColour(), theme::warning);
    ASSERT_FALSE (prompts.boxes.empty());
    EXPECT_EQ (prompts.boxes.back().title, "Capture");
    EXPECT_THAT (prompts.boxes.back().message.toStdString(), HasSubstr ("1 failed take"));
    EXPECT_FALSE (engines.host.isPlayModeActive());
}

TEST_F (CaptureSession_, TheUnfinishedCaptureAlertIsTitledInCzech)
{
    state.language = Language::czech;
    loadInstrument ({ .silentKeys = { 63 } });
    useShortPlan();

    record();

    EXPECT_EQ (status(), juce::String (u8"NAHRÁVÁNÍ NEDOKONČENO"));
    ASSERT_FALSE (prompts.boxes.empty());
    EXPECT_EQ (prompts.boxes.back().title, juce::String (u8"Nahrávání"));
}

TEST_F (CaptureSession_, ARefusedStartSaysWhy)
{
    commands.trigger (CommandId::startCapture);

    EXPECT_EQ (status(), "CAPTURE ERROR");
    ASSERT_EQ (prompts.boxes.size(), 1u);
    EXPECT_EQ (prompts.boxes[0].message, "Load a VST3 source before starting capture.");
    EXPECT_FALSE (operations.captureRunning);
}
} // namespace
} // namespace qelo::test
