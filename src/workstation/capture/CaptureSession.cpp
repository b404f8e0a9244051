/*
 * Runs a VST3 capture from the RECORD command to the finished map in the player. Free functions
 * first work out the plan and the folder for the takes, then the session starts the controller and
 * gives it the mailbox's listener. Progress comes back as snapshots through that mailbox, and the
 * first one that is no longer running decides how the capture ended. The flags
 * newSessionConfirmed, followingCapture and completionLoading carry a decision from one callback
 * to the next, and each is used up by the step that reads it.
 */
#include "workstation/capture/CaptureSession.h"

#include "core/Files.h"
#include "look/Theme.h"
#include "workstation/capture/TakesOverFullScale.h"

namespace qelo
{
namespace
{
using Snapshot = CaptureController::Snapshot;

// Stands in for an empty source name in the plan, and is also the fallback handed to legalFileName
// for the folder name.
constexpr const char* unnamedInstrument = "QeloInstrument";
// The theme's error colour marks a running capture and a loaded player here, not a failure;
// failures are shown with theme::warning.
const juce::Colour running { theme::error };
} // namespace

// The name joins the instrument, the time to the second and the millisecond counter, so two
// captures of one instrument begun within the same second still get different folders. The folder
// is only named here, not created.
juce::File scratchCaptureFolder (const juce::String& instrumentName, juce::Time now, juce::uint32 millisecondCounter)
{
    const auto name = legalFileName (instrumentName, unnamedInstrument) + "_" + now.formatted ("%Y%m%d_%H%M%S") + "_"
                      + juce::String (millisecondCounter);

    return productDocumentsFolder().getChildFile ("Scratch Captures").getChildFile (name);
}

juce::String captureAlertTitle (const WorkstationState& state)
{
    return state.pick (u8"Nahrávání", "Capture");
}

// An empty File means that the project offers no folder for this capture. With regions already
// present, only a repeat of the selected layer stays with the project: it goes to the existing
// takes folder or, without one, to the project folder. Without regions the project folder is used
// only if it belongs to this project alone.
juce::File projectCaptureFolder (const CaptureFolderFacts& facts)
{
    const auto& folder = facts.projectFolder;

    if (! folder.isDirectory())
        return {};

    if (facts.regionCount > 0)
        return ! facts.oneLayerAgain ? juce::File() : facts.takesFolder != juce::File() ? facts.takesFolder : folder;

    // A project that shares its folder with others keeps the scratch folder, so that no two mix their takes.
    const auto& file = facts.projectFile;
    // The folder counts as the project's own when the saved file lies directly in it and bears its
    // name, ignoring case: a file "piano" with its extension in a folder "Piano" qualifies, the
    // same file in a folder "Songs" does not.
    const auto ownFolder = file.existsAsFile() && isSameFile (file.getParentDirectory(), folder)
                           && file.getFileNameWithoutExtension().equalsIgnoreCase (folder.getFileName());

    return ownFolder ? folder : juce::File();
}

juce::File newCaptureFolder (const CaptureFolderFacts& facts, const juce::String& instrumentName)
{
    if (const auto folder = projectCaptureFolder (facts); folder != juce::File())
        return folder;

    return scratchCaptureFolder (instrumentName, juce::Time::getCurrentTime(), juce::Time::getMillisecondCounter());
}

// Works on the state after a successful start, with the project file as it was before. True also
// covers the cases with nothing to do: there was no file, the controller still has one, or the
// capture went to another folder than the file's. False means that saving failed, which is logged
// and does not end the capture.
bool keepCapturedProjectFile (CaptureController& controller, const juce::File& projectFile)
{
    if (projectFile == juce::File() || controller.getProjectFile() != juce::File()
        || ! isSameFile (controller.getProjectFolder(), projectFile.getParentDirectory()))
        return true;

    // The file held no regions, so saving the capture's start over it loses nothing, and it then says which
    // capture fills it.
    juce::String message;

    if (controller.saveProject (projectFile, message))
        return true;

    juce::Logger::writeToLog ("[capture] the capture goes on without its project file " + projectFile.getFullPathName()
                              + ": " + message);
    return false;
}

// Starts from the controller's plan, so whatever the form does not cover is kept. The hardware
// flag and the name are set last and win over what that plan held.
CapturePlan recordPlan (CapturePlan plan, const CaptureFormValues& form, int captureOrder, int selectedLayer,
                        const juce::String& sourceName)
{
    plan = withCaptureFormValues (std::move (plan), form, captureOrder, selectedLayer);
    plan.hardwareCapture = false;
    plan.instrumentName = sourceName.isEmpty() ? juce::String (unnamedInstrument) : sourceName;
    return plan;
}

//==============================================================================
CaptureSession::CaptureSession (WorkstationContext& context, CaptureForms& captureForms,
                                PlayModeControl& playModeControl)
    : CaptureSession (context.engines, context.state, context.operations, context.commands, context.prompts,
                      context.signals, captureForms, playModeControl)
{
}

CaptureSession::CaptureSession (Engines& workstationEngines, WorkstationState& workstationState,
                                OperationState& operationState, Commands& allCommands, Prompts& userPrompts,
                                Signals& workstationSignals, CaptureForms& captureForms,
                                PlayModeControl& playModeControl)
    : engines (workstationEngines),
      state (workstationState),
      operations (operationState),
      commands (allCommands),
      prompts (userPrompts),
      signals (workstationSignals),
      forms (captureForms),
      playMode (playModeControl),
      mailbox (std::make_shared<SnapshotMailbox>())
{
    // The callback holds a plain pointer to this session, while the mailbox is shared and its
    // listener is handed to the controller. That is why the destructor clears deliver before
    // anything else.
    mailbox->deliver = [this] (Snapshot snapshot) { onCaptureSnapshot (std::move (snapshot)); };

    commands.setAction (CommandId::startCapture, [this] { startCapture(); });
    commands.setAction (CommandId::stop, [this] { stopCapture(); });
    commands.setAction (CommandId::pause, [this] { pauseCapture(); });
    commands.setAction (CommandId::skip, [this] { skipTake(); });
    commands.setAction (CommandId::playMode, [this] { switchPlayMode(); });
}

CaptureSession::~CaptureSession()
{
    mailbox->deliver = nullptr;

    // The actions capture this session too, so the same five that the constructor set are emptied
    // again.
    for (const auto id :
         { CommandId::startCapture, CommandId::stop, CommandId::pause, CommandId::skip, CommandId::playMode })
        commands.setAction (id, {});
}

bool CaptureSession::isLoading() const
{
    return engines.host.getStatus().loading;
}

//==============================================================================
void CaptureSession::startCapture()
{
    auto& controller = engines.controller;
    // The confirmation is good for one attempt and is taken before any early return. If the start
    // is then refused because an instrument is loading, the next RECORD asks again.
    const auto confirmed = std::exchange (newSessionConfirmed, false);

    // The instrument that is being replaced must not be recorded under the new one's name.
    if (isLoading())
        return state.setStatus (state.pick (u8"POČKEJ NA NAČTENÍ NÁSTROJE", "WAIT FOR THE INSTRUMENT TO LOAD"),
                                theme::warning);

    const auto plan = recordPlan (controller.getCapturePlan(), forms.vst3Form.getValues(), state.captureOrder,
                                  forms.selectedLayerCombo.getSelectedId(), state.sourceName);
    const auto regionCount = controller.getRegions().size();
    // Read before start, because keepCapturedProjectFile compares it with what the controller
    // holds afterwards.
    const auto projectFile = controller.getProjectFile();
    const auto folder = newCaptureFolder ({ .oneLayerAgain = state.captureOrder == CaptureOrder::selectedLayerOnly,
                                            .regionCount = regionCount,
                                            .projectFile = projectFile,
                                            .projectFolder = controller.getProjectFolder(),
                                            .takesFolder = controller.getTakesFolder() },
                                          plan.instrumentName);

    // A running capture only hears the controller's refusal: nothing is asked and nothing switched.
    if (! controller.isRunning())
    {
        // The question comes only when regions exist and the controller would not keep them with
        // this plan and folder. Returning here leaves the hardware mode and play mode untouched,
        // so a cancelled question changes nothing.
        if (! confirmed && regionCount > 0 && ! controller.startKeepsRegions (plan, folder))
            return askForNewSession (regionCount);

        controller.hardwareMode = false;
        playMode.leave();
    }

    if (controller.start (plan, folder, mailbox->listener()))
    {
        keepCapturedProjectFile (controller, projectFile);
        operations.captureRunning = true;
        // Arms the handling of the end: without it a snapshot that is not running would update the
        // progress but report no result.
        followingCapture = true;
        state.setStatus ("CAPTURE RUNNING", running);
    }
    else
    {
        // start gives only a yes or no; the reason for a refusal is read from the controller's
        // snapshot.
        const auto message = controller.getSnapshot().message;
        state.setStatus ("CAPTURE ERROR", theme::warning);

        if (message.isNotEmpty())
            prompts.warn (captureAlertTitle (state), message);
    }

    signals.refreshWanted.request();
}

void CaptureSession::askForNewSession (int regionCount)
{
    const auto count = juce::String (regionCount);
    const Prompts::Box question {
        juce::MessageBoxIconType::WarningIcon,
        state.pick (u8"Nová relace nahrávání", "New capture session"),
        state.pick (juce::String (u8"Nahrávání začne novou relaci a nahradí aktuální mapu (") + count
                        + juce::String (u8" samplů). Soubory WAV na disku zůstanou, ale neuložené změny projektu "
                                        u8"se ztratí. Chceš pokračovat?"),
                    "Recording starts a new session and replaces the current map (" + count
                        + " samples). WAV files on disk stay, but unsaved project changes are lost. Continue?"),
        { state.pick (u8"NAHRÁVAT", "RECORD"), state.pick (u8"ZRUŠIT", "CANCEL") }
    };

    // showBox answers through the callback, so RECORD runs the whole start again, and the plan and
    // folder are worked out from the forms as they are at that moment. Button 0 is RECORD; any
    // other answer does nothing.
    prompts.showBox (question, guard.wrap (
                                   [this] (int button)
                                   {
                                       if (button != 0)
                                           return;

                                       // Must be set before the command is invoked, since
                                       // startCapture reads it first and would otherwise ask the
                                       // same question again.
                                       newSessionConfirmed = true;
                                       commands.invoke (CommandId::startCapture);
                                   }));
}

void CaptureSession::stopCapture()
{
    engines.controller.stop();

    // The snapshot of the stop comes first, so that what is said here has the last word.
    mailbox->flush();
    // Set here as well, so the capture counts as ended even when the mailbox had no snapshot
    // waiting.
    operations.captureRunning = false;
    state.setStatus ("CAPTURE PAUSED", theme::warning);
    signals.refreshWanted.request();
}

void CaptureSession::pauseCapture()
{
    auto& controller = engines.controller;

    if (controller.isPaused())
        controller.resume();
    else
        controller.pause();

    signals.refreshWanted.request();
}

void CaptureSession::skipTake()
{
    engines.controller.skipTake();
}

//==============================================================================
void CaptureSession::onCaptureSnapshot (Snapshot snapshot)
{
    // Tells whether a capture was running before this snapshot. The first running snapshot after
    // idle therefore still gets a full refresh, and only the following ones take the cheaper
    // signal below.
    const auto wasRunning = takeCaptureProgress (snapshot, operations, state);

    // The flag is exchanged for false, so a capture's end is handled once; later snapshots that
    // are not running cannot repeat its messages or load the player again.
    if (snapshot.running)
        state.setStatus ("CAPTURE RUNNING", running);
    else if (std::exchange (followingCapture, false))
        captureEnded (snapshot);

    // While the capture goes on, nothing that a refresh decides changes; refreshing and repainting the
    // whole workstation for every snapshot would cost a fast capture nearly as much as the recording.
    if (snapshot.running && wasRunning)
        signals.captureProgressed.request();
    else
        signals.refreshWanted.request();
}

// The order of the checks decides the message. With 10 of 10 takes the capture is complete, even
// if it was also stopped. With 7 of 10, a stop ends quietly; otherwise a resumable capture gets
// either the report on takes over full scale or the incomplete warning, not both. An end with
// nothing left to resume counts as ready.
void CaptureSession::captureEnded (const Snapshot& snapshot)
{
    auto& controller = engines.controller;

    // What the project does afterwards is no news of this capture.
    if (! controller.isRunning())
        controller.setSnapshotListener ({});

    // The test above zero matters: a snapshot with 0 of 0 takes has equal counts but has recorded
    // nothing.
    if (snapshot.completedTakes > 0 && snapshot.completedTakes == snapshot.totalTakes)
    {
        state.setStatus ("CAPTURE READY", theme::success);
        return captureCompleted();
    }

    // The takes saved before the end are the project's now, the selected one among them.
    signals.regionsChanged.emit();

    // STOP leaves the missing takes to RESUME, as its own words say.
    if (snapshot.stopped)
        return;

    // Failed takes and a lost device leave a capture to resume, and that is no success.
    if (controller.hasResumableCapture()
        && reportTakesOverFullScale (controller, state, prompts, captureAlertTitle (state),
                                     guard.wrap ([this] (int button) { openEditorAfter (button); })))
        return;

    if (controller.hasResumableCapture())
    {
        state.setStatus (state.pick (u8"NAHRÁVÁNÍ NEDOKONČENO", "CAPTURE INCOMPLETE"), theme::warning);

        if (snapshot.message.isNotEmpty())
            prompts.warn (captureAlertTitle (state), snapshot.message);

        return;
    }

    state.setStatus ("CAPTURE READY", theme::success);
}

void CaptureSession::openEditorAfter (int button)
{
    if (button == 0)
        commands.invoke (CommandId::openEditor);
}

void CaptureSession::captureCompleted()
{
    auto& controller = engines.controller;

    state.view = View::workspace;
    state.selectedRegion = 0;
    signals.selectionChanged.emit();

    // Looping comes before the player is entered, so the regions fetched for the player are read
    // after autoLoopAll has returned. An unset autoLoopAll skips the step.
    if (forms.autoLoopToggle.getToggleState() && autoLoopAll)
        autoLoopAll();

    // The flag takes the result of enter, so the code counts on the callback coming after enter
    // has returned; a callback from within it would find the flag still false. If enter refuses,
    // the status stays at CAPTURE READY.
    completionLoading =
        playMode.enter (controller.getRegions(), guard.wrap ([this] (bool ok) { onPlayModeLoaded (ok); }));

    if (completionLoading)
        state.setStatus ("QELO PLAYER: LOADING SAMPLES...", theme::accent);
}

//==============================================================================
void CaptureSession::switchPlayMode()
{
    if (playMode.isOn())
    {
        playMode.leave();
        state.setStatus (engines.host.getStatus().instrumentLoaded ? "VST3 MODE" : "PLAYER OFF", theme::accent);
        return signals.refreshWanted.request();
    }

    // A load begun by hand must not be announced as the completion of a capture, even if an
    // earlier completion load never reported back.
    completionLoading = false;

    if (playMode.enter (engines.controller.getRegions(), guard.wrap ([this] (bool ok) { onPlayModeLoaded (ok); })))
    {
        state.setStatus ("QELO PLAYER: LOADING SAMPLES...", theme::accent);
    }
    else
    {
        state.setStatus ("PLAY MODE ERROR", theme::warning);
        prompts.warn ("Play Mode", engines.host.getStatus().message);
    }

    signals.refreshWanted.request();
}

// Shared by both ways into the player. The flag picks the success text, and it is cleared on
// failure too, so it cannot colour the next load.
void CaptureSession::onPlayModeLoaded (bool ok)
{
    const auto afterCapture = std::exchange (completionLoading, false);
    playMode.showState (ok);

    if (ok && afterCapture)
        state.setStatus ("CAPTURE COMPLETE | QELO PLAYER READY", theme::success);
    else if (ok)
        state.setStatus ("QELO PLAYER | " + juce::String (engines.host.getSamplePlayer().zoneCount) + " zones",
                         running);
    else
    {
        state.setStatus ("PLAY MODE ERROR", theme::warning);
        prompts.warn ("Play Mode", engines.host.getStatus().message);
    }

    signals.refreshWanted.request();
}

} // namespace qelo
