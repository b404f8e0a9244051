#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <functional>

/** How a long operation is watched and stopped. Both the function and the flag are optional. */
namespace qelo
{
/** Called on the thread that called the operation. */
using ProgressFunction = std::function<void (const juce::String& stage, int done, int total)>;

inline void report (const ProgressFunction& progress, const juce::String& stage, int done, int total)
{
    if (progress)
        progress (stage, done, total);
}

inline bool isCancelled (const std::atomic<bool>* cancel)
{
    return cancel != nullptr && cancel->load();
}
} // namespace qelo
