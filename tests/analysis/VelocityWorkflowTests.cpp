/*
 * Runs the whole velocity measurement through its dialog against a hosted test instrument, from
 * the choice of mode to the report on disk. The fixture loads a sound with known switch points,
 * opens the dialog on a fresh probe folder and drives it by clicks, so a test normally calls
 * open(), measure() and finish() in that order. Offline runs need only the message loop. Live runs
 * need pumpLiveUntil(), which also advances the sound card. Time comes from the card plus an
 * offset that a test can move forward to reach a deadline or the end of a note.
 */
#include "analysis/AnalysisCommon.h"
#include "analysis/dialogs/VelocityWorkflow.h"
#include "support/LookFixture.h"
#include "support/MessageLoop.h"
#include "support/Scratch.h"
#include "support/Studio.h"

#include <gmock/gmock.h>

namespace qelo::test
{
namespace
{
using testing::HasSubstr;

/** The organ behind the verification dialog, recording offline into a scratch folder. */
struct VelocityDialog : LookFixture
{
    HostedStudio studio;
    ScratchFolder scratch;
    // Added to the card's time in the clock handed to the dialog, so a test can skip ahead without
    // rendering the time between.
    double clockOffsetMs = 0.0;
    std::vector<std::pair<VelocityProposal, bool>> applied;
    int closes = 0;
    // Declared after the studio, the folder and the counters because members are destroyed in
    // reverse order. Destroying an open dialog calls back into this fixture, and what it uses must
    // still exist then.
    std::unique_ptr<VelocityWorkflow> dialog;
    juce::File probe;
    int opened = 0;

    void open (const InstrumentSettings& sound, bool czech = false, CapturePlan plan = {})
    {
        loadTestInstrument (studio.host, sound);
        // The number gives each opening its own folder, so the manifest and report of an earlier
        // run in the same test cannot mix with the new ones.
        probe = scratch / ("Probe" + juce::String (++opened));
        // The old dialog must go first. Assigning the new one directly would construct it while
        // the old one was still alive on the same host.
        dialog.reset();
        dialog = std::make_unique<VelocityWorkflow> (
            studio.host, plan,
            [this] (const VelocityProposal& proposal, bool next) {
                applied.push_back ({ proposal, next });
            },
            [this] { ++closes; }, czech, probe, [this] { return studio.card.getElapsedMs() + clockOffsetMs; });
    }

    void measure (int mode, int profile = 1)
    {
        // Both choices notify synchronously, so the dialog has taken them in before the click is
        // handled.
        dialog->modeBox.setSelectedId (mode, juce::sendNotificationSync);
        dialog->profileBox.setSelectedId (profile, juce::sendNotificationSync);
        // triggerClick() only posts the click. The loop has to run until the state leaves ready,
        // or finish() could look at a measurement that has not begun.
        dialog->measureButton.triggerClick();
        ASSERT_TRUE (pumpUntil ([this] { return dialog->getState() != VelocityWorkflow::State::ready; }));
    }

    void finish()
    {
        // Running out of time also counts as an end, so a test that expects a result must check
        // for it. If neither state is reached, the dialog's text shows where the run got stuck.
        ASSERT_TRUE (pumpUntil (
            [this]
            {
                const auto state = dialog->getState();
                return state == VelocityWorkflow::State::reported || state == VelocityWorkflow::State::timedOut;
            },
            240'000))
            << dialog->getText();
    }

    juce::String ranges() const
    {
        juce::StringArray list;

        for (const auto& layer : dialog->getResult().layers)
            list.add (juce::String (layer.low) + "-" + juce::String (layer.high));

        return list.joinIntoString (" ");
    }

    /** A live measurement runs on the sound card's time, block by block. */
    bool pumpLiveUntil (const std::function<bool()>& isDone)
    {
        // The card may run ahead of the wall clock, but not by so much that the measurement's own deadline, on
        // the card's time, passes while its probe WAVs are still being written on a busy machine.
        constexpr double cardMsPerWallMs = 8.0, headStartMs = 2000.0, giveUpAfterMs = 120'000.0;
        const auto wallStart = juce::Time::getMillisecondCounterHiRes();
        const auto cardStart = studio.card.getElapsedMs();

        while (! isDone())
        {
            const auto wallMs = juce::Time::getMillisecondCounterHiRes() - wallStart;

            // Gives up by the wall clock, stretched by sanitizerSlowdown, so a stalled measurement
            // fails the test instead of hanging it.
            if (wallMs > giveUpAfterMs * sanitizerSlowdown)
                return false;

            // After 1000 ms on the wall the card may have played up to 2000 + 8 * 1000 = 10000 ms.
            // Beyond that no block is pumped until the wall clock catches up.
            if (studio.card.getElapsedMs() - cardStart < headStartMs + cardMsPerWallMs * wallMs)
                studio.card.pumpBlock();

            // Runs on every turn, also when the card is held back, because timers and posted
            // messages reach the dialog only through this loop.
            juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
        }

        return true;
    }

    /** The test takes finished so far over all phases, as the running measurement counts them; 0 while it
        shows no count. The count is read rather than one progress text, which a busy machine may move past
        between two looks. */
    int completedTestTakes() const
    {
        // Both languages are tried, as the fixture does not keep which one the dialog was opened
        // in.
        const juce::String labels[] = { "Completed test takes: ", juce::String (u8"Hotové testovací záběry: ") };

        for (const auto& line : juce::StringArray::fromLines (dialog->getText()))
            for (const auto& label : labels)
                if (line.startsWith (label))
                    return line.substring (label.length()).getIntValue();

        return 0;
    }

    static CapturePlan livePlan()
    {
        CapturePlan plan;
        // Takes the measurement off the fast offline path, so it advances only while the card is
        // pumped.
        plan.fastRender = false;
        return plan;
    }

    juce::StringArray manifestLines() const
    {
        juce::StringArray lines;
        lines.addLines (probe.getChildFile ("capture-manifest.tsv").loadFileAsString());
        lines.removeEmptyStrings();
        return lines;
    }
};

InstrumentSettings threeLayers()
{
    // A switch is the last velocity of the lower layer: 40 and 90 give 1-40, 41-90 and 91-127.
    return { .velocitySwitches = { 40, 90 } };
}

TEST_F (VelocityDialog, FindsTheSwitchesOfAThreeLayerSourceFastAndDeep)
{
    for (const auto mode : { 1, 2 })
    {
        SCOPED_TRACE (mode == 1 ? "FAST" : "DEEP");
        // The list outlives the dialog, so without this the wait for a click in the second round
        // would end at once on the entry from the first.
        applied.clear();
        open (threeLayers());
        measure (mode);
        finish();

        EXPECT_EQ (ranges(), "1-40 41-90 91-127") << dialog->getText();
        EXPECT_TRUE (dialog->getResult().valid);
        EXPECT_TRUE (dialog->applyButton.isEnabled()) << dialog->getText();
        EXPECT_TRUE (dialog->listenButton.isEnabled());
        EXPECT_TRUE (dialog->nextPlanToggle.isEnabled());

        const auto lines = manifestLines();
        ASSERT_GT (lines.size(), 20);
        EXPECT_EQ (lines[0], "phase\tseed\tmidi_note\tvelocity\trepetition\tframes\tsample_rate\twav");
        // The search starts after the first line, so -1 means that no later phase wrote the header
        // again.
        EXPECT_EQ (lines.indexOf (lines[0], false, 1), -1) << "One header for all the phases.";
        // The first row belongs to the primary phase and carries -1 in the seed column, then note
        // 60, velocity 1, repetition 1.
        EXPECT_TRUE (lines[1].startsWith ("primary\t-1\t60\t1\t1\t"));
        EXPECT_TRUE (juce::File (lines[1].fromLastOccurrenceOf ("\t", false, false)).existsAsFile());

        const auto report = probe.getChildFile ("report.txt").loadFileAsString();
        EXPECT_THAT (report.toStdString(), HasSubstr ("SMART VELOCITY - REPEATABLE ACQUISITION\r\n\r\nStatus: "));
        EXPECT_THAT (report.toStdString(), HasSubstr ("V2: 41-90 / MIDI 65\r\n"));
        EXPECT_THAT (report.toStdString(),
                     HasSubstr ("Diagnostic WAVs retained: " + probe.getFullPathName().toStdString()));
        // With all \r\n pairs removed, a \n that is left would be a bare line end.
        EXPECT_EQ (report.replace ("\r\n", "").indexOfChar ('\n'), -1);

        dialog->applyButton.triggerClick();
        ASSERT_TRUE (pumpUntil ([this] { return ! applied.empty(); }));
        EXPECT_FALSE (applied[0].second);
        EXPECT_TRUE (applied[0].first.optionalRootsUnverified);
        dialog.reset();
        // The counter is not reset between rounds, and each dialog reports its closing once: 1
        // after the first mode, 2 after the second.
        EXPECT_EQ (closes, mode);
    }
}

TEST_F (VelocityDialog, ListeningPlaysOneStrikeOfEachProposedLayer)
{
    open (threeLayers());
    measure (1);
    finish();

    dialog->listenButton.triggerClick();

    // Moves the clock by 900 ms five times, 4.5 s in all, and runs the loop after each jump so
    // that the dialog can react before the next one.
    for (int step = 0; step < 5; ++step)
    {
        pumpFor (250);
        clockOffsetMs += 900.0;
    }

    ASSERT_TRUE (pumpUntil ([this] { return ! dialog->isAuditioning(); }));

    juce::StringArray played;

    for (const auto& entry : studio.host.getMidiLog())
        if (const juce::MidiMessage midi (entry.bytes.data(), entry.numBytes); midi.getNoteNumber() == 60)
            played.add ((midi.isNoteOn() ? "on " : "off ") + juce::String (midi.getVelocity()));

    // The log also holds the strikes of the measurement. The last six messages are the audition,
    // one on and one off for each of three layers.
    played.removeRange (0, played.size() - 6);
    // Each layer is heard at its middle, rounded down: (1 + 40) / 2 = 20, (41 + 90) / 2 = 65 and
    // (91 + 127) / 2 = 109.
    EXPECT_EQ (played.joinIntoString (", "), "on 20, off 0, on 65, off 0, on 109, off 0");
}

TEST_F (VelocityDialog, TheSeededProfileVerifiesTheSwitchesWithAnIndependentSeedFastToo)
{
    for (const auto mode : { 1, 2 })
    {
        SCOPED_TRACE (mode == 1 ? "FAST" : "DEEP");
        auto sound = threeLayers();
        // The instrument needs a key that resets its alternation, since the seeded profile chosen
        // below relies on it.
        sound.roundRobinResetKey = seedResetKey;
        open (sound);
        measure (mode, 2);
        finish();

        EXPECT_EQ (ranges(), "1-40 41-90 91-127") << dialog->getText();
        EXPECT_THAT (dialog->getText().toStdString(),
                     HasSubstr ("Independent alternation seeds verified on 1 measured root(s)."));
        EXPECT_TRUE (dialog->applyButton.isEnabled());
        // Shows that the second seed really was recorded: seed 97, note 60, velocity 40 on the
        // lower side of the first switch, and the eighth strike that verification requires.
        EXPECT_TRUE (manifestLines().joinIntoString ("\n").contains ("\nindependent-seed\t97\t60\t40\t8\t"));
    }
}

TEST_F (VelocityDialog, ALevelOnlySourceIsOneLayerEvenWhenItsSoftestStrikesAreSilent)
{
    // With 4, the strike at velocity 1 is silent while 16, the next step of the ladder, already
    // sounds. The measurement must go on without it and say so; with 0 the note must not appear.
    for (const auto silentUpTo : { 0, 4 })
    {
        SCOPED_TRACE (silentUpTo);
        open ({ .silentUpToVelocity = silentUpTo });
        measure (1);
        finish();

        EXPECT_EQ (ranges(), "1-127") << dialog->getText();
        EXPECT_TRUE (dialog->applyButton.isEnabled()) << dialog->getText();
        EXPECT_EQ (dialog->getText().contains ("velocity 1 gave no usable signal"), silentUpTo > 0)
            << dialog->getText();
    }
}

TEST_F (VelocityDialog, ASourceThatClipsAtTheTopEndsTheMeasurementWithoutAProposal)
{
    // The first sound clips only at velocity 127, the second has a peak just below full scale.
    // They end with different messages, but neither may leave a proposal behind.
    const std::vector<std::pair<InstrumentSettings, std::string>> cases {
        { { .clippingFromVelocity = 127 }, "Measurement incomplete: missing, silent or failed test takes." },
        { { .peak = 0.999995f }, "A test take is silent, clipped, too short or invalid: VelocityProbe_" },
    };

    for (const auto& [sound, message] : cases)
    {
        open (sound);
        measure (2);
        finish();

        EXPECT_FALSE (dialog->getResult().valid);
        EXPECT_FALSE (dialog->applyButton.isEnabled());
        EXPECT_FALSE (dialog->listenButton.isEnabled());
        EXPECT_THAT (dialog->getText().toStdString(), HasSubstr (message));
        EXPECT_EQ (dialog->getPhases().getPassCount(), 0) << "No later pass may hide the failure.";
    }
}

TEST_F (VelocityDialog, ClosingMidRunLeavesNoNoteSoundingAndTheTapFree)
{
    open (threeLayers(), false, livePlan());
    measure (2);
    // Waits for three finished takes so that there are probe WAVs on disk to be kept when the
    // dialog closes.
    ASSERT_TRUE (pumpLiveUntil ([this] { return completedTestTakes() >= 3; })) << dialog->getText();
    // Closes while a note sounds, whenever the next strike comes.
    ASSERT_TRUE (pumpLiveUntil ([this] { return peakOf (studio.card.pump (0.01)) > 0.01f; })) << "A note sounds.";

    dialog.reset();
    EXPECT_EQ (closes, 1);
    EXPECT_FALSE (probe.findChildFiles (juce::File::findFiles, true, "*.wav").isEmpty()) << "The probe WAVs stay.";

    const auto log = studio.host.getMidiLog();
    ASSERT_GE (log.size(), 2);
    // The last two messages must be the MIDI controllers 123, all notes off, and 120, all sound
    // off, in that order. Byte 1 of a controller message is its number.
    EXPECT_EQ (log[log.size() - 2].bytes[1], 123);
    EXPECT_EQ (log[log.size() - 1].bytes[1], 120);
    // Half a second lets the tail run out. After that the output has to be exactly zero, not
    // merely quiet.
    studio.card.pump (0.5);
    EXPECT_EQ (peakOf (studio.card.pump (0.2)), 0.0f);

    // A normal capture on the same host is the proof that the closed dialog let go of the tap. One
    // note in one layer has to give one region.
    CaptureController controller (studio.host);
    CapturePlan plan { .firstMidiNote = 60, .lastMidiNote = 60, .velocityLayers = 1, .noteLengthSeconds = 0.2 };
    plan.velocityBands = makeEvenVelocityBands (1);
    ASSERT_TRUE (controller.start (plan, scratch / "Capture", {}));
    ASSERT_TRUE (pumpUntil ([&] { return ! controller.isRunning(); }));
    EXPECT_EQ (controller.getRegions().size(), 1) << controller.getSnapshot().message;
}

TEST_F (VelocityDialog, TheDeadlineEndsTheMeasurementWithoutAProposal)
{
    open (threeLayers());
    measure (2);
    // Set once the measurement is running, so its deadline is already fixed when the clock jumps
    // 181 s ahead.
    clockOffsetMs = 181'000.0;
    finish();

    EXPECT_EQ (dialog->getState(), VelocityWorkflow::State::timedOut);
    EXPECT_THAT (dialog->getText().toStdString(), testing::StartsWith ("Quality scan time budget reached."));
    EXPECT_FALSE (dialog->applyButton.isEnabled());
}

TEST_F (VelocityDialog, TheSeededProfileRaisesTheBudgetAndIsOffForHardware)
{
    open ({});
    dialog->profileBox.setSelectedId (2, juce::sendNotificationSync);
    EXPECT_EQ (dialog->budgetSlider.getValue(), 240.0);
    // 300 is above the 240 that the seeded profile asks for. Leaving the profile and choosing it
    // again runs its handler once more, which may raise the budget but not lower it.
    dialog->budgetSlider.setValue (300.0);
    dialog->profileBox.setSelectedId (1, juce::sendNotificationSync);
    dialog->profileBox.setSelectedId (2, juce::sendNotificationSync);
    EXPECT_EQ (dialog->budgetSlider.getValue(), 300.0);

    CapturePlan hardware;
    hardware.hardwareCapture = true;
    // A separate dialog with empty callbacks and the default clock, enough to look at its controls
    // since nothing is started.
    VelocityWorkflow hardwareDialog (studio.host, hardware, {}, {}, false, scratch / "Hardware");
    EXPECT_FALSE (hardwareDialog.profileBox.isEnabled());
}

TEST_F (VelocityDialog, PicturesRunningAndFinishedInBothLanguages)
{
    for (const auto czech : { false, true })
    {
        const juce::String language = czech ? "cs" : "en";
        // A live run can be held at four finished takes, which gives the picture of the running
        // state something to show.
        open (threeLayers(), czech, livePlan());
        takePicture ("velocity-dialog-ready-" + language, *dialog);
        measure (1);
        ASSERT_TRUE (pumpLiveUntil ([this] { return completedTestTakes() >= 4; })) << dialog->getText();
        takePicture ("velocity-dialog-running-" + language, *dialog);
        ASSERT_TRUE (pumpLiveUntil ([this] { return dialog->getState() == VelocityWorkflow::State::reported; }))
            << dialog->getText();
        takePicture ("velocity-dialog-finished-" + language, *dialog);

        // Compared with the language flag instead of true, so the same check also proves that the
        // English result does not begin with the Czech heading.
        EXPECT_EQ (dialog->getText().startsWith (juce::String (u8"VÝSLEDEK\n\nPočet vrstev: 3  (1-40, 41-90, 91-127)")),
                   czech)
            << dialog->getText();
        EXPECT_EQ (probe.getChildFile ("report.txt").loadFileAsString().startsWith (juce::String (u8"VÝSLEDEK")),
                   czech);
    }
}
} // namespace
} // namespace qelo::test
