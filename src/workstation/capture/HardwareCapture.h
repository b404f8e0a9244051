#pragma once

#include "core/Background.h"
#include "workstation/capture/HardwareRouting.h"

namespace qelo
{
/** The workstation's side of a hardware capture: START HARDWARE CAPTURE with its checks, the questions
    that protect a project holding samples, the confirmation with the number of files and the time it
    takes, the start of the controller in hardware mode, STOP CAPTURE, and what the snapshots of the
    running capture change.

    Snapshots reach `onHardwareCaptureSnapshot` on the message thread, in the order they were published,
    only while a capture that started here runs and once more when it ends. Message thread only. */
class HardwareCapture
{
public:
    HardwareCapture (WorkstationContext& context, HardwareRouting& routing);
    ~HardwareCapture();

    /** START HARDWARE CAPTURE. */
    void startHardwareCapture();

    /** Saves the form, builds the plan and asks whether to start it. */
    void beginHardwareCapture();

    /** Starts the confirmed plan in a new scratch capture folder. */
    void launchHardwareCapture (const CapturePlan& plan);

    /** STOP CAPTURE: the capture's own snapshot reports the end. */
    void stopHardwareCapture();

    void onHardwareCaptureSnapshot (CaptureController::Snapshot snapshot);

    /** Runs the automatic loop search over every region. Filled by the sample editing panels. */
    std::function<void()> autoLoopAll;

    /** Lays the workstation out again, as a started capture shows the workspace. */
    std::function<void()> layOut;

    /** The window that the two questions of a start are shown over. */
    std::function<juce::Component*()> questionOwner;

private:
    void ask (Prompts::Box box, std::function<void()> confirmed);
    void askForSeparateSession (const juce::File& projectFile);
    juce::String uiText (const char* key) const;

    Engines& engines;
    WorkstationState& state;
    OperationState& operations;
    UiTexts& texts;
    Commands& commands;
    Prompts& prompts;
    Signals& signals;
    HardwareRouting& routing;

    bool following = false; ///< A capture started here runs, and its end has not been handled.
    CallGuard guard;
};
} // namespace qelo
