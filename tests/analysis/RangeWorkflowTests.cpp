/*
 * Runs the range detection dialog against hosted test instruments and an outside synth, with a
 * sound card that the tests pump by hand. Time is what the card has played, so time limits and
 * durations do not depend on the speed of the machine. `runUntil` alternates one audio block with
 * one step of the dialog, and an applied range arrives in `applied`. The dialog and the capture
 * controller share the player's single tap, so closing a dialog, by resetting its pointer, is part
 * of what is tested: it has to hand back the tap, silence the instrument and restore its state.
 */
#include "analysis/dialogs/RangeWorkflow.h"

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
/** The dialog on the test studio's host, its strikes timed by the sound card. The controller stands for
    the workstation's: it has the tap until the dialog takes it, and takes it back when the dialog closes. */
struct RangeDetection : LookFixture, HostedStudio
{
    // The callbacks hold the fixture's `this`, so the dialog has to be destroyed before the
    // fixture; the tests keep it in a local variable. The one on closing gives the tap back to the
    // controller.
    std::unique_ptr<RangeWorkflow> open (const CapturePlan& plan = {}, bool czech = false)
    {
        return std::make_unique<RangeWorkflow> (
            host, plan, czech, [this] (const NoteRangeScan::Result& result) { applied.push_back (result); },
            [this] { controller.takeTap(); }, [this] { return card.getElapsedMs(); });
    }

    /** Pumps the card block by block, stepping the dialog after each, until `isDone`. */
    void runUntil (RangeWorkflow& dialog, const std::function<bool()>& isDone)
    {
        // The limit is two minutes of the card's time. `isDone` is asked before each block, so
        // nothing is pumped once the condition holds, and a stuck run fails with the text the
        // dialog was showing.
        for (const auto giveUpMs = card.getElapsedMs() + 120'000.0; ! isDone();)
        {
            if (card.getElapsedMs() > giveUpMs || ! card.pumpBlock())
                throw std::runtime_error ("The detection is stuck at: " + dialog.getInfoText().toStdString());

            // Stepped after the block, so that the dialog works on audio that has already been
            // rendered.
            dialog.stepDetection();
        }
    }

    void detect (RangeWorkflow& dialog)
    {
        dialog.startDetection();
        runUntil (dialog, [&] { return ! dialog.isRunning(); });
    }

    // The instrument's whole state as bytes; comparing two of them shows whether a detection left
    // any setting changed.
    juce::MemoryBlock organState()
    {
        juce::MemoryBlock state;
        host.getInstrument()->getStateInformation (state);
        return state;
    }

    ScratchFolder scratch;
    // Uses the host and the card of the base classes, which are built before this member and
    // destroyed after it.
    CaptureController controller { host, [this] { return card.getElapsedMs(); } };
    std::vector<NoteRangeScan::Result> applied;
};
} // namespace

TEST_F (RangeDetection, FindsTheOrgansEightyEightKeysExactlyAndListsItsStrayKey)
{
    loadTestInstrument (host, { .lowestKey = 21, .highestKey = 108, .strayKey = 4 });
    const auto stateBefore = organState();
    auto dialog = open();
    takePicture ("range-detection-idle-en", *dialog);

    dialog->startDetection();
    EXPECT_FALSE (dialog->canDetect());
    runUntil (*dialog, [&] { return dialog->getScan().result.keysTested >= 5; });
    EXPECT_THAT (dialog->getInfoText().toStdString(), testing::StartsWith ("Measuring the range...\n\nTesting key "));
    takePicture ("range-detection-running-en", *dialog);

    // Start is called again in the middle of a run, with five keys or more already tested; the
    // full range and the stray key must still come out.
    dialog->startDetection();
    runUntil (*dialog, [&] { return ! dialog->isRunning(); });
    takePicture ("range-detection-finished-en", *dialog);

    const auto& result = dialog->getScan().result;
    EXPECT_EQ (std::pair (result.lowestNote, result.highestNote), std::pair (21, 108));
    EXPECT_THAT (result.alsoSoundingOutside, testing::ElementsAre (4));
    // Keys 21 to 108 in steps of 3 are 30 keys, times 4 layers 120 WAVs. The current plan, C1 to
    // C5 or 36 to 84, has 17 keys and so 68. The count of 88 keys leaves out the stray key 4,
    // which is E-2 when 60 is C3.
    EXPECT_EQ (dialog->getInfoText(),
               "INSTRUMENT RANGE\n\nThe instrument sounds from A-1 to C7 (MIDI 21-108, 88 keys).\n"
               "Also sounds outside the range: E-2 (probably keyswitches or effect notes; not added to the plan).\n"
               "\nCapture plan with this range: 120 WAVs (step 3 semitones, 4 layers)\n"
               "Current plan C1-C5: 68 WAV\n\nKeys tested: "
                   + juce::String (result.keysTested));
    EXPECT_EQ (organState(), stateBefore);
    EXPECT_EQ (host.getPlayer().getTapListener(), dialog.get()) << "until the dialog closes";

    ASSERT_TRUE (dialog->canApply());
    dialog->applyRange();
    ASSERT_EQ (applied.size(), 1u);
    EXPECT_EQ (applied[0].highestNote, 108);
    // Closed before the next dialog opens, so that the tap goes back to the controller before it
    // is taken again.
    dialog.reset();

    auto inCzech = open ({}, true);
    detect (*inCzech);
    EXPECT_THAT (inCzech->getInfoText().toStdString(),
                 testing::StartsWith (juce::String (u8"ROZSAH NÁSTROJE\n\nNástroj zní od A-1 do C7 (MIDI 21-108, 88 "
                                                    u8"kláves).\nMimo rozsah zní ještě: E-2 (nejspíš")
                                          .toStdString()));
    takePicture ("range-detection-finished-cs", *inCzech);
}

TEST_F (RangeDetection, ASilentSourceLeavesApplyDisabledAndThePlanAlone)
{
    loadTestInstrument (host, { .peak = 0.0f });
    auto dialog = open ({ .firstMidiNote = 0, .lastMidiNote = 127 }, true);
    detect (*dialog);

    EXPECT_FALSE (dialog->getScan().result.found);
    EXPECT_THAT (
        dialog->getInfoText().toStdString(),
        testing::StartsWith (juce::String (u8"NÁSTROJ NEZNÍ\n\nNa žádné klávese nebyl slyšet zvuk (").toStdString()));
    EXPECT_FALSE (dialog->canApply());
    EXPECT_TRUE (dialog->canDetect()) << "a run can be repeated";
    takePicture ("range-detection-silent-cs", *dialog);

    // Called although `canApply` is false: the method itself has to refuse, not just the button.
    dialog->applyRange();
    EXPECT_TRUE (applied.empty());
}

/** Instruments whose strikes outlast the strike's measurement: the piano decays, and ignores all notes off
    and all sound off like many struck and plucked instruments; with Sustain on it rings for seconds after
    the note-off. A run must not hear one key's ring as the noise under the next, nor wait it out. */
TEST_F (RangeDetection, RingingInstrumentsGiveTheirWholeRangeOnEveryRunWithinThirtySeconds)
{
    struct Case
    {
        const char* name;
        std::function<void()> load;
        bool silentKeysInside;
    };

    const auto loadPiano = [this] (bool sustain)
    {
        loadInstrument (host, pianoPlugin());
        // Parameter 0 is Sustain, set in the host's normalized range of 0 to 1.
        host.getInstrument()->getParameters()[0]->setValueNotifyingHost (sustain ? 1.0f : 0.0f);
        card.pump (0.1); // the processor takes the parameter with its next block
    };

    const Case cases[] = {
        { "piano", [&] { loadPiano (false); }, false },
        { "piano with Sustain", [&] { loadPiano (true); }, false },
        { "organ with a long release and a silent key",
          [&] { loadTestInstrument (host, { .releaseSeconds = 4.0, .silentKeys = { 63 } }); }, true },
    };

    for (const auto& [name, load, silentKeysInside] : cases)
    {
        SCOPED_TRACE (name);
        load();
        // One dialog serves all three runs, so whatever a run leaves behind, in the dialog or as
        // ringing in the instrument, meets the next one.
        auto dialog = open();

        for (int run = 0; run < 3; ++run)
        {
            SCOPED_TRACE (run);
            const auto startMs = card.getElapsedMs();
            dialog->startDetection();
            EXPECT_FALSE (dialog->canDetect());
            // From the second run on there is an earlier result, and it must not be applicable
            // while a new one is being measured.
            EXPECT_FALSE (dialog->canApply());
            runUntil (*dialog, [&] { return ! dialog->isRunning(); });

            const auto& result = dialog->getScan().result;
            EXPECT_EQ (std::pair (result.lowestNote, result.highestNote), std::pair (0, 127));
            EXPECT_EQ (result.silentKeysInside, silentKeysInside);
            // Measured on the card's clock. Waiting out a 4 s release after each of some forty
            // strikes would alone take 160 s.
            EXPECT_LT (card.getElapsedMs() - startMs, 30'000.0);
            EXPECT_TRUE (dialog->canDetect());
            EXPECT_TRUE (dialog->canApply());
        }

        // Closed first, because the silence checked next is what the dialog leaves behind. The
        // peak must be exactly zero, so a faint tail fails as well.
        dialog.reset();
        EXPECT_EQ (peakOf (card.pump (0.1)), 0.0f) << "nothing is left ringing";
    }
}

/** Pianos that lose the notes that reach them too soon after a restart, as samplers refilling their buffers
    can: the slow piano for 150 ms, and one for 400 ms, longer than the pre-roll that a restart is given.
    Every run finds every key and claims no silent key; a dead key is still found. */
TEST_F (RangeDetection, InstrumentsThatDropNotesAfterARestartKeepTheirWholeRangeOnEveryRun)
{
    struct Case
    {
        const char* name;
        juce::File bundle;
        int wakeUpMs, deadKey;
        bool silentKeysInside;
        int keysTested; ///< When no strike may be lost: the 44 of a piano that plays every note.
    };

    const Case cases[] = {
        { "slow piano", slowPianoPlugin(), 150, -1, false, 44 },
        { "slower than the pre-roll", pianoPlugin(), 400, -1, false, -1 },
        { "slower than the pre-roll, with a dead key", pianoPlugin(), 400, 66, true, -1 },
    };

    for (const auto& [name, bundle, wakeUpMs, deadKey, silentKeysInside, keysTested] : cases)
    {
        SCOPED_TRACE (name);
        auto& piano = loadInstrument (host, bundle);
        piano.getParameters()[1]->setValueNotifyingHost ((float) wakeUpMs / 1000.0f);
        // The dead key is sent as its number plus one over 128, which leaves 0 for none: -1 gives
        // 0 and key 66 gives 67/128.
        piano.getParameters()[2]->setValueNotifyingHost ((float) (deadKey + 1) / 128.0f);
        card.pump (0.1);
        auto dialog = open();

        for (int run = 0; run < 10; ++run)
        {
            SCOPED_TRACE (run);
            detect (*dialog);

            const auto& result = dialog->getScan().result;
            EXPECT_EQ (std::pair (result.lowestNote, result.highestNote), std::pair (0, 127));
            EXPECT_EQ (result.silentKeysInside, silentKeysInside);

            // The walk goes in steps of three: 0 to 126 is 43 keys, and 127 makes 44. A silent
            // strike is repeated, so a higher count reveals a lost note even when the range is
            // right. The cases with -1 may lose notes, so their count is left open.
            if (keysTested > 0)
            {
                EXPECT_EQ (result.keysTested, keysTested);
            }
        }
    }
}

/** A piano that drops note events on the edges of 16-frame slices and maps no controllers: every strike of
    every run is heard, and silencing between them reaches it with note-offs. */
TEST_F (RangeDetection, AnInstrumentDeafOnSliceEdgesLosesNoStrike)
{
    auto& piano = loadInstrument (host, slicedPianoPlugin());
    auto dialog = open();

    for (int run = 0; run < 3; ++run)
    {
        SCOPED_TRACE (run);
        detect (*dialog);

        const auto& result = dialog->getScan().result;
        EXPECT_EQ (std::pair (result.lowestNote, result.highestNote), std::pair (0, 127));
        EXPECT_FALSE (result.silentKeysInside);
        EXPECT_EQ (result.keysTested, 44);
    }

    // A lost note-on would show above as a repeated strike, but a lost note-off need not, so the
    // instrument's own counts are checked too.
    const auto report = reportOf (piano);
    EXPECT_EQ (report.droppedOnEdges, 0);
    EXPECT_EQ (report.controllersHeard, 0);
}

TEST_F (RangeDetection, WithoutAnOwnerToTakeTheTapItLetsGoOfIt)
{
    // Neither an apply callback nor one to pass on the tap is given, so both have to be optional.
    auto dialog = std::make_unique<RangeWorkflow> (host, CapturePlan {}, false, nullptr, nullptr);
    dialog->startDetection();
    EXPECT_EQ (host.getPlayer().getTapListener(), dialog.get());
    card.pump (0.1);

    // With nobody to take the tap, the dialog must clear it. Otherwise the player would keep a
    // pointer to a destroyed listener and use it in the block pumped next.
    dialog.reset();
    EXPECT_EQ (host.getPlayer().getTapListener(), nullptr);
    card.pump (0.1);
}

TEST_F (RangeDetection, NotesGoOutOnTheNearestRealChannel)
{
    connectTestSynth (host);

    // Channels outside 1 to 16 go to the nearer end, and 9 stays as it is. The status byte holds
    // the channel counted from 0, so channel 16 sends its note-on as 0x9f.
    for (const auto& [asked, sent] : { std::pair (0, 1), std::pair (-4, 1), std::pair (17, 16), std::pair (9, 9) })
    {
        // Drops the messages of the previous round, including any sent when its source was
        // destroyed.
        synth.received.clear();
        HostStrikeSource source (host, { .hardwareCapture = true, .midiChannel = asked });
        source.noteOn (60, 100);
        source.noteOff (60);
        source.silence();

        // One note-on, one note-off, and two controllers from `silence`: 123, all notes off, and
        // then 120, all sound off.
        ASSERT_EQ (synth.received.size(), 4u);
        EXPECT_EQ (synth.received[0].getRawData()[0], 0x90 + sent - 1) << asked;
        EXPECT_EQ (synth.received[1].getRawData()[0], 0x80 + sent - 1) << asked;
        EXPECT_EQ (synth.received[2].getRawData()[0], 0xb0 + sent - 1) << asked;
        EXPECT_EQ (synth.received[2].getRawData()[1], 123);
        EXPECT_EQ (synth.received[3].getRawData()[1], 120);
    }
}

TEST_F (RangeDetection, ClosingMidStrikeSilencesTheOrganRestoresItAndACaptureWorksStraightAfter)
{
    auto& organ = loadTestInstrument (host);
    const auto stateBefore = organState();
    auto dialog = open ({}, true);
    dialog->startDetection();
    // Waits for the hold phase, so the dialog is closed while a key is down and no note-off has
    // been sent for it yet.
    runUntil (*dialog, [&]
              { return dialog->getScan().result.keysTested >= 3 && dialog->getPhase() == StrikeRunner::Phase::hold; });
    takePicture ("range-detection-running-cs", *dialog);

    // Changes the instrument during the run, so the comparison below shows that closing restores
    // the state and not merely that nothing touched it.
    applySettings (organ, { .lowestKey = 50, .releaseSeconds = 2.0 }); // as a keyswitch would
    // A note the dialog did not strike itself; closing has to silence this one too.
    host.sendMidi (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100));
    card.pump (0.05);
    dialog.reset();

    EXPECT_EQ (organState(), stateBefore);
    // With the 2 s release still in force, a note-off alone would leave the notes audible after
    // these 0.3 s.
    card.pump (0.3);
    EXPECT_EQ (peakOf (card.pump (0.2)), 0.0f) << "no note is left sounding";

    // Keys 60 and 64 with one layer make the two regions expected at the end; the short times keep
    // the capture brief.
    CapturePlan plan { .firstMidiNote = 60,
                       .lastMidiNote = 64,
                       .semitoneInterval = 4,
                       .velocityLayers = 1,
                       .noteLengthSeconds = 0.2,
                       .interTakeGapSeconds = 0.2,
                       .preRollSeconds = 0.1,
                       .postRollSeconds = 0.1,
                       .silenceHoldSeconds = 0.1,
                       .minRecordSeconds = 0.05,
                       .maxRecordSeconds = 2.0,
                       .fastRender = false };
    // The capture listens through the same tap, so it can only work if the closed dialog has given
    // the tap back to the controller.
    ASSERT_TRUE (controller.start (plan, scratch / "Capture", {}));

    for (const auto giveUpMs = card.getElapsedMs() + 60'000.0;
         controller.isRunning() && card.getElapsedMs() < giveUpMs;)
        if (card.pumpBlock())
            controller.stepCapture();

    EXPECT_EQ (controller.getRegions().size(), 2) << controller.getSnapshot().message;
}

TEST_F (RangeDetection, WorksOverTheHardwareLoopAndListensToTheLineInput)
{
    loadTestInstrument (host); // sounds on every key, but is not what is struck
    connectTestSynth (host);
    // Narrower than the loaded organ, which plays every key: a result of 28 to 96 can only come
    // from the synth on the line input.
    synth.lowestKey = 28;
    synth.highestKey = 96;
    auto dialog = open ({ .hardwareCapture = true, .midiChannel = 3 });
    detect (*dialog);

    const auto& result = dialog->getScan().result;
    EXPECT_EQ (std::pair (result.lowestNote, result.highestNote), std::pair (28, 96));
    EXPECT_TRUE (result.alsoSoundingOutside.empty());
    EXPECT_FALSE (host.getPlayer().hardwareInputMode) << "the player's source is given back";

    // Needed before the next check, as `all_of` is true for an empty list.
    ASSERT_FALSE (synth.received.empty());
    EXPECT_TRUE (std::all_of (synth.received.begin(), synth.received.end(),
                              [] (const juce::MidiMessage& message) { return message.getChannel() == 3; }));
    // Every strike, including the last, must have had its note ended on the synth as well.
    EXPECT_EQ (synth.getSoundingNoteCount(), 0);
}
} // namespace qelo::test
