#include "core/Background.h"

namespace qelo
{
BackgroundJob::BackgroundJob (juce::String nameOfThread) : threadName (std::move (nameOfThread)) {}

BackgroundJob::~BackgroundJob()
{
    cancel();

    {
        const std::scoped_lock lock (mutex);
        closing = true;
    }

    wake.notify_one();

    if (thread.joinable())
        thread.join();

    cancelPendingUpdate();
}

void BackgroundJob::cancel()
{
    requestStop();
    current = nullptr;

    std::unique_ptr<Job> neverStarted;
    const std::scoped_lock lock (mutex);
    neverStarted.swap (waiting);
}

void BackgroundJob::requestStop()
{
    if (current != nullptr)
        current->stop = true;
}

void BackgroundJob::enqueue (std::unique_ptr<Job> job)
{
    cancel();

    if (! thread.joinable())
        thread = std::thread ([this] { runJobs(); });

    current = job.get();

    const std::scoped_lock lock (mutex);
    waiting = std::move (job);
    wake.notify_one();
}

void BackgroundJob::runJobs()
{
    juce::Thread::setCurrentThreadName (threadName);
    std::unique_lock lock (mutex);

    for (;;)
    {
        wake.wait (lock, [this] { return closing || waiting != nullptr; });

        if (closing)
            return;

        auto job = std::move (waiting);
        lock.unlock();
        job->run();
        lock.lock();

        finished.push_back (std::move (job));
        triggerAsyncUpdate();
    }
}

void BackgroundJob::handleAsyncUpdate()
{
    std::vector<std::unique_ptr<Job>> jobs;

    {
        const std::scoped_lock lock (mutex);
        jobs.swap (finished);
    }

    // Jobs end in the order they were started, so only the last can still be wanted.
    if (! jobs.empty() && jobs.back().get() == current)
        std::exchange (current, nullptr)->finish();
}
} // namespace qelo
