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
constexpr auto stagedMark = "_temp"; ///< What StagedFile adds to a name.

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

juce::Result ProjectRecovery::startSession (Autosave writeCopy)
{
    if (sessionId.isEmpty())
        sessionId = juce::Uuid().toString();

    autosave = std::move (writeCopy);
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

    if (sessionId.isNotEmpty())
        deleteFilesOf (sessionId);

    sessionId = {};
    sessionLock.reset();
    autosave = nullptr;
}

juce::Result ProjectRecovery::autosaveNow()
{
    if (sessionId.isEmpty() || ! autosave)
        return juce::Result::fail ("Crash protection is not running.");

    const auto claimed = claimSession();
    return claimed.wasOk() ? autosave (recoveryProjectFile()) : claimed;
}

void ProjectRecovery::timerCallback()
{
    const auto result = autosaveNow();

    if (result.failed())
        juce::Logger::writeToLog ("[capture] Autosave failed: " + result.getErrorMessage());
}

juce::Array<RecoverableSession> ProjectRecovery::findRecoverableSessions() const
{
    juce::Array<RecoverableSession> sessions;

    // A marker that is still being written counts as its session's, or it would be cleared away as a dead one.
    std::set<juce::String> ids;

    for (const auto& marker : folder.findChildFiles (juce::File::findFiles, false, "*.session"))
        ids.insert (marker.getFileNameWithoutExtension().upToFirstOccurrenceOf (stagedMark, false, false));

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
    // A run that died while it wrote left the unfinished file too.
    for (const auto& file : folder.findChildFiles (juce::File::findFiles, false))
        if (file.getFileName().startsWith (id + stagedMark))
            file.deleteFile();

    copyOf (id).deleteFile();
    markerOf (id).deleteFile();
}
} // namespace qelo
