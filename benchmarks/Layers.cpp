/*
 * Runs the layer analysis dialog against the test instrument and reports how much struck audio it
 * gets through per wall second. measureLayers calls analyse three times with alternating takes and
 * keeps the fastest run, then once more with shuffled takes for comparison, and finally times
 * compareTakes by itself. The dialog and StallWatch share the message thread, which analyse keeps
 * turning while it waits, so whatever blocks that thread shows up as a gap between two timer
 * calls.
 */
#include "Benchmark.h"
#include "analysis/dialogs/AnalyzeWorkflow.h"
#include "support/MessageLoop.h"
#include "support/Studio.h"

namespace qelo::bench
{
namespace
{
constexpr int rounds = 3;
constexpr int longestAnalysisMs = 300'000;

/** The longest time between two calls of a 1 ms timer: how long the window could not answer. */
class StallWatch final : private juce::Timer
{
public:
    StallWatch() { startTimer (1); }
    ~StallWatch() override { stopTimer(); }

    double longestMs() const { return longest; }

private:
    void timerCallback() override
    {
        const auto now = juce::Time::getMillisecondCounterHiRes();

        // The first call has no earlier one to measure from, so gaps count from the second call
        // on.
        if (last > 0.0)
            longest = std::max (longest, now - last);

        last = now;
    }

    double last = 0.0, longest = 0.0;
};

struct Run
{
    double analysedSeconds = 0.0, wallSeconds = 0.0, longestStallMs = 0.0;
    int strikes = 0;
};

/** One offline analysis in the dialog, from the Analyze button to the result. */
Run analyse (const test::InstrumentSettings& sound)
{
    test::HostedStudio studio;
    test::loadTestInstrument (studio.host, sound);
    AnalyzeWorkflow dialog (studio.host, {}, false, {}, {});

    Run run;
    StallWatch stalls;
    run.wallSeconds = wallSeconds (
        [&]
        {
            dialog.startAnalysis();
            test::pumpUntil ([&] { return ! dialog.isRunning(); }, longestAnalysisMs);
        });

    // The null check comes first because the lines after it use the analyzer without asking again.
    // When there is no valid result, the dialog's own text becomes the failure message.
    require (dialog.getAnalyzer() != nullptr && dialog.getAnalyzer()->getAnalysis().valid, dialog.getInfoText());
    run.analysedSeconds = dialog.getAnalysedSeconds();
    run.longestStallMs = stalls.longestMs();
    run.strikes = dialog.getAnalyzer()->takeCount();
    return run;
}

/** Null tests of two 400 ms strikes per wall second. */
double nullTestsPerSecond()
{
    LayerTake a, b;

    for (auto* take : { &a, &b })
    {
        take->audio.setSize (2, 24000);
        // Fixed seeds give the same noise in every run, and two different ones keep the takes from
        // being copies of each other.
        juce::Random noise (take == &a ? 1 : 2);

        for (int channel = 0; channel < 2; ++channel)
            for (int frame = 100; frame < take->audio.getNumSamples(); ++frame)
                take->audio.setSample (channel, frame, noise.nextFloat() - 0.5f);
    }

    constexpr int comparisons = 200;
    auto sum = 0.0;
    const auto seconds = wallSeconds (
        [&]
        {
            // Summing puts every result to use, so the comparisons cannot be optimised away. A
            // single NaN or infinity also stays in the sum until the check below.
            for (int i = 0; i < comparisons; ++i)
                sum += compareTakes (a, b).residualDb;
        });

    require (std::isfinite (sum), "A null test gave no number.");
    return comparisons / seconds;
}

/** Seconds of struck audio analysed per wall second: a three-layer, two-take source, offline. */
double measureLayers()
{
    const test::InstrumentSettings cycle { .lowestKey = 36,
                                           .highestKey = 84,
                                           .velocitySwitches = { 40, 90 },
                                           .roundRobin = test::RoundRobin::alternating,
                                           .roundRobinTakes = 2 };
    auto shuffled = cycle;
    shuffled.roundRobin = test::RoundRobin::shuffled;

    Run best;
    auto longestStallMs = 0.0;

    for (int round = 0; round < rounds; ++round)
    {
        const auto run = analyse (cycle);
        // The stall is the worst of all rounds, whichever of them turns out to be the fastest.
        longestStallMs = std::max (longestStallMs, run.longestStallMs);

        // The first round must be taken without comparing: best still holds zeros, 0.0 / 0.0 is
        // NaN, and nothing compares greater than NaN, so best would stay empty. After that the
        // higher rate wins: 120 s analysed in 4 s (30) beats 120 s in 5 s (24).
        if (round == 0 || run.analysedSeconds / run.wallSeconds > best.analysedSeconds / best.wallSeconds)
            best = run;
    }

    // This run is only printed; the returned figure comes from the alternating takes alone.
    const auto random = analyse (shuffled);

    std::printf ("Three layers, two takes in a cycle, best of %d: %d strikes, %.1f s of struck audio in %.2f s\n",
                 rounds, best.strikes, best.analysedSeconds, best.wallSeconds);
    std::printf ("    the window's longest stall: %.0f ms (%.0f ms with the takes shuffled, %d strikes in %.2f s)\n",
                 longestStallMs, random.longestStallMs, random.strikes, random.wallSeconds);
    std::printf ("    null tests of 400 ms stereo strikes: %.0f per second\n", nullTestsPerSecond());
    return best.analysedSeconds / best.wallSeconds;
}

const Benchmark layersBenchmark ("layers", measureLayers);
} // namespace
} // namespace qelo::bench
