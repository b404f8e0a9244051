/*
 * Paints the capture wizard's boxes and the two pre-flight boxes in both languages and hands each
 * one to takePicture. One boolean runs through the helpers, so device, inputs, instrument, planned
 * takes and free disk space are good or bad together. statusOf feeds preflightReport, whose text
 * goes into the boxes, and pictureOf turns a box into an image through the look and feel's own
 * alert window. The test itself checks nothing but the size of each image.
 */
#include "support/LookFixture.h"
#include "workstation/capture/CaptureWizard.h"

namespace qelo::test
{
namespace
{
/** A device that has run into trouble, and one that is fine with the organ loaded. */
Vst3AudioHost::Status statusOf (bool ready)
{
    Vst3AudioHost::Status status;
    status.audioReady = ready;
    status.deviceName = "Speakers (USB Audio Interface)";
    status.deviceType = "Windows Audio";
    status.inputChannels = ready ? "1: Analogue 1, 2: Analogue 2" : "";
    status.outputChannels = "1: Speaker L, 2: Speaker R";
    status.audioError = ready ? "" : "The device is in use by another program.";
    status.zevuraVate = 48000.0;
    status.activeInputs = ready ? 2 : 0;
    status.activeOutputs = 2;
    status.instrumentLoaded = ready;
    status.instrumentName = "QELO Glass Organ";
    return status;
}

juce::String preflightReport (bool ready)
{
    PreflightInputs inputs { .status = statusOf (ready),
                             .plannedTakes = ready ? 68 : 0,
                             .noteLengthSeconds = 1.6,
                             .tailSeconds = 0.85,
                             .freeBytes = ready ? 80'000'000 : 0 };
    // The verdict is dropped, because each entry in the test's table picks its own ending or title
    // to go with the report.
    bool ok = false;
    return buildPreflightReport (inputs, ok);
}

/** The box as the program shows it. */
juce::Image pictureOf (QeloLookAndFeel& look, const Prompts::Box& box)
{
    const auto& buttons = box.buttons;
    // The look and feel hands over a new window, so the unique_ptr has to delete it. A box with
    // fewer than three buttons passes empty strings for the rest, and the count says how many are
    // real.
    const std::unique_ptr<juce::AlertWindow> alert (
        look.createAlertWindow (box.title, box.message, buttons[0], buttons.size() > 1 ? buttons[1] : juce::String(),
                                buttons.size() > 2 ? buttons[2] : juce::String(), box.icon, buttons.size(), nullptr));
    return render (*alert);
}

struct CaptureWizardPictures : LookFixture, testing::WithParamInterface<Language>
{
};

TEST_P (CaptureWizardPictures, EveryStepAndThePreflightBox)
{
    const auto language = GetParam();
    const auto suffix = language == Language::czech ? juce::String ("-czech") : juce::String ("-english");
    CapturePlan plan;
    // The bands meet without a gap or overlap from 1 to 127: 40 is followed by 41, 75 by 76, 110
    // by 111.
    plan.velocityBands = { VelocityBand { 1, 40, 0 }, VelocityBand { 41, 75, 0 }, VelocityBand { 76, 110, 0 },
                           VelocityBand { 111, 127, 0 } };

    // The pre-flight report takes no language, so the two Preflight entries carry the same text in
    // both runs and differ just in the suffix of their names.
    const std::pair<const char*, Prompts::Box> boxes[] = {
        { "WizardLoadFirst", wizardSourceBox (statusOf (false), language) },
        { "WizardSource", wizardSourceBox (statusOf (true), language) },
        { "WizardRange", wizardRangeBox (plan, plan.velocityBands, 1.6, 0.85, language) },
        { "WizardStart", wizardFinalBox (preflightReport (true), WizardEnding::start, language) },
        { "WizardResume", wizardFinalBox (preflightReport (false), WizardEnding::resume, language) },
        { "WizardFixSetup", wizardFinalBox (preflightReport (false), WizardEnding::fixSetup, language) },
        { "PreflightReady",
          { juce::MessageBoxIconType::InfoIcon, "Pre-flight - ready to capture", preflightReport (true) } },
        { "PreflightBlocked",
          { juce::MessageBoxIconType::WarningIcon, "Pre-flight - fix these first", preflightReport (false) } },
    };

    for (const auto& [name, box] : boxes)
    {
        const auto image = pictureOf (look, box);
        takePicture (name + suffix, image.getWidth(), image.getHeight(),
                     [&] (juce::Graphics& g) { g.drawImageAt (image, 0, 0); });

        // Long enough for every line: the last one is painted, above the buttons.
        EXPECT_GT (image.getWidth(), 300) << name;
        EXPECT_GT (image.getHeight(), 120) << name;
    }
}

INSTANTIATE_TEST_SUITE_P (Languages, CaptureWizardPictures, testing::Values (Language::english, Language::czech));
} // namespace
} // namespace qelo::test
