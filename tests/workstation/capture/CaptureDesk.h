#pragma once

#include "support/ScriptedPrompts.h"
#include "support/Studio.h"
#include "support/Test.h"
#include "workstation/UiTexts.h"
#include "workstation/WorkstationSettings.h"
#include "workstation/capture/CaptureSession.h"
#include "workstation/capture/CaptureWizard.h"

namespace qelo::test
{
/** The capture side of the workstation on the test sound card, with scripted prompts: the forms, Record,
    the check before a capture, the wizard and the resume. One desk is one run of the program. */
struct CaptureDesk
{
    CaptureDesk()
    {
        // As the workstation's refresh does, so that the option toggles and captions follow.
        signals.refreshWanted.connect ([this] { forms.refreshEnabledStates (! operations.captureRunning); });
        wizard.hooks.chooseVst3Source = [this] { ++pickerOpenings; };
    }

    ~CaptureDesk() { signals.refreshWanted.flush(); }

    /** Three keys, C3, E3 and G#3, in one layer, a quarter of a second each. */
    void useShortPlan()
    {
        auto plan = engines.controller.getCapturePlan();
        plan.interTakeGapSeconds = 0.05;
        plan.preRollSeconds = 0.02;
        plan.postRollSeconds = 0.02;
        plan.silenceHoldSeconds = 0.05;
        plan.minRecordSeconds = 0.05;
        plan.maxRecordSeconds = 2.0;
        engines.controller.setCapturePlan (plan);
        forms.vst3Form.setValues ({ .startNote = 60,
                                    .endNote = 68,
                                    .keyStep = 4,
                                    .noteLengthSeconds = 0.2,
                                    .tailSeconds = 0.1,
                                    .layerCount = 1,
                                    .bands = makeEvenVelocityBands (1) });
    }

    void loadOrgan() { loadTestInstrument (engines.host); }

    /** Runs the message loop until the capture has ended and its last snapshot has been handled. */
    void finishCapture()
    {
        ASSERT_TRUE (pumpUntil ([this] { return ! engines.controller.isRunning(); }, 120'000));
        deliverMessages();
    }

    juce::String status() const { return state.statusPill.getText(); }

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
    Preflight preflight { engines, state, commands, prompts, forms };
    ResumeCapture resume { engines, state, operations, commands, prompts, signals, playMode };
    CaptureWizard wizard { engines, state, operations, commands, prompts, forms, preflight, resume };
    int pickerOpenings = 0;
};
} // namespace qelo::test
