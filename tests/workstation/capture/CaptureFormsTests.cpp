#include "look/Theme.h"
#include "workstation/capture/CaptureFormText.h"
#include "workstation/capture/CaptureRig.h"

namespace qelo::test
{
namespace
{
using testing::ElementsAre;

TEST (CaptureFormText, ValueTextsCountInBothLanguages)
{
    struct Case
    {
        juce::String text, expected;
    };

    const Case cases[] = {
        { secondsValueText (false, 1.6), "1.6 s" },
        { secondsValueText (true, 1.6), "1,6 s" },
        { secondsValueText (false, 0.85), "0.85 s" },
        { secondsValueText (false, 0.05), "0.05 s" },
        { secondsValueText (false, 2.0), "2.0 s" },
        { secondsValueText (false, 0.0), "0.0 s" },
        { semitoneValueText (false, 1.0), "1 semitone" },
        { semitoneValueText (false, 3.2), "3 semitones" },
        { semitoneValueText (true, 1.0), juce::String (u8"1 půltón") },
        { semitoneValueText (true, 3.0), juce::String (u8"3 půltóny") },
        { semitoneValueText (true, 7.0), juce::String (u8"7 půltónů") },
        { layerCountText (false, 1), "1 layer" },
        { layerCountText (false, 8), "8 layers" },
        { layerCountText (true, 1), "1 vrstva" },
        { layerCountText (true, 4), "4 vrstvy" },
        { layerCountText (true, 5), "5 vrstev" },
    };

    for (const auto& [text, expected] : cases)
        EXPECT_EQ (text, expected);
}

TEST (CaptureFormText, TheSummaryCountsTheTakesAndNamesTheOrder)
{
    CapturePlan plan; // 17 keys in 4 layers, layer by layer.

    EXPECT_EQ (capturePlanSummaryText (plan, Language::english),
               "VELOCITY MODE  |  68 takes  |  All notes in V1, then V2...");
    EXPECT_EQ (capturePlanSummaryText (plan, Language::czech),
               juce::String (u8"REŽIM VELOCITY  |  68 záběrů  •  všechny noty V1, potom V2…"));

    plan.velocityCaptureMode = CaptureOrder::selectedLayerOnly;
    plan.roundRobinTakes = 3;
    EXPECT_EQ (capturePlanSummaryText (plan, Language::english),
               "VELOCITY MODE  |  51 takes  |  Selected layer only  |  round robin 3x");

    plan.velocityCaptureMode = 7;
    EXPECT_TRUE (capturePlanSummaryText (plan, Language::czech)
                     .contains (juce::String (u8"pouze vybraná vrstva  •  round robin 3x")));
}

TEST (CaptureFormText, RowsStackInThePanelAndOnlyThoseThatFitCount)
{
    const juce::Rectangle<int> panel { 10, 100, 300, 320 };

    EXPECT_EQ (captureFormRowBounds (panel, 0), juce::Rectangle<int> (119, 128, 184, 22));
    EXPECT_EQ (captureFormRowBounds (panel, 6), juce::Rectangle<int> (119, 290, 184, 22));
    EXPECT_EQ (editLayersButtonBounds (panel), juce::Rectangle<int> (281, 236, 22, 22));
    EXPECT_EQ (captureFormToggleBounds (panel, 3), juce::Rectangle<int> (17, 383, 286, 20));

    EXPECT_TRUE (fitsCapturePanel (panel, captureFormToggleBounds (panel, 2)));
    EXPECT_FALSE (fitsCapturePanel (panel.withHeight (300), captureFormToggleBounds (panel, 3)));

    // A panel too narrow for any control gives empty rows, and no negative sizes.
    EXPECT_EQ (captureFormRowBounds (panel.withWidth (60), 2).getWidth(), 0);
    EXPECT_EQ (editLayersButtonBounds (panel.withWidth (60)).getWidth(), 0);
}

//==============================================================================
struct CaptureForms_ : CaptureRig, testing::Test
{
};

TEST_F (CaptureForms_, StartWithTheHardwareFormsValuesAsThePlan)
{
    const auto started = plan();
    EXPECT_EQ (
        std::tuple (started.firstMidiNote, started.lastMidiNote, started.semitoneInterval, started.velocityLayers),
        std::tuple (36, 84, 3, 4));
    EXPECT_THAT (toVector (started.velocityBands),
                 ElementsAre (VelocityBand { 1, 31, 0 }, VelocityBand { 32, 63, 0 }, VelocityBand { 64, 95, 0 },
                              VelocityBand { 96, 127, 0 }));
    EXPECT_EQ (started.instrumentName, "Qelo Instrument"); // "No source selected" names nothing.
    EXPECT_EQ (state.plannedTakes, 68);
    EXPECT_EQ (forms.planSummaryLabel.getText(), "VELOCITY MODE  |  68 takes  |  All notes in V1, then V2...");
    EXPECT_EQ (forms.selectedLayerCombo.getText(), "V1  1-31");
    EXPECT_EQ (forms.vst3Form.noteLengthSlider.getTextFromValue (1.6), "1.6 s");
}

TEST_F (CaptureForms_, EveryChangePushesIntoThePlan)
{
    auto& form = forms.vst3Form;

    form.startNoteSlider.setValue (40.4, juce::sendNotificationSync);
    form.endNoteSlider.setValue (70, juce::sendNotificationSync);
    form.keyStepSlider.setValue (5, juce::sendNotificationSync);
    form.noteLengthSlider.setValue (0.5, juce::sendNotificationSync);
    form.tailSlider.setValue (1.25, juce::sendNotificationSync);
    EXPECT_EQ (std::tuple (plan().firstMidiNote, plan().lastMidiNote, plan().semitoneInterval), std::tuple (40, 70, 5));
    EXPECT_NEAR (plan().noteLengthSeconds, 0.5, 1e-9);
    EXPECT_NEAR (plan().tailSeconds, 1.25, 1e-9);

    form.layerCountCombo.setSelectedId (3, juce::sendNotificationSync);
    EXPECT_EQ (plan().velocityLayers, 3);
    EXPECT_EQ (plan().velocityBands.size(), 3);
    EXPECT_EQ (forms.selectedLayerCombo.getNumItems(), 3);

    commands.trigger (CommandId::selectedLayerOrder);
    EXPECT_EQ (plan().velocityCaptureMode, CaptureOrder::selectedLayerOnly);
    EXPECT_TRUE (forms.selectedLayerCombo.isEnabled());
    forms.selectedLayerCombo.setSelectedId (2, juce::sendNotificationSync);
    EXPECT_EQ (plan().selectedVelocityLayer, 2);
    EXPECT_EQ (commands.button (CommandId::selectedLayerOrder).findColour (juce::TextButton::buttonColourId),
               theme::accent);

    editBands (form, { { 1, 20, 0 }, { 21, 100, 90 }, { 101, 127, 0 } });
    EXPECT_EQ (plan().velocityBands[1], (VelocityBand { 21, 100, 90 }));
    EXPECT_EQ (forms.selectedLayerCombo.getItemText (1), "V2  21-100");

    forms.trimToggle.setToggleState (true, juce::sendNotificationSync);
    forms.normalizeToggle.setToggleState (true, juce::sendNotificationSync);
    forms.fastCaptureToggle.setToggleState (false, juce::sendNotificationSync);
    EXPECT_TRUE (plan().autoTrim && plan().autoNormalize);
    EXPECT_FALSE (plan().autoLoop || plan().fastRender);
    EXPECT_TRUE (commands.isOn (CommandId::autoTrim)); // The one shared option, which the hardware form reads.
    EXPECT_FALSE (settings.fastRender());

    state.sourceName = "Organ";
    commands.trigger (CommandId::allLayersOrder);
    EXPECT_EQ (plan().instrumentName, "Organ");
    EXPECT_FALSE (forms.selectedLayerCombo.isEnabled());
}

TEST_F (CaptureForms_, AFewerLayerCountTakesTheSelectedLayerWithIt)
{
    commands.trigger (CommandId::selectedLayerOrder);
    forms.selectedLayerCombo.setSelectedId (4, juce::sendNotificationSync);
    EXPECT_EQ (plan().selectedVelocityLayer, 4);

    forms.vst3Form.layerCountCombo.setSelectedId (3, juce::sendNotificationSync);
    EXPECT_EQ (plan().selectedVelocityLayer, 3);
    EXPECT_EQ (forms.selectedLayerCombo.getSelectedId(), 3);
}

TEST_F (CaptureForms_, AKeyListLastsOnlyWhileItsRangeAndStepDo)
{
    auto withKeys = plan();
    withKeys.keyList = { 36, 38, 42 };
    engines.controller.setCapturePlan (withKeys);

    forms.vst3Form.tailSlider.setValue (2.0, juce::sendNotificationSync);
    EXPECT_EQ (toVector (plan().keyList), (std::vector { 36, 38, 42 }));

    forms.vst3Form.keyStepSlider.setValue (4, juce::sendNotificationSync);
    EXPECT_TRUE (plan().keyList.isEmpty());
}

TEST_F (CaptureForms_, AnOpenedPlanFillsBothFormsWithoutGoingBack)
{
    CapturePlan opened;
    opened.firstMidiNote = 21;
    opened.velocityLayers = 2;
    opened.velocityBands = makeEvenVelocityBands (2);
    opened.velocityCaptureMode = CaptureOrder::selectedLayerOnly;
    opened.selectedVelocityLayer = 2;
    opened.autoNormalize = true;
    const auto before = plan();

    forms.applyPlanToControls (opened, false);

    EXPECT_EQ (forms.vst3Form.getValues().startNote, 21);
    EXPECT_EQ (forms.hardwareForm.getValues(), forms.vst3Form.getValues());
    EXPECT_EQ (forms.selectedLayerCombo.getSelectedId(), 2);
    EXPECT_EQ (state.captureOrder, CaptureOrder::selectedLayerOnly);
    EXPECT_FALSE (commands.isOn (CommandId::autoNormalize));
    EXPECT_EQ (plan(), before);

    // The velocity page shows the opened plan, with its order lit, not the one on screen before.
    EXPECT_EQ (forms.planSummaryLabel.getText(), capturePlanSummaryText (opened, state.language));
    EXPECT_EQ (commands.button (CommandId::selectedLayerOrder).findColour (juce::TextButton::buttonColourId),
               theme::accent);
    EXPECT_EQ (commands.button (CommandId::byLayerOrder).findColour (juce::TextButton::buttonColourId), theme::widget);

    forms.applyPlanToControls (opened, true);
    EXPECT_TRUE (commands.isOn (CommandId::autoNormalize));
}

TEST_F (CaptureForms_, WithTheHardwareSourceTheOptionsLeaveThePlanAlone)
{
    int hardwareSaves = 0;
    forms.saveHardwareSettings = [&] { ++hardwareSaves; };
    forms.setCaptureSourceHardware (true);
    forms.vst3Form.endNoteSlider.setValue (100, juce::dontSendNotification); // A hidden change.
    const auto before = plan();

    forms.autoLoopToggle.setToggleState (true, juce::sendNotificationSync);

    EXPECT_TRUE (commands.isOn (CommandId::autoLoopAfterCapture));
    EXPECT_EQ (plan(), before);
    EXPECT_EQ (hardwareSaves, 2); // The switch and the option.
}

TEST_F (CaptureForms_, ASourceSwitchCarriesTheValuesAndStoresTheChoice)
{
    forms.vst3Form.layerCountCombo.setSelectedId (3, juce::sendNotificationSync);
    editBands (forms.vst3Form, { { 1, 10, 0 }, { 11, 50, 0 }, { 51, 127, 0 } });
    forms.setCaptureSourceHardware (true);

    EXPECT_TRUE (WorkstationSettings().captureSourceHardware());
    EXPECT_EQ (forms.hardwareForm.getValues(), forms.vst3Form.getValues());
    EXPECT_EQ (forms.sourceCombo.getText(), u8"Choose MIDI output…");

    forms.hardwareForm.startNoteSlider.setValue (24, juce::sendNotificationSync);
    forms.setCaptureSourceHardware (true); // Already there: nothing moves.
    EXPECT_EQ (forms.vst3Form.getValues().startNote, 36);

    forms.setCaptureSourceHardware (false);
    EXPECT_EQ (forms.vst3Form.getValues().startNote, 24);
    EXPECT_FALSE (WorkstationSettings().captureSourceHardware());
    EXPECT_EQ (forms.sourceCombo.getText(), "VST3: not loaded");

    operations.captureRunning = true;
    forms.setCaptureSourceHardware (true);
    EXPECT_FALSE (state.captureSourceHardware);
}

TEST_F (CaptureForms_, AHardwareFormChangeIsStoredAndRedrawn)
{
    int hardwareSaves = 0, refreshes = 0;
    forms.saveHardwareSettings = [&] { ++hardwareSaves; };
    signals.refreshWanted.connect ([&] { ++refreshes; });
    forms.setCaptureSourceHardware (true);
    signals.refreshWanted.flush();
    hardwareSaves = refreshes = 0;

    forms.hardwareForm.keyStepSlider.setValue (10, juce::sendNotificationSync);
    signals.refreshWanted.flush();
    EXPECT_EQ (hardwareSaves, 1);
    EXPECT_EQ (refreshes, 1);

    editBands (forms.hardwareForm, { { 1, 60, 0 }, { 61, 127, 0 } });
    signals.refreshWanted.flush();
    EXPECT_EQ (hardwareSaves, 2);
    EXPECT_EQ (refreshes, 2);
}

TEST_F (CaptureForms_, TheSourceChoiceListsTheHardwareOutputsAndPicksOne)
{
    int picked = 0;
    forms.pickHardwareOutput = [&] (int id) { picked = id; };
    forms.hardwareOutputs = { { 2, "Synth port", "synth-1" }, { 3, "Gone", "" } };
    state.language = Language::czech;
    forms.refreshSourceForm();

    EXPECT_EQ (forms.sourceCombo.getNumItems(), 2);
    EXPECT_EQ (forms.sourceCombo.getItemText (0), u8"VST3: nenačten");

    forms.sourceCombo.setSelectedId (1002, juce::sendNotificationSync);
    EXPECT_TRUE (state.captureSourceHardware);
    EXPECT_EQ (picked, 2);
}
} // namespace
} // namespace qelo::test
