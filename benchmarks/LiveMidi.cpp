/*
 * Registers two benchmarks that play an instrument through the host's audio device and count what
 * went wrong, so 0 is the best figure for both. liveScans runs ten key-range scans and compares
 * the note-ons in the host's MIDI log with the onsets that StrikeCounter finds in the output; its
 * figure is the number of strikes lost. liveCapture captures a plan and adds up failed and
 * overlong takes. StrikeCounter sits between the player and the dialog, so it has to pass every
 * block on, and it must be off the tap before it is destroyed.
 */
#include "Benchmark.h"
#include "analysis/dialogs/RangeWorkflow.h"
#include "project/CaptureController.h"
#include "samples/WavReader.h"
#include "support/MessageLoop.h"
#include "support/Scratch.h"
#include "support/Studio.h"
#include "support/TestPlugins.h"

// How the sliced piano, which loses note events on 16-frame edges and hears no controllers, fares on the
// live road of the system's own device: key-range scans and a capture of the default plan. QELO_LIVE_INSTRUMENT
// names another VST3 bundle to measure instead.
namespace qelo::bench
{
namespace
{
constexpr int scanRuns = 10;
constexpr int longestRunMs = 300'000;
constexpr float onsetRatio = 4.0f;      ///< A strike lifts a block's peak this many times over the last ones.
constexpr float quietestOnset = 0.001f; ///< About -60 dBFS.
constexpr double longTakeSeconds = 2.0; ///< Beyond the note's length, when the note-off was heard.

/** Passes every block on to the dialog and counts the strikes that the output carries. */
class StrikeCounter final : public AudioTapListener
{
public:
    explicit StrikeCounter (AudioTapListener& listenerToFeed) : listener (listenerToFeed) {}

    void audioBlockTapped (const juce::AudioBuffer<float>& block) override
    {
        listener.audioBlockTapped (block);
        auto peak = 0.0f;

        for (int channel = 0; channel < block.getNumChannels(); ++channel)
            peak = std::max (peak, block.getMagnitude (channel, 0, block.getNumSamples()));

        const auto before = std::max ({ recent[0], recent[1], recent[2] });

        // With recent peaks of 0.01, 0.02 and 0.015, a block has to exceed 4 * 0.02 = 0.08 to
        // count as a strike. After silence, and for the very first block, the ratio asks for
        // nothing, so the absolute floor keeps faint noise from counting.
        if (peak > quietestOnset && peak > onsetRatio * before)
            ++heard;

        // The window moves on after a strike too, so the next three blocks are measured against
        // the strike's own peak and its sustain is not counted again.
        recent = { recent[1], recent[2], peak };
    }

    // Atomic because the audio callback raises it while the benchmark's thread may read it.
    std::atomic<int> heard { 0 };

private:
    AudioTapListener& listener;
    std::array<float, 3> recent {};
};

void requireDevice (const Vst3AudioHost& host)
{
    require (host.getStatus().audioReady, "No audio device: " + host.getStatus().audioError);
}

juce::File instrumentToMeasure()
{
    // An unset variable and an empty one both lead to the sliced piano.
    const auto chosen = juce::SystemStats::getEnvironmentVariable ("QELO_LIVE_INSTRUMENT", {});
    return chosen.isEmpty() ? test::slicedPianoPlugin() : juce::File (chosen);
}

/** What the sliced piano says it lost; nothing for another instrument. */
void printWhatThePianoLost (juce::AudioPluginInstance& instrument)
{
    if (instrument.getName() == "QELO Sliced Piano")
    {
        const auto report = test::reportOf (instrument);
        std::printf ("the piano dropped %d note events on slice edges and heard %d controllers\n",
                     report.droppedOnEdges, report.controllersHeard);
    }
}

// Counts the note-ons logged at or after `sinceMs`, leaving out those that went to a hardware
// output. isNoteOn is false for velocity 0, so note-offs written that way do not count as strikes.
int noteOnsSentSince (Vst3AudioHost& host, double sinceMs)
{
    int sent = 0;

    for (const auto& entry : host.getMidiLog())
        if (entry.timeMs >= sinceMs && ! entry.toHardwareOut
            && juce::MidiMessage (entry.bytes.data(), entry.numBytes).isNoteOn())
            ++sent;

    return sent;
}

double liveScans()
{
    Vst3AudioHost host;
    requireDevice (host);
    auto& instrument = test::loadInstrument (host, instrumentToMeasure());
    int lost = 0, sentInAll = 0, runsWithSilentKeys = 0;
    juce::StringArray keysTested;

    for (int run = 0; run < scanRuns; ++run)
    {
        RangeWorkflow dialog (host, CapturePlan {}, false, {}, {});
        // Declared after the dialog, to which it keeps a reference, so that it is destroyed first.
        std::unique_ptr<StrikeCounter> counter;
        int sent = 0;

        // The log keeps 256 messages, so it is read as the run goes.
        auto lastLogReadMs = juce::Time::getMillisecondCounterHiRes();
        const auto readLog = [&]
        {
            // The time is taken before the log is read, so a message stamped during the read but
            // logged after the clearing is still new enough for the next read.
            const auto now = juce::Time::getMillisecondCounterHiRes();
            sent += noteOnsSentSince (host, lastLogReadMs);
            host.clearMidiLog();
            lastLogReadMs = now;
        };

        // Emptied before the scan starts, so that nothing left from an earlier run counts as a
        // strike of this one.
        host.clearMidiLog();
        dialog.startDetection();

        {
            // No audio callback runs while this lock is held, so the listener never changes in the
            // middle of a block. This comes after startDetection, so the counter replaces any
            // listener that is already on the tap.
            const juce::ScopedLock noBlock (host.getDeviceManager().getAudioCallbackLock());
            counter = std::make_unique<StrikeCounter> (dialog);
            host.getPlayer().setTapListener (counter.get());
        }

        require (test::pumpUntil (
                     [&]
                     {
                         readLog();
                         return ! dialog.isRunning();
                     },
                     longestRunMs),
                 "A scan did not end");
        // Picks up strikes logged between the last poll and the end of the scan.
        readLog();

        {
            const juce::ScopedLock noBlock (host.getDeviceManager().getAudioCallbackLock());
            // The counter goes away at the end of this run while the host plays on, so the tap has
            // to let go of it first.
            host.getPlayer().setTapListener (nullptr);
        }

        const auto& result = dialog.getScan().result;
        std::printf ("scan %d: %d strikes sent, %d heard, %d keys tested, range %d-%d%s\n", run + 1, sent,
                     counter->heard.load(), result.keysTested, result.lowestNote, result.highestNote,
                     result.silentKeysInside ? ", claims silent keys" : "");
        std::fflush (stdout);
        // Each run is held at zero or more, so that a surplus in one cannot hide a loss in
        // another: 60 sent and 58 heard, then 60 sent and 61 heard, make 2 lost, not 1.
        lost += std::max (0, sent - counter->heard);
        sentInAll += sent;
        runsWithSilentKeys += result.silentKeysInside ? 1 : 0;
        keysTested.add (juce::String (result.keysTested));
    }

    std::printf ("%d of %d strikes lost; %d runs claim silent keys; keys tested %s\n", lost, sentInAll,
                 runsWithSilentKeys, keysTested.joinIntoString (" ").toRawUTF8());
    printWhatThePianoLost (instrument);
    return lost;
}

double liveCapture()
{
    Vst3AudioHost host;
    requireDevice (host);
    auto& instrument = test::loadInstrument (host, instrumentToMeasure());
    test::ScratchFolder folder;
    CapturePlan plan;
    // Without fast rendering the capture takes as long as the notes do, hence the limit of
    // 1,800,000 ms, half an hour, on the wait below.
    plan.fastRender = false;

    CaptureController controller (host);
    require (controller.start (plan, folder.root(), {}), "The capture did not start");
    require (test::pumpUntil ([&] { return ! controller.isRunning(); }, 1'800'000), "The capture did not end");

    int refused = 0, saved = 0, longTakes = 0;
    double longest = 0.0;

    // Refused takes are counted from the records, while the saved ones are counted from the
    // regions below.
    for (const auto& record : controller.getTakeRecords())
        refused += record.status == TakeStatus::failed ? 1 : 0;

    for (const auto& region : controller.getRegions())
    {
        ++saved;
        const auto wav = SampleProcessor::openWavReader (region.wav);
        // A WAV that cannot be opened has a length of 0 s here, so it counts as saved but not as
        // long.
        const auto seconds = wav != nullptr ? (double) wav->lengthInSamples / wav->sampleRate : 0.0;
        longest = std::max (longest, seconds);

        // For a note held for 3 s, a take counts as long once it exceeds 5 s.
        if (seconds > plan.noteLengthSeconds + longTakeSeconds)
        {
            ++longTakes;
            std::printf ("long take: %s, %.1f s\n", region.wav.getFileName().toRawUTF8(), seconds);
        }
    }

    std::printf ("%d takes saved, %d refused, %d longer than %.1f s (the longest %.1f s)\n", saved, refused, longTakes,
                 plan.noteLengthSeconds + longTakeSeconds, longest);
    printWhatThePianoLost (instrument);
    return refused + longTakes;
}

const Benchmark scans ("live-scans", liveScans);
const Benchmark capture ("live-capture", liveCapture);
} // namespace
} // namespace qelo::bench
