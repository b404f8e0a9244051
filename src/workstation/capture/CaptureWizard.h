#pragma once

#include "workstation/capture/Preflight.h"
#include "workstation/capture/ResumeCapture.h"

namespace qelo
{
/** The number of keys that a take list plays: its distinct notes, whatever the layers and repetitions. */
int wizardKeyPositions (const juce::Array<CaptureTake>& takes);

/** "L1 1-40   L2 41-80   L3 81-127"; empty without bands. */
juce::String wizardLayerText (const juce::Array<VelocityBand>& bands);

/** The first step: the instrument and the device, or the offer to load an instrument first. */
Prompts::Box wizardSourceBox (const Vst3AudioHost::Status& status, Language language);

/** The second step: the plan's keys, the form's layers and the length of a take. */
Prompts::Box wizardRangeBox (const CapturePlan& plan, const juce::Array<VelocityBand>& bands, double noteLengthSeconds,
                             double tailSeconds, Language language);

/** The last step. It offers the start when the pre-flight report passed, sends the user back to fix it when
    it did not, and offers to resume instead when an interrupted capture waits, whatever the report says. */
enum class WizardEnding
{
    start,
    fixSetup,
    resume
};

WizardEnding wizardEnding (bool preflightOk, bool resumable);
Prompts::Box wizardFinalBox (const juce::String& report, WizardEnding ending, Language language);

/** The capture wizard: three boxes that walk the user through a VST3 capture, the source and the device,
    the range and the layers, and the final check that ends in START CAPTURE. It keeps nothing between its
    steps: each answer calls the next step, which reads everything again, and a capture or an analysis
    that started meanwhile stops it. It only shows; the plan is edited on the capture page.
    Message thread only. */
class CaptureWizard
{
public:
    /** Takes over the CAPTURE WIZARD command, which opens the first step. */
    CaptureWizard (WorkstationContext& context, const CaptureForms& forms, const Preflight& preflight,
                   ResumeCapture& resume);

    /** The same with only what it uses. */
    CaptureWizard (Engines& engines, WorkstationState& state, const OperationState& operations, Commands& commands,
                   Prompts& prompts, const CaptureForms& forms, const Preflight& preflight, ResumeCapture& resume);
    ~CaptureWizard();

    /** 0 the source and the device, 1 the range and the layers, any other value the final check. */
    void showCaptureWizard (int step);

    /** What the workstation fills in. Each may be empty. */
    struct Hooks
    {
        std::function<juce::Component*()> questionOwner;
        std::function<void()> chooseVst3Source; ///< The plug-in picker.
    };

    Hooks hooks;

private:
    void show (Prompts::Box box, std::function<void()> confirmed);

    Engines& engines;
    WorkstationState& state;
    const OperationState& operations;
    Commands& commands;
    Prompts& prompts;
    const CaptureForms& forms;
    const Preflight& preflight;
    ResumeCapture& resume;
    CallGuard guard; ///< An answer may come after the wizard has gone.
};
} // namespace qelo
