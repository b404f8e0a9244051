#pragma once

#include "core/Background.h"
#include "workstation/WorkstationContext.h"
#include "workstation/capture/PlayModeControl.h"
#include "workstation/capture/SnapshotMailbox.h"

namespace qelo
{
/** What a resumed capture needs of its source: the device, and the VST3 instrument for a VST3 plan or the
    MIDI OUT device and the stereo input pair for a hardware plan. */
struct ResumeReadiness
{
    bool hardwarePlan = false;
    bool audioReady = false;
    bool instrumentLoaded = false;
    bool midiOut = false;
    bool inputPair = false;

    bool isReady() const { return audioReady && (hardwarePlan ? midiOut && inputPair : instrumentLoaded); }
};

/** Every missing piece at once, under the promise that the saved takes are safe. Empty when ready. */
juce::String resumeSetupMessage (const ResumeReadiness& readiness, Language language);

/** True when every take of the plan has its region. */
bool isCaptureComplete (const CapturePlan& plan, const juce::Array<ZevuraVegion>& regions);

/** Picks up an interrupted capture: after a crash, a failed take, a lost device or a queued retake, it
    records only the takes of the plan that have no region yet, with the source that the plan was made
    for. It runs RESUME RECOVERY and RESUME HARDWARE; the capture wizard and the retakes of the editing
    panels call `resumeCapture` too.

    The sample player must not stand in for the source, so a resume leaves PLAY MODE first. The end of
    the resumed capture is handled once, and it is called complete only when every take is there.
    Message thread only. */
class ResumeCapture
{
public:
    /** Takes over RESUME RECOVERY and RESUME HARDWARE. */
    ResumeCapture (WorkstationContext& context, PlayModeControl& playMode);

    /** The same with only what it uses. */
    ResumeCapture (Engines& engines, WorkstationState& state, OperationState& operations, Commands& commands,
                   Prompts& prompts, Signals& signals, PlayModeControl& playMode);
    ~ResumeCapture();

    /** True when the resumed capture runs. False, showing nothing, when there is nothing to resume; false
        with a box saying what is missing when the source is not ready, or why the controller refused. */
    bool resumeCapture();

    /** Follows the resumed capture: the take counters and the status, and once it has ended, the view. */
    void onResumeSnapshot (CaptureController::Snapshot snapshot);

    /** What the workstation fills in. Each may be empty. */
    struct Hooks
    {
        /** The hardware form's input pair names active channels of the open device. */
        std::function<bool()> isHardwareInputPairReady;

        /** The automatic loop search over every region, after a hardware resume. */
        std::function<void()> autoLoopAll;

        /** Lays the workstation out again and repaints it. */
        std::function<void()> layOut;
    };

    Hooks hooks;

private:
    void resumeHardware();
    void resumeEnded (const CaptureController::Snapshot& snapshot);

    Engines& engines;
    WorkstationState& state;
    OperationState& operations;
    Commands& commands;
    Prompts& prompts;
    Signals& signals;
    PlayModeControl& playMode;

    std::shared_ptr<SnapshotMailbox> mailbox;
    bool followingResume = false; ///< Resumed here, and its end not yet handled.
    bool resumedHardware = false; ///< The plan's source when it was resumed.
    CallGuard guard;
};
} // namespace qelo
