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

inline void pumpFor (int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}
} // namespace qelo::test
