#include "workstation/ContextRig.h"

#include "support/MessageLoop.h"
#include "support/TestPlugins.h"

#include "workstation/ControlRefresh.h"
#include "workstation/capture/AnalysisActions.h"

namespace qelo::test
{
namespace
{
struct AnalysisActionsFixture : testing::Test, ContextRig
{
    AnalysisActionsFixture()
    {
        forms.carryCaptureFormValues (true);
        forms.applyCapturePlanControls();
        signals.refreshWanted.connect ([this] { refresh(); });
        refresh();
    }

    ~AnalysisActionsFixture() override { closeDialog(); }

    void refresh()
    {
        ControlFacts facts;
        facts.captureRunning = operations.captureRunning;
        facts.analysisOpen = operations.analysisOpen;
        facts.instrumentLoading = engines.host.getStatus().loading;
        facts.regionCount = engines.controller.getRegions().size();
        applyCommandStates (commands, facts);
    }

    void closeDialog()
    {
        if (auto* content = analysis.openDialog())
        {
            closeEnclosingDialog (*content);
            pumpUntil ([this] { return analysis.openDialog() == nullptr; });
        }
    }

    juce::String lastMessage() const { return prompts.boxes.empty() ? juce::String() : prompts.boxes.back().message; }

    PlayModeControl playMode { engines.host, commands, state };
    CaptureForms forms { context, playMode };
    HardwareRouting hardware { context, forms };
    AutoMap autoMap { context };
    AnalysisActions analysis { context, forms, hardware, autoMap };
};

ZevuraVegion take (int key, int low, int high, const juce::String& source = {})
{
    return { .id = newRegionId(),
             .wav = juce::File ("/nowhere/take_" + juce::String (key) + ".wav"),
             .rootKey = key,
             .keyLow = key,
             .keyHigh = key,
             .velocityLow = low,
             .velocityHigh = high,
             .zevuraVate = 48000,
             .channels = 2,
             .frameCount = 4800,
             .sourceName = source,
             .imported = source.isNotEmpty() };
}
} // namespace

TEST_F (AnalysisActionsFixture, TheSelectedSourceDecidesWhatMayBeStruckAndClosingGivesTheTapBack)
{
    // The plug-in source without a plug-in is refused with its reason, and nothing opens.
    commands.trigger (CommandId::detectRange);
    EXPECT_EQ (lastMessage(), "Load a VST3 instrument first.");
    EXPECT_EQ (analysis.openDialog(), nullptr);
    EXPECT_FALSE (operations.analysisOpen);

    // The hardware source needs no plug-in, even in a project that was recorded from one, and is measured
    // with the hardware form's plan.
    forms.setCaptureSourceHardware (true);
    ASSERT_FALSE (engines.controller.hardwareMode);
    EXPECT_TRUE (analysis.analysisPlan().hardwareCapture);
    commands.trigger (CommandId::detectRange);
    ASSERT_NE (analysis.openDialog(), nullptr);
    EXPECT_TRUE (operations.analysisOpen);
    deliverMessages();
    EXPECT_FALSE (commands.isEnabled (CommandId::analyzeInstrument)) << "one analysis at a time";

    closeDialog();
    EXPECT_FALSE (operations.analysisOpen);
    deliverMessages();
    EXPECT_TRUE (commands.isEnabled (CommandId::analyzeInstrument));
}

TEST_F (AnalysisActionsFixture, AFoundRangeBecomesTheKeyRangeOfTheMeasuredForm)
{
    analysis.applyRangeScanResult (false, { .found = true, .lowestNote = 40, .highestNote = 76 });
    EXPECT_EQ (forms.vst3Form.startNoteSlider.getValue(), 40.0);
    EXPECT_EQ (forms.vst3Form.endNoteSlider.getValue(), 76.0);
    EXPECT_EQ (engines.controller.getCapturePlan().firstMidiNote, 40);
    EXPECT_EQ (engines.controller.getCapturePlan().lastMidiNote, 76);
    EXPECT_EQ (state.statusPill.getText(), "RANGE E1 - E4");

    analysis.applyRangeScanResult (true, { .found = true, .lowestNote = 28, .highestNote = 96 });
    EXPECT_EQ (forms.hardwareForm.startNoteSlider.getValue(), 28.0);
    EXPECT_EQ (forms.hardwareForm.endNoteSlider.getValue(), 96.0);
    EXPECT_EQ (forms.vst3Form.startNoteSlider.getValue(), 40.0) << "the other form stays";
    EXPECT_TRUE (engines.controller.getCapturePlan().hardwareCapture);

    // Nothing found changes nothing.
    state.setStatus ("BEFORE", theme::accent);
    analysis.applyRangeScanResult (false, {});
    EXPECT_EQ (state.statusPill.getText(), "BEFORE");
}

TEST_F (AnalysisActionsFixture, AnAnalysisSetsLayersRoundRobinAndTailForTheNextRecording)
{
    engines.controller.replaceRegions ({ take (60, 1, 127) });

    AnalyzeWorkflow::Outcome outcome;
    outcome.setKeyRange = false;
    outcome.analysis.valid = true;
    outcome.analysis.layers = juce::Array<VelocityBand> { VelocityBand { 1, 40, 0 }, VelocityBand { 41, 90, 0 },
                                                          VelocityBand { 91, 127, 0 } };
    outcome.analysis.roundRobinMode = 1;
    outcome.analysis.roundRobinCount = 2;
    analysis.applyAnalysisOutcome (false, outcome);

    const auto plan = engines.controller.getCapturePlan();
    ASSERT_EQ (plan.velocityBands.size(), 3);
    EXPECT_EQ (plan.velocityBands[1].low, 41);
    EXPECT_EQ (plan.roundRobinTakes, 2);
    EXPECT_EQ (forms.vst3Form.layerCountCombo.getSelectedId(), 3);
    EXPECT_EQ (state.statusPill.getText(), "ANALYSIS APPLIED: 3 LAYERS, ROUND ROBIN 2x (FOR THE NEXT RECORDING)");
    EXPECT_EQ (engines.controller.getRegions().size(), 1) << "the takes stay as they are";
}

TEST_F (AnalysisActionsFixture, LayersNamedByAnInstrumentFileAreReportedNotMeasured)
{
    engines.controller.replaceRegions ({ take (60, 1, 64, "Piano.sfz:C3 soft"), take (60, 65, 127, "Piano.sfz:C3") });
    commands.trigger (CommandId::verifyLayers);

    ASSERT_FALSE (prompts.boxes.empty());
    EXPECT_EQ (prompts.boxes.back().title, "Verify layers");
    EXPECT_EQ (lastMessage(), "VERIFIED BY METADATA\nExisting imported velocity ranges are preserved.\n"
                              "MIDI 60: 1-64\nMIDI 60: 65-127\n");
    EXPECT_EQ (analysis.openDialog(), nullptr);
}

TEST_F (AnalysisActionsFixture, AProposalOverAChangedProjectOrWithoutOneMapIsRefused)
{
    const auto startedFrom = juce::Array<ZevuraVegion> { take (60, 1, 127) };
    engines.controller.replaceRegions (startedFrom);
    const auto plan = engines.controller.getCapturePlan();

    VelocityProposal perNote;
    perNote.valid = true;
    perNote.mappingApplicable = true;
    analysis.applyVelocityProposal (plan, startedFrom, perNote, true);
    EXPECT_TRUE (lastMessage().startsWith ("Different note maps cannot be represented by one global capture plan."));

    VelocityProposal global;
    global.valid = true;
    global.planApplicable = true;
    global.layers = juce::Array<VelocityBand> { VelocityBand { 1, 64, 0 }, VelocityBand { 65, 127, 0 } };
    engines.controller.replaceRegions ({ take (62, 1, 127) }); // Edited while the dialog measured.
    analysis.applyVelocityProposal (plan, startedFrom, global, true);
    EXPECT_EQ (lastMessage(), "Project changed during analysis. Measure again.");
    EXPECT_EQ (prompts.boxes.back().title, "Mapping unchanged");
    EXPECT_EQ (engines.controller.getRegions()[0].rootKey, 62);
    EXPECT_EQ (engines.controller.getCapturePlan().velocityBands.size(), plan.velocityBands.size());
}

TEST_F (AnalysisActionsFixture, ALayerProposalForTheNextPlanKeepsTheMappingOfTheTakes)
{
    // Two takes whose zones the user left narrow: auto mapping would spread them over the keyboard.
    auto low = take (60, 1, 127), high = take (72, 1, 127);
    low.keyLow = low.keyHigh = 60;
    high.keyLow = high.keyHigh = 72;
    const auto startedFrom = juce::Array<ZevuraVegion> { low, high };
    engines.controller.replaceRegions (startedFrom);
    const auto plan = engines.controller.getCapturePlan();

    VelocityProposal global;
    global.valid = true;
    global.planApplicable = true;
    global.layers = juce::Array<VelocityBand> { VelocityBand { 1, 64, 0 }, VelocityBand { 65, 127, 0 } };
    analysis.applyVelocityProposal (plan, startedFrom, global, true);

    EXPECT_EQ (engines.controller.getCapturePlan().velocityBands.size(), 2) << "the next plan takes the layers";
    EXPECT_EQ (engines.controller.getRegions(), startedFrom) << "the takes keep their zones";
    EXPECT_NE (state.statusPill.getText(), "VERIFIED LAYERS + AUTO MAP APPLIED");
}
} // namespace qelo::test
