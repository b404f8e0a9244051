#pragma once

#include <juce_events/juce_events.h>

namespace qelo::test
{
/** Runs the message loop until `isDone` holds. False when it still does not after the timeout. */
inline bool pumpUntil (const std::function<bool()>& isDone, int timeoutMs = 60'000)
{
    const auto deadline = juce::Time::getMillisecondCounterHiRes() + timeoutMs;

    while (! isDone())
    {
        if (juce::Time::getMillisecondCounterHiRes() > deadline)
            return false;

        juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
    }

    return true;
}

/** Runs the message loop until everything that has been posted so far is handled. */
inline void deliverMessages()
{
    const auto arrived = std::make_shared<bool> (false);
    juce::MessageManager::callAsync ([arrived] { *arrived = true; });
    pumpUntil ([&] { return *arrived; });
}

inline void pumpFor (int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}
} // namespace qelo::test
