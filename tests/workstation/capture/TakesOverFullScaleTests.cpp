#include "workstation/capture/CaptureDesk.h"

#include "support/LookFixture.h"
#include "support/MessageLoop.h"
#include "support/Tools.h"
#include "support/Windows.h"

#include "plugins/HostWindows.h"
#include "workstation/UiTexts.h"
#include "workstation/capture/TakesOverFullScale.h"
#include "workstation/editing/QualityAudit.h"

namespace qelo::test
{
namespace
{
using testing::HasSubstr;
using testing::StartsWith;

// The capture has ended when this is shown: nothing reads RESUME then, and the menu item is what resumes it.
constexpr auto advice = "Lower the instrument's volume in its editor or in an insert effect, then choose Capture > "
                        "Resume interrupted capture (VST3).";

TakeRecord recordOf (int note, TakeStatus status, float overFullScaleDb = 0.0f)
{
    return { .take = { .note = note, .velocityLow = 65, .velocityHigh = 127, .captureVelocity = 96 },
             .status = status,
             .overFullScaleDb = overFullScaleDb };
}

TEST (TakesOverFullScaleReport, NamesTheTakesStillMissingWithTheirExcessInBothLanguages)
{
    // A take recorded since by a retake is no problem any more, and other failures are not these.
    const ZevuraVegion retaken { .rootKey = 64, .velocityLow = 65, .velocityHigh = 127 };
    const auto refused = takesOverFullScale (
        { recordOf (60, TakeStatus::saved), recordOf (61, TakeStatus::failed), recordOf (62, TakeStatus::failed, 3.64f),
          recordOf (64, TakeStatus::failed, 2.0f), recordOf (67, TakeStatus::failed, 0.00001f) },
        { retaken });
    ASSERT_EQ (refused.size(), 2);

    EXPECT_EQ (overFullScaleReport (refused, Language::english, false),
               juce::String ("2 take(s) went over full scale (0 dBFS) and were not saved:\nD3 v96: +3.6 dB\n"
                             "G3 v96: +0.1 dB\n\n")
                   + advice);
    EXPECT_EQ (overFullScaleReport (refused, Language::czech, false),
               juce::String (u8"2 záběry překročily plnou úroveň (0 dBFS) a nebyly uloženy:\nD3 v96: +3,6 dB\n"
                             u8"G3 v96: +0,1 dB\n\nSnižte hlasitost nástroje v jeho editoru nebo v insert efektu a "
                             u8"pak zvolte Nahrávání > Obnovit přerušené nahrávání (VST3)."));
    EXPECT_EQ (overFullScaleReport ({}, Language::english, false), "");

    // A hardware capture is resumed by the item of its own kind.
    for (const auto language : { Language::english, Language::czech })
        EXPECT_THAT (overFullScaleReport (refused, language, true).toStdString(),
                     testing::EndsWith (juce::String (language == Language::czech
                                                          ? u8"Nahrávání > Obnovit přerušené nahrávání (hardware)."
                                                          : u8"Capture > Resume interrupted capture (hardware).")
                                            .toStdString()));

    // Twelve are named and the rest counted.
    juce::Array<TakeOverFullScale> many;

    for (int note = 40; note < 53; ++note)
        many.add ({ recordOf (note, TakeStatus::failed).take, 1.0f });

    const auto lines = juce::StringArray::fromLines (overFullScaleReport (many, Language::english, false));
    EXPECT_EQ (lines.size(), 1 + 12 + 1 + 2);
    EXPECT_EQ (lines[13], "... and 1 more");
    EXPECT_THAT (
        overFullScaleReport (many, Language::czech, false).toStdString(),
        StartsWith (juce::String (u8"13 záběrů překročilo plnou úroveň (0 dBFS) a nebylo uloženo:").toStdString()));

    const std::tuple<int, Language, juce::String> statuses[] = {
        { 1, Language::czech, juce::String (u8"1 ZÁBĚR NAD 0 dBFS") },
        { 3, Language::czech, juce::String (u8"3 ZÁBĚRY NAD 0 dBFS") },
        { 5, Language::czech, juce::String (u8"5 ZÁBĚRŮ NAD 0 dBFS") },
        { 5, Language::english, "5 TAKE(S) OVER 0 dBFS" },
    };

    for (const auto& [count, language, text] : statuses)
        EXPECT_EQ (overFullScaleStatus (count, language), text);
}

//==============================================================================
/** The capture desk with the loud synth, the windows of the host and the quality check, wired as the
    workstation wires them. */
struct LoudInstrument : LookFixture, CaptureDesk
{
    LoudInstrument()
    {
        audit.hooks.refreshControlState = [this] { refresh(); };
        commands.setAction (CommandId::openEditor, [this] { windows.showSourceEditor(); });

        test::loadInstrument (engines.host, loudInstrumentPlugin());
        state.sourceName = engines.host.getStatus().instrumentName;
    }

    /** C3, E3, G#3 and C4 in two layers, the loud one 3.4 dB over full scale as the synth comes; or only at
        velocity 96, 3.6 dB over. */
    void useFourKeys (bool loudLayerOnly)
    {
        auto plan = quickCapturePlan (60, 72, 4, loudLayerOnly ? 1 : 2);

        if (loudLayerOnly)
            plan.velocityBands = bandsOf ({ { 65, 127, 96 } });

        engines.controller.setCapturePlan (plan);
        forms.applyPlanToControls (plan, false);
        refresh();
    }

    /** Opens the instrument's window from the box that ended the capture and sets the volume there. */
    void lowerVolumeFromTheBox (double volumeDb)
    {
        ASSERT_EQ (prompts.boxes.back().buttons[0], "OPEN EDITOR");
        prompts.press (0);
        auto* window = findWindow (state.sourceName);
        ASSERT_NE (window, nullptr);
        const auto sliders = visibleInside<juce::Slider> (*window);
        ASSERT_EQ (sliders.size(), 1u);
        sliders.front()->setValue ((volumeDb + 48.0) / 54.0, juce::sendNotificationSync);
    }

    void press (CommandId command)
    {
        commands.invoke (command);
        ASSERT_TRUE (pumpUntil ([this] { return ! operations.auditRunning; }));
    }

    void finishResume()
    {
        ASSERT_TRUE (operations.captureRunning);
        finishCapture();
    }

    /** What sox reads in the capture's samples folder: each file's peak in dBFS. */
    std::vector<float> savedPeaksDb() const
    {
        std::vector<float> peaks;

        for (const auto& wav : engines.controller.getProjectFolder().getChildFile ("samples").findChildFiles (
                 juce::File::findFiles, false, "*.wav"))
        {
            const auto audio = soxAudio (wav);
            peaks.push_back (juce::Decibels::gainToDecibels (audio.getMagnitude (0, audio.getNumSamples())));
        }

        return peaks;
    }

    UiTexts texts { state };
    WorkstationContext context { engines, state, operations, settings, texts, commands, prompts, signals };
    SamplePreview preview { context, playMode };
    QualityAudit audit { context, preview, playMode, resume };
    HostWindows windows { engines.host, prompts, [this] { return state.language; } };
};

TEST_F (LoudInstrument, TheRefusedTakesSayByHowMuchAndAreRecordedOnceTheVolumeIsLowered)
{
    useFourKeys (false);
    commands.trigger (CommandId::startCapture);
    finishCapture();

    // The soft layer is saved; the loud one is named take by take, and the box leads to the instrument.
    EXPECT_EQ (regionCount(), 4);
    EXPECT_EQ (status(), "4 TAKE(S) OVER 0 dBFS");
    const auto box = prompts.boxes.back();
    EXPECT_EQ (box.title, "Capture");
    EXPECT_EQ (box.message,
               juce::String ("4 take(s) went over full scale (0 dBFS) and were not saved:\nC3 v95: +3.4 dB\n"
                             "E3 v95: +3.4 dB\nG#3 v95: +3.4 dB\nC4 v95: +3.4 dB\n\n")
                   + advice);
    EXPECT_EQ (engines.controller.getSnapshot().message,
               juce::String ("Capture finished with 4 failed take(s). RESUME retries them. 4 went over 0 dBFS: C3 v95 "
                             "by 3.4 dB, E3 v95 by 3.4 dB, G#3 v95 by 3.4 dB, C4 v95 by 3.4 dB. ")
                   + advice);

    // The way out is the box's first button; what is set in the window is what the capture renders.
    lowerVolumeFromTheBox (-12.0);

    // The check of the samples names the refused takes too, though they have no sample.
    press (CommandId::checkAll);
    EXPECT_EQ (status(), "SAMPLES NEED REVIEW");
    EXPECT_EQ (prompts.boxes.back().message, "Analyzed 4 mapped sample(s). 0 need review.\n\n" + box.message);

    commands.invoke (CommandId::resumeRecovery);
    finishResume();
    EXPECT_EQ (status(), "RECOVERY COMPLETE");
    EXPECT_EQ (regionCount(), 8);

    // As sox reads the files: eight, all under full scale, the four resumed ones 12 dB below what was refused.
    auto peaks = savedPeaksDb();
    std::ranges::sort (peaks);
    ASSERT_EQ (peaks.size(), 8u);
    EXPECT_LT (peaks.back(), 0.0f);
    EXPECT_NEAR (peaks[4], 3.44f - 12.0f, 0.2f);

    press (CommandId::checkAll);
    EXPECT_EQ (status(), "SAMPLE CHECK PASSED");
    EXPECT_EQ (prompts.boxes.back().message, "Analyzed 8 mapped sample(s). 0 need review.");
}

TEST_F (LoudInstrument, RetakeProblemsRecordsACaptureWhoseEveryTakeWasRefused)
{
    state.language = Language::czech;
    useFourKeys (true);
    commands.trigger (CommandId::startCapture);
    finishCapture();
    ASSERT_EQ (regionCount(), 0);
    EXPECT_EQ (status(), juce::String (u8"4 ZÁBĚRY NAD 0 dBFS"));
    EXPECT_THAT (prompts.boxes.back().message.toStdString(), HasSubstr ("C4 v96: +3,6 dB"));
    EXPECT_EQ (prompts.boxes.back().buttons[0], juce::String (u8"OTEVŘÍT EDITOR"));

    // Without a sample to check, the check still names them.
    press (CommandId::checkAll);
    EXPECT_THAT (
        prompts.boxes.back().message.toStdString(),
        StartsWith (juce::String (u8"There are no mapped samples to inspect.\n\n4 záběry překročily").toStdString()));

    // The level is set with the box gone: the window opens from the command as well.
    commands.invoke (CommandId::openEditor);
    auto* window = findWindow (state.sourceName);
    ASSERT_NE (window, nullptr);
    visibleInside<juce::Slider> (*window).front()->setValue ((-6.0 + 48.0) / 54.0, juce::sendNotificationSync);

    press (CommandId::retakeProblems);
    finishResume();
    EXPECT_EQ (regionCount(), 4);
    const auto peaks = savedPeaksDb();
    ASSERT_EQ (peaks.size(), 4u);
    EXPECT_TRUE (std::ranges::all_of (peaks, [] (float peak) { return peak < 0.0f && peak > -3.0f; }));
}
} // namespace
} // namespace qelo::test
