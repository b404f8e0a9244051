#pragma once

#include "project/CaptureController.h"
#include "support/Studio.h"
#include "support/Test.h"

namespace qelo::test
{
/** A controller in the test studio. A live capture runs on the sound card's time, block by block. */
struct CaptureSession : HostedStudio
{
    ScratchFolder scratch;
    juce::File folder = scratch / "Capture";
    double msWithoutAudio = 0.0;
    std::vector<CaptureController::Snapshot> snapshots;
    CaptureController controller { host, [this] { return nowMs(); } };

    /** C3, E3 and G#3 at velocity 64. With the synth's release a take is 0.1 s each of pre-roll, release,
        silence and post-roll, around 0.2 s of note. */
    static CapturePlan shortPlan()
    {
        return { .firstMidiNote = 60,
                 .lastMidiNote = 68,
                 .semitoneInterval = 4,
                 .velocityLayers = 1,
                 .noteLengthSeconds = 0.2,
                 .interTakeGapSeconds = 0.2,
                 .preRollSeconds = 0.1,
                 .postRollSeconds = 0.1,
                 .silenceHoldSeconds = 0.1,
                 .minRecordSeconds = 0.05,
                 .maxRecordSeconds = 2.0 };
    }

    static CapturePlan oneTakePlan()
    {
        auto plan = shortPlan();
        plan.lastMidiNote = plan.firstMidiNote;
        return plan;
    }

    void useHardware()
    {
        connectTestSynth (host);
        controller.hardwareMode = true;
    }

    CaptureController::SnapshotListener listener()
    {
        return [this] (const CaptureController::Snapshot& snapshot) { snapshots.push_back (snapshot); };
    }

    bool start (const CapturePlan& plan, const juce::Array<CaptureTake>& onlyTakes = {})
    {
        return controller.start (plan, folder, listener(), onlyTakes);
    }

    bool resumeRecovery() { return controller.resumeRecovery (listener()); }

    double nowMs() const { return card.getElapsedMs() + msWithoutAudio; }

    void stepWithoutAudio()
    {
        msWithoutAudio += 10.0;
        controller.stepCapture();
    }

    void runUntil (const std::function<bool()>& isDone)
    {
        for (const auto giveUpMs = nowMs() + 120'000.0; ! isDone();)
        {
            if (nowMs() > giveUpMs)
                throw std::runtime_error ("The capture is stuck at: " + message().toStdString());

            if (card.pumpBlock())
                controller.stepCapture();
            else
                stepWithoutAudio();
        }
    }

    void runFor (double milliseconds)
    {
        runUntil ([this, endMs = nowMs() + milliseconds] { return nowMs() >= endMs; });
    }

    void runToEnd()
    {
        runUntil ([this] { return ! controller.isRunning(); });
    }

    /** For a capture that its own timer drives. */
    bool waitForEnd()
    {
        return pumpUntil ([this] { return ! controller.isRunning(); });
    }

    juce::String message() const { return controller.getSnapshot().message; }

    /** A sign for each take: . waiting, R recording, S saved, - skipped, F failed. */
    std::string statuses() const
    {
        std::string signs;

        for (const auto& record : controller.getTakeRecords())
            signs += ".RS-F"[(size_t) record.status];

        return signs;
    }

    std::vector<int> rootKeys() const
    {
        std::vector<int> keys;

        for (const auto& region : controller.getRegions())
            keys.push_back (region.rootKey);

        return keys;
    }

    /** Every published status text, in order. */
    std::vector<juce::String> messages() const
    {
        std::vector<juce::String> texts;

        for (const auto& snapshot : snapshots)
            texts.push_back (snapshot.message);

        return texts;
    }
};
} // namespace qelo::test
