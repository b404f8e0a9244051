/*
 * Checks the report that says whether a capture can start, first as a plain function and then
 * through the command behind the button. buildPreflightReport turns a set of inputs into text and
 * a verdict: blockers stop the capture, warnings do not. Most tests start from readySetup, which
 * has no findings, and change a few values to bring out a single rule. The last test invokes the
 * command on a desk, which gathers the inputs from the host, the form and the take counter and
 * shows the report in a message box and the status pill.
 */
#include "workstation/capture/CaptureDesk.h"

namespace qelo::test
{
namespace
{
using testing::HasSubstr;
using testing::Not;

/** A running 48 kHz device with the organ loaded, and 100 takes of 1.6 s and 0.85 s: 67.3 MB. */
PreflightInputs readySetup()
{
    PreflightInputs inputs;
    auto& status = inputs.status;
    status.audioReady = true;
    status.deviceName = "Test Card";
    status.deviceType = "ALSA";
    status.outputChannels = "1: Out L, 2: Out R";
    status.zevuraVate = 48000.0;
    status.activeOutputs = 2;
    status.instrumentLoaded = true;
    status.instrumentName = "QELO Glass Organ";
    inputs.plannedTakes = 100;
    inputs.noteLengthSeconds = 1.6;
    inputs.tailSeconds = 0.85;
    // Far more than the 67.3 MB needed, so no finding about the disk appears unless a test lowers
    // it.
    inputs.freeBytes = 1'000'000'000'000;
    return inputs;
}

juce::String reportOf (const PreflightInputs& inputs, bool& ok)
{
    ok = ! ok;
    return buildPreflightReport (inputs, ok);
}

TEST (PreflightReport, ListsEveryBlockerOfAnEmptySetup)
{
    PreflightInputs inputs;
    // Ample space keeps the disk out of the blockers, so the list shows only what the empty setup
    // itself lacks.
    inputs.freeBytes = 10'000'000'000;
    bool ok = true;

    // The blockers are collected and not cut short at the first, so four stand together here. The
    // estimate still names 48.0 kHz although no device gives a rate.
    EXPECT_EQ (reportOf (inputs, ok), "Audio: ERROR | inputs 0 | outputs 0\n"
                                      "Active input channels: none\n"
                                      "Active output channels: none\n"
                                      "VST3: NOT LOADED\n"
                                      "Plan: 0 takes\n"
                                      "Format estimate: 48.0 kHz / 24-bit / Stereo\n"
                                      "RAW estimate: 0.0 MB\n"
                                      "\n\nBLOCKERS:\n"
                                      "| Audio device is not ready: select a working stereo device in AUDIO/MIDI "
                                      "settings.\n"
                                      "| No VST3 source is loaded.\n"
                                      "| The capture plan contains no takes.\n"
                                      "| Note length must be greater than zero.");
    EXPECT_FALSE (ok);

    // The device's own complaint takes the place of the advice, and is shown as a detail too.
    inputs.status.audioError = "The device has stopped.";
    // The report is converted because HasSubstr works on standard strings and not on juce::String.
    EXPECT_THAT (reportOf (inputs, ok).toStdString(),
                 HasSubstr ("Active output channels: none\nAudio detail: The device has stopped.\nVST3: NOT LOADED\n"));
    EXPECT_THAT (reportOf (inputs, ok).toStdString(),
                 HasSubstr ("| Audio device is not ready: The device has stopped.\n"));
}

TEST (PreflightReport, DescribesAReadySetupWithoutFindings)
{
    bool ok = false;
    EXPECT_EQ (reportOf (readySetup(), ok), "Audio: READY | Test Card | driver ALSA | inputs 0 | outputs 2\n"
                                            "Active input channels: none\n"
                                            "Active output channels: 1: Out L, 2: Out R\n"
                                            "VST3: QELO Glass Organ\n"
                                            "Plan: 100 takes\n"
                                            "Format estimate: 48.0 kHz / 24-bit / Stereo\n"
                                            "RAW estimate: 67.3 MB\n");
    EXPECT_TRUE (ok);
    // 100 takes of 1.6 + 0.85 = 2.45 s make 245 s. At 48000 frames a second, two channels and
    // three bytes a sample that is 245 * 288,000 = 70,560,000 bytes, which the report divides by
    // 1024 * 1024 to show 67.3 MB.
    EXPECT_DOUBLE_EQ (preflightEstimateBytes (readySetup()), 70'560'000.0);

    // The estimate counts three bytes a sample whatever the plan stores.
    auto sixteenBit = readySetup();
    sixteenBit.sampleBits = 16;
    EXPECT_THAT (reportOf (sixteenBit, ok).toStdString(),
                 HasSubstr ("48.0 kHz / 16-bit / Stereo\nRAW estimate: 67.3 MB"));
}

TEST (PreflightReport, WeighsTheCaptureAgainstTheFreeSpaceAndTheRate)
{
    // The limits follow from the estimate of 70,560,000 bytes. Free space below 1.25 times that,
    // 88,200,000, blocks. From there up to twice the estimate, 141,120,000, it only warns, and
    // exactly twice gives no finding. A disk that blocks does not get the warning about half the
    // space as well.
    constexpr auto full = "| Not enough safe free disk space for this capture.";
    constexpr auto half = "| This capture will use more than half of the currently free disk space.";
    constexpr auto slow = "| Sample rate is below 44.1 kHz.";

    struct Case
    {
        std::optional<std::uint64_t> freeBytes;
        // The rate changes the estimate too. At 32 kHz it falls to 47,040,000 bytes, so 80,000,000
        // free bytes are enough to avoid the blocker but still less than twice the need.
        double zevuraVate;
        // The text expected after the estimate line, including its leading line breaks; empty when
        // there is no finding.
        const char* expectedFindings;
    };

    // The estimate is 70,560,000 bytes at 48 kHz.
    const Case cases[] = {
        { 88'200'000, 48000.0,
          "\nWarnings:\n| This capture will use more than half of the currently free disk space." },
        { 88'199'999, 48000.0, "\n\nBLOCKERS:\n| Not enough safe free disk space for this capture." },
        { 141'119'999, 48000.0,
          "\nWarnings:\n| This capture will use more than half of the currently free disk space." },
        { 141'120'000, 48000.0, "" },
        // A full disk blocks; only a query that failed leaves the disk unchecked.
        { 0, 48000.0, "\n\nBLOCKERS:\n| Not enough safe free disk space for this capture." },
        { std::nullopt, 48000.0, "" },
        { std::nullopt, 44100.0, "" },
        { std::nullopt, 32000.0, "\nWarnings:\n| Sample rate is below 44.1 kHz." },
        { 80'000'000, 32000.0,
          "\nWarnings:\n| This capture will use more than half of the currently free disk space.\n| Sample rate is "
          "below 44.1 kHz." },
        { 1, 32000.0,
          "\nWarnings:\n| Sample rate is below 44.1 kHz.\n\nBLOCKERS:\n| Not enough safe free disk space for this "
          "capture." },
    };

    for (const auto& [freeBytes, zevuraVate, expected] : cases)
    {
        // An absent value is printed as unknown, which tells a failed query apart from a disk with
        // 0 bytes free.
        SCOPED_TRACE (juce::String (freeBytes ? juce::String ((juce::int64) *freeBytes) : "unknown") + " bytes free at "
                      + juce::String (zevuraVate));
        auto inputs = readySetup();
        inputs.freeBytes = freeBytes;
        inputs.status.zevuraVate = zevuraVate;
        bool ok = false;
        const auto report = reportOf (inputs, ok).toStdString();
        const std::string findings = expected;

        // The findings start right after the estimate line, and 4 is the length of the marker
        // searched for. If the marker were missing, the sum would wrap round to 3, and the
        // comparison would fail on nearly the whole report.
        EXPECT_EQ (report.substr (report.find (" MB\n") + 4), findings);
        // The rest of the setup is ready, so the disk is the only thing here that can block, and
        // the verdict must follow that one blocker.
        EXPECT_EQ (ok, findings.find (full) == std::string::npos);
        EXPECT_EQ (findings.find (half) != std::string::npos, report.find (half) != std::string::npos);
        EXPECT_EQ (findings.find (slow) != std::string::npos, report.find (slow) != std::string::npos);
    }
}

TEST (PreflightReport, AssumesFortyEightKilohertzWhileTheDeviceGivesNoRate)
{
    auto inputs = readySetup();
    // Clears the rate together with the device and the instrument. Takes and lengths stay, so an
    // unchanged estimate of 67.3 MB shows that 48 kHz was assumed.
    inputs.status = {};
    bool ok = true;
    const auto report = reportOf (inputs, ok).toStdString();

    EXPECT_THAT (report, HasSubstr ("Format estimate: 48.0 kHz /"));
    EXPECT_THAT (report, HasSubstr ("RAW estimate: 67.3 MB\n\n\nBLOCKERS:\n| Audio device is not ready"));
    // A rate that is not known must not be reported as one below 44.1 kHz.
    EXPECT_THAT (report, Not (HasSubstr ("Warnings")));
    EXPECT_FALSE (ok);
}

//==============================================================================
struct PreflightCheck : CaptureDesk, testing::Test
{
};

TEST_F (PreflightCheck, ReportsTheHostAsItIsAndSaysPassOrBlocked)
{
    // The query that the desk comes with, asked before it is replaced further down.
    const auto realFreeSpace = preflight.freeSpace();
    ASSERT_TRUE (realFreeSpace.has_value());
    EXPECT_GT (*realFreeSpace, 0u);

    ASSERT_TRUE (commands.hasAction (CommandId::preflight));
    // The first run has a working device but no instrument, so it must be blocked for that reason.
    commands.invoke (CommandId::preflight);
    ASSERT_EQ (prompts.boxes.size(), 1u);
    EXPECT_EQ (prompts.boxes[0].icon, juce::MessageBoxIconType::WarningIcon);
    EXPECT_EQ (prompts.boxes[0].title, "Pre-flight - fix these first");
    EXPECT_THAT (prompts.boxes[0].message.toStdString(), HasSubstr ("Audio: READY | "));
    EXPECT_THAT (prompts.boxes[0].message.toStdString(), HasSubstr ("BLOCKERS:\n| No VST3 source is loaded."));
    EXPECT_EQ (status(), "PRE-FLIGHT BLOCKED");
    EXPECT_EQ (state.statusPill.getColour(), theme::error);

    // The form's note length and the take counter are what the check reads, whichever source is shown.
    loadInstrument();
    state.plannedTakes = 68;
    // Set without a notification, so no listener passes the value on; the check has to read the
    // slider itself when it runs.
    forms.vst3Form.noteLengthSlider.setValue (2.0, juce::dontSendNotification);
    forms.vst3Form.tailSlider.setValue (1.0, juce::dontSendNotification);
    state.captureSourceHardware = true;
    // 68 takes of 2.0 + 1.0 s need 68 * 3 * 288,000 = 58,752,000 bytes, shown as 56.0 MB. That is
    // more than half of 100,000,000 but less than the limit that blocks, so the report warns and
    // still passes.
    preflight.freeSpace = [] { return std::optional<std::uint64_t> { 100'000'000 }; };

    commands.invoke (CommandId::preflight);
    ASSERT_EQ (prompts.boxes.size(), 2u);
    EXPECT_EQ (prompts.boxes[1].icon, juce::MessageBoxIconType::InfoIcon);
    EXPECT_EQ (prompts.boxes[1].title, "Pre-flight - ready to capture");
    EXPECT_THAT (prompts.boxes[1].message.toStdString(), HasSubstr ("VST3: QELO Glass Organ\nPlan: 68 takes\n"));
    EXPECT_THAT (prompts.boxes[1].message.toStdString(),
                 HasSubstr ("RAW estimate: 56.0 MB\n\nWarnings:\n| This capture will use more than half"));
    // A warning alone changes neither the verdict nor the pill's colour.
    EXPECT_EQ (status(), "PRE-FLIGHT PASS");
    EXPECT_EQ (state.statusPill.getColour(), theme::success);
}
} // namespace
} // namespace qelo::test
