#include "workstation/ControlRefresh.h"

#include "core/Utf8.h"

namespace qelo
{
juce::String soloLayerCaption (std::pair<int, int> soloVelocityRange)
{
    if (soloVelocityRange.first < 0)
        return "SOLO LAYER";

    return "SOLO " + juce::String (soloVelocityRange.first) + "-" + juce::String (soloVelocityRange.second);
}

std::vector<CommandState> commandStates (const ControlFacts& facts)
{
    using enum CommandId;
    const auto idle = facts.idle();
    const auto n = facts.regionCount;
    const auto sel = facts.hasSelection();
    const auto czech = facts.language == Language::czech;
    const auto pick = [czech] (const char8_t* cs, const char8_t* en) { return juce::String (czech ? cs : en); };
    const auto analysisButtons = idle && ! facts.playModeActive;

    std::vector<CommandState> states {
        { project, ! facts.removingWavs },
        { deleteWavs, idle && n > 0, pick (u8"SMAZAT WAVY", u8"DELETE WAVS") },
        { applyToWavs, idle && facts.activeEffect() && n > 0 },
        { newProject, idle },
        { openProject, idle },
        { saveProject, idle },
        { saveAs, idle },
        { importFiles, idle },
        { preflight, idle },
        { captureWizard, idle },
        { resumeRecovery,
          idle && ! facts.hardwareMode && facts.resumableCapture && facts.audioReady && facts.instrumentLoaded },
        { resumeHardware, idle && facts.resumableCapture && facts.hardwarePlan && facts.audioReady
                              && facts.hardwareMidiOut && facts.hardwareInputPairReady },
        { startHardwareCapture, idle && facts.audioReady && facts.hardwareMidiOut && facts.hardwareInputPairReady },
        { stopHardwareCapture, facts.captureRunning && facts.hardwareMode },
        { autoNormalize, idle },
        { autoTrim, idle },
        { autoLoopAfterCapture, idle },
        { equalVelocityLayers, idle },
        { refreshDevices, idle },
        { testNote, idle && facts.hardwareMidiOut },
        { allNotesOff, facts.hardwareMidiOut },
        { undo, idle && ! facts.captureRunning && facts.undoCount > 0 },
        { redo, idle && ! facts.captureRunning && facts.redoCount > 0 },
        { playMode, idle && n > 0 },
        // It stays enabled during a capture: the controller refuses a second start.
        { startCapture, ! facts.analysisOpen && ! facts.loadingEffect && ! facts.instrumentLoading },
        { stop, facts.captureRunning },
        { pause, facts.captureRunning,
          facts.capturePaused ? pick (u8"POKRAČOVAT", u8"RESUME") : pick (u8"POZASTAVIT", u8"PAUSE") },
        { skip, facts.captureRunning },
        { exportSf2Korg, idle && n > 0 && ! facts.exporting },
        { exportSfz, idle && n > 0 && ! facts.exporting },
        { exportUvn, idle && n > 0 && ! facts.exporting },
        { exportMapAsSf2, idle && n > 0 && ! facts.exporting },
        { allLayersOrder, idle },
        { byLayerOrder, idle },
        { selectedLayerOrder, idle },
        { analyzeInstrument, analysisButtons },
        { detectRange, analysisButtons },
        { verifyLayers, analysisButtons },
        { previousSample, idle && sel && facts.selectedRegion > 0 },
        { nextSample, idle && sel && facts.selectedRegion + 1 < n },
        { checkAll, idle && n > 0 && ! facts.auditRunning },
        { retake, facts.view == View::velocityLayers ? idle && (n > 0 || facts.missingTakes > 0) && ! facts.auditRunning
                                                     : idle && sel && facts.canRetakeSelected },
        { playSample, idle && sel && facts.audioReady },
        { loopSample, idle && sel && facts.audioReady && facts.selectedHasLoop },
        { autoLoop, idle && sel },
        { snapZero, idle && sel },
        { autoStart, idle && sel },
        { applyLoop, idle && sel && facts.loopMarkersUsable(), {}, sel && facts.waveTool == 1 },
        { analyzeLoop, idle && sel && facts.loopMarkersUsable() },
        { autoCrossfade, idle && sel && facts.loopMarkersUsable() },
        { copyLoopToAll, idle && sel && facts.loopMarkersUsable() },
        { autoLoopAll, idle && n > 0 },
        { allAutoStart, idle && n > 0 },
        { removeLoop, idle && sel && facts.selectedHasLoop },
        { trim, idle && sel && (! facts.trimMode || facts.trimEndMarker > facts.trimStartMarker + 16),
          facts.trimMode ? pick (u8"Použít ořez", u8"Apply trim") : pick (u8"Ořez", u8"Trim"), facts.trimMode },
        { gain, idle && sel },
        { filter, idle && sel, {}, sel && facts.waveTool == 6 },
        { reverse, idle && sel },
        { removeDc, idle && sel },
        { normalize, idle && sel, {}, sel && facts.waveTool == 4 },
        { fade, idle && sel, {}, sel && facts.waveTool == 3 },
        { timePitch, idle && sel, {}, sel && facts.waveTool == 5 },
        // The button shows the solo that the player has, whichever way it was switched.
        { soloLayer, sel && facts.playModeActive, soloLayerCaption (facts.soloVelocityRange),
          facts.soloVelocityRange.first >= 0 },
        { normalizeLayer, idle && sel },
        { autoMapping, idle && n > 0 },
        { retakeProblems, idle && (n > 0 || facts.missingTakes > 0) && ! facts.auditRunning },
        // While a capture runs it alone writes the project.
        { adsrToLayer, sel && ! facts.captureRunning },
        { adsrToAll, sel && ! facts.captureRunning },
        { adsrDefault, sel && ! facts.captureRunning },
        { adsrTryNote, idle && sel && facts.audioReady },
    };

    return states;
}

bool zoneSlidersEnabled (const ControlFacts& facts)
{
    return facts.idle() && facts.hasSelection();
}

void applyCommandStates (Commands& commands, const ControlFacts& facts)
{
    using enum CommandId;
    for (const auto& state : commandStates (facts))
    {
        commands.setEnabled (state.id, state.enabled);

        if (state.caption.has_value() && commands.getCaption (state.id) != *state.caption)
            commands.setCaption (state.id, *state.caption);

        if (state.on.has_value())
            commands.setOn (state.id, *state.on);
    }

    commands.setTooltip (startCapture, {});

    // A command that nothing does yet stays off, whatever its rule says, so that no click is silently lost.
    for (const auto& look : commandLooks())
        if (! commands.hasAction (look.id))
            commands.setEnabled (look.id, false);
}
} // namespace qelo
