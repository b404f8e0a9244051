#include "project/ProjectRecovery.h"

#include "core/Files.h"
#include "core/Json.h"
#include "project/ProjectFile.h"

#include <set>

namespace qelo
{
namespace
{
constexpr int mostDiscardedCopies = 5;

std::unique_ptr<platform::NamedLock> tryToLockSession (const juce::String& id)
{
    return platform::NamedLock::tryAcquire ("QeloZevuravSession_" + id.toStdString());
}

bool isNewerFile (const juce::File& a, const juce::File& b)
{
    return lastWriteTimeMs (a) > lastWriteTimeMs (b);
}

void keepNewestCopies (const juce::File& discarded)
{
    auto copies = discarded.findChildFiles (juce::File::findFiles, false, "*.qsproj");
    std::ranges::sort (copies, isNewerFile);

    for (int i = mostDiscardedCopies; i < copies.size(); ++i)
        copies[i].deleteFile();
}
} // namespace

juce::File recoveryFolder()
{
    return applicationDataFolder().getChildFile ("Recovery");
}

juce::File ProjectRecovery::copyOf (const juce::String& id) const
{
    return folder.getChildFile ("./" + id + ".qsproj");
}

juce::File ProjectRecovery::markerOf (const juce::String& id) const
{
    return folder.getChildFile ("./" + id + ".session");
}

juce::Result ProjectRecovery::startSession (Autosave takeCopy)
{
    if (sessionId.isEmpty())
        sessionId = juce::Uuid().toString();

    autosave = std::move (takeCopy);
    startTimer (autosaveIntervalSeconds * 1000);
    return claimSession();
}

juce::Result ProjectRecovery::claimSession()
{
    // The lock comes first, or another running program could take the marker for a dead session's.
    if (sessionLock == nullptr)
        sessionLock = tryToLockSession (sessionId);

    if (sessionLock == nullptr)
        return juce::Result::fail ("Could not lock the recovery session.");

    if (sessionMarkerFile().existsAsFile())
        return juce::Result::ok();

    return writeStore (sessionMarkerFile(), juce::String (platform::currentProcessId()) + "\n");
}

void ProjectRecovery::endSession()
{
    stopTimer();
    stopWriting();

    // Under the lock, so that a write which has begun ends first and nothing brings the files back.
    if (const std::scoped_lock held (writing); sessionId.isNotEmpty())
        deleteFilesOf (sessionId);

    sessionId = {};
    sessionLock.reset();
    autosave = nullptr;
}

juce::Result ProjectRecovery::autosaveNow()
{
    if (sessionId.isEmpty() || ! autosave)
        return juce::Result::fail ("Crash protection is not running.");

    if (const auto claimed = claimSession(); claimed.failed())
        return claimed;

    // Whatever older copy was still to be written is overtaken by this one.
    stopWriting();

    const std::scoped_lock held (writing);
    const auto copy = autosave (recoveryProjectFile());
    return copy ? (*copy)() : juce::Result::ok();
}

void ProjectRecovery::autosaveSoon()
{
    if (sessionId.isEmpty() || ! autosave)
        return;

    if (writer.isRunning())
        copyWanted = true;
    else
        writeInBackground();
}

void ProjectRecovery::followCapture (CaptureController::Checkpoint moment)
{
    if (moment != CaptureController::Checkpoint::captureStarts)
        return autosaveSoon();

    if (sessionId.isEmpty())
        return;

    if (const auto written = autosaveNow(); written.failed())
        juce::Logger::writeToLog ("[capture] the capture has no recovery copy: " + written.getErrorMessage());
}

void ProjectRecovery::writeInBackground()
{
    copyWanted = false;

    if (const auto claimed = claimSession(); claimed.failed())
        return juce::Logger::writeToLog ("[capture] Autosave failed: " + claimed.getErrorMessage());

    auto copy = autosave (recoveryProjectFile());

    if (! copy)
        return;

    writer.start (
        [this, write = std::move (copy)] (const StopFlag& stop) mutable
        {
            auto result = juce::Result::ok();

            if (const std::scoped_lock held (writing); ! stop)
                result = (*write)();

            // A copy of a large project takes a while to free, and this is not the message thread.
            write.reset();
            return result;
        },
        [this] (const juce::Result& result)
        {
            if (result.failed())
                juce::Logger::writeToLog ("[capture] Autosave failed: " + result.getErrorMessage());

            if (copyWanted)
                writeInBackground();
        });
}

void ProjectRecovery::stopWriting()
{
    writer.cancel();
    copyWanted = false;
}

void ProjectRecovery::timerCallback()
{
    autosaveSoon();
}

juce::Array<RecoverableSession> ProjectRecovery::findRecoverableSessions() const
{
    juce::Array<RecoverableSession> sessions;

    // A marker that is still being written counts as its session's, or it would be cleared away as a dead one.
    std::set<juce::String> ids;

    for (const auto& marker : folder.findChildFiles (juce::File::findFiles, false, "*.session"))
    {
        const auto place = stagingPlaceOf (marker);
        ids.insert ((place.mark == StagingMark::none ? marker : place.target).getFileNameWithoutExtension());
    }

    for (const auto& id : ids)
        if (id != sessionId && tryToLockSession (id) != nullptr)
            if (const auto session = inspectDeadSession (id))
                sessions.add (*session);

    std::ranges::sort (sessions, std::greater {}, &RecoverableSession::savedAtMs);
    return sessions;
}

std::optional<RecoverableSession> ProjectRecovery::inspectDeadSession (const juce::String& id) const
{
    RecoverableSession session { markerOf (id), copyOf (id), id, lastWriteTimeMs (copyOf (id)) };

    if (! session.projectFile.existsAsFile())
    {
        deleteFilesOf (id);
        return {};
    }

    // A copy that cannot be opened just now may be perfectly good: it waits for the next start.
    if (session.projectFile.createInputStream() == nullptr)
        return {};

    const auto stored = json::parseFile (session.projectFile);

    if (! json::hasFormat (stored, projectFormatTag))
    {
        discardSession (session);
        return {};
    }

    session.recoveryOf = stored["recoveryOf"].toString();
    session.regionCount = static_cast<int> (json::elementsOf (stored["regions"]).size());
    return session;
}

void ProjectRecovery::discardSession (const RecoverableSession& session) const
{
    const auto discarded = folder.getChildFile ("Discarded");

    if (discarded.createDirectory() && session.projectFile.existsAsFile())
    {
        const auto name = "recovery_" + juce::Time (session.savedAtMs).formatted ("%Y-%m-%d_%H-%M-%S");

        if (! platform::moveWithoutReplacing (toPath (session.projectFile),
                                              toPath (freeFileName (discarded, name, ".qsproj"))))
            keepNewestCopies (discarded);
    }

    deleteSession (session);
}

void ProjectRecovery::deleteFilesOf (const juce::String& id) const
{
    // A run that died while it wrote left the unfinished file too. Only this program writes in this folder, so
    // the older versions' mark is theirs here.
    for (const auto& file : folder.findChildFiles (juce::File::findFiles, false))
        if (const auto place = stagingPlaceOf (file);
            place.mark != StagingMark::none && place.target.getFileNameWithoutExtension() == id)
            file.deleteFile();

    copyOf (id).deleteFile();
    markerOf (id).deleteFile();
}
} // namespace qelo
