#pragma once

#include <functional>

namespace qelo::test
{
/** How often `work` allocates or frees on this thread, in our code, in JUCE or in a plug-in.
    Counts with the GNU C library, and is 0 elsewhere. */
int countHeapCalls (const std::function<void()>& work);
} // namespace qelo::test
