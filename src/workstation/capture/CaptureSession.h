#pragma once

#include "core/Background.h"
#include "look/Prompts.h"
#include "workstation/capture/CaptureForms.h"
#include "workstation/capture/SnapshotMailbox.h"

namespace qelo
{
/** Where a new capture of this instrument records: Documents/QELO ZERORAV/Scratch Captures/<name>_<local
    time>_<millisecond counter>. The name is made a legal folder name first, so that no instrument name
    can point the capture anywhere else. */
juce::File scratchCaptureFolder (const juce::String& instrumentName, juce::Time now, juce::uint32 millisecondCounter);

/** What decides whether a new capture records into the open project's folder. */
struct CaptureFolderFacts
{
    bool oneLayerAgain = false; ///< A VST3 capture of the selected layer only.
    int regionCount = 0;
    juce::File projectFile, projectFolder;
    juce::File takesFolder; ///< Where the project's own new takes go; its folder when unset.
};

/** The open project's folder when a new capture fills that project rather than a new one, else none (and
    the capture gets a scratch folder). That is so for one layer recorded again into a project that holds
    regions (into its takes folder), and for the first capture of a project that has a folder of its own and
    no regions yet: its file is <folder>/<folder name>.qsproj, as the start screen makes it. */
juce::File projectCaptureFolder (const CaptureFolderFacts& facts);

/** Where a capture that starts now records: the project's folder or a new scratch folder. */
juce::File newCaptureFolder (const CaptureFolderFacts& facts, const juce::String& instrumentName);

/** After a capture started afresh in the folder of the project that was open: the capture is that project,
    in its file, rather than a new one without a name. Saves the project there; false when that failed. */
bool keepCapturedProjectFile (CaptureController& controller, const juce::File& projectFile);

/** The plan that Record runs: the controller's plan with the VST3 form's values, for the named source. */
CapturePlan recordPlan (CapturePlan plan, const CaptureFormValues& form, int captureOrder, int selectedLayer,
                        const juce::String& sourceName);

/** The title of the alerts that say why a capture could not start or did not finish, in the workstation's
    language; the text under it is the capture engine's own. */
juce::String captureAlertTitle (const WorkstationState& state);

/** The workstation's side of a VST3 capture: START CAPTURE, STOP, PAUSE, SKIP and the PLAY MODE switch,
    following the capture through the controller's snapshots, and what happens once every take is saved.

    Snapshots may come many times a millisecond during a fast capture, and from whichever thread changed
    the project; only the latest reaches `onCaptureSnapshot`, on the message thread. Message thread only. */
class CaptureSession
{
public:
    CaptureSession (WorkstationContext& context, CaptureForms& forms, PlayModeControl& playMode);

    /** The same with only what it uses. */
    CaptureSession (Engines& engines, WorkstationState& state, OperationState& operations, Commands& commands,
                    Prompts& prompts, Signals& signals, CaptureForms& forms, PlayModeControl& playMode);
    ~CaptureSession();

    /** START CAPTURE. With regions that the capture would drop, asks first. */
    void startCapture();

    /** STOP, PAUSE (or RESUME) and SKIP. */
    void stopCapture();
    void pauseCapture();
    void skipTake();

    /** PLAY MODE: the project's samples or the instrument. */
    void switchPlayMode();

    /** What a snapshot of the running capture changes; once the capture has ended, what its end does. */
    void onCaptureSnapshot (CaptureController::Snapshot snapshot);

    /** PLAY MODE has decoded its samples, or failed to. */
    void onPlayModeLoaded (bool ok);

    /** Set by the RECORD answer of the question, just before START CAPTURE runs again. */
    bool newSessionConfirmed = false;

    /** Runs the automatic loop search over every region, when the option asks for it at the end of a
        capture. Filled by the sample editing panels. */
    std::function<void()> autoLoopAll;

private:
    void askForNewSession (int regionCount);
    void captureEnded (const CaptureController::Snapshot& snapshot);
    void captureCompleted();

    void openEditorAfter (int button); ///< The answer to the box about takes over full scale.
    bool isLoading() const;

    Engines& engines;
    WorkstationState& state;
    OperationState& operations;
    Commands& commands;
    Prompts& prompts;
    Signals& signals;
    CaptureForms& forms;
    PlayModeControl& playMode;

    std::shared_ptr<SnapshotMailbox> mailbox;
    bool followingCapture = false;  ///< Started here, and its end not yet handled.
    bool completionLoading = false; ///< PLAY MODE is decoding the takes of a completed capture.
    CallGuard guard;
};
} // namespace qelo
