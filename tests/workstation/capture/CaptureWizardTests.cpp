/*
 * Checks the capture wizard on two levels. The CaptureWizardSteps tests call the functions that
 * build its texts and choose its ending, with plans made by hand. The Wizard tests run it on a
 * CaptureDesk: a command or a direct call opens a step, prompts records the box, and pressing
 * button 0 leads on to the next step until the capture starts. Steps are numbered from 0 in
 * showCaptureWizard but from 1 in the titles, so step 2 is "3 of 3".
 */
#include "workstation/capture/CaptureDesk.h"

namespace qelo::test
{
namespace
{
using testing::ElementsAre;
using testing::HasSubstr;
using Icon = juce::MessageBoxIconType;

// Copied into a vector because ElementsAre needs a container with the standard library's
// interface.
std::vector<juce::String> buttonsOf (const Prompts::Box& box)
{
    return { box.buttons.begin(), box.buttons.end() };
}

TEST (CaptureWizardSteps, CountsTheDistinctKeysOfThePlan)
{
    CapturePlan plan; // 36 to 84 in steps of 3: 17 keys in 4 layers.
    EXPECT_EQ (buildTakeList (plan).size(), 68);
    EXPECT_EQ (wizardKeyPositions (buildTakeList (plan)), 17);

    // Repetitions and a single layer are no further keys.
    plan.roundRobinTakes = 2;
    // Two round-robin takes double the list to 136, yet the keys are still the 17 from 36 to 84.
    EXPECT_EQ (wizardKeyPositions (buildTakeList (plan)), 17);
    plan.velocityCaptureMode = CaptureOrder::selectedLayerOnly;
    EXPECT_EQ (wizardKeyPositions (buildTakeList (plan)), 17);
    // An empty take list has no keys and gives 0, so callers need no check of their own.
    EXPECT_EQ (wizardKeyPositions ({}), 0);

    EXPECT_EQ (wizardLayerText ({ VelocityBand { 1, 40, 0 }, VelocityBand { 41, 80, 0 }, VelocityBand { 81, 127, 0 } }),
               "L1 1-40   L2 41-80   L3 81-127");
    EXPECT_EQ (wizardLayerText ({}), "");
}

TEST (CaptureWizardSteps, ShowsTheRangeAndLayersInBothLanguages)
{
    CapturePlan plan;
    plan.roundRobinTakes = 2;
    const juce::Array<VelocityBand> bands { VelocityBand { 1, 40, 0 }, VelocityBand { 41, 80, 0 },
                                            VelocityBand { 81, 127, 0 } };

    // The velocity line follows the bands passed in, while the number of takes follows the plan:
    // 17 keys x 4 layers x 2 round-robin takes = 136. The length per take is the sum of the two
    // times, 1.6 + 0.85 = 2.45.
    const auto english = wizardRangeBox (plan, bands, 1.6, 0.85, Language::english);
    EXPECT_EQ (english.icon, Icon::InfoIcon);
    EXPECT_EQ (english.title, "Capture wizard | 2 of 3");
    EXPECT_EQ (english.message, "STEP 2 - RANGE AND LAYERS\n\n"
                                "Keys: C1 to C5 | step 3 semitones\n"
                                "Velocity: L1 1-40   L2 41-80   L3 81-127\n"
                                "Planned takes: 136 (17 key positions x 4 layers)\n"
                                "Note + tail: 2.45 seconds per take\n\n"
                                "Use the controls on the Capture page to change any value, then reopen the wizard.");
    EXPECT_THAT (buttonsOf (english), ElementsAre ("REVIEW", "CANCEL"));

    const auto czech = wizardRangeBox (plan, bands, 1.6, 0.85, Language::czech);
    EXPECT_EQ (czech.title, juce::String (u8"Průvodce snímáním | 2 ze 3"));
    EXPECT_EQ (czech.message, juce::String (u8"KROK 2 - ROZSAH A VRSTVY\n\n"
                                            u8"Noty: C1 až C5 | krok 3 půltónů\n"
                                            u8"Rychlost: L1 1-40   L2 41-80   L3 81-127\n"
                                            u8"Plánované záběry: 136 (17 pozic x 4 vrstev)\n"
                                            u8"Nota + dozvuk: 2.45 sekund na záběr\n\n"
                                            u8"Hodnoty upravte ovládacími prvky na stránce Capture."));
    EXPECT_THAT (buttonsOf (czech), ElementsAre (juce::String (u8"POKRAČOVAT"), juce::String (u8"ZRUŠIT")));
}

TEST (CaptureWizardSteps, EndsWithTheResumeOfferWheneverACaptureWaits)
{
    // The first argument says whether the setup is ready, the second whether an interrupted
    // capture waits. A waiting capture wins in both cases; without one, readiness decides between
    // starting and fixing.
    EXPECT_EQ (wizardEnding (true, false), WizardEnding::start);
    EXPECT_EQ (wizardEnding (false, false), WizardEnding::fixSetup);
    EXPECT_EQ (wizardEnding (false, true), WizardEnding::resume);
    EXPECT_EQ (wizardEnding (true, true), WizardEnding::resume);

    // The report is passed in as finished text and stands first, with the closing sentence after a
    // blank line. A blocked setup gets a single button, since there is nothing to go on to.
    const auto blocked = wizardFinalBox ("REPORT", WizardEnding::fixSetup, Language::english);
    EXPECT_EQ (blocked.icon, Icon::WarningIcon);
    EXPECT_EQ (blocked.title, "Capture wizard | fix setup");
    EXPECT_EQ (blocked.message, "REPORT\n\nFix the blockers, then run the wizard again.");
    EXPECT_THAT (buttonsOf (blocked), ElementsAre ("OK"));

    const auto resume = wizardFinalBox ("REPORT", WizardEnding::resume, Language::czech);
    EXPECT_EQ (resume.icon, Icon::WarningIcon);
    EXPECT_EQ (
        resume.message,
        juce::String (u8"REPORT\n\nJe dostupné přerušené snímání. Obnovte jej a nahrají se pouze chybějící záběry."));
    EXPECT_THAT (buttonsOf (resume), ElementsAre (juce::String (u8"OBNOVIT SNÍMÁNÍ"), juce::String (u8"ZRUŠIT")));
}

//==============================================================================
struct Wizard : CaptureDesk, testing::Test
{
    // There must be a box already: back() on an empty list is undefined behaviour.
    const Prompts::Box& lastBox() const { return prompts.boxes.back(); }
};

TEST_F (Wizard, OffersToLoadAnInstrumentFirstAndThenStops)
{
    // The desk starts without an instrument, so the wizard opens with its loading advice in place
    // of the usual first step.
    commands.invoke (CommandId::captureWizard);
    ASSERT_EQ (prompts.boxes.size(), 1u);
    EXPECT_EQ (lastBox().icon, Icon::WarningIcon);
    EXPECT_EQ (lastBox().title, "Capture wizard | 1 of 3");
    EXPECT_THAT (lastBox().message.toStdString(), HasSubstr ("First load the instrument plug-in:\n\n1. Click LOAD"));
    EXPECT_TRUE (lastBox().message.endsWith ("3. Open this wizard again.\n\nAudio device: READY"));
    EXPECT_THAT (buttonsOf (lastBox()), ElementsAre ("LOAD VST3 INSTRUMENT", "CANCEL"));

    prompts.press (0);
    EXPECT_EQ (pickerOpenings, 1);
    EXPECT_EQ (prompts.boxes.size(), 1u) << "The wizard does not go on by itself.";
}

TEST_F (Wizard, WalksThroughItsStepsAndStartsTheCapture)
{
    loadInstrument();
    useFourKeys();
    // The final report takes its number of takes from the state; the last test in this file sets
    // it to 0 and gets a blocker instead.
    state.plannedTakes = 4;
    // A fixed amount of free space keeps the pre-flight result independent of the disk the test
    // runs on.
    preflight.freeSpace = [] { return std::optional<std::uint64_t> { 1'000'000'000 }; };

    commands.invoke (CommandId::captureWizard);
    EXPECT_EQ (lastBox().icon, Icon::InfoIcon);
    EXPECT_EQ (lastBox().message, "STEP 1 - SOURCE AND AUDIO\n\nInstrument: QELO Glass Organ\nAudio: READY | "
                                      + engines.host.getStatus().deviceName
                                      + " | 48.0 kHz\n\nNext, review the note range, velocity layers and recording "
                                        "length.");
    EXPECT_THAT (buttonsOf (lastBox()), ElementsAre ("NEXT", "CANCEL"));

    prompts.press (0);
    EXPECT_EQ (lastBox().title, "Capture wizard | 2 of 3");
    EXPECT_THAT (lastBox().message.toStdString(),
                 HasSubstr ("Keys: C3 to C4 | step 4 semitones\nVelocity: L1 1-127\nPlanned takes: 4 (4 key "
                            "positions x 1 layers)\nNote + tail: 0.30 seconds per take"));

    // A plan changed while a box is open is what the next step shows.
    forms.vst3Form.noteLengthSlider.setValue (0.3, juce::dontSendNotification);
    // The slider was moved without a notification, so the last step has to read the form again
    // when it opens.
    prompts.press (0);
    EXPECT_EQ (lastBox().title, "Capture wizard | 3 of 3");
    EXPECT_TRUE (lastBox().message.startsWith ("STEP 3 - FINAL CHECK\n\nAudio: READY | "));
    EXPECT_THAT (lastBox().message.toStdString(), HasSubstr ("VST3: QELO Glass Organ\nPlan: 4 takes\n"));
    EXPECT_THAT (lastBox().message.toStdString(), HasSubstr ("RAW estimate: 0.4 MB\n"));
    EXPECT_TRUE (lastBox().message.endsWith (" MB\n\n\nStart this capture now?"));
    EXPECT_THAT (buttonsOf (lastBox()), ElementsAre ("START CAPTURE", "CANCEL"));
    // Opening the last step runs the pre-flight check, which leaves its verdict in the status line
    // before anything has been started.
    EXPECT_EQ (status(), "PRE-FLIGHT PASS");

    prompts.press (0);
    EXPECT_TRUE (engines.controller.isRunning());
    EXPECT_TRUE (operations.captureRunning);
    EXPECT_EQ (status(), "CAPTURE RUNNING");

    // While it runs, no step shows anything.
    const auto shown = prompts.boxes.size();

    for (const auto step : { 0, 1, 2 })
        wizard.showCaptureWizard (step);

    EXPECT_EQ (prompts.boxes.size(), shown);
    // The capture has to be over before the next check, so that the open analysis alone is what
    // keeps the wizard shut.
    finishCapture();
    EXPECT_EQ (engines.controller.getRegions().size(), 4);

    operations.analysisOpen = true;
    wizard.showCaptureWizard (0);
    EXPECT_EQ (prompts.boxes.size(), shown);
}

TEST_F (Wizard, SaysWhatToFixAndTellsOfANotReadyDevice)
{
    loadInstrument();
    state.plannedTakes = 0;
    studio.card.setPluggedIn (false);
    // The host learns of the lost device with a delay, so messages are pumped until its status has
    // changed. Without the wait the wizard could still read the device as ready.
    ASSERT_TRUE (pumpUntil ([&] { return ! engines.host.getStatus().audioReady; }));

    // A device that is not ready does not end the wizard here: the box says what to do and still
    // offers NEXT. Only the last step turns it into a blocker.
    wizard.showCaptureWizard (0);
    EXPECT_THAT (lastBox().message.toStdString(),
                 HasSubstr ("\nAudio: NOT READY | open AUDIO / MIDI to choose a working device.\n\n"));
    EXPECT_THAT (buttonsOf (lastBox()), ElementsAre ("NEXT", "CANCEL"));

    // A step can be opened directly, without the ones before it. Both faults, the lost device and
    // the empty plan, must appear in the same report.
    wizard.showCaptureWizard (2);
    EXPECT_EQ (lastBox().title, "Capture wizard | fix setup");
    EXPECT_THAT (lastBox().message.toStdString(), HasSubstr ("BLOCKERS:\n| Audio device is not ready"));
    EXPECT_THAT (lastBox().message.toStdString(), HasSubstr ("| The capture plan contains no takes."));
    EXPECT_EQ (lastBox().associated, nullptr);
    EXPECT_EQ (status(), "PRE-FLIGHT BLOCKED");
}
} // namespace
} // namespace qelo::test
