#pragma once

#include <juce_events/juce_events.h>

namespace qelo
{
/** A notice with any number of listeners, each added for the life of its owner. Message thread only. */
class Signal
{
public:
    using Listener = std::function<void()>;

    void connect (Listener listener) { listeners.push_back (std::move (listener)); }

    void emit() const
    {
        // A copy, since a listener may connect another.
        const auto current = listeners;

        for (const auto& listener : current)
            listener();
    }

private:
    std::vector<Listener> listeners;
};

/** A wish that may come many times and is served once, on the next turn of the message loop. */
class CoalescedSignal final : private juce::AsyncUpdater
{
public:
    ~CoalescedSignal() override { cancelPendingUpdate(); }

    void connect (Signal::Listener listener) { signal.connect (std::move (listener)); }

    /** Any thread. */
    void request() { triggerAsyncUpdate(); }

    /** Serves a pending request now. */
    void flush() { handleUpdateNowIfNeeded(); }

private:
    void handleAsyncUpdate() override { signal.emit(); }

    Signal signal;
};

/** The few notices that cross panels. */
struct Signals
{
    Signal selectionChanged;       ///< `WorkstationState::selectedRegion` changed.
    Signal regionsChanged;         ///< The controller's regions changed.
    CoalescedSignal refreshWanted; ///< Enabled states and captions should be recomputed.

    /** A running capture saved takes: only its counters, the map and the project's list changed. */
    CoalescedSignal captureProgressed;
};
} // namespace qelo
