#pragma once

#include <algorithm>
#include <deque>
#include <future>
#include <thread>

namespace qelo
{
/** Runs `work (index)` for 0 .. count - 1 on a few threads, and hands each result to
    `collect (index, result)` on the calling thread, in order. Once `collect` returns false no more work
    is begun, and this returns false. What `work` throws is thrown here. No thread outlives the call.
*/
template <typename Work, typename Collect>
bool forEachInParallel (int count, const Work& work, Collect&& collect)
{
    // Leaves a core to the audio device and the windows, and bounds the memory that is in use at once.
    const auto width = std::clamp (std::thread::hardware_concurrency(), 2u, 7u) - 1;
    std::deque<std::future<std::invoke_result_t<const Work&, int>>> running;

    for (int begun = 0, index = 0; index < count; ++index)
    {
        while (begun < count && running.size() < width)
            running.push_back (std::async (std::launch::async, std::cref (work), begun++));

        auto result = running.front().get();
        running.pop_front();

        if (! collect (index, std::move (result)))
            return false;
    }

    return true;
}
} // namespace qelo
