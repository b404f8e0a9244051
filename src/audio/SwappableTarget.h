#pragma once

#include <juce_core/juce_core.h>

#include <thread>

namespace qelo
{
/** A pointer that the audio thread calls through without ever waiting, while another thread swaps it. */
template <typename Target>
class SwappableTarget
{
public:
    /** Once this returns, the previous target is not running and is never called again. */
    void set (Target* newTarget)
    {
        const std::scoped_lock lock (setterMutex);

        if (target == newTarget)
            return;

        target = nullptr;

        while (callsInFlight != 0)
            std::this_thread::yield();

        target = newTarget;
    }

    Target* get() const { return target; }

    /** Calls `use` with the target, if there is one. */
    template <typename Use>
    void call (Use&& use)
    {
        // Counted before the pointer is read, so a setter that saw no call after clearing it is safe.
        ++callsInFlight;
        const juce::ScopeGuard leave { [this] { --callsInFlight; } };

        if (auto* current = target.load())
            use (*current);
    }

private:
    std::atomic<Target*> target { nullptr };
    std::atomic<int> callsInFlight { 0 };
    std::mutex setterMutex;
};
} // namespace qelo
