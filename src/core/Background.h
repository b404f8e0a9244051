#pragma once

#include <juce_events/juce_events.h>

#include <condition_variable>
#include <thread>

namespace qelo
{
using StopFlag = std::atomic<bool>;

/** Makes callbacks that do nothing once their owner has died or has moved on to a newer request.
    Message thread only, and so are the calls of what it wraps. */
class CallGuard
{
public:
    CallGuard() = default;

    /** Silences every callback wrapped so far. */
    void advance() { token = std::make_shared<char>(); }

    /** A test of whether the owner lives and has not advanced since now. */
    auto stillCurrent() const
    {
        return [weak = std::weak_ptr (token)] { return ! weak.expired(); };
    }

    template <typename Callback>
    auto wrap (Callback callback) const
    {
        return [isCurrent = stillCurrent(), call = std::move (callback)] (auto&&... arguments) mutable
        {
            if (isCurrent())
                call (std::forward<decltype (arguments)> (arguments)...);
        };
    }

private:
    std::shared_ptr<char> token = std::make_shared<char>();

    JUCE_DECLARE_NON_COPYABLE (CallGuard)
};

/** Runs one kind of work on a thread of its own and delivers the result on the message thread, unless
    a newer job, `cancel` or the destructor came first. Message thread only.

    Declare it after whatever its work uses: the destructor stops the work and waits for it. Both
    functions, and all they hold, are destroyed on the message thread. The work must not throw.
*/
class BackgroundJob final : private juce::AsyncUpdater
{
public:
    explicit BackgroundJob (juce::String nameOfThread);
    ~BackgroundJob() override;

    /** Cancels the previous job, calls `work (const StopFlag&)` in the background as soon as that one
        has ended, and hands what it returns, if anything, to `deliver`, which may delete this object. */
    template <typename Work, typename Deliver>
    void start (Work work, Deliver deliver)
    {
        enqueue (std::make_unique<JobOf<Work, Deliver>> (std::move (work), std::move (deliver)));
    }

    /** Asks the work to stop and drops its result. Does not wait. */
    void cancel();

    /** Asks the work to stop, but still delivers what it returns. */
    void requestStop();

    /** True from `start` until the result is delivered or the job is cancelled. */
    bool isRunning() const { return current != nullptr; }

private:
    struct Job
    {
        virtual ~Job() = default;
        virtual void run() = 0;
        virtual void finish() = 0;

        StopFlag stop { false };
    };

    template <typename Work, typename Deliver>
    struct JobOf final : Job
    {
        JobOf (Work w, Deliver d) : work (std::move (w)), deliver (std::move (d)) {}

        void run() override
        {
            if constexpr (std::is_void_v<Result>)
                work (std::as_const (stop));
            else
                result.emplace (work (std::as_const (stop)));
        }

        void finish() override
        {
            if constexpr (std::is_void_v<Result>)
                deliver();
            else
                deliver (std::move (*result));
        }

        using Result = std::invoke_result_t<Work&, const StopFlag&>;

        Work work;
        Deliver deliver;
        std::optional<std::conditional_t<std::is_void_v<Result>, bool, Result>> result;
    };

    void enqueue (std::unique_ptr<Job> job);
    void runJobs();
    void handleAsyncUpdate() override;

    const juce::String threadName;
    Job* current = nullptr; ///< The one job whose result is wanted, wherever it is.

    std::mutex mutex; ///< Guards the three members below.
    std::unique_ptr<Job> waiting;
    std::vector<std::unique_ptr<Job>> finished;
    bool closing = false;

    std::condition_variable wake;
    std::thread thread;

    JUCE_DECLARE_NON_COPYABLE (BackgroundJob)
};
} // namespace qelo
