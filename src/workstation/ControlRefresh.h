#pragma once

#include "workstation/Commands.h"
#include "workstation/WorkstationState.h"

namespace qelo
{
/** Everything the enabled states and the state-following captions of the commands depend on. The source
    and effect-slot commands are the source selector's to decide. */
struct ControlFacts
{
    bool captureRunning = false;
    bool capturePaused = false;
    bool analysisOpen = false;
    bool loadingEffect = false;
    bool removingWavs = false;
    bool auditRunning = false;
    bool exporting = false; ///< An instrument export runs in the background.

    bool audioReady = false;
    bool instrumentLoaded = false;
    bool instrumentLoading = false;
    bool playModeActive = false;

    int regionCount = 0;
    int selectedRegion = 0;
    bool selectedHasLoop = false;
    bool canRetakeSelected = false;
    int undoCount = 0;
    int redoCount = 0;
    bool resumableCapture = false;
    int missingTakes = 0;      ///< Takes of the plan whose files are missing, which a retake of problems records.
    bool hardwareMode = false; ///< The project's capture is a hardware capture.
    bool hardwarePlan = false; ///< The controller's plan is a hardware plan.

    std::array<bool, 2> slotEffectActive {}; ///< The slot holds an effect that is not bypassed.
    bool hardwareMidiOut = false;
    bool hardwareInputPairReady = false;

    int loopInMarker = 0, loopOutMarker = 0;
    bool trimMode = false;
    int trimStartMarker = 0, trimEndMarker = 0;
    int waveTool = 0;
    std::pair<int, int> soloVelocityRange { -1, -1 }; ///< The velocity range that SOLO LAYER plays alone.
    View view = View::workspace;
    Language language = Language::english;

    /** No operation runs that another would disturb. */
    bool idle() const
    {
        return ! captureRunning && ! analysisOpen && ! loadingEffect && ! instrumentLoading && ! removingWavs;
    }

    bool hasSelection() const { return regionCount > 0 && selectedRegion >= 0 && selectedRegion < regionCount; }
    bool loopMarkersUsable() const { return loopOutMarker > loopInMarker + 32; }
    bool activeEffect() const { return slotEffectActive[0] || slotEffectActive[1]; }
};

/** SOLO LAYER's caption for the soloed velocity range, (-1, -1) for none: "SOLO 41-75" or "SOLO LAYER". */
juce::String soloLayerCaption (std::pair<int, int> soloVelocityRange);

/** One command's state after a refresh. */
struct CommandState
{
    CommandId id;
    bool enabled = false;
    std::optional<juce::String> caption; ///< Only for the captions that follow state.
    std::optional<bool> on;              ///< Only for the buttons whose toggle follows state.
};

/** The enabled state, and where it follows state the caption and toggle, of every command that the
    refresh decides. Commands that are absent keep what they have. Any thread. */
std::vector<CommandState> commandStates (const ControlFacts& facts);

/** The zone editor's five sliders edit the selected region when nothing else runs. */
bool zoneSlidersEnabled (const ControlFacts& facts);

/** Applies `commandStates`, toggles without notification. Message thread only. */
void applyCommandStates (Commands& commands, const ControlFacts& facts);
} // namespace qelo
