#pragma once

#include "core/Background.h"
#include "platform/Platform.h"
#include "project/CaptureController.h"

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
    lock is free belongs to a run that is gone. Message thread only; copies are written on a thread of
    their own, one at a time and in the order in which they were taken.
*/
class ProjectRecovery final : private juce::Timer
{
public:
    /** Writes a copy that was taken before to the file that it was taken for. Any thread. */
    using CopyWriter = std::function<juce::Result()>;

    /** Takes, cheaply, the copy that `target` would hold now, and gives its writing. Nothing when `target`
        holds that copy already. */
    using Autosave = std::function<std::optional<CopyWriter> (const juce::File& target)>;

    static constexpr int autosaveIntervalSeconds = 30;

    explicit ProjectRecovery (juce::File recoveryCopiesFolder) : folder (std::move (recoveryCopiesFolder)) {}

    /** Takes the lock, writes the marker and begins to autosave. When that fails, every autosave tries again. */
    juce::Result startSession (Autosave takeCopy);

    /** For a quit that is certain: lets a copy that is being written finish, then deletes this session's
        files. Dying without it leaves them to be found. */
    void endSession();

    /** Fails unless a copy of the project as it is now is where the next start will find it. A copy that is
        being written finishes first, and none that was taken before this one follows it. */
    [[nodiscard]] juce::Result autosaveNow();

    /** Takes a copy now and writes it in the background. While one is being written, the project is copied
        again once that one is on the disk, so that only the newest of the copies asked for meanwhile is
        written. A failure goes to the log. */
    void autosaveSoon();

    /** Keeps the copy up with a capture. Its takes rely on the copy from its start, so that one is written
        before the first take; the later ones in the background, for until they land, the takes on the disk
        cover them. */
    void followCapture (CaptureController::Checkpoint moment);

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
    void writeInBackground();
    void stopWriting();
    void timerCallback() override;

    const juce::File folder;
    juce::String sessionId; ///< Empty without a session.
    std::unique_ptr<platform::NamedLock> sessionLock;
    Autosave autosave;

    /** Held for each write of the copy, so that the message thread can wait for the one under way, and a
        write that was stopped meanwhile does not begin. */
    std::mutex writing;
    bool copyWanted = false; ///< Asked for while another was being written.
    BackgroundJob writer { "QELO recovery copy" };
};
} // namespace qelo
