/*
 * Drives the analysis dialog on the test studio's host and checks the layers, key range, round
 * robin and tail that it finds, its texts, and the state it leaves behind. The fixture's tests
 * load an instrument with known properties, open the dialog, run it to some condition and compare.
 * Offline runs advance with the message loop; live runs advance by pumping the sound card and
 * stepping the dialog by hand. Several tests also compare the instrument's state, or the owner of
 * the audio tap, before and after. The text helpers are tested without a dialog.
 */
#include "analysis/dialogs/AnalyzeWorkflow.h"

#include "analysis/AnalyzeTexts.h"
#include "project/CaptureController.h"
#include "support/LookFixture.h"
#include "support/Scratch.h"
#include "support/Signals.h"
#include "support/Studio.h"

#include <gmock/gmock.h>

namespace qelo::test
{
namespace
{
using testing::HasSubstr;
using testing::StartsWith;

// Two minutes for a single runUntil() wait, not for a whole test.
constexpr int longestAnalysisMs = 120'000;

/** The dialog on the test studio's host. The controller stands for the workstation's: it has the tap until
    the dialog takes it, and takes it back when the dialog closes. */
struct AnalyzeInstrument : LookFixture, HostedStudio
{
    // Applied outcomes are collected in `applied` instead of changing a workstation. The clock
    // handed over is the card's, so a live run measures time by the blocks pumped and not by the
    // speed of the machine.
    std::unique_ptr<AnalyzeWorkflow> open (const CapturePlan& plan = {}, bool czech = false)
    {
        return std::make_unique<AnalyzeWorkflow> (
            host, plan, czech, [this] (const AnalyzeWorkflow::Outcome& outcome) { applied.push_back (outcome); },
            [this] { controller.takeTap(); }, [this] { return card.getElapsedMs(); });
    }

    /** Runs an offline analysis on the message loop, as the dialog's timer does. */
    static void runUntil (AnalyzeWorkflow& dialog, const std::function<bool()>& isDone)
    {
        if (! pumpUntil (isDone, longestAnalysisMs))
            throw std::runtime_error ("The analysis is stuck at: " + dialog.getInfoText().toStdString());
    }

    /** Runs a live analysis on the sound card's time, block by block. */
    void runLiveUntil (AnalyzeWorkflow& dialog, const std::function<bool()>& isDone)
    {
        // The limit is ten minutes of card time, not of real time. A card that delivers no more
        // blocks ends the run as well.
        for (const auto giveUpMs = card.getElapsedMs() + 600'000.0; ! isDone();)
        {
            if (card.getElapsedMs() > giveUpMs || ! card.pumpBlock())
                throw std::runtime_error ("The analysis is stuck at: " + dialog.getInfoText().toStdString());

            dialog.stepAnalysis();

            // The card stands still while the analysis thread works. Otherwise the number of
            // blocks that pass meanwhile would depend on how fast the machine is.
            if (dialog.isWaitingForAnalysis())
                pumpUntil ([&] { return ! dialog.isWaitingForAnalysis(); });
        }
    }

    // Runs a whole analysis and returns a reference into the dialog's analyzer, so the dialog must
    // outlive the result's use.
    static const LayerAnalysis& analyse (AnalyzeWorkflow& dialog)
    {
        dialog.startAnalysis();
        runUntil (dialog, [&] { return ! dialog.isRunning(); });

        // A throw is needed because gtest's ASSERT macros return without a value and so do not
        // compile in a function that returns one; gtest reports the exception as a failure.
        if (dialog.getAnalyzer() == nullptr)
            throw std::runtime_error ("No layer analysis: " + dialog.getInfoText().toStdString());

        return dialog.getAnalyzer()->getAnalysis();
    }

    // The plug-in's saved state as bytes, so that two snapshots show whether an analysis left the
    // settings as it found them.
    juce::MemoryBlock organState()
    {
        juce::MemoryBlock state;
        host.getInstrument()->getStateInformation (state);
        return state;
    }

    static std::vector<std::pair<int, int>> spansOf (const LayerAnalysis& analysis)
    {
        std::vector<std::pair<int, int>> spans;

        for (const auto& band : analysis.layers)
            spans.emplace_back (band.low, band.high);

        return spans;
    }

    // Declared before the controller and therefore destroyed after it, so the folder outlasts
    // anything the controller still does in it.
    ScratchFolder scratch;
    CaptureController controller { host, [this] { return card.getElapsedMs(); } };
    std::vector<AnalyzeWorkflow::Outcome> applied;
};

// The velocity named by a switch still belongs to the lower band, so switches at 40 and 90 end the
// first band at 40 and the second at 90.
const std::vector<std::pair<int, int>> threeBands { { 1, 40 }, { 41, 90 }, { 91, 127 } };
} // namespace

TEST_F (AnalyzeInstrument, FindsSwitchesAt40And90AndTheRangeAndTheTailOffline)
{
    loadTestInstrument (host,
                        { .lowestKey = 36, .highestKey = 84, .velocitySwitches = { 40, 90 }, .releaseSeconds = 0.89 });
    const auto stateBefore = organState();
    auto dialog = open();
    takePicture ("analyze-instrument-idle-en", *dialog);

    dialog->startAnalysis();
    EXPECT_TRUE (dialog->isOffline());
    EXPECT_FALSE (dialog->canAnalyze());
    // Stops in the middle of the second phase to look at the running text. More than 14 takes may
    // have been made by then, so the expected text ends before the velocity number.
    runUntil (*dialog, [&] { return dialog->getAnalyzer() != nullptr && dialog->getAnalyzer()->takeCount() >= 14; });
    EXPECT_THAT (dialog->getInfoText().toStdString(),
                 StartsWith ("2/2  LAYERS AND ROUND ROBIN\n\nRange: C1 - C5\nStrike: key C3, velocity "));
    takePicture ("analyze-instrument-running-en", *dialog);

    runUntil (*dialog, [&] { return ! dialog->isRunning(); });
    takePicture ("analyze-instrument-finished-en", *dialog);

    const auto& analysis = dialog->getAnalyzer()->getAnalysis();
    EXPECT_EQ (spansOf (analysis), threeBands);
    EXPECT_TRUE (analysis.exactBoundaries);
    EXPECT_EQ (analysis.roundRobinMode, 0);
    EXPECT_TRUE (analysis.boundariesConfirmed);
    EXPECT_EQ (analysis.confirmKeysChecked.size(), 2u);
    EXPECT_NEAR (analysis.releaseSeconds, 0.89, 0.02);
    EXPECT_DOUBLE_EQ (analysis.tailSeconds, 1.15);
    EXPECT_LT (analysis.repeatResidualDb, -120.0);

    const auto text = dialog->getInfoText().toStdString();
    EXPECT_THAT (text, StartsWith ("RANGE: C1 - C5 (MIDI 36-84)\n\nANALYSIS RESULT (key C3)\n\n"
                                   "Velocity layers: 3 (boundaries exact to 1 velocity)\n"));
    // Keys 36 to 84 in steps of 3 are 17 keys, and 17 keys times 3 layers make 51 files. The text
    // is cut after "0:" because the seconds vary from run to run.
    EXPECT_THAT (text, HasSubstr ("Capture plan after applying: 51 WAV (C1-C5, step 3, 3 layers)\n"
                                  "The analysis took 0:"));
    EXPECT_EQ (organState(), stateBefore);
    EXPECT_EQ (host.getPlayer().getTapListener(), dialog.get()) << "until the dialog closes";
    EXPECT_TRUE (dialog->canAnalyze());
    EXPECT_TRUE (dialog->isRangeToggleShown());

    ASSERT_TRUE (dialog->canApply());
    // With the toggle off, the outcome must still carry the range that was found, but with
    // `setKeyRange` false.
    dialog->getRangeToggle().setToggleState (false, juce::dontSendNotification);
    dialog->applyToPlan();
    // An ASSERT, because applied[0] below would read outside an empty vector.
    ASSERT_EQ (applied.size(), 1u);
    EXPECT_EQ (applied[0].range.lowestNote, 36);
    EXPECT_EQ (applied[0].analysis.layers.size(), 3);
    EXPECT_FALSE (applied[0].setKeyRange);

    // Kept only to compare addresses; after the reset it must not be dereferenced.
    const AudioTapListener* const dialogTap = dialog.get();
    dialog.reset();
    EXPECT_NE (host.getPlayer().getTapListener(), dialogTap) << "the owner takes the tap back in onClose";
    EXPECT_NE (host.getPlayer().getTapListener(), nullptr);
}

TEST_F (AnalyzeInstrument, ALevelOnlySourceHasOneBandAlsoWithItsSoftestVelocitiesSilent)
{
    // In the second pass velocities 1 to 4 are silent. They must join the single band and not form
    // one of their own.
    for (const auto silentUpTo : { 0, 4 })
    {
        loadTestInstrument (host, { .lowestKey = 48, .highestKey = 72, .silentUpToVelocity = silentUpTo });
        auto dialog = open ({}, true);
        const auto& analysis = analyse (*dialog);

        EXPECT_EQ (spansOf (analysis), (std::vector<std::pair<int, int>> { { 1, 127 } })) << silentUpTo;
        // Velocity changes only the loudness here, so one layer struck at full velocity is enough.
        EXPECT_EQ (analysis.layers[0].captureVelocity, 127);
        EXPECT_TRUE (analysis.boundariesConfirmed) << silentUpTo;
        EXPECT_THAT (dialog->getInfoText().toStdString(),
                     HasSubstr (juce::String (u8"Vrstvy velocity: 1 (velocity mění jen hlasitost, zvuk je pořád "
                                              u8"stejný)\n  V1: 1-127   nahrát úderem 127\n")
                                    .toStdString()));

        if (silentUpTo > 0)
            takePicture ("analyze-instrument-finished-cs", *dialog);
    }
}

TEST_F (AnalyzeInstrument, RoundRobinVerdicts)
{
    struct Case
    {
        RoundRobin roundRobin;
        int mode, count;
        const char* line;
    };

    // The expected mode is 1 for takes in a cycle, 2 for a random choice and 3 for strikes that
    // always differ. The last case expects a count of 1 although two takes are set.
    for (const auto& [roundRobin, mode, count, line] :
         { Case { RoundRobin::alternating, 1, 2, "Round robin: yes, 2 takes alternate in a cycle\n" },
           Case { RoundRobin::shuffled, 2, 2, "Round robin: yes, about 2 takes chosen at random\n" },
           Case { RoundRobin::alwaysDifferent, 3, 1, "" } })
    {
        loadTestInstrument (host, { .lowestKey = 48,
                                    .highestKey = 72,
                                    .velocitySwitches = { 40, 90 },
                                    .roundRobin = roundRobin,
                                    .roundRobinTakes = 2 });
        auto dialog = open();
        const auto& analysis = analyse (*dialog);

        EXPECT_EQ (analysis.roundRobinMode, mode) << (int) roundRobin;
        EXPECT_EQ (analysis.roundRobinCount, count) << (int) roundRobin;
        EXPECT_TRUE (analysis.valid);
        EXPECT_THAT (dialog->getInfoText().toStdString(), HasSubstr (line));

        // For mode 3 a valid result is required, but no particular bands.
        if (mode != 3)
        {
            EXPECT_EQ (spansOf (analysis), threeBands) << (int) roundRobin;
        }
    }
}

TEST_F (AnalyzeInstrument, ClosingMidRunLeavesNoNoteSoundingAndACaptureWorksStraightAfter)
{
    // Closes the dialog in the middle of an offline run and then of a live one; both must restore
    // the instrument and silence it.
    for (const auto fastRender : { true, false })
    {
        auto& organ = loadTestInstrument (host, { .releaseSeconds = 2.0 });
        const auto stateBefore = organState();
        auto dialog = open ({ .fastRender = fastRender }, ! fastRender);
        dialog->startAnalysis();
        EXPECT_EQ (dialog->isOffline(), fastRender);

        // The analyzer is null while the key range is still being scanned, so it is tested before
        // its takes are counted.
        const auto struck = [&] (int takes)
        { return dialog->getAnalyzer() != nullptr && dialog->getAnalyzer()->takeCount() >= takes; };

        // The offline run is stopped while the analysis thread is busy, so closing also has to
        // deal with work in progress.
        if (fastRender)
        {
            runUntil (*dialog, [&] { return struck (3); });
            runUntil (*dialog, [&] { return dialog->isWaitingForAnalysis(); }); // its thread weighs a take
        }
        else
            runLiveUntil (*dialog, [&] { return struck (2); });

        if (! fastRender)
            takePicture ("analyze-instrument-running-cs", *dialog);

        // The settings change during the run, yet the state after closing must equal the one saved
        // before it, so closing has to undo this too.
        applySettings (organ, { .lowestKey = 50, .releaseSeconds = 2.0 }); // as a keyswitch would
        // The test sends no note-off for this key, so the dialog has to end the note when it
        // closes.
        host.sendMidi (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100));
        card.pump (0.05);
        dialog.reset();

        EXPECT_EQ (organState(), stateBefore) << fastRender;
        card.pump (0.3);
        // The release lasts 2 seconds but silence is expected after 0.3, so a note that was merely
        // released would still be heard here.
        EXPECT_EQ (peakOf (card.pump (0.2)), 0.0f) << "no note is left sounding, fast render " << fastRender;
    }

    // Keys 60 and 64 with one layer make two takes, hence the two regions expected below.
    CapturePlan plan { .firstMidiNote = 60,
                       .lastMidiNote = 64,
                       .semitoneInterval = 4,
                       .velocityLayers = 1,
                       .noteLengthSeconds = 0.2,
                       .interTakeGapSeconds = 0.2,
                       .preRollSeconds = 0.1,
                       .postRollSeconds = 0.1,
                       .maxRecordSeconds = 2.0 };
    ASSERT_TRUE (controller.start (plan, scratch / "Capture", {}));
    // The outcome of the wait is not checked here; a capture that hangs or fails shows in the
    // region count, printed with the controller's message.
    pumpUntil ([&] { return ! controller.isRunning(); });
    EXPECT_EQ (controller.getRegions().size(), 2) << controller.getSnapshot().message;
}

TEST_F (AnalyzeInstrument, StrikesAHardwareSourceLiveAndListensToTheLineInput)
{
    loadTestInstrument (host); // sounds on every key, but is not what is struck
    connectTestSynth (host);
    synth.lowestKey = 48;
    synth.highestKey = 72;
    synth.releaseSeconds = 0.3;
    auto dialog = open ({ .hardwareCapture = true, .midiChannel = 5 });
    dialog->startAnalysis();
    EXPECT_FALSE (dialog->isOffline()) << "fast render is for a plug-in";
    runLiveUntil (*dialog, [&] { return ! dialog->isRunning(); });

    ASSERT_NE (dialog->getAnalyzer(), nullptr) << dialog->getInfoText();
    const auto& analysis = dialog->getAnalyzer()->getAnalysis();
    EXPECT_EQ (std::pair (dialog->getScan().result.lowestNote, dialog->getScan().result.highestNote),
               std::pair (48, 72));
    EXPECT_EQ (spansOf (analysis), (std::vector<std::pair<int, int>> { { 1, 127 } }));
    EXPECT_EQ (analysis.roundRobinMode, 0);
    EXPECT_TRUE (analysis.tailMeasured);
    EXPECT_FALSE (host.getPlayer().hardwareInputMode) << "the player's source is given back";
    EXPECT_EQ (synth.getSoundingNoteCount(), 0);
    // all_of is also true for an empty list, but the range found above shows that the synth did
    // receive notes.
    EXPECT_TRUE (std::all_of (synth.received.begin(), synth.received.end(),
                              [] (const juce::MidiMessage& message) { return message.getChannel() == 5; }));
}

TEST_F (AnalyzeInstrument, AFailedOfflineBlockStopsTheRunAndSaysSo)
{
    loadTestInstrument (host);
    const auto stateBefore = organState();
    auto dialog = open();
    dialog->startAnalysis();
    // Waits for the second phase and for the analysis thread to be idle, so that the render is
    // taken away between two pieces of its work.
    runUntil (*dialog, [&] { return dialog->getAnalyzer() != nullptr && ! dialog->isWaitingForAnalysis(); });

    host.endOfflineRender(); // as when the render is taken away
    runUntil (*dialog, [&] { return ! dialog->isRunning(); });

    EXPECT_THAT (dialog->getInfoText().toStdString(),
                 testing::EndsWith ("THE ANALYSIS STOPPED: the offline render failed. The plan is unchanged."));
    // Takes measured before the failure must not be offered as a result.
    EXPECT_FALSE (dialog->canApply());
    EXPECT_TRUE (dialog->canAnalyze());
    EXPECT_EQ (organState(), stateBefore);
}

TEST (AnalyzeTexts, ProgressNeverClaimsTheWholeAndTimeHasTwoDigitSeconds)
{
    const NoteRangeScan::Result range { .found = true, .lowestNote = 36, .highestNote = 84 };

    // 60 of 52 would be 115 % and is held at 99, and a total of 0 gives 0 % instead of a division
    // by zero.
    for (const auto& [done, total, percent] : { std::tuple (0, 52, "0 %"), std::tuple (26, 52, "50 %"),
                                                std::tuple (60, 52, "99 %"), std::tuple (3, 0, "0 %") })
        EXPECT_THAT (analyzeTexts::layerProgress (false, range, 60, 100, done, total, 0.0).toStdString(),
                     HasSubstr (percent))
            << done << " of " << total;

    EXPECT_EQ (analyzeTexts::minutesAndSeconds (0.0), "0:00");
    // 65 999 ms are cut to 65 whole seconds, not rounded up to 1:06.
    EXPECT_EQ (analyzeTexts::minutesAndSeconds (65'999.0), "1:05");
    EXPECT_EQ (analyzeTexts::minutesAndSeconds (-5.0), "0:00");
}

TEST_F (AnalyzeInstrument, WithoutAnOwnerToTakeTheTapItLetsGoOfIt)
{
    loadTestInstrument (host);
    // Neither an apply nor a close callback is given, so nobody takes the tap over when the dialog
    // goes.
    auto dialog = std::make_unique<AnalyzeWorkflow> (host, CapturePlan {}, false, nullptr, nullptr);
    dialog->startAnalysis();
    runUntil (*dialog, [&] { return dialog->getAnalyzer() != nullptr; });
    EXPECT_EQ (host.getPlayer().getTapListener(), dialog.get());

    dialog.reset();
    EXPECT_EQ (host.getPlayer().getTapListener(), nullptr);
    // Audio runs once more after the dialog is gone; a listener left behind would be called here
    // through a dangling pointer.
    card.pump (0.1);
}

TEST_F (AnalyzeInstrument, NoSoundLeavesApplyOffAndOffersAnotherRun)
{
    // A peak of 0 makes every key silent, so the range scan finds nothing.
    loadTestInstrument (host, { .peak = 0.0f });
    auto dialog = open ({ .firstMidiNote = 0, .lastMidiNote = 127 });
    dialog->startAnalysis();
    runUntil (*dialog, [&] { return ! dialog->isRunning(); });

    EXPECT_THAT (dialog->getInfoText().toStdString(), StartsWith ("NO SOUND\n\nNo key produced sound."));
    EXPECT_FALSE (dialog->canApply());
    EXPECT_TRUE (dialog->canAnalyze());
    // The second phase never began, so no analyzer was made.
    EXPECT_EQ (dialog->getAnalyzer(), nullptr);

    // Called although canApply() is false: the method itself has to refuse, not only the button.
    dialog->applyToPlan();
    EXPECT_TRUE (applied.empty());
}
} // namespace qelo::test
