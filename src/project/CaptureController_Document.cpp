#include "project/CaptureController.h"

#include "core/Files.h"
#include "model/NoteNames.h"
#include "project/ProjectFile.h"
#include "project/ProjectRecovery.h"
#include "project/WavRemoval.h"
#include "project/capture/WholeTakes.h"

namespace qelo
{
namespace
{
CapturePlan withOrderedKeyRange (CapturePlan plan)
{
    const auto first = std::clamp (plan.firstMidiNote, 0, highestMidiNote);
    const auto last = std::clamp (plan.lastMidiNote, 0, highestMidiNote);

    plan.firstMidiNote = std::min (first, last);
    plan.lastMidiNote = std::max (first, last);
    plan.semitoneInterval = std::clamp (plan.semitoneInterval, 1, widestKeyStepSemitones);
    return plan;
}

void ensureId (ZevuraVegion& region)
{
    if (region.id.isEmpty())
        region.id = newRegionId();
}

juce::String describeLoaded (const ProjectReadResult& loaded)
{
    const auto& content = loaded.content;
    juce::String text;

    if (content.captureActive)
        text << "Recovery project loaded - unfinished capture can be resumed.";
    else
        text << "Project loaded - " << content.regions.size() << " samples available.";

    if (! content.missingRegions.isEmpty())
        text << " " << content.missingRegions.size() << " missing sample(s) kept for relinking.";

    if (loaded.restoredLevels > 0)
        text << " Source levels restored for " << loaded.restoredLevels << " normalised sample(s).";

    return text;
}

juce::String takenBackText (int count)
{
    return " " + juce::String (count) + " take(s) already whole on the disk were taken back.";
}

/** The takes that a capture saved into `takesFolder` since `sinceMs` and that the content does not know of,
    back into the content: after a crash, a recovery copy lags behind the disk by up to a take, and a project
    file by the whole capture. An unfinished write is cleared away, and a raw take whose take never got its
    name goes to the trash, so that recording the take again makes no second name. No take that a region
    named ever comes back. Gives how many came back. */
int takeBackLeftTakes (ProjectContent& content, const juce::File& takesFolder, juce::int64 sinceMs, int zevuraVate,
                       const std::function<juce::Array<juce::File>()>& namedElsewhere)
{
    if (! content.captureActive || sinceMs <= 0)
        return 0;

    const auto& plan = content.plan;
    const auto missing = takesWithoutRegion (buildTakeList (plan), content.regions);
    auto named = namedFilesOf (content);
    auto left = findLeftTakes (plan, missing, takesFolder, sinceMs, named, zevuraVate);

    // Reading the other projects costs, so it waits until there is something that could be theirs.
    if (! left.regions.isEmpty() || ! left.rawWithoutTake.isEmpty())
    {
        named.addArray (namedElsewhere());
        left = findLeftTakes (plan, missing, takesFolder, sinceMs, named, zevuraVate);
    }

    for (const auto& file : left.unfinished)
        if (! file.deleteFile())
            juce::Logger::writeToLog ("[capture] an unfinished take stays: " + file.getFullPathName());

    for (const auto& raw : left.rawWithoutTake)
        if (const auto failed = platform::moveToTrash (toPath (raw)))
            juce::Logger::writeToLog ("[capture] a raw take without its take stays: " + raw.getFullPathName());

    for (auto& region : left.regions)
    {
        if (! content.regions.isEmpty())
            region.appliedEffectName = content.regions.getLast().appliedEffectName;

        juce::Logger::writeToLog ("[capture] taken back from the disk: " + region.wav.getFullPathName());
        content.regions.add (region);
    }

    if (! left.regions.isEmpty())
        juce::Logger::writeToLog ("[capture] " + juce::String (left.regions.size())
                                  + " take(s) already whole on the disk were taken back from "
                                  + takesFolder.getFullPathName());

    // Every take was whole after all: the capture is finished, and a later start offers no recovery of it.
    if (! left.regions.isEmpty() && takesWithoutRegion (buildTakeList (plan), content.regions).isEmpty())
        content.captureActive = false;

    return left.regions.size();
}

/** Every file that the other projects which could share `takesFolder` name: those saved beside `projectFile`
    or in that folder, and the recovery copies of other projects. A folder that two projects filled before each
    had its own is no reason to take another's take. */
juce::Array<juce::File> namedByOtherProjects (const juce::File& projectFile, const juce::File& takesFolder,
                                              const juce::File& openedCopy)
{
    juce::Array<juce::File> named;
    juce::Array<juce::File> others;

    for (const auto& folder : { projectFile.getParentDirectory(), takesFolder })
        if (projectFile != juce::File() || folder == takesFolder)
            for (const auto& file : listProjectFiles (folder))
                if (! isSameFile (file, projectFile) && ! isSameFile (file, openedCopy) && ! others.contains (file))
                    others.add (file);

    for (const auto& file : others)
        if (const auto read = readProjectFile (file); read.ok)
            named.addArray (namedFilesOf (read.content));

    for (const auto& copy : listProjectFiles (recoveryFolder()))
    {
        if (isSameFile (copy, openedCopy))
            continue;

        const auto read = readProjectFile (copy);

        // The project's own copies, of another running program or an earlier crash, name its own takes.
        if (read.ok && read.origin
            && ! (projectFile != juce::File() ? isSameFile (read.origin->projectFile, projectFile)
                                              : isSameFile (read.origin->projectFolder, takesFolder)))
            named.addArray (namedFilesOf (read.content));
    }

    return named;
}

/** Whether file times can tell a take written since `projectFile` was saved from one that it turned away, for
    a file that does not list its former takes: not when a file that it names is newer than it, as after the
    folder was copied. */
bool stampsFollowTheSave (const ProjectContent& content, const juce::File& projectFile)
{
    const auto savedMs = lastWriteTimeMs (projectFile);

    for (const auto& region : content.regions)
        for (const auto* file : { &region.wav, &region.originalWav })
            if (lastWriteTimeMs (*file) > savedMs)
                return false;

    return true;
}

/** Where the capture that a recovery copy guarded wrote its takes. */
juce::File capturedTakesFolder (const RecoveryOrigin& origin, const ProjectContent& content)
{
    return origin.projectFile != juce::File() ? takesFolderOf (origin.projectFile, &content) : origin.projectFolder;
}
} // namespace

juce::Array<ZevuraVegion> CaptureController::getRegions() const
{
    const juce::ScopedLock held (stateLock);
    return document.getRegions();
}

SharedRegions CaptureController::shareRegions() const
{
    const juce::ScopedLock held (stateLock);
    return document.shareRegions();
}

std::uint64_t CaptureController::getRevision() const
{
    const juce::ScopedLock held (stateLock);
    return document.getRevision();
}

juce::Array<ZevuraVegion> CaptureController::getMissingRegions() const
{
    const juce::ScopedLock held (stateLock);
    return document.getMissingRegions();
}

int CaptureController::getMissingRegionCount() const
{
    const juce::ScopedLock held (stateLock);
    return document.getMissingRegions().size();
}

CapturePlan CaptureController::getCapturePlan() const
{
    const juce::ScopedLock held (stateLock);
    return document.getPlan();
}

juce::File CaptureController::getProjectFolder() const
{
    const juce::ScopedLock held (stateLock);
    return document.projectFolder;
}

juce::File CaptureController::getTakesFolder() const
{
    const juce::ScopedLock held (stateLock);
    return document.takesFolder();
}

int CaptureController::getTakenBackAtOpening() const
{
    const juce::ScopedLock held (stateLock);
    return takenBackAtOpening;
}

juce::File CaptureController::getProjectFile() const
{
    const juce::ScopedLock held (stateLock);
    return document.projectFile;
}

int CaptureController::getUndoCount() const
{
    const juce::ScopedLock held (stateLock);
    return document.getUndoCount();
}

int CaptureController::getRedoCount() const
{
    const juce::ScopedLock held (stateLock);
    return document.getRedoCount();
}

bool CaptureController::hasUnsavedChanges() const
{
    const juce::ScopedLock held (stateLock);
    return document.hasUnsavedChanges();
}

//==============================================================================
template <typename Change>
bool CaptureController::changeDocument (Change change)
{
    {
        const juce::ScopedLock held (stateLock);

        if (running)
            return false;

        const std::optional<juce::String> status = change();

        if (! status)
            return false;

        statusText = *status;
    }

    publishSnapshot();
    return true;
}

void CaptureController::setCapturePlan (CapturePlan plan)
{
    const juce::ScopedLock held (stateLock);

    if (running)
        return;

    if (! plan.isFinite())
    {
        statusText = "Capture settings contain a non-finite duration or threshold.";
        return;
    }

    document.setPlan (withOrderedKeyRange (clampedForCapture (std::move (plan))));
    takes.restart (buildTakeList (document.getPlan()));
    statusText = "Capture plan updated.";
}

bool CaptureController::updateRegion (int index, const ZevuraVegion& region)
{
    return changeDocument (
        [&]() -> std::optional<juce::String>
        {
            if (! juce::isPositiveAndBelow (index, document.getRegions().size()))
                return {};

            auto regions = document.getRegions();
            auto& updated = regions.getReference (index);
            const auto id = region.id.isNotEmpty() ? region.id : updated.id;

            updated = region;
            updated.id = id;
            ensureId (updated);

            document.edit ("Edit", std::move (regions));
            return "Edit saved - Undo is available.";
        });
}

void CaptureController::replaceRegions (const juce::Array<ZevuraVegion>& regions)
{
    auto identified = regions;
    std::ranges::for_each (identified, ensureId);

    changeDocument (
        [&]
        {
            document.edit ("Edit", std::move (identified));
            return "Project regions updated - Undo is available.";
        });
}

bool CaptureController::replaceRegionsIfUnchanged (const juce::Array<ZevuraVegion>& expected,
                                                   const juce::Array<ZevuraVegion>& replacement,
                                                   const juce::String& undoLabel)
{
    return changeDocument (
        [&]() -> std::optional<juce::String>
        {
            if (replacement.size() != expected.size() || document.getRegions() != expected)
                return {};

            document.edit (undoLabel, replacement);
            return undoLabel;
        });
}

bool CaptureController::undo (juce::String& message)
{
    message = isRunning() ? "Undo is disabled during capture." : "Nothing to undo.";
    return stepHistory (&ProjectDocument::undo, "Undo: ", message);
}

bool CaptureController::redo (juce::String& message)
{
    message = isRunning() ? "Redo is disabled during capture." : "Nothing to redo.";
    return stepHistory (&ProjectDocument::redo, "Redo: ", message);
}

bool CaptureController::stepHistory (std::optional<juce::String> (ProjectDocument::*step)(), const juce::String& prefix,
                                     juce::String& message)
{
    return changeDocument (
        [&]() -> std::optional<juce::String>
        {
            const auto label = (document.*step)();

            if (! label)
                return {};

            takes.setTotal (buildTakeList (document.getPlan()).size());
            return message = prefix + *label;
        });
}

void CaptureController::removeRegionsUsingFiles (const WavRemovalResult& result)
{
    if (result.removed.isEmpty())
        return;

    changeDocument (
        [&]
        {
            document.setRegions (regionsAfterRemoval (document.getRegions(), result));
            document.clearHistory();
            document.setCaptureActive (document.projectFolder != juce::File());
            takes.restart (buildTakeList (document.getPlan()), document.getRegions());
            return "WAV files removed. Missing takes can be recorded again.";
        });
}

//==============================================================================
void CaptureController::openDocument (ProjectContent content, const juce::File& file)
{
    document.open (std::move (content), file);
    takes.restart ({});
    retakesAwaited.clear();
    lastSavedFile.clear();
}

void CaptureController::newProject()
{
    stop();
    setSnapshotListener ({});

    const juce::ScopedLock held (stateLock);
    openDocument ({}, {});
    statusText = "New empty project.";
}

bool CaptureController::loadProject (const juce::File& projectFile, juce::String& message, ProjectOpening opening)
{
    auto loaded = readProjectFile (projectFile);

    if (! loaded.ok)
    {
        message = loaded.message;
        return false;
    }

    // Where a capture wrote is the recovery copy's own word: a project file cannot send the project elsewhere.
    // A project file knows its capture as it was when saved: the takes in its own folder since then are new.
    const auto origin = opening == ProjectOpening::recoveryCopy ? loaded.origin : std::nullopt;
    const auto asSaved = loaded.content.captureActive ? loaded.content : ProjectContent {};
    const auto takesFolder =
        origin ? capturedTakesFolder (*origin, loaded.content) : takesFolderOf (projectFile, &loaded.content);
    const auto namedElsewhere = [&]
    {
        return origin ? namedByOtherProjects (origin->projectFile, takesFolder, projectFile)
                      : namedByOtherProjects (projectFile, takesFolder, {});
    };

    // The rate of the takes is the device's as their capture began, which a copy keeps and a plan may fix. A
    // project file knows neither when its plan follows the device: the device may have changed since its takes,
    // and each take has the rate of the capture that recorded it.
    const auto zevuraVate =
        origin && origin->captureZevuraVate > 0 ? origin->captureZevuraVate : loaded.content.plan.zevuraVate;

    // An older file does not say which takes it turned away: only their times can, unless they were changed.
    const auto takenBack =
        origin ? takeBackLeftTakes (loaded.content, takesFolder, origin->captureStartedMs, zevuraVate, namedElsewhere)
        : loaded.listsFormerTakes || stampsFollowTheSave (loaded.content, projectFile)
            ? takeBackLeftTakes (loaded.content, takesFolder, lastWriteTimeMs (projectFile), zevuraVate, namedElsewhere)
            : 0;

    stop();

    {
        const juce::ScopedLock held (stateLock);
        statusText = describeLoaded (loaded);
        takenBackAtOpening = takenBack;

        if (takenBack > 0)
            statusText << takenBackText (takenBack);

        // A recovery copy is no home for a project: it and its folder are cleared out without asking.
        openDocument (std::move (loaded.content), origin ? juce::File() : projectFile);
        takes.setTotal (buildTakeList (document.getPlan()).size());

        // What was taken back is not in the file yet.
        if (! origin && takenBack > 0)
            document.setSavedContent (asSaved);

        if (origin)
        {
            document.setSavedContent ({});

            if (origin->projectFolder.isDirectory())
                document.projectFolder = origin->projectFolder;
        }
    }

    publishSnapshot();
    return true;
}

bool CaptureController::saveProject (juce::String& message)
{
    return saveProject (getProjectFile(), message);
}

bool CaptureController::saveProject (const juce::File& target, juce::String& message)
{
    if (target == juce::File())
    {
        message = "This project has no save location yet. Use Save As.";
        return false;
    }

    auto content = [this]
    {
        const juce::ScopedLock held (stateLock);
        return document.getContent();
    }();

    if (const auto written = writeProjectFile (target, content); written.failed())
    {
        message = "The project could not be saved. " + written.getErrorMessage();
        return false;
    }

    const juce::ScopedLock held (stateLock);
    document.setSavedContent (std::move (content));
    document.projectFile = target;
    document.projectFolder = target.getParentDirectory();
    return true;
}

bool CaptureController::CopyLedger::holds (const juce::File& target, std::uint64_t revision,
                                           const RecoveryOrigin& origin)
{
    const auto stamp = fileStamp (target);
    const std::scoped_lock held (lock);
    return last && last->target == target && last->revision == revision && last->origin == origin && stamp
           && last->stamp == stamp;
}

void CaptureController::CopyLedger::note (const juce::File& target, std::uint64_t revision,
                                          const RecoveryOrigin& origin)
{
    auto copy = Copy { target, revision, origin, fileStamp (target) };
    const std::scoped_lock held (lock);
    last = std::move (copy);
}

std::optional<std::function<juce::Result()>> CaptureController::takeRecoveryCopy (const juce::File& target) const
{
    const juce::ScopedLock held (stateLock);
    const auto revision = document.getRevision();
    const RecoveryOrigin origin { document.projectFile, document.projectFolder, captureStartedMs, captureZevuraVate };

    // A large project would otherwise be written out whole at every autosave while nothing changes.
    if (writtenCopies->holds (target, revision, origin))
        return {};

    return [ledger = writtenCopies, target, revision, origin, content = document.getContent()]
    {
        const auto written = writeProjectFile (target, content, origin);

        if (written.wasOk())
            ledger->note (target, revision, origin);

        return written;
    };
}

juce::Result CaptureController::writeRecoveryCopy (const juce::File& target) const
{
    const auto copy = takeRecoveryCopy (target);
    return copy ? (*copy)() : juce::Result::ok();
}

void CaptureController::restoreUnsavedWork (const juce::File& originalProjectFile)
{
    {
        const juce::ScopedLock held (stateLock);

        if (originalProjectFile.existsAsFile())
        {
            document.projectFile = originalProjectFile;
            document.projectFolder = originalProjectFile.getParentDirectory();
        }
        else if (document.projectFile != juce::File())
        {
            // The copy named no capture folder, so it was opened like any project, in the recovery folder.
            document.projectFile = document.projectFolder = juce::File();
        }

        document.setSavedContent ({});
        statusText = "Unsaved work restored after an unexpected shutdown - save the project.";

        if (takenBackAtOpening > 0)
            statusText << takenBackText (takenBackAtOpening);
    }

    publishSnapshot();
}
} // namespace qelo
