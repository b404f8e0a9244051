#include "project/CaptureController.h"

#include "audio/Vst3AudioHost.h"
#include "core/Files.h"
#include "model/NoteNames.h"
#include "project/capture/CaptureMidi.h"
#include "project/capture/SourceChecks.h"
#include "project/capture/TakeCommit.h"

#include <set>

namespace qelo
{
namespace
{
juce::String describeTake (const CaptureTake& take)
{
    juce::String text;
    text << noteName (take.note) << " (MIDI " << take.note << ") / strike " << take.captureVelocity << "  / vel "
         << take.velocityLow << "-" << take.velocityHigh;

    if (take.repeatCount > 1)
        text << "  / take " << take.repeatIndex << "/" << take.repeatCount;

    return text;
}

/** Spells out a velocity of 0, which stands for the middle of the band. */
juce::Array<CaptureTake> withPlayedVelocities (juce::Array<CaptureTake> takes)
{
    for (auto& take : takes)
        take.captureVelocity =
            VelocityBand { take.velocityLow, take.velocityHigh, take.captureVelocity }.playedVelocity();

    return takes;
}

/** The regions that a recapture of these takes, in the plan's selected layer, does not replace. */
juce::Array<ZevuraVegion> withoutRecaptured (const juce::Array<ZevuraVegion>& regions, const CapturePlan& plan,
                                             const juce::Array<CaptureTake>& takes)
{
    const auto layer = plan.velocityBands[plan.selectedVelocityLayer - 1];
    std::set<int> keys;

    for (const auto& take : takes)
        keys.insert (take.note);

    juce::Array<ZevuraVegion> kept;

    for (const auto& region : regions)
        if (! keys.contains (region.rootKey) || region.velocityLow != layer.low || region.velocityHigh != layer.high)
            kept.add (region);

    return kept;
}

juce::String whyCannotRetake (const ProjectDocument& document, int regionIndex, bool isCapturing)
{
    if (isCapturing)
        return "Stop capture before scheduling a retake.";

    if (document.projectFolder == juce::File()
        || ! juce::isPositiveAndBelow (regionIndex, document.getRegions().size()))
        return "The selected sample is not part of a saved capture project.";

    const auto& region = document.getRegions().getReference (regionIndex);
    const auto isItsTake = [key = takeKeyOf (region)] (const CaptureTake& take) { return takeKeyOf (take) == key; };

    if (region.imported || std::ranges::none_of (buildTakeList (document.getPlan()), isItsTake))
        return "Only samples created by the current capture plan can be recaptured.";

    return {};
}
/** The takes of the plan that only a missing region records, its file gone: not an imported sample, and of a
    take that no present region records. */
int countMissingTakes (const ProjectDocument& document)
{
    std::set<TakeKey> missing;

    for (const auto& region : document.getMissingRegions())
        if (! region.imported)
            missing.insert (takeKeyOf (region));

    if (missing.empty())
        return 0;

    const auto toRecord = takesWithoutRegion (buildTakeList (document.getPlan()), document.getRegions());
    return (int) std::ranges::count_if (toRecord,
                                        [&] (const CaptureTake& take) { return missing.contains (takeKeyOf (take)); });
}
} // namespace

CaptureController::CaptureController (Vst3AudioHost& audioHost, CaptureClock liveClock)
    : host (audioHost),
      tap (host),
      driver (
          host, std::move (liveClock), [this] { stepCapture(); }, [this] { stop(); }),
      machine (host, tap, [this] { return driver.nowMs(); })
{
    takeTap();
}

CaptureController::~CaptureController()
{
    // Whoever keeps the copies may be gone already.
    checkpointAction = nullptr;
    stop();
}

void CaptureController::takeTap()
{
    tap.attach();
}

//==============================================================================
CaptureController::Snapshot CaptureController::getSnapshot() const
{
    const juce::ScopedLock held (stateLock);
    const auto& records = takes.getRecords();
    const auto hasCurrentTake = running && juce::isPositiveAndBelow (currentTakeIndex, records.size());

    return { .running = running,
             .paused = paused,
             .completedTakes = takes.countOf (TakeStatus::saved),
             .totalTakes = takes.getTotal(),
             .currentTake = hasCurrentTake ? describeTake (records.getReference (currentTakeIndex).take) : "",
             .lastSavedFile = lastSavedFile,
             .message = statusText,
             .stopped = wasStopped && ! running };
}

void CaptureController::setSnapshotListener (SnapshotListener listener)
{
    const juce::ScopedLock held (listenerLock);
    snapshotListener.swap (listener);
}

void CaptureController::setCheckpoint (std::function<void (Checkpoint)> checkpoint)
{
    checkpointAction = std::move (checkpoint);
}

void CaptureController::saveCheckpoint (Checkpoint moment)
{
    if (checkpointAction != nullptr)
        checkpointAction (moment);
}

void CaptureController::publishSnapshot()
{
    SnapshotListener listener;

    {
        const juce::ScopedLock held (listenerLock);
        listener = snapshotListener;
    }

    if (listener != nullptr)
        listener (getSnapshot());
}

bool CaptureController::isRunning() const
{
    const juce::ScopedLock held (stateLock);
    return running;
}

bool CaptureController::isPaused() const
{
    const juce::ScopedLock held (stateLock);
    return paused;
}

bool CaptureController::isHardwarePlan() const
{
    const juce::ScopedLock held (stateLock);
    return document.getPlan().hardwareCapture;
}

juce::Array<TakeRecord> CaptureController::getTakeRecords() const
{
    const juce::ScopedLock held (stateLock);
    return takes.getRecords();
}

std::optional<TakeStatus> CaptureController::getTakeStatus (int takeIndex) const
{
    const juce::ScopedLock held (stateLock);

    if (! juce::isPositiveAndBelow (takeIndex, takes.getRecords().size()))
        return {};

    return takes.getRecords().getReference (takeIndex).status;
}

//==============================================================================
bool CaptureController::startKeepsRegions (const CapturePlan& plan, const juce::File& projectFolder) const
{
    const juce::ScopedLock held (stateLock);

    return plan.velocityCaptureMode >= CaptureOrder::selectedLayerOnly
           && document.getPlan().velocityCaptureMode == CaptureOrder::selectedLayerOnly
           && ! document.getRegions().isEmpty()
           && (isSameFile (projectFolder, document.takesFolder())
               || isSameFile (projectFolder, document.projectFolder));
}

bool CaptureController::start (CapturePlan plan, const juce::File& projectFolder, SnapshotListener listener,
                               const juce::Array<CaptureTake>& onlyTakes)
{
    if (isRunning())
        return refuse ("Capture is already running.");

    if (! applyProjectZevuraVate (plan))
        return false;

    if (const auto reason = whyCannotStart (host, hardwareMode); reason.isNotEmpty())
        return refuse (reason);

    if (projectFolder.createDirectory().failed())
        return refuse ("The project folder could not be created.");

    if (! plan.isFinite())
        return refuse ("Capture settings contain a non-finite duration or threshold.");

    plan = clampedForCapture (std::move (plan));
    plan.hardwareCapture = hardwareMode;

    openSession (plan, projectFolder, onlyTakes.isEmpty() ? buildTakeList (plan) : withPlayedVelocities (onlyTakes),
                 juce::roundToInt (host.getStatus().zevuraVate));
    saveCheckpoint (Checkpoint::captureStarts);
    beginCapture (plan, std::move (listener));
    return true;
}

void CaptureController::openSession (const CapturePlan& plan, const juce::File& folder,
                                     const juce::Array<CaptureTake>& takeList, int deviceZevuraVate)
{
    const juce::ScopedLock held (stateLock);
    retakesAwaited.clear();

    // A capture into the project's own takes folder goes on with the project; any other starts afresh there.
    if (startKeepsRegions (plan, folder))
    {
        document.setRegions (withoutRecaptured (document.getRegions(), plan, takeList));
        document.setMissingRegions (withoutRecaptured (document.getMissingRegions(), plan, takeList));
        document.clearHistory();
    }
    else
    {
        document.open ({}, {});
        document.projectFolder = folder;
    }

    document.setPlan (plan);
    document.setCaptureActive (true);
    markRunning (takeList, "Preparing capture plan...", deviceZevuraVate);
}

void CaptureController::markRunning (const juce::Array<CaptureTake>& takeList, const juce::String& status,
                                     int deviceZevuraVate)
{
    const juce::ScopedLock held (stateLock);
    takes.restart (takeList);
    currentTakeIndex = -1;
    running = true;
    captureStartedMs = juce::Time::currentTimeMillis();
    captureZevuraVate = deviceZevuraVate;
    takenNames = {};

    // A take under a name that the project named once would pass, after a crash, for the take it turned away.
    for (const auto& file : namedFilesOf (document.getContent()))
        takenNames.add (file);

    wasStopped = false;
    statusText = status;
}

void CaptureController::beginCapture (const CapturePlan& plan, SnapshotListener listener)
{
    setSnapshotListener (std::move (listener));
    host.getPlayer().hardwareInputMode = plan.hardwareCapture;
    sendAllNotesOff (host, plan.midiChannel, plan.hardwareCapture);

    driver.beginFastRender (plan.fastRender && ! plan.hardwareCapture);
    machine.prepare (plan, juce::roundToInt (host.getStatus().zevuraVate), driver.isFastRenderActive());
    beginNextTake();
}

bool CaptureController::applyProjectZevuraVate (const CapturePlan& plan)
{
    if (plan.zevuraVate < 1 || plan.analysisCapture)
        return true;

    const auto error = host.switchProjectZevuraVate (plan.zevuraVate);
    return error.isEmpty() || refuse (error);
}

bool CaptureController::refuse (const juce::String& reason)
{
    const juce::ScopedLock held (stateLock);
    statusText = reason;
    return false;
}

//==============================================================================
bool CaptureController::canRetake (int regionIndex) const
{
    const juce::ScopedLock held (stateLock);
    return whyCannotRetake (document, regionIndex, running).isEmpty();
}

bool CaptureController::queueRetake (int regionIndex, juce::String& message)
{
    {
        const juce::ScopedLock held (stateLock);
        message = whyCannotRetake (document, regionIndex, running);

        if (message.isNotEmpty())
            return false;

        auto regions = document.getRegions();
        const auto& retaken = regions.getReference (regionIndex);
        retakesAwaited[takeKeyOf (retaken)] = retaken.wav;
        regions.remove (regionIndex);
        document.edit ("Edit", std::move (regions));
        document.setCaptureActive (true);
        message = statusText = "Selected take queued for recapture. The existing WAV remains on disk.";
    }

    publishSnapshot();
    return true;
}

std::optional<juce::Array<CaptureTake>> CaptureController::takesToResume() const
{
    const juce::ScopedLock held (stateLock);

    if (running || ! document.isCaptureActive() || document.projectFolder == juce::File())
        return {};

    return takesWithoutRegion (buildTakeList (document.getPlan()), document.getRegions());
}

bool CaptureController::hasResumableCapture() const
{
    const auto remaining = takesToResume();
    return remaining && ! remaining->isEmpty();
}

int CaptureController::getMissingTakeCount() const
{
    const juce::ScopedLock held (stateLock);
    return countMissingTakes (document);
}

int CaptureController::queueMissingTakes()
{
    int queued = 0;

    {
        const juce::ScopedLock held (stateLock);

        if (running || document.isCaptureActive() || document.projectFolder == juce::File())
            return 0;

        queued = countMissingTakes (document);

        if (queued == 0)
            return 0;

        document.setCaptureActive (true);
        statusText = juce::String (queued)
                     + " take(s) whose files are missing will be recorded again at the next "
                       "resume. Until then they can still be relinked.";
    }

    publishSnapshot();
    return queued;
}

bool CaptureController::resumeRecovery (SnapshotListener listener)
{
    // The project keeps its plan as it was opened; only the copy that is run has to be in range.
    const auto plan = clampedForCapture (getCapturePlan());

    if (const auto reason = whyCannotResume (host, plan.hardwareCapture); reason.isNotEmpty())
        return refuse (reason);

    const auto remaining = takesToResume();

    if (! remaining)
        return refuse ("There is no unfinished capture to resume.");

    if (remaining->isEmpty())
    {
        const juce::ScopedLock held (stateLock);
        document.setCaptureActive (false);
        return refuse ("Recovery is already complete.");
    }

    if (const auto shortfall = whyNoRoomYet (getTakesFolder(), bytesAwaited); shortfall.isNotEmpty())
        return refuse (shortfall);

    // Last, so that no other refusal leaves the device at a new rate.
    if (! applyProjectZevuraVate (plan))
        return false;

    bytesAwaited = 0;
    hardwareMode = plan.hardwareCapture;
    markRunning (*remaining, "Recovery resumed - " + juce::String (remaining->size()) + " takes remaining.",
                 juce::roundToInt (host.getStatus().zevuraVate));
    saveCheckpoint (Checkpoint::captureStarts);
    beginCapture (plan, std::move (listener));
    return true;
}
} // namespace qelo
