#pragma once

#include "support/QuickPlans.h"
#include "workstation/capture/CaptureRig.h"
#include "workstation/capture/CaptureWizard.h"

namespace qelo::test
{
/** The capture rig with what comes before and after a capture: the pre-flight check, the wizard and the
    resume. One desk is one run of the program. Message thread only. */
struct CaptureDesk : CaptureRig
{
    CaptureDesk()
    {
        wizard.hooks.chooseVst3Source = [this] { ++pickerOpenings; };
    }

    /** Four keys, C3, E3, G#3 and C4, in one layer, a third of a second each, rendered offline. */
    static CapturePlan fourKeyPlan() { return quickCapturePlan (60, 72, 4, 1); }

    /** That plan in the controller and in the forms, as an opened project would have it. */
    void useFourKeys()
    {
        engines.controller.setCapturePlan (fourKeyPlan());
        forms.applyPlanToControls (fourKeyPlan(), false);
    }

    ScratchFolder scratch;
    Preflight preflight { engines, state, commands, prompts, forms };
    ResumeCapture resume { engines, state, operations, commands, prompts, signals, playMode };
    CaptureWizard wizard { engines, state, operations, commands, prompts, forms, preflight, resume };
    int pickerOpenings = 0;
};
} // namespace qelo::test
