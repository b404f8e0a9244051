#pragma once

#include "support/ScriptedPrompts.h"
#include "support/Studio.h"
#include "support/Test.h"
#include "workstation/ControlRefresh.h"
#include "workstation/WorkstationSettings.h"
#include "workstation/capture/CaptureSession.h"

namespace qelo::test
{
inline juce::Array<VelocityBand> bandsOf (std::initializer_list<VelocityBand> bands)
{
    return juce::Array<VelocityBand> (bands.begin(), (int) bands.size());
}

/** What a divider drag or a typed strike does: the editor takes new bands and reports them. */
inline void editBands (CaptureForm& form, std::initializer_list<VelocityBand> bands)
{
    form.velocityEditor.setBands (bandsOf (bands), (int) bands.size());
    form.velocityEditor.onChange();
}

/** The capture forms and the capture session of a workstation, on the engines of the test studio, set up
    as the workstation sets them up. Message thread only. */
struct CaptureRig
{
    ScratchUserFolders userFolders;
    Studio studio;
    Engines engines { studio.seams() };
    WorkstationState state;
    OperationState operations;
    WorkstationSettings settings;
    Commands commands;
    ScriptedPrompts prompts;
    Signals signals;
    PlayModeControl playMode { engines.host, commands, state };
    CaptureForms forms { engines, state, operations, settings, commands, signals, playMode };
    CaptureSession session { engines, state, operations, commands, prompts, signals, forms, playMode };

    CaptureRig()
    {
        commands.afterCommand = [this] { refresh(); };
        signals.refreshWanted.connect ([this] { refresh(); });

        forms.carryCaptureFormValues (true);
        forms.syncAutoProcessToggles();
        forms.refreshSourceForm();
        forms.applyFormValueFormats();
        forms.applyCapturePlanControls();
        refresh();
    }

    /** As the workstation's refresh does it, for what the capture commands and forms depend on. */
    void refresh()
    {
        const auto status = engines.host.getStatus();
        auto& controller = engines.controller;

        ControlFacts facts;
        facts.captureRunning = operations.captureRunning;
        facts.capturePaused = controller.isRunning() && controller.isPaused();
        facts.audioReady = status.audioReady;
        facts.instrumentLoaded = status.instrumentLoaded;
        facts.instrumentLoading = status.loading;
        facts.playModeActive = engines.host.isPlayModeActive();
        facts.regionCount = controller.getRegions().size();
        facts.resumableCapture = controller.hasResumableCapture();
        facts.missingTakes = controller.getMissingTakeCount();
        facts.hardwareMode = controller.hardwareMode;

        applyCommandStates (commands, facts);
        forms.refreshEnabledStates (facts.idle());
    }

    void loadInstrument (const InstrumentSettings& sound = {})
    {
        loadTestInstrument (engines.host, sound);
        state.sourceName = engines.host.getStatus().instrumentName;
        refresh();
    }

    /** Three keys (C3, D#3, F#3) of short notes, in `layers` layers. */
    void useShortPlan (int layers = 1)
    {
        auto& form = forms.vst3Form;
        form.startNoteSlider.setValue (60, juce::sendNotificationSync);
        form.endNoteSlider.setValue (66, juce::sendNotificationSync);
        form.keyStepSlider.setValue (3, juce::sendNotificationSync);
        form.noteLengthSlider.setValue (0.2, juce::sendNotificationSync);
        form.tailSlider.setValue (0.1, juce::sendNotificationSync);
        form.layerCountCombo.setSelectedId (layers, juce::sendNotificationSync);
    }

    /** Runs the capture to its end and hands its last snapshot to the session. */
    void finishCapture()
    {
        if (! pumpUntil ([this] { return ! engines.controller.isRunning(); }, 120'000))
            throw std::runtime_error ("The capture did not end.");

        deliverMessages();
    }

    /** Until PLAY MODE has decoded the takes, or given up. */
    void waitForPlayer()
    {
        pumpUntil ([this] { return ! state.statusPill.getText().startsWith ("QELO PLAYER: LOADING"); });
    }

    juce::String status() const { return state.statusPill.getText(); }
    CapturePlan plan() const { return engines.controller.getCapturePlan(); }
    int regionCount() const { return engines.controller.getRegions().size(); }
};
} // namespace qelo::test
