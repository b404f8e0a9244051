/*
 * Restarts an interrupted capture for its missing takes and follows it to its end. A resume checks
 * the source that the plan needs, leaves play mode, and hands the controller a listener that posts
 * into a mailbox; the mailbox brings the latest snapshot back on the message thread. Each snapshot
 * updates the shared counters and status until one says that the capture has stopped, and then the
 * result is judged, reported and shown once. The flag followingResume marks the time between a
 * successful start and that end.
 */
#include "workstation/capture/ResumeCapture.h"

#include "look/Theme.h"
#include "project/TakeLedger.h"
#include "workstation/capture/TakesOverFullScale.h"

namespace qelo
{
namespace
{
using Snapshot = CaptureController::Snapshot;

const juce::Colour recording { theme::error };
} // namespace

// Adds one paragraph for each missing piece, by the same conditions as isReady, so a message that
// is not empty names at least one. A VST3 plan is not asked for MIDI OUT or an input pair, nor a
// hardware plan for an instrument.
juce::String resumeSetupMessage (const ResumeReadiness& readiness, Language language)
{
    if (readiness.isReady())
        return {};

    const auto pick = [language] (const char8_t* czech, const char* english)
    { return pickLanguageText (language, juce::String (czech), english); };

    auto message = pick (u8"Uložené WAV záběry jsou v pořádku. Pro pokračování připravte potřebné audio, MIDI a "
                         u8"nástroj.",
                         "Saved WAV takes are safe. Configure the required audio/MIDI devices and instrument before "
                         "continuing.");

    if (! readiness.audioReady)
        message << pick (u8"\n\nZvuk není připraven. Otevřete NASTAVENÍ > AUDIO/MIDI a vyberte funkční výstup.",
                         "\n\nAudio is not ready. Open SETTINGS > AUDIO/MIDI and select a working output.");

    if (! readiness.hardwarePlan && ! readiness.instrumentLoaded)
        message << pick (u8"\n\nNení načten nástroj VST3. Otevřete PROHLÍŽEČ a načtěte původní nástroj.",
                         "\n\nNo VST3 instrument is loaded. Open BROWSER and load the instrument used for this "
                         "capture.");

    if (readiness.hardwarePlan && ! readiness.midiOut)
        message << "\n\nSelect the external instrument MIDI OUT device in HARDWARE SAMPLING.";

    if (readiness.hardwarePlan && ! readiness.inputPair)
        message << "\n\nEnable/select an active stereo input pair in AUDIO SETTINGS and HARDWARE SAMPLING.";

    return message;
}

// Judged by the plan against the regions, not by counters: a resume counts only its own takes,
// while the earlier ones are known by their regions.
bool isCaptureComplete (const CapturePlan& plan, const juce::Array<ZevuraVegion>& regions)
{
    return takesWithoutRegion (buildTakeList (plan), regions).isEmpty();
}

//==============================================================================
ResumeCapture::ResumeCapture (WorkstationContext& context, PlayModeControl& playModeControl)
    : ResumeCapture (context.engines, context.state, context.operations, context.commands, context.prompts,
                     context.signals, playModeControl)
{
}

ResumeCapture::ResumeCapture (Engines& workstationEngines, WorkstationState& workstationState,
                              OperationState& operationState, Commands& allCommands, Prompts& userPrompts,
                              Signals& workstationSignals, PlayModeControl& playModeControl)
    : engines (workstationEngines),
      state (workstationState),
      operations (operationState),
      commands (allCommands),
      prompts (userPrompts),
      signals (workstationSignals),
      playMode (playModeControl),
      mailbox (std::make_shared<SnapshotMailbox>())
{
    // Captures this without owning it, which is why the destructor clears it.
    mailbox->deliver = [this] (Snapshot snapshot) { onResumeSnapshot (std::move (snapshot)); };

    commands.setAction (CommandId::resumeRecovery, [this] { resumeCapture(); });
    commands.setAction (CommandId::resumeHardware, [this] { resumeHardware(); });
}

// The mailbox may be held elsewhere for a moment and the commands outlive this object, so each
// callback that points here is taken back.
ResumeCapture::~ResumeCapture()
{
    mailbox->deliver = nullptr;

    for (const auto id : { CommandId::resumeRecovery, CommandId::resumeHardware })
        commands.setAction (id, {});
}

//==============================================================================
bool ResumeCapture::resumeCapture()
{
    auto& controller = engines.controller;

    if (! controller.hasResumableCapture())
        return false;

    // The source comes from the plan, not from the source that is chosen now.
    const auto hardware = controller.getCapturePlan().hardwareCapture;
    const auto status = engines.host.getStatus();
    // For a VST3 plan the two hardware entries are simply true. For a hardware plan, a missing
    // input-pair hook counts as not ready.
    const ResumeReadiness readiness {
        .hardwarePlan = hardware,
        .audioReady = status.audioReady,
        .instrumentLoaded = status.instrumentLoaded,
        .midiOut = ! hardware || engines.host.hasHardwareMidiOut(),
        .inputPair = ! hardware || (hooks.isHardwareInputPairReady && hooks.isHardwareInputPairReady()),
    };

    if (! readiness.isReady())
    {
        state.setStatus ("RECOVERY WAITING FOR SETUP", theme::warning);
        prompts.warn (
            state.pick (u8"Obnova snímání - je třeba připravit nástroj a zvuk", "Capture recovery - setup required"),
            resumeSetupMessage (readiness, state.language));
        signals.refreshWanted.request();
        return false;
    }

    controller.hardwareMode = hardware;

    // While PLAY MODE is on, the notes of the capture would reach the project's own samples instead.
    playMode.leave();
    // Kept for the end of the capture, which selects and loops differently for the two sources.
    resumedHardware = hardware;

    // The listener only posts, and delivery is queued to the message thread, so a snapshot sent
    // during this call arrives after followingResume is set below.
    const auto resumed = controller.resumeRecovery (mailbox->listener());

    if (resumed)
    {
        followingResume = true;
        // Set at once rather than with the first snapshot, so that the refresh requested below
        // already sees a running capture.
        operations.captureRunning = true;
        state.setStatus ("RECOVERY CAPTURE", recording);
    }
    else
    {
        // A refusal is explained by the controller's own message where it has one.
        const auto message = controller.getSnapshot().message;
        prompts.inform ("Capture recovery",
                        message.isNotEmpty() ? message : juce::String ("Capture recovery could not be started."));
    }

    signals.refreshWanted.request();
    return resumed;
}

void ResumeCapture::resumeHardware()
{
    // Only when there is nothing to resume: a source that is not ready has said so in its own box.
    if (engines.controller.hasResumableCapture())
    {
        resumeCapture();
        return;
    }

    prompts.inform ("No hardware capture to resume", "Open a hardware capture project with unfinished notes to "
                                                     "continue.");
}

//==============================================================================
void ResumeCapture::onResumeSnapshot (Snapshot snapshot)
{
    // Drops a snapshot that arrives when no resume is being followed, such as a late one after the
    // end.
    if (! followingResume)
        return;

    // The snapshot counts the takes of this resume, so both counters come from it.
    takeCaptureProgress (snapshot, operations, state);

    if (snapshot.running)
        state.setStatus ("RECOVERY CAPTURE", recording);
    else
        resumeEnded (snapshot);

    signals.refreshWanted.request();
}

void ResumeCapture::resumeEnded (const Snapshot& snapshot)
{
    auto& controller = engines.controller;
    // Cleared first, so that a further snapshot cannot handle the same end twice.
    followingResume = false;

    // What the project does afterwards is no news of this capture.
    if (! controller.isRunning())
        controller.setSnapshotListener ({});

    if (isCaptureComplete (controller.getCapturePlan(), controller.getRegions()))
    {
        state.setStatus ("RECOVERY COMPLETE", theme::success);
    }
    else
    {
        state.setStatus (state.pick (u8"OBNOVA NEDOKONČENA", "RECOVERY INCOMPLETE"), theme::warning);

        // Failed takes and a lost device leave the rest to resume again; a stop was the user's own doing.
        // Takes over full scale fail again until the level is lowered, so that box leads to the editor.
        const auto openEditor = guard.wrap (
            [this] (int button)
            {
                // Button 0 opens the editor; any other result only closes the box.
                if (button == 0)
                    commands.invoke (CommandId::openEditor);
            });

        // The order matters, because the third test also shows its box. It runs only for a
        // resumable capture that the user did not stop, and when it returns true the general
        // warning is skipped, so at most one of the two appears.
        if (controller.hasResumableCapture() && ! snapshot.stopped
            && ! reportTakesOverFullScale (controller, state, prompts, "Capture recovery", openEditor)
            && snapshot.message.isNotEmpty())
            prompts.warn ("Capture recovery", snapshot.message);
    }

    state.view = View::workspace;

    if (resumedHardware)
    {
        // The selection stays, but what it points at may be one of the takes just recorded.
        signals.regionsChanged.emit();

        // The counter covers this resume alone: if it recorded nothing, there is nothing new to
        // search for loops.
        if (snapshot.completedTakes > 0 && commands.isOn (CommandId::autoLoopAfterCapture) && hooks.autoLoopAll)
            hooks.autoLoopAll();
    }
    else
    {
        // A VST3 resume moves the selection to the first region.
        state.selectedRegion = 0;
        signals.selectionChanged.emit();
    }

    // Comes last, so that the layout sees the view and the selection set above.
    if (hooks.layOut)
        hooks.layOut();
}
} // namespace qelo
