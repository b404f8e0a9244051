#pragma once

#include <juce_events/juce_events.h>

namespace qelo::test
{
/** How many times longer the same work may take in this build than in an optimised one: the thread sanitizer
    slows the program down many times over, the address sanitizer a few. Deadlines grow by it. */
#if defined(__SANITIZE_THREAD__)
inline constexpr int sanitizerSlowdown = 20;
#elif defined(__SANITIZE_ADDRESS__)
inline constexpr int sanitizerSlowdown = 3;
#else
inline constexpr int sanitizerSlowdown = 1;
#endif

/** Runs the message loop until `isDone` holds. False when it still does not after the timeout, which is given
    for an optimised build. A deadline only ends a wait that has failed, so it leaves room for a busy machine. */
inline bool pumpUntil (const std::function<bool()>& isDone, int timeoutMs = 60'000)
{
    const auto deadline = juce::Time::getMillisecondCounterHiRes() + (double) timeoutMs * sanitizerSlowdown;

    while (! isDone())
    {
        if (juce::Time::getMillisecondCounterHiRes() > deadline)
            return false;

        juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
    }

    return true;
}

/** Waits until `isDone` holds without running the message loop, so that nothing is delivered meanwhile. False
    when it still does not after the timeout, as for pumpUntil. */
inline bool becomes (const std::function<bool()>& isDone, int timeoutMs = 60'000)
{
    const auto deadline = juce::Time::getMillisecondCounterHiRes() + (double) timeoutMs * sanitizerSlowdown;

    while (! isDone())
    {
        if (juce::Time::getMillisecondCounterHiRes() > deadline)
            return false;

        juce::Thread::sleep (1);
    }

    return true;
}

/** The threads of this process that carry the name. */
inline int threadsNamed (const juce::String& name)
{
    int count = 0;

    for (const auto& task : juce::File ("/proc/self/task").findChildFiles (juce::File::findDirectories, false))
        if (task.getChildFile ("comm").loadFileAsString().trim() == name)
            ++count;

    return count;
}

/** True once no thread of the name is left. A thread that has been joined can still be listed for a moment,
    as the kernel lets the joiner go before it has taken the thread off the list; one that is still running
    stays listed, so this fails for it after the timeout. */
inline bool noThreadLeftNamed (const juce::String& name, int timeoutMs = 2'000)
{
    return becomes ([&] { return threadsNamed (name) == 0; }, timeoutMs);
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
