/*
 * Checks that background work hands over its result on the message thread, and only while somebody
 * still wants it. BackgroundJob is tested with work that runs until its stop flag is set, and the
 * tests pump messages to let results arrive. CallGuard does the same for plain callbacks, by
 * request and by owner.
 */
#include "core/Background.h"
#include "support/Test.h"

namespace qelo
{
namespace
{
/** Work that says when it has begun and ends only when it is asked to stop. */
auto untilStopped (juce::WaitableEvent& begun, int result)
{
    // The event is held by reference, so it has to outlive the work.
    return [&begun, result] (const StopFlag& stop)
    {
        begun.signal();

        while (! stop)
            std::this_thread::yield();

        return result;
    };
}
} // namespace

TEST (BackgroundJob, DeliversOnlyTheNewestResult)
{
    juce::WaitableEvent begun;
    std::vector<int> delivered;
    const auto keep = [&] (int result) { delivered.push_back (result); };
    BackgroundJob job ("test");

    job.start (untilStopped (begun, 1), keep);
    begun.wait();
    // The first work is surely running by now, so this start has to stop it. The second may be
    // replaced before it begins.
    job.start (untilStopped (begun, 2), keep);
    job.start ([] (const StopFlag&) { return 3; }, keep);

    ASSERT_TRUE (test::pumpUntil ([&] { return ! job.isRunning(); }));
    EXPECT_EQ (delivered, std::vector { 3 });
}

TEST (BackgroundJob, AStoppedJobReportsAndMayDeleteItsOwner)
{
    juce::WaitableEvent begun;
    auto job = std::make_unique<BackgroundJob> ("test");

    // The callback destroys the job that is calling it, so the job must not touch itself
    // afterwards.
    job->start (untilStopped (begun, 1), [&] (int) { job.reset(); });
    job->requestStop();

    EXPECT_TRUE (test::pumpUntil ([&] { return job == nullptr; }));
}

TEST (BackgroundJob, DyingStopsTheWorkAndFreesItOnTheMessageThread)
{
    juce::WaitableEvent begun;
    std::thread::id freedOn;

    {
        BackgroundJob job ("test");
        // A shared_ptr calls its deleter even for a null pointer, so this records the thread on
        // which the last owner let go. Moving it into the work leaves the work as that owner.
        std::shared_ptr<void> held (nullptr, [&] (void*) { freedOn = std::this_thread::get_id(); });
        job.start ([work = untilStopped (begun, 1), kept = std::move (held)] (const StopFlag& stop)
                   { return work (stop); },
                   [] (int) { FAIL() << "delivered to a dead owner"; });
        begun.wait();
    }

    EXPECT_EQ (freedOn, std::this_thread::get_id());
    // A result that was wrongly queued would arrive now and fail the test.
    test::pumpFor (20);
}

TEST (CallGuard, SilencesCallbacksOfAnOlderRequestOrADeadOwner)
{
    int sum = 0;
    const auto add = [&] (int amount) { sum += amount; };
    auto guard = std::make_unique<CallGuard>();

    auto older = guard->wrap (add);
    guard->advance();
    auto newer = guard->wrap (add);
    older (1);
    newer (10);
    guard.reset();
    newer (100);

    // The amounts differ by digit, so the sum tells which calls came through: only the one made by
    // the current request while its guard lived.
    EXPECT_EQ (sum, 10);
}
} // namespace qelo
