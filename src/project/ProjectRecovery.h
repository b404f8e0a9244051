#pragma once

#include "platform/Platform.h"

#include <juce_events/juce_events.h>

namespace qelo
{
/** The work of a run of the program that ended without quitting. */
struct RecoverableSession
{
    juce::File sessionFile; ///< Its marker.
    juce::File projectFile; ///< Its recovery copy.
    juce::String sessionId;
    juce::int64 savedAtMs = 0; ///< Since 1970; 0 when unknown.
    juce::String recoveryOf;   ///< The path of the project that it is a copy of; empty when never saved.
    int regionCount = 0;
};

juce::File recoveryFolder();

/** Keeps a recent copy of the open project, and finds the copies that crashed runs left behind.

    A session is a marker file, a recovery copy and a lock that dies with the process: a marker whose
    lock is free belongs to a run that is gone. Message thread only.
*/
class ProjectRecovery final : private juce::Timer
{
public:
    using Autosave = std::function<juce::Result (const juce::File& target)>;

    static constexpr int autosaveIntervalSeconds = 30;

    explicit ProjectRecovery (juce::File recoveryCopiesFolder) : folder (std::move (recoveryCopiesFolder)) {}

    /** Takes the lock, writes the marker and begins to autosave. When that fails, every autosave tries again. */
    juce::Result startSession (Autosave writeCopy);

    /** For a quit that is certain: deletes this session's files. Dying without it leaves them to be found. */
    void endSession();

    /** Fails unless a copy has just been written where the next start will find it. */
    [[nodiscard]] juce::Result autosaveNow();

    /** Newest first. Clears away what is not worth offering, and never touches a running program's files. */
    juce::Array<RecoverableSession> findRecoverableSessions() const;

    /** Moves the copy to "Discarded", which keeps the five newest, and deletes the rest of the session. */
    void discardSession (const RecoverableSession& session) const;

    /** Deletes a session whose work is safe elsewhere. */
    void deleteSession (const RecoverableSession& session) const { deleteFilesOf (session.sessionId); }

    const juce::String& getSessionId() const { return sessionId; }
    juce::File recoveryProjectFile() const { return copyOf (sessionId); }
    juce::File sessionMarkerFile() const { return markerOf (sessionId); }

private:
    juce::File copyOf (const juce::String& id) const;
    juce::File markerOf (const juce::String& id) const;
    juce::Result claimSession();
    std::optional<RecoverableSession> inspectDeadSession (const juce::String& id) const;
    void deleteFilesOf (const juce::String& id) const;
    void timerCallback() override;

    const juce::File folder;
    juce::String sessionId; ///< Empty without a session.
    std::unique_ptr<platform::NamedLock> sessionLock;
    Autosave autosave;
};
} // namespace qelo
