/*
 * Drives the sample effects from the question before processing to the regions that play the
 * finished copies. The fixture puts three different regions in the project, answers the prompt and
 * pumps the message loop until analysisOpen drops, because the result arrives after apply() has
 * returned. The tests then read regions, bypass state and status, with `before` as the reference
 * for what must return or stay. Load the effect and set `tail` before calling apply(), since the
 * question already quotes both.
 */
#include "look/Theme.h"
#include "support/MessageLoop.h"
#include "support/TestPlugins.h"
#include "workstation/editing/EditingRig.h"

#include "workstation/editing/EffectSlots.h"

namespace qelo::test
{
namespace
{
using testing::HasSubstr;

TEST (ApplySampleEffectQuestion, SaysWhatHappensInOrderAndMentionsLoopsOnlyWhenThereAreSome)
{
    EXPECT_EQ (applySampleEffectQuestion (12, "QELO Delay -> Room", 5.0, 3),
               "Create processed copies of all 12 samples using QELO Delay -> Room?\n\n"
               "Original WAVs are preserved. The processed copies will be used for playback and export.\n"
               "The preview effect will switch OFF to avoid applying it twice.\n"
               "Extra tail: 5 seconds.\n\n"
               "Existing loops in 3 samples will be disabled; check/set new loops in Raro Div after processing.");
    // With no loops the text must stop at the tail line; EndsWith would catch a leftover blank
    // line or a loop sentence about 0 samples.
    EXPECT_THAT (applySampleEffectQuestion (1, "Room", 0.0, 0).toStdString(),
                 testing::EndsWith ("twice.\nExtra tail: 0 seconds."));
}

class ApplyEffects : public testing::Test, protected EditingRig
{
protected:
    // The regions differ in what a render has to deal with: a loop over frames 1000 to 3000 of
    // 4410, a gain of -6 dB with 2.5 dB of compensation, and plain defaults.
    ApplyEffects()
    {
        slots.hooks.effectTail = [this] { return tail; };
        slots.hooks.showWaveEditorStatus = [this] (const juce::String& text) { waveEditorStatus = text; };

        auto looped = take ("a.wav", 60);
        looped.hasLoop = true;
        looped.loopStart = 1000;
        looped.loopEnd = 3000;
        auto quiet = take ("b.wav", 64);
        quiet.gainDb = -6.0f;
        quiet.levelCompensationDb = 2.5f;
        controller().replaceRegions ({ looped, quiet, take ("c.wav", 67) });
        before = regions();
    }

    Vst3AudioHost& host() { return context().engines.host; }

    /** Asks through APPLY TO WAVS or the export's route, presses APPLY and waits for the result. */
    void apply (std::function<void()> afterApply = {})
    {
        slots.confirmApplySampleEffect (std::move (afterApply));
        // Expects exactly one box, so a test can call apply() once, and only while no earlier box
        // is in the list.
        ASSERT_EQ (prompts->boxes.size(), 1u);
        EXPECT_EQ (prompts->boxes[0].title, "Apply Sample FX");
        prompts->press (0);
        // The flag has to be up as soon as the button is pressed; waitForRender() waits for it to
        // fall and would otherwise return before the render.
        EXPECT_TRUE (context().operations.analysisOpen);
        EXPECT_EQ (status(), "PROCESSING SAMPLE FX");
    }

    void waitForRender()
    {
        ASSERT_TRUE (pumpUntil ([this] { return ! context().operations.analysisOpen; }));
    }

    EffectSlots slots { context(), playMode };
    double tail = 0.0;
    juce::String waveEditorStatus;
    juce::Array<ZevuraVegion> before;
};

TEST_F (ApplyEffects, TheDelayWritesCopiesThatTheRegionsUseAsOneUndoStep)
{
    loadTestEffect (host(), 0, { .gain = 0.5f });
    host().setSampleEffectBypassed (true, 0);
    context().commands.invoke (CommandId::applyToWavs);
    EXPECT_TRUE (prompts->boxes.empty()) << "only a bypassed effect";
    host().setSampleEffectBypassed (false, 0);

    const auto sourceBytes = readBytes (before[1].wav);
    int continued = 0;
    tail = 1.0;
    apply ([&] { ++continued; });
    EXPECT_THAT (prompts->boxes[0].message.toStdString(),
                 HasSubstr ("all 3 samples using QELO Delay?\n\nOriginal WAVs are preserved."));
    EXPECT_THAT (prompts->boxes[0].message.toStdString(), HasSubstr ("Extra tail: 1 seconds.\n\nExisting loops in 1 "));
    waitForRender();

    EXPECT_EQ (status(), "SAMPLE FX APPLIED");
    EXPECT_EQ (continued, 1);
    EXPECT_EQ (waveEditorStatus, "FX applied to 3 sample copies. Preview FX OFF.");
    EXPECT_TRUE (host().isSampleEffectBypassed (0));

    const auto rendered = regions();
    ASSERT_EQ (rendered.size(), 3);

    for (int i = 0; i < rendered.size(); ++i)
    {
        SCOPED_TRACE (i);
        EXPECT_TRUE (rendered[i].wav.getFileName().endsWith ("_FX.wav"));
        EXPECT_EQ (rendered[i].wav.getParentDirectory().getParentDirectory(), slots.waveLabBaseFolder());
        EXPECT_EQ (rendered[i].originalWav, before[i].wav);
        EXPECT_EQ (rendered[i].id, before[i].id);
        // Matters for b.wav, which went in with -6 dB and 2.5 dB; the loop check below matters for
        // a.wav.
        EXPECT_EQ (rendered[i].gainDb, 0.0f);
        EXPECT_EQ (rendered[i].levelCompensationDb, 0.0f);
        EXPECT_FALSE (rendered[i].hasLoop);
        // 1 s of tail is 44100 frames, so a take of 4410 frames must grow to at least 48510.
        EXPECT_GE (rendered[i].frameCount, before[i].frameCount + 44100) << "with its tail";
    }

    EXPECT_EQ (readBytes (before[1].wav), sourceBytes);

    juce::String message;
    ASSERT_TRUE (controller().undo (message));
    EXPECT_EQ (regions(), before);
}

TEST_F (ApplyEffects, AFailedRenderChangesNothingAndDoesNotContinue)
{
    // A gain of 16 is about +24 dB and drives the sine over full scale, which the render reports
    // as clipping.
    loadTestEffect (host(), 0, { .gain = 16.0f });
    int continued = 0;
    apply ([&] { ++continued; });
    waitForRender();

    EXPECT_EQ (status(), "FX PROCESSING FAILED");
    ASSERT_EQ (prompts->boxes.size(), 2u);
    EXPECT_EQ (prompts->boxes[1].title, "Sample FX");
    EXPECT_THAT (prompts->boxes[1].message.toStdString(), HasSubstr ("clipped"));
    EXPECT_EQ (regions(), before);
    EXPECT_FALSE (host().isSampleEffectBypassed (0));
    EXPECT_EQ (continued, 0);
}

TEST_F (ApplyEffects, AProjectChangedDuringTheRenderIsNotOverwritten)
{
    loadTestEffect (host(), 0);
    int continued = 0;
    apply ([&] { ++continued; });

    // The edit lands before the message loop runs again, so the finished render meets regions
    // other than those it started from.
    auto changed = before;
    changed.getReference (2).keyHigh = 72;
    controller().replaceRegions (changed);
    waitForRender();

    EXPECT_EQ (status(), "SAMPLE FX NOT SAVED - PROJECT CHANGED");
    EXPECT_EQ (regions(), changed);
    EXPECT_FALSE (host().isSampleEffectBypassed (0)) << "the effect still only plays live";
    EXPECT_EQ (continued, 0);
}

TEST_F (ApplyEffects, AThirdPartyReverbRendersIntoEverySample)
{
    std::optional<juce::String> error;
    host().loadSampleEffect (
        reverbPlugin(), [&] (auto text) { error = text; }, 1);
    ASSERT_TRUE (pumpUntil ([&] { return error.has_value(); }));
    ASSERT_EQ (*error, "");

    tail = 1.0;
    apply();
    waitForRender();
    ASSERT_EQ (status(), "SAMPLE FX APPLIED");

    for (const auto& region : regions())
    {
        SCOPED_TRACE (region.wav.getFileName());
        const auto audio = readTestWav (region.wav).audio;
        ASSERT_GT (audio.getNumSamples(), 4410 + 22050);
        // Looks at the 4410 frames from 6615 on, 50 ms after the take's end; 1.0e-4 is -80 dB, so
        // even a faint tail passes while silence fails.
        EXPECT_GT (audio.getMagnitude (4410 + 2205, 4410), 1.0e-4f) << "the reverb rings on after the sample";
    }
}
} // namespace
} // namespace qelo::test
