/*
 * Follows a hardware capture from its texts and plan to the recorded WAVs. The HardwareCaptureText
 * tests call the plan and text functions directly. The HardwareCaptureFlow tests use a HardwareRig
 * with a test synth: they cable it, invoke the start command, answer the recorded questions and
 * run the capture, then compare status, counters, flags and regions. The synth has to be cabled
 * before the command, or the setup check ends the start with an explanation. Form values must also
 * be set before it, because the command reads and stores the form.
 */
#include "model/NoteNames.h"
#include "support/Signals.h"
#include "workstation/capture/HardwareRig.h"
#include "workstation/capture/ResumeCapture.h"

#include <cmath>

namespace qelo::test
{
namespace
{
using enum CommandId;

TEST (HardwareCaptureText, CountsAndEstimatesReadAsTheUserExpects)
{
    struct Case
    {
        juce::String text, expected;
    };

    // With one take and neither tail nor gap, the estimate is exactly the given number of seconds,
    // which lets the cases below probe its rounding.
    const auto lasting = [] (double seconds)
    {
        CapturePlan plan;
        plan.noteLengthSeconds = seconds;
        plan.tailSeconds = plan.interTakeGapSeconds = 0.0;
        return hardwareTimeEstimateText (plan, 1);
    };

    // The change to minutes is decided before rounding: 59.6 is below 60 and so reads "60 sec",
    // while 60.0 reads "1.0 min". 150 seconds give 150 / 60 = 2.5 min. The Czech counts cover the
    // noun forms used for 1, 2 and 5.
    const Case cases[] = {
        { hardwareWavCountText (Language::english, 1), "1 WAV file" },
        { hardwareWavCountText (Language::czech, 1), "1 WAV soubor" },
        { hardwareWavCountText (Language::english, 2), "2 WAV files" },
        { hardwareWavCountText (Language::czech, 2), "2 WAV soubory" },
        { hardwareWavCountText (Language::czech, 5), juce::String (u8"5 WAV souborů") },
        { hardwareWavCountText (Language::czech, 0), "0 WAV soubory" },
        { hardwareWavCountText (Language::english, 0), "0 WAV files" },
        { lasting (59.4), "59 sec" },
        { lasting (59.6), "60 sec" },
        { lasting (60.0), "1.0 min" },
        { lasting (150.0), "2.5 min" },
        { hardwareStepText (Language::english, 1), "every 1 note" },
        { hardwareStepText (Language::english, 3), "every 3 notes" },
        { hardwareStepText (Language::czech, 3), juce::String (u8"každou 3. notu") },
        { onOffText (true), "ON" },
        { onOffText (false), "OFF" },
    };

    for (const auto& [text, expected] : cases)
        EXPECT_EQ (text, expected);
}

TEST (HardwareCaptureText, ThePlanTakesTheFormAndOnlyAHardwareProjectsFormat)
{
    HardwareFormChoice choice;
    // The outer spaces, the colon and the slash have to go, because the name becomes the start of
    // the WAV file names.
    choice.instrumentName = "  Yamaha: Tyros/5 ";
    // Above the 16 MIDI channels, so the plan must bring it down to 16.
    choice.midiChannel = 22;
    choice.autoLoop = true;

    CapturePlan vst3Project;
    // These values differ from what a hardware plan gets by itself (24, 0 and 1), so any of them
    // slipping through would show.
    vst3Project.sampleBits = 16;
    vst3Project.zevuraVate = 44100;
    vst3Project.roundRobinTakes = 3;

    const auto plain = makeHardwareCapturePlan (choice, vst3Project);
    EXPECT_EQ (plain.instrumentName, "Yamaha Tyros5");
    EXPECT_EQ (plain.midiChannel, 16);
    EXPECT_TRUE (plain.hardwareCapture);
    EXPECT_FALSE (plain.useSilenceDetection);
    EXPECT_TRUE (plain.autoLoop);
    EXPECT_EQ (std::tuple (plain.sampleBits, plain.zevuraVate, plain.roundRobinTakes), std::tuple (24, 0, 1));
    EXPECT_EQ (buildTakeList (plain).size(), 68);

    // A drum kit's key list stays while the form keeps its range and step.
    auto kit = vst3Project;
    // Apart from the key list, this flag is the sole difference from the project above, and now
    // the project's 16, 44100 and 3 are kept.
    kit.drumKit = true;
    kit.keyList = { 36, 38, 42 };
    const auto drums = makeHardwareCapturePlan (choice, kit);
    EXPECT_EQ (std::tuple (drums.sampleBits, drums.zevuraVate, drums.roundRobinTakes), std::tuple (16, 44100, 3));
    EXPECT_EQ (drums.keyList, kit.keyList);

    // The step no longer matches the project's 3, so the kit's key list is dropped and the keys
    // come from the form's range and step.
    choice.form.keyStep = 4;
    EXPECT_TRUE (makeHardwareCapturePlan (choice, kit).keyList.isEmpty());

    // Nothing is left of this name after cleaning, so the plan falls back to a fixed one and the
    // file names never start empty.
    choice.instrumentName = " :/?* ";
    EXPECT_EQ (makeHardwareCapturePlan (choice, {}).instrumentName, "HardwareInstrument");
}

TEST (HardwareCaptureText, TheFirstMissingPieceOfTheSetupIsNamed)
{
    const auto english = [] (const char* key) { return UiTexts::uiText (Language::english, key); };

    struct Case
    {
        HardwareReadiness readiness;
        juce::String expected;
    };

    // The order of the checks is audio, MIDI output, input pair, disk, and the first failure gives
    // the text. A device error is shown as it is; without one a general text takes its place. Free
    // space blocks at exactly 0: an unknown amount passes, and so does a single byte.
    const Case cases[] = {
        { { .audioReady = false, .audioError = "The card has gone" }, "The card has gone" },
        { { .audioReady = false, .midiOutOpen = true, .inputPairReady = true }, english ("HW_NO_AUDIO") },
        { { .audioReady = true }, english ("HW_NO_MIDI") },
        { { .audioReady = true, .midiOutOpen = true }, english ("HW_NO_INPUT") },
        { { .audioReady = true, .midiOutOpen = true, .inputPairReady = true, .freeBytes = 0 },
          "The disk that the recordings go to has no free space left." },
        { { .audioReady = true, .midiOutOpen = true, .inputPairReady = true, .freeBytes = std::nullopt }, "" },
        { { .audioReady = true, .midiOutOpen = true, .inputPairReady = true, .freeBytes = 1 }, "" },
    };

    for (const auto& [readiness, expected] : cases)
        EXPECT_EQ (hardwareSetupProblem (Language::english, readiness), expected);
}

//==============================================================================
struct HardwareCaptureFlow : testing::Test
{
    HardwareRig rig;
    // Counts the calls of the hook that stands in for the loop search, so tests can tell none from
    // one or two.
    int autoLoops = 0;

    HardwareCaptureFlow()
    {
        rig.capture.autoLoopAll = [this] { ++autoLoops; };
        rig.capture.questionOwner = [this]() -> juce::Component* { return &window; };
    }

    // A member, so it exists before the constructor body runs, although it is declared below. It
    // is destroyed before the rig, so the hook that returns its address must not be called while
    // the rig is torn down.
    juce::Component window;

    const Prompts::Box& lastBox() const
    {
        // Throwing makes the running test fail with a clear reason, where back() on an empty list
        // would be undefined.
        if (rig.prompts.boxes.empty())
            throw std::runtime_error ("Nothing was shown.");

        return rig.prompts.boxes.back();
    }

    /** Three keys of one short layer. */
    void useShortForm() { rig.forms.hardwareForm.setValues (quickHardwareForm()); }

    void startAndConfirm()
    {
        rig.commands.invoke (startHardwareCapture);
        // A failed ASSERT leaves this helper but not the test that called it, so a test that
        // depends on a running capture has to check that for itself.
        ASSERT_EQ (lastBox().title, "READY TO GO?");
        rig.prompts.press (0);
    }
};

TEST_F (HardwareCaptureFlow, WithoutTheDevicesItExplainsWhatIsMissingAndStartsNothing)
{
    // The audio inputs are there but no synth is cabled, which makes the MIDI output the first
    // missing piece.
    rig.enableInputs ({ 0, 1 });
    rig.commands.invoke (startHardwareCapture);

    EXPECT_EQ (rig.status(), "HARDWARE SETUP REQUIRED");
    EXPECT_EQ (lastBox().title, "Finish the device setup");
    EXPECT_EQ (lastBox().message, UiTexts::uiText (Language::english, "HW_NO_MIDI"));
    EXPECT_FALSE (rig.engines.controller.isRunning());

    // Nothing at all happens while an analysis owns the source.
    rig.prompts.boxes.clear();
    rig.operations.analysisOpen = true;
    rig.state.setStatus ("ANALYSING", theme::accent);
    // Called directly, so it is the method's own check that has to refuse. The status set just
    // before would be overwritten if it went any further.
    rig.capture.startHardwareCapture();
    EXPECT_TRUE (rig.prompts.boxes.empty());
    EXPECT_EQ (rig.status(), "ANALYSING");
}

TEST_F (HardwareCaptureFlow, TheConfirmationSaysWhatWillBeRecordedInBothLanguages)
{
    rig.cableTheSynth();
    rig.commands.invoke (startHardwareCapture);

    EXPECT_EQ (lastBox().icon, juce::MessageBoxIconType::QuestionIcon);
    EXPECT_EQ (lastBox().associated, &window) << "the question is shown over the workstation";
    EXPECT_EQ (lastBox().buttons, juce::StringArray ("YES, START", "CANCEL"));
    // 68 files are 17 keys x 4 layers; 2.9 minutes for them is a little over 2.5 seconds per take.
    EXPECT_EQ (lastBox().message,
               "The sampler will play the selected notes automatically and save each recording as a WAV.\n"
               "\n"
               "NOTE RANGE: C1 to C5 (every 3 notes)\n"
               "Strike-strength layers: 4\n"
               "Number of recordings: 68 WAV files\n"
               "Estimated time: 2.9 min\n"
               "Recording: FX OFF\n"
               "\n"
               "You can stop at any time. WAVs already recorded will stay saved.");

    // Cancelled, nothing runs, but the form has been stored.
    rig.forms.hardwareForm.startNoteSlider.setValue (40, juce::dontSendNotification);
    // The slider was set to 40 without a notification, so the stored 40 below shows that the
    // command reads the form and saves it before the question is answered.
    rig.commands.invoke (startHardwareCapture);
    rig.prompts.press (1);
    EXPECT_FALSE (rig.engines.controller.isRunning());
    EXPECT_EQ (rig.settings.readHardwareCapture().startNote, 40);

    rig.forms.hardwareForm.startNoteSlider.setValue (36, juce::dontSendNotification);
    rig.state.language = Language::czech;
    rig.commands.invoke (startHardwareCapture);
    const auto czech = juce::StringArray::fromLines (lastBox().message);
    EXPECT_EQ (czech[2], juce::String (u8"3. OD KTERÉ NOTY DO KTERÉ: C1 až C5 (každou 3. notu)"));
    EXPECT_EQ (czech[4], juce::String (u8"Počet nahrávek: 68 WAV souborů"));
    EXPECT_EQ (czech[6], juce::String (u8"Nahrávání: FX OFF"));
    EXPECT_EQ (lastBox().buttons, juce::StringArray (juce::String (u8"ANO, SPUSTIT"), juce::String (u8"ZRUŠIT")));
}

TEST_F (HardwareCaptureFlow, SamplesInTheProjectAreSavedBeforeASeparateSessionStarts)
{
    rig.cableTheSynth();
    auto& controller = rig.engines.controller;
    const ScratchFolder scratch;
    const auto folder = scratch / "Project";
    juce::String message;
    // One imported WAV is enough to make the project hold a sample while it has no project file
    // yet.
    ASSERT_TRUE (controller.importWavFiles (
        { writeTestWav (folder.getChildFile ("Sine_C3.wav"), sine()).getFullPathName() }, folder, message))
        << message;

    // Never saved: the user is sent to save it first, and nothing else happens.
    rig.commands.invoke (startHardwareCapture);
    EXPECT_EQ (lastBox().title, "Save the current project first");
    EXPECT_EQ (rig.prompts.boxes.size(), 1u);

    const auto projectFile = folder.getChildFile ("Project.qsproj");
    ASSERT_TRUE (controller.saveProject (projectFile, message)) << message;
    // Putting back the same regions still counts as a change, which gives the command something to
    // save.
    controller.replaceRegions (controller.getRegions()); // an unsaved change

    rig.commands.invoke (startHardwareCapture);
    // The test does not save again, so it is the command that has written the project before
    // asking.
    EXPECT_FALSE (controller.hasUnsavedChanges());
    EXPECT_EQ (lastBox().title, "Start a separate session?");
    EXPECT_EQ (lastBox().message, "The current project was saved:\n" + projectFile.getFullPathName() + "\n\n"
                                      + UiTexts::uiText (Language::english, "HW_NEW_SESSION_EXPLAIN"));
    EXPECT_EQ (lastBox().buttons, juce::StringArray ("START NEW SESSION", "CANCEL"));
    EXPECT_EQ (lastBox().associated, &window);

    // Agreeing to a separate session does not start it; the usual confirmation still follows.
    rig.prompts.press (0);
    EXPECT_EQ (lastBox().title, "READY TO GO?");
}

TEST_F (HardwareCaptureFlow, ARefusedStartSaysWhyAndLeavesTheCaptureKindAlone)
{
    rig.cableTheSynth();
    rig.commands.invoke (startHardwareCapture);

    // The synth's cable comes out while the question is open.
    rig.studio.synth.unplugged = true;
    // The setup was complete when the question opened, so the start has to find the missing device
    // itself. A refusal must leave hardwareMode false, or the project would count as a hardware
    // one without a capture.
    rig.prompts.press (0);

    EXPECT_EQ (lastBox().title, "Could not start hardware sampling");
    EXPECT_EQ (lastBox().message, "Hardware capture needs a MIDI OUT device - pick one in the HARDWARE row.");
    EXPECT_EQ (rig.status(), "HARDWARE CAPTURE ERROR");
    EXPECT_FALSE (rig.engines.controller.hardwareMode);
    EXPECT_FALSE (rig.operations.captureRunning);
}

TEST_F (HardwareCaptureFlow, TheDefaultFormRecordsEveryKeyAndLayerAtItsOwnPitch)
{
    rig.cableTheSynth();
    rig.commands.setOn (autoLoopAfterCapture, true);
    rig.commands.invoke (startHardwareCapture);

    const auto lines = juce::StringArray::fromLines (lastBox().message);
    EXPECT_EQ (lines[4], "Number of recordings: 68 WAV files");
    EXPECT_EQ (lines[5], "Estimated time: 2.9 min");

    rig.prompts.press (0);
    EXPECT_EQ (rig.status(), "HARDWARE CAPTURE RUNNING");
    EXPECT_TRUE (rig.engines.controller.hardwareMode);
    EXPECT_EQ (rig.state.view, View::workspace);
    EXPECT_EQ (rig.state.plannedTakes, 68);
    // The refresh is held back until messages run; flushing it brings the enabled states of the
    // commands up to date for the checks below.
    rig.signals.refreshWanted.flush();
    EXPECT_TRUE (rig.commands.isEnabled (stopHardwareCapture));
    EXPECT_FALSE (rig.commands.isEnabled (startHardwareCapture));

    rig.runCapture();

    EXPECT_EQ (rig.status(), "HARDWARE CAPTURE COMPLETE");
    EXPECT_EQ (autoLoops, 1);
    EXPECT_FALSE (rig.operations.captureRunning);
    EXPECT_EQ (rig.state.completedTakes, 68);
    EXPECT_FALSE (rig.commands.isEnabled (stopHardwareCapture));

    const auto regions = rig.engines.controller.getRegions();
    ASSERT_EQ (regions.size(), 68);

    for (const auto& region : regions)
    {
        const auto name = region.wav.getFileNameWithoutExtension();
        // The second part of the file name is the note: a name beginning "HardwareInstrument_C3_"
        // gives "C3".
        const auto spelled = juce::StringArray::fromTokens (name, "_", "")[1];
        // Stays -1 if no MIDI note has this name, which the check after the loop reports.
        int named = -1;

        for (int note = 0; note <= highestMidiNote; ++note)
            if (noteName (note) == spelled)
                named = note;

        ASSERT_TRUE (name.startsWith ("HardwareInstrument_")) << name;
        ASSERT_GE (named, 0) << name;
        EXPECT_EQ (region.rootKey, named) << name;

        const auto wav = readTestWav (region.wav);
        // Turns the measured frequency into a MIDI note number: 440 Hz gives 69, and 220 Hz gives
        // 69 - 12 = 57. The tolerance is a tenth of a semitone, so a take of a neighbouring key,
        // 1.0 away, fails. File name, root key and sound must all agree.
        const auto heard = 69.0 + 12.0 * std::log2 (frequencyOf (wav.audio, wav.sampleRate) / 440.0);
        EXPECT_NEAR (heard, named, 0.1) << name;
    }

    // Later changes of the project are no news of the capture.
    rig.state.setStatus ("EDITED", theme::accent);
    rig.engines.controller.replaceRegions (regions);
    // Pending notices have to arrive before the checks, or the status would be unchanged simply
    // because nothing had been delivered yet.
    deliverMessages();
    EXPECT_EQ (rig.status(), "EDITED");
    EXPECT_EQ (autoLoops, 1);
}

TEST_F (HardwareCaptureFlow, StopCaptureEndsItWithWhatIsRecordedAndRunsNoLoopSearch)
{
    rig.cableTheSynth();
    useShortForm();
    // Switched on so that the count of 0 below is due to the stop and not to the setting.
    rig.commands.setOn (autoLoopAfterCapture, true);
    startAndConfirm();
    ASSERT_TRUE (rig.engines.controller.isRunning());
    int regionNews = 0;
    // Connected after the start, so news from before the recording is not counted.
    rig.signals.regionsChanged.connect ([&] { ++regionNews; });

    // Stops after one of the three takes; the recorded region stays in the project.
    rig.runCapture (1);

    EXPECT_EQ (rig.status(), "HARDWARE CAPTURE STOPPED");
    EXPECT_EQ (regionNews, 1) << "the selected sample is shown from its saved take";
    EXPECT_EQ (autoLoops, 0);
    EXPECT_FALSE (rig.operations.captureRunning);
    EXPECT_EQ (rig.state.completedTakes, 1);
    EXPECT_EQ (rig.state.plannedTakes, 3);
    EXPECT_EQ (rig.engines.controller.getRegions().size(), 1);
    EXPECT_TRUE (rig.engines.controller.hardwareMode);
    EXPECT_EQ (lastBox().title, "READY TO GO?") << "a stop is the user's own doing and needs no word";
}

TEST_F (HardwareCaptureFlow, TakesThatFailSayWhyTheCaptureStopped)
{
    rig.cableTheSynth();
    useShortForm();
    // The synth answers with silence, so the takes fail and the capture stops by itself. Unlike a
    // stop by the user, this needs a box with the reason, and the capture can be resumed.
    rig.studio.synth.silent = true;
    startAndConfirm();
    rig.runCapture();

    EXPECT_EQ (rig.status(), "HARDWARE CAPTURE STOPPED");
    EXPECT_EQ (lastBox().title, "Capture");
    EXPECT_EQ (lastBox().message, rig.engines.controller.getSnapshot().message);
    EXPECT_TRUE (rig.engines.controller.hasResumableCapture());
}

TEST_F (HardwareCaptureFlow, ARetakeIsRecordedFromTheSynthAndShown)
{
    // Shares the rig's context and, being local to the test, is gone before the rig is. Its hooks
    // are its own and have to be set apart from those of rig.capture.
    ResumeCapture resume { rig.context, rig.playMode };
    resume.hooks.isHardwareInputPairReady = [this] { return rig.routing.isHardwareInputPairReady(); };
    resume.hooks.autoLoopAll = [this] { ++autoLoops; };
    auto& controller = rig.engines.controller;

    rig.cableTheSynth();
    useShortForm();
    rig.commands.setOn (autoLoopAfterCapture, true);
    startAndConfirm();
    rig.runCapture();
    ASSERT_EQ (controller.getRegions().size(), 3);
    ASSERT_EQ (autoLoops, 1);

    juce::String message;
    // Queues the first region, key 60, to be recorded again. The new take is added at the end, so
    // the count stays 3 and key 60 moves from index 0 to index 2.
    ASSERT_TRUE (controller.queueRetake (0, message)) << message;
    int regionNews = 0;
    rig.signals.regionsChanged.connect ([&] { ++regionNews; });
    // Another page is set first, so that the return to the workspace can be seen.
    rig.state.view = View::exportPage;
    ASSERT_TRUE (resume.resumeCapture());
    EXPECT_EQ (rig.status(), "RECOVERY CAPTURE");
    EXPECT_TRUE (controller.hardwareMode);
    rig.runCapture();

    EXPECT_EQ (rig.status(), "RECOVERY COMPLETE");
    ASSERT_EQ (controller.getRegions().size(), 3);
    EXPECT_EQ (controller.getRegions()[2].rootKey, 60) << "the retake comes last";
    EXPECT_EQ (rig.state.view, View::workspace);
    // One loop search for the first capture and one for the finished retake.
    EXPECT_EQ (autoLoops, 2);
    EXPECT_GE (regionNews, 1) << "the selected sample is shown from what the resume left at its place";
    EXPECT_FALSE (rig.operations.captureRunning);
}
} // namespace
} // namespace qelo::test
