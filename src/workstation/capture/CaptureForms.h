#pragma once

#include "workstation/WorkstationContext.h"
#include "workstation/capture/CaptureForm.h"
#include "workstation/capture/PlayModeControl.h"

namespace qelo
{
/** The plan with the fields that both the form and Record take from a capture form: range, step, note
    length, tail, layers and bands, the capture order and the selected layer (1 when below 1, at most the
    layer count). */
CapturePlan withCaptureFormValues (CapturePlan plan, const CaptureFormValues& form, int captureOrder,
                                   int selectedLayer);

/** A hardware MIDI output as the source choice offers it. */
struct HardwareOutputChoice
{
    int itemId = 0; ///< Its id among the hardware form's outputs.
    juce::String name;
    juce::String identifier; ///< Outputs without one are not offered.
};

/** The capture forms and what the Capture settings panel and the velocity layers page show of them: the
    VST3 form with its capture order, selected layer and plan summary, the hardware form's shared
    values, the four option toggles and the choice of source.

    Every change of the VST3 form goes into the controller's plan at once. The automatic trim,
    normalise and loop options live once, on the command buttons AUTO TRIM, AUTO NORMALIZE and
    AUTO-LOOP AFTER CAPTURE; the panel's toggles mirror them. Message thread only. */
class CaptureForms
{
public:
    CaptureForms (WorkstationContext& context, PlayModeControl& playMode);

    /** The same with only what it uses. */
    CaptureForms (Engines& engines, WorkstationState& state, OperationState& operations, WorkstationSettings& settings,
                  Commands& commands, Signals& signals, PlayModeControl& playMode);
    ~CaptureForms();

    /** The VST3 form starts as the hardware form does; construction carries the stored hardware values
        across anyway. */
    CaptureForm vst3Form { CaptureFormValues {
        .startNote = 48,
        .endNote = 60,
        .noteLengthSeconds = 2.0,
        .bands = juce::Array<VelocityBand> { VelocityBand { 1, 40, 0 }, VelocityBand { 41, 75, 0 },
                                             VelocityBand { 76, 110, 0 }, VelocityBand { 111, 127, 0 } } } };
    CaptureForm hardwareForm { CaptureFormValues {} };

    juce::ComboBox selectedLayerCombo; ///< One item for each band of the VST3 form, ids from 1.
    juce::Label planSummaryLabel;
    juce::ToggleButton trimToggle, autoLoopToggle, normalizeToggle, fastCaptureToggle;

    /** Id 1 is the VST3 instrument; after a separator, each hardware output as its item id + 1000. */
    juce::ComboBox sourceCombo;

    //==============================================================================
    /** The VST3 form becomes the controller's plan; then the take counters and the summary follow it. */
    void applyCapturePlanControls();

    /** Rebuilds the selected-layer choice from the VST3 form's bands, keeping the choice where it can. */
    void refreshLayerChoices();

    /** The capture order, the selected layer and the summary line as the plan has them. */
    void updateCapturePlanSummary (const CapturePlan& plan);

    /** After the user moved band limits without changing their number: recorded regions that sat exactly
        in an old band move to the new one, as one undo step. */
    void remapRecordedSamplesToLayers();

    /** An opened or created project's plan, into both forms and the summary line, without pushing it back. */
    void applyPlanToControls (const CapturePlan& plan, bool includeAutoOptions);

    /** The panel's toggles take the states of the shared option buttons. */
    void syncAutoProcessToggles();

    /** Copies range, step, note length, tail, layer count and bands from one form to the other. */
    void carryCaptureFormValues (bool toVst3Form);

    /** Switches the source that the forms show: the form being left hands its values to the other. */
    void setCaptureSourceHardware (bool hardware);

    /** Rebuilds the source choice, but only when what it shows has changed. */
    void refreshSourceForm();

    /** The value texts, the layer-count texts and the toggles' captions, in the language. */
    void applyFormValueFormats();

    /** The capture order of the VST3 form: 0 all layers of each note, 1 layer by layer, 2 the selected
        layer only. */
    void setCaptureOrder (int order);

    /** Enables the form's controls that may change only while the workstation is idle, and brings the
        toggles and the source choice up to date. */
    void refreshEnabledStates (bool idle);

    /** Every control, for the owner to add as a child; the layout places and shows them. */
    std::vector<juce::Component*> controls();

    /** Places the rows of the form that the source selects in the open Capture settings panel: the key
        range with DETECT, step, layers, note length, tail and the option toggles, each only where it fits. */
    void placeCaptureSettings (juce::Rectangle<int> panel,
                               const std::function<void (juce::Component&, juce::Rectangle<int>)>& place);

    /** Places the velocity layers page of the selected source: the layer editor, and for the VST3 form the
        capture order row with the plan summary and ANALYZE INSTRUMENT; for hardware EQUAL LAYERS. */
    void placeVelocityLayersPage (juce::Rectangle<int> page,
                                  const std::function<void (juce::Component&, juce::Rectangle<int>)>& place);

    //==============================================================================
    // What the hardware form adds. Each may be empty.

    std::function<void()> saveHardwareSettings;
    std::function<void()> refreshHardwareOptionTexts;
    std::function<void()> refreshHardwareDevices;

    /** The user picked a hardware output in the source choice. */
    std::function<void (int itemId)> pickHardwareOutput;

    /** The hardware outputs to offer, and the one chosen (0 for none). */
    std::vector<HardwareOutputChoice> hardwareOutputs;
    int chosenHardwareOutput = 0;

private:
    void optionToggleClicked (CommandId option, bool on);
    void sourcePicked();
    void vst3BandsEdited();
    void keyRefused (const juce::String& reason);

    Engines& engines;
    WorkstationState& state;
    OperationState& operations;
    WorkstationSettings& settings;
    Commands& commands;
    Signals& signals;
    PlayModeControl& playMode;
    Prompts* prompts = nullptr; ///< Where a refused key is explained; without it only the status says so.

    juce::String sourceFormSignature;
};
} // namespace qelo
