#include "Benchmark.h"
#include "project/CaptureController.h"
#include "project/ProjectRecovery.h"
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

/** Time that the message thread spent on the recovery copy at once. */
struct CopyCost
{
    int takesSaved = 0; ///< By then, in this capture.
    double ms = 0.0;
    bool atTake = false; ///< At the checkpoint after a take, rather than once another copy was written.
};

/** The test instrument, loaded, and a folder to capture it into. */
struct Session : test::HostedStudio
{
    /** Notes the message thread's time in the recovery copy, at a checkpoint or when a copy is taken after
        another has been written. */
    template <typename Work>
    auto timed (Work work, bool isTake = false)
    {
        if (isTiming)
            return work();

        isTiming = true;
        const auto start = std::chrono::steady_clock::now();
        const juce::ScopeGuard noted { [&]
                                       {
                                           const std::chrono::duration<double, std::milli> spent =
                                               std::chrono::steady_clock::now() - start;
                                           copyCosts.push_back ({ takesSaved, spent.count(), isTake });
                                           isTiming = false;
                                       } };
        return work();
    }

    /** Crash protection as the workstation keeps it, timed. */
    Session()
    {
        test::loadTestInstrument (host);
        const auto started = recovery.startSession (
            [this] (const juce::File& target) { return timed ([&] { return controller.takeRecoveryCopy (target); }); });
        require (started.wasOk(), "Crash protection did not start: " + started.getErrorMessage());

        controller.setCheckpoint (
            [this] (CaptureController::Checkpoint moment)
            {
                const auto isTake = moment == CaptureController::Checkpoint::takeSaved;
                takesSaved = moment == CaptureController::Checkpoint::captureStarts ? 0 : takesSaved + isTake;
                timed ([&] { recovery.followCapture (moment); }, isTake);
            });
    }

    ~Session() { recovery.endSession(); }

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

    test::ScratchFolder folder, copies;
    CaptureController controller { host };
    ProjectRecovery recovery { copies.root() };
    int takesSaved = 0;
    bool isTiming = false;
    std::vector<CopyCost> copyCosts;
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

/** The message thread's time in the recovery copy while the last `span` takes of a capture were saved, per
    take and at its longest, against the goal. */
void printCostOfCopy (const std::vector<CopyCost>& copyCosts, int span)
{
    constexpr double goalMs = 5.0;
    const auto regions = std::ranges::max (copyCosts, {}, &CopyCost::takesSaved).takesSaved;
    double totalMs = 0.0, longestMs = 0.0;
    int takes = 0;

    for (const auto& cost : copyCosts)
        if (cost.takesSaved > regions - span)
        {
            totalMs += cost.ms;
            longestMs = std::max (longestMs, cost.ms);
            takes += cost.atTake;
        }

    std::printf ("    the recovery copy over the takes that brought the map to %d regions: %.2f ms a take, at most"
                 " %.2f ms at once, of the message thread (goal %.0f ms a take)\n",
                 regions, totalMs / takes, longestMs, goalMs);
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
    printCostOfCopy (session.copyCosts, 64);
}

/** Seconds of audio captured per wall second: the default plan, rendered offline, saved and verified. */
double measureCapture()
{
    const CapturePlan plan;
    double audio = 0.0, capturing = std::numeric_limits<double>::max(), rendering = capturing, storing = capturing;
    std::vector<CopyCost> copyCosts;

    for (int round = 0; round < rounds; ++round)
    {
        Session session;
        capturing = std::min (capturing, wallSeconds ([&] { session.capture (plan); }));

        const auto takeSeconds = session.recordedSeconds();
        audio = std::accumulate (takeSeconds.begin(), takeSeconds.end(), 0.0);
        rendering = std::min (rendering, wallSeconds ([&] { renderAlone (session.host, plan, takeSeconds); }));
        storing = std::min (storing, storeAlone (session.folder.root()));
        copyCosts.insert (copyCosts.end(), session.copyCosts.begin(), session.copyCosts.end());
    }

    const auto floor = rendering + storing;
    std::printf ("The default plan, %.1f s of audio, best of %d:\n", audio, rounds);
    std::printf ("    capture %.3f s, %.0f x real time, %.2f x the floor\n", capturing, audio / capturing,
                 capturing / floor);
    std::printf ("    floor   %.3f s, %.0f x real time (rendering %.3f s; writing, syncing and reading back %.3f s)\n",
                 floor, audio / floor, rendering, storing);
    printCostOfCopy (copyCosts, 8);
    std::fflush (stdout);

    printCostOfLongestPlan();
    return audio / capturing;
}

const Benchmark captureBenchmark ("capture", measureCapture);
} // namespace
} // namespace qelo::bench
