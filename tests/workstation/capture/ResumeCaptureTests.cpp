/*
 * Checks that an interrupted capture can be resumed: what the user is told when the setup is
 * incomplete, and that exactly the missing takes are recorded after a crash, a STOP or a queued
 * retake. The Resume fixture plays the crash by writing a recovery copy in the middle of a capture
 * and replacing the desk; restore() then loads that copy into the new desk. Tests that need an
 * interrupted project call crashAfter() before restore(), and take references to the desk only
 * afterwards.
 */
#include "project/ProjectFile.h"
#include "workstation/capture/CaptureDesk.h"

namespace qelo::test
{
namespace
{
using testing::ElementsAre;
using testing::HasSubstr;
using Icon = juce::MessageBoxIconType;

// The other pieces start with a blank line of their own, so an expected message is this text
// followed by the missing parts in order.
constexpr auto setupFirst = "Saved WAV takes are safe. Configure the required audio/MIDI devices and instrument before "
                            "continuing.";
constexpr auto noMidiOut = "\n\nSelect the external instrument MIDI OUT device in HARDWARE SAMPLING.";
constexpr auto noInputPair = "\n\nEnable/select an active stereo input pair in AUDIO SETTINGS and HARDWARE SAMPLING.";
constexpr auto noAudio = "\n\nAudio is not ready. Open SETTINGS > AUDIO/MIDI and select a working output.";
constexpr auto noInstrument =
    "\n\nNo VST3 instrument is loaded. Open BROWSER and load the instrument used for this capture.";

TEST (ResumeSetup, ListsEveryMissingPieceAtOnce)
{
    struct Case
    {
        ResumeReadiness readiness;
        juce::String expected;
    };

    // A juce::String on the left is what lets the plain literals be joined with +.
    const juce::String first = setupFirst;
    // Audio comes before the instrument, and MIDI OUT before the input pair. The last case lacks
    // audio and inputs but has MIDI OUT, so it expects the audio and input lines and nothing on
    // MIDI.
    const Case cases[] = {
        { { .audioReady = true, .instrumentLoaded = true }, "" },
        // A VST3 plan needs no MIDI OUT device, and a hardware plan no plug-in.
        { { .audioReady = true, .instrumentLoaded = true, .midiOut = false }, "" },
        { { .hardwarePlan = true, .audioReady = true, .midiOut = true, .inputPair = true }, "" },
        { { .audioReady = false, .instrumentLoaded = false }, first + noAudio + noInstrument },
        { { .hardwarePlan = true, .audioReady = true }, first + noMidiOut + noInputPair },
        { { .hardwarePlan = true, .audioReady = false, .midiOut = true }, first + noAudio + noInputPair },
    };

    for (const auto& [readiness, expected] : cases)
    {
        EXPECT_EQ (resumeSetupMessage (readiness, Language::english), expected);
        // isReady() must agree with the message: a ready setup has nothing to say.
        EXPECT_EQ (readiness.isReady(), expected.isEmpty());
    }

    // The hardware lines are English in both languages.
    EXPECT_EQ (resumeSetupMessage ({ .hardwarePlan = true, .audioReady = true }, Language::czech),
               juce::String (u8"Uložené WAV záběry jsou v pořádku. Pro pokračování připravte potřebné audio, MIDI a "
                             u8"nástroj.")
                   + noMidiOut + noInputPair);
}

//==============================================================================
/** Each desk is one run of the program: the first records with the organ and dies after the autosave,
    the next restores that copy. */
struct Resume : testing::Test
{
    /** Records the short plan and writes the recovery copy once `takes` WAVs are saved, as the autosave
        would; then the program dies, with the capture still running. */
    void crashAfter (int takes)
    {
        auto& controller = desk->engines.controller;
        desk->loadInstrument();
        // Shared with the callback, so the flag stays valid if a snapshot arrives after this
        // function has returned.
        auto copied = std::make_shared<bool> (false);

        ASSERT_TRUE (controller.start (CaptureDesk::fourKeyPlan(), files / "Capture",
                                       [&controller, copied, takes, file = recoveryCopy] (auto snapshot)
                                       {
                                           // Once a copy has succeeded, later snapshots leave it
                                           // alone, so it keeps the state at `takes`. A failed
                                           // write leaves the flag false, and another snapshot
                                           // with the same count tries again.
                                           if (! *copied && snapshot.completedTakes == takes)
                                               *copied = controller.writeRecoveryCopy (file).wasOk();
                                       }));
        ASSERT_TRUE (pumpUntil ([&] { return *copied; }));

        takesBeforeCrash = takes;
        // The new desk is built before the old one is destroyed, and `controller` refers to the
        // old one, so it must not be used from here on. The clean-up comes after this line, when
        // the old capture can save no more takes.
        desk = std::make_unique<CaptureDesk>();
        forgetTakesAfterTheCopy();
    }

    /** What a crash right after the copy leaves: the takes that the capture went on to save are not there. */
    void forgetTakesAfterTheCopy()
    {
        const auto known = readProjectFile (recoveryCopy).content.regions;

        // A WAV stays if the copy names it as either the current or the original file of a region.
        // After crashAfter (1) that leaves the files of a single region.
        for (const auto& file : (files / "Capture").findChildFiles (juce::File::findFiles, true, "*.wav"))
            if (std::ranges::none_of (known, [&] (const ZevuraVegion& region)
                                      { return region.wav == file || region.originalWav == file; }))
                file.deleteFile();
    }

    void restore()
    {
        juce::String message;
        ASSERT_TRUE (desk->engines.controller.loadProject (recoveryCopy, message, ProjectOpening::recoveryCopy))
            << message;
        savedBefore = desk->engines.controller.getRegions();
        ASSERT_EQ (savedBefore.size(), takesBeforeCrash);
        ASSERT_TRUE (desk->engines.controller.hasResumableCapture());
    }

    // Keys come in project order, unsorted, so comparing them also checks where a resumed take was
    // added.
    std::vector<int> rootKeys() const
    {
        std::vector<int> keys;

        for (const auto& region : desk->engines.controller.getRegions())
            keys.push_back (region.rootKey);

        return keys;
    }

    // `recoveryCopy` is built from `files`, so it must come after it. The desk is declared later
    // and so is destroyed before the folder object.
    ScratchFolder files;
    juce::File recoveryCopy = files / "session.qsproj";
    std::unique_ptr<CaptureDesk> desk = std::make_unique<CaptureDesk>();
    int takesBeforeCrash = 0;
    juce::Array<ZevuraVegion> savedBefore; ///< As the recovery copy has them.
};

TEST_F (Resume, RecordsExactlyTheMissingTakesAfterACrash)
{
    crashAfter (1);
    restore();
    // Taken after crashAfter(), which replaces the desk; an earlier reference would dangle.
    auto& d = *desk;
    // The bytes as they were before the resume, compared at the end to show that saved takes are
    // not rewritten.
    std::map<juce::File, juce::MemoryBlock> wavsBefore;

    for (const auto& region : savedBefore)
        wavsBefore[region.wav] = readBytes (region.wav);

    // Without the instrument the setup is what is missing, whatever the pre-flight report says.
    d.wizard.showCaptureWizard (2);
    EXPECT_EQ (d.prompts.boxes.back().title, "Capture wizard | recovery available");
    EXPECT_THAT (d.prompts.boxes.back().message.toStdString(), HasSubstr ("BLOCKERS:\n| No VST3 source is loaded."));
    EXPECT_TRUE (d.prompts.boxes.back().message.endsWith (
        "\n\nAn interrupted capture is available. Resume it to continue only the missing takes."));
    EXPECT_THAT (
        std::vector<juce::String> (d.prompts.boxes.back().buttons.begin(), d.prompts.boxes.back().buttons.end()),
        ElementsAre ("RESUME CAPTURE", "CANCEL"));
    EXPECT_EQ (d.status(), "CAPTURE RECOVERY AVAILABLE");

    // Button 0 is RESUME CAPTURE. With no instrument loaded it must lead to the setup warning and
    // start nothing.
    d.prompts.press (0);
    EXPECT_EQ (d.prompts.boxes.back().icon, Icon::WarningIcon);
    EXPECT_EQ (d.prompts.boxes.back().title, "Capture recovery - setup required");
    EXPECT_EQ (d.prompts.boxes.back().message, juce::String (setupFirst) + noInstrument);
    EXPECT_EQ (d.status(), "RECOVERY WAITING FOR SETUP");
    EXPECT_FALSE (d.engines.controller.isRunning());

    d.loadInstrument();
    // View and selection are moved away from their expected end values, so the checks after the
    // capture prove that finishing sets them.
    d.state.view = View::exportPage;
    d.state.selectedRegion = 2;
    // The count is compared after the capture, to show that a successful resume opens no box.
    const auto boxes = d.prompts.boxes.size();
    d.commands.invoke (CommandId::resumeRecovery);
    EXPECT_TRUE (d.operations.captureRunning);
    EXPECT_EQ (d.status(), "RECOVERY CAPTURE");
    d.finishCapture();

    // Key 60 was in the recovery copy; the resume adds the other three, hence the 3 of 4 in the
    // counters below.
    EXPECT_THAT (rootKeys(), ElementsAre (60, 64, 68, 72));
    EXPECT_TRUE (isCaptureComplete (d.engines.controller.getCapturePlan(), d.engines.controller.getRegions()));
    EXPECT_EQ (d.status(), "RECOVERY COMPLETE");
    EXPECT_EQ (d.state.statusPill.getColour(), theme::success);
    EXPECT_EQ (d.prompts.boxes.size(), boxes);

    // The counters tell of this resume: three takes, all saved.
    EXPECT_EQ (d.state.completedTakes, 3);
    EXPECT_EQ (d.state.plannedTakes, 3);
    EXPECT_FALSE (d.operations.captureRunning);
    EXPECT_EQ (d.state.view, View::workspace);
    EXPECT_EQ (d.state.selectedRegion, 0);
    EXPECT_FALSE (d.playMode.isOn()) << "A resumed VST3 capture leaves PLAY MODE off.";

    for (const auto& [file, bytes] : wavsBefore)
        EXPECT_TRUE (readBytes (file) == bytes) << file.getFullPathName();

    // A 1 Hz tolerance is enough to tell the keys apart: 60 is about 261.6 Hz and 64 about 329.6
    // Hz.
    for (const auto& region : d.engines.controller.getRegions())
        EXPECT_NEAR (frequencyOf (readTestWav (region.wav).audio, 48000.0),
                     juce::MidiMessage::getMidiNoteInHertz (region.rootKey), 1.0);

    // Later news of the project is no end of the resume any more.
    d.state.view = View::exportPage;
    // The same regions are set again just to cause a project change, which must not switch the
    // view back to the workspace.
    d.engines.controller.replaceRegions (d.engines.controller.getRegions());
    deliverMessages();
    EXPECT_EQ (d.state.view, View::exportPage);
}

TEST (ResumeAfterStop, RecordsExactlyTheMissingTakesIntoTheSameFolder)
{
    CaptureDesk d;
    auto& engines = d.engines;
    auto& commands = d.commands;
    auto& prompts = d.prompts;
    // These are lambdas because the values change during the capture and have to be read anew each
    // time.
    const auto regionCount = [&] { return engines.controller.getRegions().size(); };
    const auto captureFolder = [&] { return engines.controller.getProjectFolder(); };
    const auto status = [&] { return d.status(); };
    d.loadInstrument();
    commands.trigger (CommandId::startCapture);
    // Five takes are enough to have something to keep, while most of the 68 are still to be
    // recorded.
    ASSERT_TRUE (pumpUntil ([&] { return regionCount() >= 5; }));

    commands.trigger (CommandId::stop);
    deliverMessages();
    const auto stoppedWith = regionCount();
    const auto folder = captureFolder();
    EXPECT_EQ (status(), "CAPTURE PAUSED");
    EXPECT_TRUE (prompts.boxes.empty()) << "STOP says what it did; no alert repeats it.";
    // If the capture had already finished there would be nothing to resume and the rest would
    // prove nothing.
    ASSERT_LT (stoppedWith, 68);
    ASSERT_TRUE (commands.isEnabled (CommandId::resumeRecovery));

    commands.trigger (CommandId::resumeRecovery);
    EXPECT_EQ (status(), "RECOVERY CAPTURE");
    d.finishCapture();

    EXPECT_EQ (status(), "RECOVERY COMPLETE");
    EXPECT_EQ (regionCount(), 68);
    EXPECT_EQ (captureFolder(), folder);
    // Exactly 68 files means that the resume left neither duplicates nor stray takes beside the
    // ones saved before STOP.
    EXPECT_EQ (folder.getChildFile ("samples").getNumberOfChildFiles (juce::File::findFiles), 68);
    EXPECT_TRUE (
        takesWithoutRegion (buildTakeList (engines.controller.getCapturePlan()), engines.controller.getRegions())
            .isEmpty());
    EXPECT_FALSE (engines.controller.hasResumableCapture());
}

TEST_F (Resume, CallsAStoppedResumeIncomplete)
{
    crashAfter (1);
    restore();
    auto& d = *desk;
    d.loadInstrument();

    ASSERT_TRUE (d.resume.resumeCapture());
    // Stopping directly after the resume leaves takes missing. How many were saved by then is not
    // fixed, so the check below is an upper bound.
    d.commands.invoke (CommandId::stop);
    d.finishCapture();

    EXPECT_LT (d.engines.controller.getRegions().size(), 4);
    EXPECT_EQ (d.status(), "RECOVERY INCOMPLETE");
    EXPECT_EQ (d.state.statusPill.getColour(), theme::warning);
    EXPECT_FALSE (d.operations.captureRunning);
}

TEST_F (Resume, SaysNothingWithoutACaptureToResumeExceptOnTheHardwareButton)
{
    // Neither crashAfter() nor restore() has run, so this desk has no interrupted capture.
    auto& d = *desk;
    d.loadInstrument();
    EXPECT_FALSE (d.resume.resumeCapture());
    EXPECT_TRUE (d.prompts.boxes.empty());

    d.commands.invoke (CommandId::resumeRecovery);
    EXPECT_TRUE (d.prompts.boxes.empty());

    d.commands.invoke (CommandId::resumeHardware);
    // Fatal, because the next lines index the first box.
    ASSERT_EQ (d.prompts.boxes.size(), 1u);
    EXPECT_EQ (d.prompts.boxes[0].icon, Icon::InfoIcon);
    EXPECT_EQ (d.prompts.boxes[0].title, "No hardware capture to resume");
    EXPECT_EQ (d.prompts.boxes[0].message, "Open a hardware capture project with unfinished notes to continue.");
}

TEST_F (Resume, ARetakeInPlayModeRecordsTheInstrumentAndNotThePlayer)
{
    auto& d = *desk;
    auto& controller = d.engines.controller;
    d.loadInstrument();
    d.useFourKeys();
    d.commands.invoke (CommandId::startCapture);
    d.finishCapture();
    // Play mode has to be on before the samples are exchanged, so the test waits for the status
    // that reports the player ready.
    ASSERT_TRUE (pumpUntil ([&] { return d.status() == "CAPTURE COMPLETE | QELO PLAYER READY"; }));
    ASSERT_TRUE (d.playMode.isOn());

    // The player's samples become a quiet 1 kHz tone, unlike anything the organ plays.
    const auto organTake = readTestWav (controller.getRegions()[1].wav).audio;
    auto regions = controller.getRegions();

    // The tone differs in both pitch and level: 1000 Hz against about 329.6 Hz, at a peak of 0.05,
    // about -26 dB. A retake that recorded the player would therefore show it.
    for (auto& region : regions)
        region.wav = writeTestWav (d.scratch / ("Player/" + region.wav.getFileName()),
                                   sine ({ .frequency = 1000.0, .amplitude = 0.05, .seconds = 1.0 }));

    controller.replaceRegions (regions);
    // Leaving and entering again makes the player load the replaced regions; the flag tells when
    // that has succeeded.
    d.playMode.leave();
    auto loaded = std::make_shared<bool> (false);
    ASSERT_TRUE (d.playMode.enter (controller.getRegions(), [loaded] (bool ok) { *loaded = ok; }));
    ASSERT_TRUE (pumpUntil ([&] { return *loaded; }));

    juce::String message;
    ASSERT_TRUE (controller.queueRetake (1, message)) << message;
    ASSERT_TRUE (d.resume.resumeCapture());
    EXPECT_FALSE (d.playMode.isOn());
    EXPECT_EQ (d.commands.getCaption (CommandId::playMode), "PLAY MODE");
    d.finishCapture();

    // The retaken key 64 leaves its place at index 1 and comes back at the end, so the new take is
    // index 3.
    ASSERT_THAT (rootKeys(), ElementsAre (60, 68, 72, 64));
    const auto retake = readTestWav (controller.getRegions()[3].wav).audio;
    EXPECT_NEAR (frequencyOf (retake, 48000.0), juce::MidiMessage::getMidiNoteInHertz (64), 1.0);
    // Comparing peaks in decibels allows 1 dB either way between the retake and the first organ
    // take.
    EXPECT_NEAR (juce::Decibels::gainToDecibels (peakOf (retake)), juce::Decibels::gainToDecibels (peakOf (organTake)),
                 1.0);
    EXPECT_EQ (d.status(), "RECOVERY COMPLETE");
}
} // namespace
} // namespace qelo::test
