#pragma once

#include "project/ProjectDocument.h"
#include "project/ProjectFile.h"
#include "project/Relink.h"
#include "project/TakeLedger.h"
#include "project/capture/CaptureDriver.h"
#include "project/capture/StepMachine.h"

#include <map>
#include <optional>

namespace qelo
{
class Vst3AudioHost;
struct WavRemovalResult;

/** How a project file is opened: as the user's project, or as the crash-recovery copy of one. */
enum class ProjectOpening
{
    asProject,
    recoveryCopy
};

/** The open project and the capture that fills it. Everyone else works on copies of its regions.

    Message thread only, except where a function says otherwise; the getters serve any thread.
    A refusal changes nothing, and gives its reason in `message` or in the snapshot's.
*/
class CaptureController
{
public:
    struct Snapshot
    {
        bool running = false;
        bool paused = false;
        int completedTakes = 0;
        int totalTakes = 0;
        juce::String currentTake; ///< Empty unless running.
        juce::String lastSavedFile;
        juce::String message;
        bool stopped = false; ///< The capture ended because it was told to stop, not on its own.
    };

    /** Called after every change, on the thread that made it, with no lock held. */
    using SnapshotListener = std::function<void (Snapshot)>;

    /** Takes the player's tap. The host must outlive this. `liveClock` times a capture that is not
        rendered offline. */
    explicit CaptureController (Vst3AudioHost& audioHost,
                                CaptureClock liveClock = juce::Time::getMillisecondCounterHiRes);

    /** Stops a capture, and frees the tap unless somebody else has taken it. */
    ~CaptureController();

    /** The player has one tap, and a capture hears nothing without it. Whoever lent it out calls this. */
    void takeTap();

    Snapshot getSnapshot() const;
    void setSnapshotListener (SnapshotListener listener);

    /** The moments at which a copy of the project keeps up with the takes on the disk. */
    enum class Checkpoint
    {
        captureStarts, ///< Also a resume. The copy says where the takes go and since when: they rely on it.
        takeSaved,
        captureEnds
    };

    /** Called at each checkpoint, with no lock held. Message thread. */
    void setCheckpoint (std::function<void (Checkpoint)> checkpoint);

    //==============================================================================
    // Capturing

    /** Whether `start` with these would keep the regions of the other layers, rather than drop them all:
        a selected layer into the project's own folder or its takes folder. Its takes go to the latter. */
    bool startKeepsRegions (const CapturePlan& plan, const juce::File& projectFolder) const;

    /** `onlyTakes`, unless empty, replaces the plan's take list. */
    bool start (CapturePlan plan, const juce::File& projectFolder, SnapshotListener listener,
                const juce::Array<CaptureTake>& onlyTakes = {});

    /** Ends the capture. Completed takes stay, and `resumeRecovery` records the others. */
    void stop();
    void pause();

    /** Records the interrupted take again from its beginning. Between two takes it only goes on. */
    void resume();

    /** Does nothing between two takes. */
    void skipTake();

    /** Advances a live capture to the clock's time. A timer does this, so only a clock that runs faster
        than real time needs to. */
    void stepCapture();

    bool isRunning() const;
    bool isPaused() const;
    bool isHardwarePlan() const;
    juce::Array<TakeRecord> getTakeRecords() const;

    /** Nothing for an index outside the take list. */
    std::optional<TakeStatus> getTakeStatus (int takeIndex) const;

    bool canRetake (int regionIndex) const;

    /** Removes the region, keeping its WAV, so that `resumeRecovery` records it again. The region of the new
        take then names that WAV as its `retakeOf`. */
    bool queueRetake (int regionIndex, juce::String& message);

    bool hasResumableCapture() const;

    /** How many takes of the plan have only a missing region: their files are gone. */
    int getMissingTakeCount() const;

    /** Leaves those to the next resume: the capture becomes unfinished. Their regions stay for relinking until
        then; the region of each new take replaces its missing one and names its file as its `retakeOf`. Gives
        how many it left to the resume; none when the capture was unfinished already, runs, or has no folder. */
    int queueMissingTakes();

    /** Records the takes of the plan that have no region. After a take failed for want of disk space,
        it waits until there is room for one. */
    bool resumeRecovery (SnapshotListener listener);

    /** The source is a hardware instrument, not the loaded plug-in. */
    bool hardwareMode = false;

    /** How the texts of the capture name the command that records again what a capture of a VST3 or a
        hardware source left missing, as whoever shows them calls it. Empty: they say to resume the capture. */
    std::function<juce::String (bool hardware)> nameResumeCommand;

    //==============================================================================
    // The document

    juce::Array<ZevuraVegion> getRegions() const;
    SharedRegions shareRegions() const;
    std::uint64_t getRevision() const;
    juce::Array<ZevuraVegion> getMissingRegions() const;
    int getMissingRegionCount() const;
    CapturePlan getCapturePlan() const;
    juce::File getProjectFolder() const;

    /** Where the takes of a retake, a resume or a capture into the project go (`ProjectDocument::takesFolder`). */
    juce::File getTakesFolder() const;
    juce::File getProjectFile() const;

    /** How many takes whole on the disk the last `loadProject` took back into the project. */
    int getTakenBackAtOpening() const;
    int getUndoCount() const;
    int getRedoCount() const;
    bool hasUnsavedChanges() const;

    /** Not undoable, and publishes no snapshot. Like every edit, it is refused during a capture. */
    void setCapturePlan (CapturePlan plan);

    bool updateRegion (int index, const ZevuraVegion& region);
    void replaceRegions (const juce::Array<ZevuraVegion>& regions);

    /** How a background job commits: refused unless the regions are still those that it started from. */
    bool replaceRegionsIfUnchanged (const juce::Array<ZevuraVegion>& expected,
                                    const juce::Array<ZevuraVegion>& replacement, const juce::String& undoLabel);

    bool undo (juce::String& message);
    bool redo (juce::String& message);

    /** Takes the regions of removed WAVs out of the map, so that they can be recorded again. Any thread. */
    void removeRegionsUsingFiles (const WavRemovalResult& result);

    //==============================================================================
    // Project files

    /** Also stops a capture and drops the listener. */
    void newProject();

    /** Stops a capture once the file has proved good. A project opens as itself, whatever it says of a
        capture folder. A recovery copy opens as unsaved work in the folder of the capture it guarded.
        Either takes back the takes that its unfinished capture saved and it does not know of: a copy those
        saved since the capture's start, and a project those saved in its own takes folder since the file. */
    bool loadProject (const juce::File& projectFile, juce::String& message,
                      ProjectOpening opening = ProjectOpening::asProject);

    bool saveProject (juce::String& message);

    /** Saves, and on success makes `target` the project's file and its folder the project's folder. */
    bool saveProject (const juce::File& target, juce::String& message);

    /** Takes the project as a crash-recovery copy, which remembers where the project belongs, and gives the
        writing of it to `target`. That runs on any thread, and may outlive this. Nothing when the copy that
        the last writing put there is still on the disk as it was, of the same project state. */
    std::optional<std::function<juce::Result()>> takeRecoveryCopy (const juce::File& target) const;

    /** Takes the copy and writes it now. */
    juce::Result writeRecoveryCopy (const juce::File& target) const;

    /** After `loadProject` of a recovery copy: points the project back at where it belongs. */
    void restoreUnsavedWork (const juce::File& originalProjectFile);

    //==============================================================================
    // Material from outside. `defaultFolder` becomes the project's folder when it has none.

    /** Moves the missing regions whose WAVs it finds under `folder` back into the map, and clears the
        history. Slow: for a background job. Publishes no snapshot. */
    RelinkResult relinkMissingSamples (const juce::File& folder, const std::atomic<bool>* cancel = nullptr);

    /** One undo step. The first import into an empty project also sets the velocity layers. */
    bool importWavFiles (const juce::StringArray& files, const juce::File& defaultFolder, juce::String& message);

    /** The same for an importer's zones. Pass the importer's own `message`: on success it is kept,
        with its warnings, under the summary. */
    bool importInstrument (const juce::Array<ZevuraVegion>& importedRegions, const juce::File& defaultFolder,
                           juce::String& message);

private:
    /** Never with `stateLock` held. */
    void publishSnapshot();

    /** Unless a capture runs, calls `change` under the lock and publishes the status text that it
        returns. It returns none to refuse. */
    template <typename Change>
    bool changeDocument (Change change);

    bool stepHistory (std::optional<juce::String> (ProjectDocument::*step)(), const juce::String& prefix,
                      juce::String& message);
    void openDocument (ProjectContent content, const juce::File& file); ///< With `stateLock` held.

    juce::File importFolder (const juce::File& defaultFolder) const;
    void appendImported (const juce::Array<ZevuraVegion>& imported, const juce::File& folder,
                         const juce::String& status);

    bool refuse (const juce::String& reason);
    bool applyProjectZevuraVate (const CapturePlan& plan);
    void openSession (const CapturePlan& plan, const juce::File& folder, const juce::Array<CaptureTake>& takeList,
                      int deviceZevuraVate);
    void markRunning (const juce::Array<CaptureTake>& takeList, const juce::String& status, int deviceZevuraVate);
    std::optional<juce::Array<CaptureTake>> takesToResume() const; ///< Nothing without an unfinished capture.
    std::optional<CaptureTake> getNextTake() const;
    void setCurrentTakeStatus (TakeStatus status);

    // Each of these publishes, and nothing may follow that: the listener can stop or restart the capture.
    void beginCapture (const CapturePlan& plan, SnapshotListener listener);
    void beginNextTake();
    void announce (const juce::String& status);
    void finishTake (const TakeCommitResult& result);
    void completeCapture();
    juce::String overFullScaleAdviceFor (bool hardware) const;
    void replaceMissingRegionOf (ZevuraVegion& region); ///< With `stateLock` held.
    void abandonCapture (const juce::String& reason);
    bool stopForDiskSpace (const TakeCommitResult& result, const juce::String& reason);
    void saveCheckpoint (Checkpoint moment);
    void endCapture (const juce::String& status, bool isResumable);

    Vst3AudioHost& host;

    juce::CriticalSection stateLock; ///< Guards the members of this group.
    ProjectDocument document;
    TakeLedger takes;
    juce::String statusText;
    bool running = false;
    bool paused = false;       ///< Only while running.
    int currentTakeIndex = -1; ///< Into `takes`, while running.
    juce::String lastSavedFile;
    juce::int64 captureStartedMs = 0; ///< Wall clock, while a capture runs.
    int captureZevuraVate = 0;        ///< The device's rate as the capture began, while it runs.
    ReservedNames takenNames;         ///< What the project named as the capture began, which no new take takes.
    int takenBackAtOpening = 0;
    bool wasStopped = false;                      ///< The last capture ended on `stop`.
    juce::int64 bytesAwaited = 0;                 ///< The room that the take which filled the disk needed.
    std::map<TakeKey, juce::File> retakesAwaited; ///< The samples of the queued retakes, until each is recorded.

    /** What the last recovery copy held, so that an idle project is not written out again and again. Its
        writers note in it what they wrote, on any thread. */
    struct CopyLedger
    {
        bool holds (const juce::File& target, std::uint64_t revision, const RecoveryOrigin& origin);
        void note (const juce::File& target, std::uint64_t revision, const RecoveryOrigin& origin);

    private:
        struct Copy
        {
            juce::File target;
            std::uint64_t revision = 0;
            RecoveryOrigin origin;
            std::optional<platform::FileStamp> stamp; ///< Another write, or a copy put back, changes it.
        };

        std::mutex lock;
        std::optional<Copy> last;
    };

    const std::shared_ptr<CopyLedger> writtenCopies = std::make_shared<CopyLedger>();

    juce::CriticalSection listenerLock;
    SnapshotListener snapshotListener;
    std::function<void (Checkpoint)> checkpointAction;

    TakeTap tap;
    CaptureDriver driver;
    StepMachine machine;

    JUCE_DECLARE_NON_COPYABLE (CaptureController)
};
} // namespace qelo
