#pragma once

#include "project/CaptureController.h"
#include "workstation/OperationState.h"
#include "workstation/WorkstationState.h"

#include <juce_events/juce_events.h>

namespace qelo
{
/** Keeps only the latest snapshot of a capture and hands it to the message thread once, however many
    came. Snapshots may come many times a millisecond during a fast capture, and from whichever thread
    changed the project. Any thread may post; the controller's listener holds this weakly, so it may
    outlive whoever follows the capture. */
class SnapshotMailbox final : public std::enable_shared_from_this<SnapshotMailbox>
{
public:
    using Snapshot = CaptureController::Snapshot;

    CaptureController::SnapshotListener listener()
    {
        return [weak = weak_from_this()] (Snapshot snapshot)
        {
            if (const auto box = weak.lock())
                box->post (std::move (snapshot));
        };
    }

    /** Delivers a waiting snapshot now. Message thread only. */
    void flush()
    {
        std::optional<Snapshot> snapshot;

        {
            const juce::ScopedLock held (lock);
            snapshot = std::exchange (latest, std::nullopt);
            pending = false;
        }

        if (snapshot && deliver)
            deliver (std::move (*snapshot));
    }

    std::function<void (Snapshot)> deliver; ///< Message thread only.

private:
    void post (Snapshot snapshot)
    {
        const juce::ScopedLock held (lock);
        latest = std::move (snapshot);

        if (std::exchange (pending, true))
            return;

        juce::MessageManager::callAsync (
            [weak = weak_from_this()]
            {
                if (const auto box = weak.lock())
                    box->flush();
            });
    }

    juce::CriticalSection lock;
    std::optional<Snapshot> latest;
    bool pending = false;
};

/** What every follower of a capture takes from its snapshot: whether it runs, and both take counters.
    Returns whether it ran before. Message thread only. */
inline bool takeCaptureProgress (const CaptureController::Snapshot& snapshot, OperationState& operations,
                                 WorkstationState& state)
{
    state.completedTakes = snapshot.completedTakes;
    state.plannedTakes = snapshot.totalTakes;
    return std::exchange (operations.captureRunning, snapshot.running);
}
} // namespace qelo
