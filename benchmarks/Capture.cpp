#include "Benchmark.h"
#include "project/CaptureController.h"
#include "samples/WavReader.h"
#include "support/MessageLoop.h"
#include "support/Scratch.h"
#include "support/Studio.h"

namespace qelo::bench
{
namespace
{
constexpr int rounds = 3;
constexpr int longestCaptureMs = 600'000;

/** The test instrument, loaded, and a folder to capture it into. */
struct Session : test::HostedStudio
{
    Session() { test::loadTestInstrument (host); }

    /** Returns the wall time at which each take was saved, in seconds from the start. */
    std::vector<double> capture (const CapturePlan& plan)
    {
        std::vector<double> savedAt;
        const auto startMs = juce::Time::getMillisecondCounterHiRes();

        const auto noteSavedTakes = [&] (const CaptureController::Snapshot& snapshot) {
            savedAt.resize ((size_t) snapshot.completedTakes,
                            (juce::Time::getMillisecondCounterHiRes() - startMs) / 1000.0);
        };

        if (controller.start (plan, folder.root(), noteSavedTakes))
            test::pumpUntil ([&] { return ! controller.isRunning(); }, longestCaptureMs);

        controller.setSnapshotListener ({});
        require ((int) savedAt.size() == buildTakeList (plan).size(), controller.getSnapshot().message);
        return savedAt;
    }

    /** The length of each take as it was recorded. */
    std::vector<double> recordedSeconds() const
    {
        std::vector<double> seconds;

        for (const auto& record : controller.getTakeRecords())
        {
            const auto raw = SampleProcessor::openWavReader (folder / ("Originals/" + record.fileName));
            require (raw != nullptr, "A raw take cannot be read.");
            seconds.push_back ((double) raw->lengthInSamples / raw->sampleRate);
        }

        return seconds;
    }

    test::ScratchFolder folder;
    CaptureController controller { host };
};

/** The same notes for the same times, with nobody listening. */
void renderAlone (Vst3AudioHost& host, const CapturePlan& plan, const std::vector<double>& takeSeconds)
{
    const auto render = [&] (double seconds)
    {
        for (int frames = 0; frames < seconds * host.getOfflineZevuraVate(); frames += host.getOfflineBlockSize())
            require (host.renderOfflineBlock(), "A block was not rendered.");
    };

    host.getPlayer().setTapListener (nullptr);
    require (host.beginOfflineRender (host.getStatus().bufferSize).isEmpty(), "The render did not begin.");
    auto seconds = takeSeconds.begin();

    for (const auto& take : buildTakeList (plan))
    {
        host.sendMidi (juce::MidiMessage::noteOn (plan.midiChannel, take.note, (juce::uint8) take.captureVelocity));
        render (plan.noteLengthSeconds);
        host.sendMidi (juce::MidiMessage::noteOff (plan.midiChannel, take.note));
        render (*seconds++ - plan.noteLengthSeconds + plan.interTakeGapSeconds);
    }

    host.endOfflineRender();
}

/** The wall time to write, sync and read back a copy of every file under `folder`. */
double storeAlone (const juce::File& folder)
{
    const test::ScratchFolder copies;
    double seconds = 0.0;
    int count = 0;

    for (const auto& file : folder.findChildFiles (juce::File::findFiles, true))
    {
        auto bytes = test::readBytes (file);
        const auto copy = copies / juce::String (++count);

        seconds += wallSeconds (
            [&]
            {
                juce::FileOutputStream out (copy);
                out << bytes;
                out.flush(); // This syncs.

                const auto size = (int) bytes.getSize();
                require (juce::FileInputStream (copy).read (bytes.getData(), size) == size, "A copy is not whole.");
            });
    }

    return seconds;
}

void printCostOfLongestPlan()
{
    CapturePlan plan;
    plan.firstMidiNote = 0;
    plan.lastMidiNote = 127;
    plan.semitoneInterval = 1;
    plan.velocityLayers = maxVelocityLayers;
    plan.roundRobinTakes = maxTakeRepetitions;
    plan.velocityCaptureMode = CaptureOrder::allLayersPerNote;
    plan.useSilenceDetection = false;
    plan.noteLengthSeconds = 0.05;
    plan.tailSeconds = plan.preRollSeconds = plan.postRollSeconds = plan.interTakeGapSeconds = 0.0;

    Session session;
    const auto savedAt = session.capture (plan);

    // The median, because one slow sync says nothing about the plan's length.
    constexpr size_t span = 512;
    const auto medianMsFrom = [&] (size_t first)
    {
        std::vector<double> seconds;

        for (auto take = first + 1; take < first + span; ++take)
            seconds.push_back (savedAt[take] - savedAt[take - 1]);

        std::ranges::sort (seconds);
        return seconds[seconds.size() / 2] * 1000.0;
    };

    juce::String message;
    require (session.controller.queueRetake (0, message), message);
    const auto asking = wallSeconds ([&] { require (session.controller.hasResumableCapture(), "Nothing to resume."); });

    std::printf ("%zu short takes in %.1f s: %.2f ms a take over the first %zu, %.2f ms over the last\n",
                 savedAt.size(), savedAt.back(), medianMsFrom (0), span, medianMsFrom (savedAt.size() - span));
    std::printf ("    asking whether they can be resumed: %.2f ms\n", asking * 1000.0);
}

/** Seconds of audio captured per wall second: the default plan, rendered offline, saved and verified. */
double measureCapture()
{
    const CapturePlan plan;
    double audio = 0.0, capturing = std::numeric_limits<double>::max(), rendering = capturing, storing = capturing;

    for (int round = 0; round < rounds; ++round)
    {
        Session session;
        capturing = std::min (capturing, wallSeconds ([&] { session.capture (plan); }));

        const auto takeSeconds = session.recordedSeconds();
        audio = std::accumulate (takeSeconds.begin(), takeSeconds.end(), 0.0);
        rendering = std::min (rendering, wallSeconds ([&] { renderAlone (session.host, plan, takeSeconds); }));
        storing = std::min (storing, storeAlone (session.folder.root()));
    }

    const auto floor = rendering + storing;
    std::printf ("The default plan, %.1f s of audio, best of %d:\n", audio, rounds);
    std::printf ("    capture %.3f s, %.0f x real time, %.2f x the floor\n", capturing, audio / capturing,
                 capturing / floor);
    std::printf ("    floor   %.3f s, %.0f x real time (rendering %.3f s; writing, syncing and reading back %.3f s)\n",
                 floor, audio / floor, rendering, storing);
    std::fflush (stdout);

    printCostOfLongestPlan();
    return audio / capturing;
}

const Benchmark captureBenchmark ("capture", measureCapture);
} // namespace
} // namespace qelo::bench
