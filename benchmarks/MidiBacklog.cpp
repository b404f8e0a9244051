#include "Benchmark.h"
#include "support/Signals.h"
#include "support/Studio.h"

// What a device that comes back after a stall has waiting for it, on the test card and through the real
// player to a hosted instrument: how long the first block takes with thousands of controllers or a full
// queue waiting, and what sounds after an absence of seconds while keys were played.
// QELO_LIVE_INSTRUMENT names another VST3 bundle to host instead of the rig's.
namespace qelo::bench
{
namespace
{
constexpr double blockMs = 512 * 1000.0 / 48000.0; ///< The test card's blocks.
constexpr int blocksAfterward = 8;

juce::File instrumentFor (const juce::File& ours)
{
    const auto chosen = juce::SystemStats::getEnvironmentVariable ("QELO_LIVE_INSTRUMENT", {});
    return chosen.isEmpty() ? ours : juce::File (chosen);
}

/** The host on the test card with the instrument loaded, or the one that QELO_LIVE_INSTRUMENT names. */
struct HostedInstrument
{
    explicit HostedInstrument (const juce::File& ours)
    {
        test::loadInstrument (host, instrumentFor (ours));
        studio.card.pump (0.5);
    }

    test::Studio studio;
    Vst3AudioHost host { studio.seams() };
};

double millisecondsOf (test::TestSoundCard& card)
{
    return 1000.0 * wallSeconds ([&] { card.pumpBlock(); });
}

/** Queues `count` messages made by `make`, or as many as fit when `count` is 0; returns how many went in. */
template <typename Make>
int fill (TappedAudioProcessorPlayer& player, int count, Make&& make)
{
    int queued = 0;

    while ((count == 0 || queued < count) && player.queueMidi (make (queued), LiveMidiQueue::Placement::blockStart))
        ++queued;

    return queued;
}

/** The first block's time and the longest of the next ones. */
std::pair<double, double> timeBlocks (test::TestSoundCard& card)
{
    const auto first = millisecondsOf (card);
    auto longest = 0.0;

    for (int block = 0; block < blocksAfterward; ++block)
        longest = std::max (longest, millisecondsOf (card));

    return { first, longest };
}

double backlog()
{
    HostedInstrument rig (test::slicedPianoPlugin());
    auto& studio = rig.studio;
    auto& host = rig.host;
    auto& player = host.getPlayer();
    auto worst = 0.0;

    const auto report = [&] (const char* what, int queued, std::pair<double, double> times)
    {
        std::printf ("%6d %-22s first block %7.3f ms of its %.2f ms; the next %d at most %.3f ms\n", queued, what,
                     times.first, blockMs, blocksAfterward, times.second);
        worst = std::max (worst, times.first / blockMs);
    };

    for (const auto count : { 1'000, 10'000, 30'000, 0 })
    {
        const auto queued =
            fill (player, count, [] (int i) { return juce::MidiMessage::controllerEvent (1, 1, i % 128); });
        report (count == 0 ? "controllers (full)" : "controllers", queued, timeBlocks (studio.card));
    }

    // Struck while the device was away for longer than a second, so they are let go.
    const auto struck =
        fill (player, 0, [] (int i) { return juce::MidiMessage::noteOn (1 + i % 16, i % 128, (juce::uint8) 100); });
    juce::Thread::sleep (1100);
    report ("old note-ons (full)", struck, timeBlocks (studio.card));

    // The queue alone, without the instrument: it fills a block as the player does.
    LiveMidiQueue queue;
    juce::MidiBuffer block;
    constexpr size_t blockBytes = 1 << 17;
    block.ensureSize (blockBytes);
    int queued = 0;

    while (queue.push (juce::MidiMessage::controllerEvent (1, 1, queued % 128), LiveMidiQueue::Placement::blockStart,
                       juce::Time::getMillisecondCounterHiRes()))
        ++queued;

    const auto placing =
        1000.0
        * wallSeconds (
            [&] { queue.takeBlock (block, blockBytes, 512, 48000.0, juce::Time::getMillisecondCounterHiRes()); });
    std::printf ("the queue alone places %d of %d controllers in %.3f ms\n", block.getNumEvents(), queued, placing);

    require (worst < 1.0, "A first block took longer than it lasts.");
    return worst;
}

double absence()
{
    HostedInstrument rig (test::instrumentPlugin());
    auto& studio = rig.studio;
    auto& host = rig.host;
    auto& keys = host.getKeyboardState();

    // Five seconds without a block: ten keys struck and released, the pedal down and up again, and a last
    // key struck just before the device returns and held.
    std::vector<int> played;
    const auto awayFromMs = juce::Time::getMillisecondCounterHiRes();
    const auto waitUntil = [&] (double ms) {
        juce::Thread::sleep (
            std::max (0, juce::roundToInt (awayFromMs + ms - juce::Time::getMillisecondCounterHiRes())));
    };

    for (int i = 0; i < 10; ++i)
    {
        const auto key = 60 + i;
        played.push_back (key);
        waitUntil (i * 450.0);

        if (i == 2)
            host.sendMidi (juce::MidiMessage::controllerEvent (1, 64, 127));

        if (i == 6)
            host.sendMidi (juce::MidiMessage::controllerEvent (1, 64, 0));

        keys.noteOn (1, key, 1.0f);
        waitUntil (i * 450.0 + 200.0);
        keys.noteOff (1, key, 0.0f);
    }

    waitUntil (4800.0);
    keys.noteOn (1, 79, 1.0f);
    played.push_back (79);
    waitUntil (5000.0);

    const auto returned = studio.card.pump (0.5);
    const auto first = test::slice (returned, 0, 4800);
    const auto settled = test::slice (returned, 4800, returned.getNumSamples() - 4800);
    std::printf ("back after %.1f s, with %zu keys struck meanwhile: the first 100 ms peak at %.3f and the rest at "
                 "%.3f (one key at full strength peaks at 0.5)\n",
                 (juce::Time::getMillisecondCounterHiRes() - awayFromMs) / 1000.0, played.size(), test::peakOf (first),
                 test::peakOf (settled));
    std::printf ("the strongest tone: %.1f Hz in the first 100 ms, %.1f Hz after (the held key: %.1f Hz)\n",
                 test::frequencyOf (first, 48000.0), test::frequencyOf (settled, 48000.0),
                 juce::MidiMessage::getMidiNoteInHertz (79));

    keys.noteOff (1, 79, 0.0f);
    studio.card.pump (1.0);
    return test::peakOf (first);
}

const Benchmark backlogBenchmark ("live-backlog", backlog);
const Benchmark absenceBenchmark ("live-absence", absence);
} // namespace
} // namespace qelo::bench
