/*
 * Takes a hardware capture from the command to its end. A start passes the setup check, then, if
 * the project holds regions, a save and a question about a separate session, then the
 * confirmation, and at last the launch in the controller. From there control returns through
 * snapshots that are posted to the message thread. The following flag links both halves: a
 * successful launch sets it, the first snapshot that is no longer running clears it, and snapshots
 * are ignored while it is false.
 */
#include "workstation/capture/HardwareCapture.h"

#include "core/Files.h"
#include "look/Theme.h"
#include "workstation/UiTexts.h"
#include "workstation/capture/CaptureSession.h"

namespace qelo
{
namespace
{
using Snapshot = CaptureController::Snapshot;

// The status of a running capture uses the theme's error colour; it does not signal a failure.
const juce::Colour running { theme::error };

/** Where the capture writes, as the disk reports it; nothing when it cannot tell. */
std::optional<std::uint64_t> freeBytesForCaptures()
{
    // An empty result means unknown, not full: hardwareSetupProblem objects to a known zero and
    // lets an unknown amount pass.
    return platform::freeSpace (toPath (productDocumentsFolder()));
}
} // namespace

HardwareCapture::HardwareCapture (WorkstationContext& context, HardwareRouting& hardwareRouting)
    : engines (context.engines),
      state (context.state),
      operations (context.operations),
      texts (context.texts),
      commands (context.commands),
      prompts (context.prompts),
      signals (context.signals),
      routing (hardwareRouting)
{
    // Both actions hold a pointer to this object, so the destructor has to take them back.
    commands.setAction (CommandId::startHardwareCapture, [this] { startHardwareCapture(); });
    commands.setAction (CommandId::stopHardwareCapture, [this] { stopHardwareCapture(); });
}

HardwareCapture::~HardwareCapture()
{
    // Emptied so that neither command can call into a destroyed object.
    commands.setAction (CommandId::startHardwareCapture, {});
    commands.setAction (CommandId::stopHardwareCapture, {});
}

juce::String HardwareCapture::uiText (const char* key) const
{
    return texts.uiText (key);
}

//==============================================================================
void HardwareCapture::startHardwareCapture()
{
    // Ends without a message: a start is ignored while a capture runs or an analysis is open.
    if (operations.captureRunning || operations.analysisOpen)
        return;

    auto& host = engines.host;
    auto& controller = engines.controller;
    const auto status = host.getStatus();
    // Gathers what the check needs in one value, so that hardwareSetupProblem can judge it without
    // the host or the routing.
    const HardwareReadiness readiness { .audioReady = status.audioReady,
                                        .audioError = status.audioError,
                                        .midiOutOpen = host.hasHardwareMidiOut(),
                                        .inputPairReady = routing.isHardwareInputPairReady(),
                                        .freeBytes = freeBytesForCaptures() };

    // Reports one problem at a time; after it is solved, a new start may bring up the next.
    if (const auto problem = hardwareSetupProblem (state.language, readiness); problem.isNotEmpty())
    {
        state.setStatus ("HARDWARE SETUP REQUIRED", theme::warning);
        prompts.warn (uiText ("HW_SETUP_REQUIRED_TITLE"), problem);
        return signals.refreshWanted.request();
    }

    // An empty project has nothing to protect, so it goes straight to the confirmation and the
    // user sees one box instead of two.
    if (controller.getRegions().isEmpty())
        return beginHardwareCapture();

    // The capture replaces the map, so the samples it holds must be safe in a project file first.
    const auto projectFile = controller.getProjectFile();

    // A project whose file has since been moved or deleted counts as unsaved. The start ends here,
    // and the user has to save and start again.
    if (projectFile.getFullPathName().isEmpty() || ! projectFile.existsAsFile())
        return prompts.warn (uiText ("HW_SAVE_FIRST_TITLE"), uiText ("HW_SAVE_FIRST_TEXT"));

    // Brings the file up to date with the project in memory before anything replaces it. When
    // saving fails, no question follows and the capture does not start.
    if (juce::String message; ! controller.saveProject (message))
        return prompts.warn (uiText ("HW_SAVE_FAILED_TITLE"), message);

    askForSeparateSession (projectFile);
}

void HardwareCapture::askForSeparateSession (const juce::File& projectFile)
{
    const Prompts::Box question { juce::MessageBoxIconType::WarningIcon,
                                  uiText ("HW_NEW_SESSION_TITLE"),
                                  uiText ("HW_NEW_SESSION_TEXT") + projectFile.getFullPathName() + "\n\n"
                                      + uiText ("HW_NEW_SESSION_EXPLAIN"),
                                  { uiText ("HW_NEW_SESSION_ACTION"), uiText ("CANCEL") } };

    // A yes leads to the confirmation, not to the capture itself.
    ask (question, [this] { beginHardwareCapture(); });
}

void HardwareCapture::ask (Prompts::Box box, std::function<void()> confirmed)
{
    box.associated = questionOwner ? questionOwner() : nullptr;
    // The guard drops an answer that comes after this object is gone, as the callbacks use it.
    prompts.showBox (box, guard.wrap (onFirstButton (std::move (confirmed))));
}

void HardwareCapture::beginHardwareCapture()
{
    auto& host = engines.host;
    // Saved before the question, so the settings are kept even when the user cancels.
    routing.saveHardwareSettings();

    const auto plan = routing.makeHardwareCapturePlan();
    const auto takes = buildTakeList (plan).size();
    // Bypassed effects are passed on as an empty text, which the confirmation shows as "FX OFF".
    const auto effects = host.isSampleEffectBypassed (Vst3AudioHost::allSlots)
                             ? juce::String()
                             : host.describeSampleEffects (Vst3AudioHost::allSlots);

    const Prompts::Box confirmation { juce::MessageBoxIconType::QuestionIcon,
                                      uiText ("HW_CONFIRM_TITLE"),
                                      hardwareConfirmationText (state.language, plan, takes, effects),
                                      { uiText ("HW_CONFIRM_START"), uiText ("CANCEL") } };

    // What starts is the plan that was confirmed, whatever the form shows by then.
    ask (confirmation, [this, plan] { launchHardwareCapture (plan); });
}

void HardwareCapture::launchHardwareCapture (const CapturePlan& plan)
{
    auto& controller = engines.controller;
    // Read before the start, because keepCapturedProjectFile needs the file of the project that
    // was open until then.
    const auto projectFile = controller.getProjectFile();
    // The layer flag and the takes folder keep their defaults. A project with regions therefore
    // gets a scratch folder, while the first capture of an empty project with its own folder can
    // record there.
    const auto folder = newCaptureFolder ({ .regionCount = controller.getRegions().size(),
                                            .projectFile = projectFile,
                                            .projectFolder = controller.getProjectFolder() },
                                          plan.instrumentName);

    // A capture that already runs keeps its own kind; the controller refuses this one.
    const auto otherRunning = controller.isRunning();

    // Set before the start, so that the controller already has the mode when it begins, and taken
    // back below if the start fails.
    if (! otherRunning)
        controller.hardwareMode = true;

    // Snapshots come from whichever thread changed the project; they are handled on the message thread,
    // in their order, and only while this object lives.
    const auto isCurrent = guard.stillCurrent();
    // The outer part may run on another thread and just posts the snapshot. The check for a living
    // object runs inside the posted call, on the message thread, directly before the member is
    // used.
    const auto listener = [this, isCurrent] (Snapshot snapshot)
    {
        juce::MessageManager::callAsync (
            [this, isCurrent, snapshot = std::move (snapshot)]
            {
                if (isCurrent())
                    onHardwareCaptureSnapshot (snapshot);
            });
    };

    if (controller.start (plan, folder, listener))
    {
        keepCapturedProjectFile (controller, projectFile);
        // Set in time for the first snapshot: snapshots are posted, so none is handled before this
        // function has returned to the message loop.
        following = true;
        operations.captureRunning = true;
        // Starts the progress afresh, so that no figures of an earlier capture show until the
        // first snapshot arrives.
        state.plannedTakes = buildTakeList (plan).size();
        state.completedTakes = 0;
        state.view = View::workspace;
        state.setStatus ("HARDWARE CAPTURE RUNNING", running);
    }
    else
    {
        // Under the same condition as above, so a refused start does not change the mode of the
        // capture that is running.
        if (! otherRunning)
            controller.hardwareMode = false;

        auto message = controller.getSnapshot().message;

        if (message.isEmpty())
            message = uiText ("HW_CAPTURE_FAILED_FALLBACK");

        prompts.warn (uiText ("HW_CAPTURE_FAILED_TITLE"), message);
        state.setStatus ("HARDWARE CAPTURE ERROR", theme::warning);
    }

    signals.refreshWanted.request();

    if (layOut)
        layOut();
}

void HardwareCapture::stopHardwareCapture()
{
    // Leaves the following flag set, so that the last snapshot is still handled.
    engines.controller.stop();
}

//==============================================================================
void HardwareCapture::onHardwareCaptureSnapshot (Snapshot snapshot)
{
    // Once the end is handled, the project's later changes are no news of this capture.
    if (! following)
        return;

    // Runs before the test for the end, so that the final counts are taken over too.
    takeCaptureProgress (snapshot, operations, state);

    if (snapshot.running)
    {
        state.setStatus ("HARDWARE CAPTURE RUNNING", running);
        return signals.refreshWanted.request();
    }

    // Cleared first, so that snapshots still queued behind this one are dropped.
    following = false;
    auto& controller = engines.controller;

    // This snapshot is handled later than it was published, so another capture may be running by
    // now; clearing the listener then would cut that one off.
    if (! controller.isRunning())
        controller.setSnapshotListener ({});

    // 12 of 12 takes is complete, 11 of 12 is not, and the first test keeps 0 of 0 from passing as
    // complete.
    const auto complete = snapshot.completedTakes > 0 && snapshot.completedTakes == snapshot.totalTakes;

    if (complete)
    {
        state.setStatus ("HARDWARE CAPTURE COMPLETE", theme::success);
    }
    else
    {
        state.setStatus ("HARDWARE CAPTURE STOPPED", theme::warning);

        // Failed takes and a lost device leave the rest to resume, and say why; a stop was the user's own doing.
        if (controller.hasResumableCapture() && ! snapshot.stopped && snapshot.message.isNotEmpty())
            prompts.warn (captureAlertTitle (state), snapshot.message);
    }

    // The takes saved before the end are the project's now, the selected one among them.
    signals.regionsChanged.emit();

    // Runs after the regions were announced, and not for a capture that ended early, even if the
    // option is on.
    if (complete && commands.isOn (CommandId::autoLoopAfterCapture) && autoLoopAll)
        autoLoopAll();

    signals.refreshWanted.request();
}
} // namespace qelo
