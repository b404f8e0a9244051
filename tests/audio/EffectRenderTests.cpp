/*
 * Tests the rendering of samples through a chain of effects into new WAV files, at three levels:
 * through the host with real plug-ins, through EffectRenderer alone, and through
 * renderEffectChainToFiles with scripted effects that fail on demand. The tests write sources into
 * one scratch folder, render into another and compare the files that come out. The rule behind
 * them is all or nothing: a failed or cancelled render returns no regions and leaves the output
 * folder empty. Plug-ins are set up on the message thread, so the helpers keep its messages
 * running while they wait for a result.
 */
#include "audio/EffectRenderer.h"
#include "audio/Vst3Probe.h"
#include "core/Files.h"
#include "core/JuceVersions.h"
#include "support/FailingDisk.h"
#include "support/Signals.h"
#include "support/Studio.h"
#include "support/Test.h"
#include "support/Tools.h"

namespace qelo::test
{
namespace
{
using Regions = juce::Array<ZevuraVegion>;
using testing::ElementsAre;
using testing::IsEmpty;

constexpr auto clippedText = "Effect output is clipped or invalid. Lower the effect output gain and try again.";
constexpr auto cancelledText = "Effect processing cancelled; original samples were preserved.";

/** An effect that does what no well-made plug-in would. It lets the sound through. */
struct ScriptedEffect final : juce::AudioPluginInstance
{
    explicit ScriptedEffect (const BusesProperties& buses = stereoBuses()) : AudioPluginInstance (buses) {}

    static BusesProperties stereoBuses()
    {
        const auto stereo = juce::AudioChannelSet::stereo();
        return BusesProperties().withInput ("In", stereo).withOutput ("Out", stereo);
    }

    static std::unique_ptr<ScriptedEffect> withSidechain (bool canBeSwitchedOff)
    {
        auto effect = std::make_unique<ScriptedEffect> (stereoBuses().withInput ("Key", juce::AudioChannelSet::mono()));
        // An effect that needs its sidechain refuses a layout in which the second input bus has no
        // channels.
        effect->needsSidechain = ! canBeSwitchedOff;
        return effect;
    }

    bool isBusesLayoutSupported (const BusesLayout& layout) const override
    {
        return ! needsSidechain || layout.getNumChannels (true, 1) > 0;
    }

    void setStateInformation (const void*, int) override { note ("state"); }
    // Logs the rate only if the effect was told beforehand that it runs offline. An expected
    // "48000" in the log thus checks that setting as well.
    void prepareToPlay (double rate, int) override { note (isNonRealtime() ? juce::String ((int) rate) : "live"); }
    void reset() override { note ("reset"); }
    void releaseResources() override { note ("release"); }
    // Not logged, so the rule about the message thread in note() covers the setup calls but not
    // the audio work.
    void processBlock (Audio& block, juce::MidiBuffer&) override { onBlock (block); }

    // Logs the call before it throws, so the failing call is in the list too. An int is thrown
    // because a handler for std::exception alone would not catch it. An empty throwsAt matches
    // none of the calls.
    void note (const juce::String& call)
    {
        EXPECT_TRUE (juce::MessageManager::existsAndIsCurrentThread()) << call;
        calls.add (call);

        if (call == throwsAt)
            throw 1;
    }

    const juce::String getName() const override { return "Scripted"; }
    void fillInPluginDescription (juce::PluginDescription&) const override {}
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    bool hasEditor() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock&) override {}

    // Does nothing by default; the block is processed in place, so the sound passes unchanged.
    std::function<void (Audio&)> onBlock = [] (Audio&) {};
    juce::String throwsAt;
    juce::StringArray calls;
    bool needsSidechain = false;
};

struct RenderFiles : testing::Test
{
    ZevuraVegion regionOf (const juce::String& name, const Audio& audio, const WavEncoding& encoding = {})
    {
        return { .id = newRegionId(), .wav = writeTestWav (sources / name, audio, encoding) };
    }

    // Demands the exact message and an empty output folder. A test that has rendered something
    // successfully must therefore delete it before it calls this.
    void expectFailure (const EffectRenderResult& result, const juce::String& message)
    {
        EXPECT_FALSE (result.ok);
        EXPECT_EQ (result.message, message);
        EXPECT_TRUE (result.regions.isEmpty());
        EXPECT_THAT (listFiles (output.root()), IsEmpty());
    }

    ScratchFolder sources, output;
    // Built by regionOf, which writes into sources, so it has to be declared after the folders.
    const ZevuraVegion good = regionOf ("good.wav", noise (2, 3000));
};

//==============================================================================
/** The whole road: real plug-ins in the host's slots. */
struct RenderEffect : RenderFiles, HostedStudio
{
    EffectRenderResult render (const Regions& regions, double tailSeconds = 0.0)
    {
        // The callback fills this from the message loop. If no result comes in time, value()
        // throws and ends the test instead of returning an empty one.
        std::optional<EffectRenderResult> result;
        host.renderEffect (regions, output.root(), tailSeconds, [&] (auto r) { result = std::move (r); });
        EXPECT_TRUE (pumpUntil ([&] { return result.has_value(); }));
        return result.value();
    }
};

TEST_F (RenderEffect, TheDelayNullsAgainstTheSourceInEveryFormat)
{
    // The effect only delays the sound, so a render that drops exactly the first 1300 frames of
    // output must equal its source.
    loadTestEffect (host, 0, { .latencyFrames = 1300 });

    const std::vector<WavEncoding> encodings { { 44100, 16 }, { 48000, 24 }, { 88200, 32 }, { 96000, 32, true } };
    Regions regions;

    for (const auto& encoding : encodings)
        for (const int channels : { 1, 2 })
        {
            auto audio = noise (channels, 5000, 0.99f, regions.size() + 1);
            // Puts full negative scale into the last frame. Integer formats can hold -1.0, so it
            // must not count as clipping, and a render that ends too early would lose it.
            audio.setSample (0, 4999, -1.0f);
            regions.add (regionOf (juce::String (regions.size()) + ".wav", audio, encoding));
        }

    const auto result = render (regions);
    // Stops here if the counts differ, because the loop below uses the same index for both lists.
    ASSERT_EQ (result.regions.size(), regions.size()) << result.message;

    for (int i = 0; i < regions.size(); ++i)
    {
        SCOPED_TRACE (i);
        const auto source = readTestWav (regions[i].wav);
        const auto rendered = readTestWav (result.regions[i].wav);

        // Asks sox for rate, bit depth, encoding and number of samples; the rendered file must
        // match its source in all four.
        for (const auto* fact : { "-r", "-b", "-e", "-s" })
            EXPECT_EQ (soxInfo (result.regions[i].wav, fact), soxInfo (regions[i].wav, fact));

        ASSERT_EQ (rendered.audio.getNumChannels(), 2);
        EXPECT_EQ (samplesOf (rendered.audio, 0), samplesOf (source.audio, 0));
        // The render is stereo even for a mono source. There the index is 1 - 1 = 0, so both sides
        // are compared with the one channel; for a stereo source it is 1.
        EXPECT_EQ (samplesOf (rendered.audio, 1), samplesOf (source.audio, source.audio.getNumChannels() - 1));
        EXPECT_EQ (result.regions[i].zevuraVate, source.sampleRate);
    }
}

TEST_F (RenderEffect, BakesRangeGainAndTailIntoTheFileAndRewritesTheRegion)
{
    loadTestEffect (host, 0, { .gain = 0.5f, .latencyFrames = 100 });
    loadTestEffect (host, 1, { .latencyFrames = 700, .echoFrames = 4200, .echoGain = 0.25f });

    const auto audio = noise (1, 8000);
    auto first = regionOf (u8"Kůň_C#3.wav", audio, { 48000, 32, true });
    first.channels = 1;
    first.rootKey = 61;
    first.pan = 0.5f;
    first.loopMode = LoopMode::pingPong;
    first.originalWav = sources / "gone.wav";
    // Copied before range, gain and loop are set, so it keeps their defaults. The rendered region
    // must do the same, as these settings are then part of the audio, while root key, pan and loop
    // mode carry over.
    auto expected = first;

    first.startOffset = 1000;
    first.endOffset = 5000;
    first.recordedNoteOffFrame = 4500;
    first.gainDb = -20.0f;
    first.levelCompensationDb = -5.0f;
    first.hasLoop = true;
    first.loopStart = 2000;
    first.loopEnd = 3000;
    first.loopCrossfadeFrames = 100;
    first.loopQuality = 0.9f;

    auto second = first;
    // Without a loop in the second region, exactly one loop is lost in the render. Its note-off
    // lies on the end of the range and so outside it, which must give -1.
    second.hasLoop = false;
    second.recordedNoteOffFrame = 5000;
    second.originalWav = good.wav;

    const auto sourceBytes = readBytes (first.wav);
    // The tail is rounded up to whole frames: 0.01001 s at 48000 Hz is 480.48, so 481 frames
    // follow the 4000 of the range.
    const auto result = render ({ first, second }, 0.01001);
    ASSERT_TRUE (result.ok) << result.message;
    EXPECT_EQ (result.message, "");
    EXPECT_EQ (result.loopsCleared, 1);
    EXPECT_EQ (readBytes (first.wav), sourceBytes);

    const auto folder = result.regions[0].wav.getParentDirectory();
    EXPECT_EQ (folder.getParentDirectory(), output.root());
    EXPECT_THAT (folder.getFileName().toStdString(), testing::MatchesRegex ("FX_[0-9a-f]{32}"));
    // Both regions come from the same file, so the number in front keeps their names apart.
    EXPECT_THAT (listFiles (folder), ElementsAre ("1_Kůň_C#3_FX.wav", "2_Kůň_C#3_FX.wav"));

    expected.wav = folder.getChildFile (juce::String (u8"1_Kůň_C#3_FX.wav"));
    // The earlier original does not exist, so the source of this render takes its place. The
    // second region names a file that does exist and keeps it.
    expected.originalWav = first.wav;
    expected.zevuraVate = 48000;
    expected.channels = 2;
    expected.frameCount = 4000 + 481;
    // Counted from the start of the new file: 4500 - 1000 = 3500.
    expected.recordedNoteOffFrame = 3500;
    expected.appliedEffectName = "QELO Delay -> QELO Delay";
    EXPECT_TRUE (result.regions[0] == expected);
    EXPECT_EQ (result.regions[1].recordedNoteOffFrame, -1);
    EXPECT_EQ (result.regions[1].originalWav, good.wav);

    // The rest of the first region's echo must not turn up in the second.
    auto sound = constant (2, expected.frameCount, 0.0f);

    for (const int channel : { 0, 1 })
    {
        // The factor is -20 dB, or 0.1, times the first effect's gain of 0.5, which gives 0.05.
        // The level compensation of -5 dB adds nothing to it. The echo has a quarter of that,
        // 0.0125, and starts at frame 4200, so 4481 - 4200 = 281 frames of it fit. Both latencies,
        // 100 and 700 frames, must have been removed.
        sound.addFrom (channel, 0, audio, 0, 1000, 4000, 0.05f);
        sound.addFrom (channel, 4200, audio, 0, 1000, 281, 0.0125f);
    }

    for (const auto& region : result.regions)
        EXPECT_LT (largestDifference (readTestWav (region.wav).audio, sound), 1.0e-7f);
}

TEST_F (RenderEffect, TakesOnlyEnabledEffectsAsTheyAreWhenAsked)
{
    std::vector<EffectRenderResult> results;
    std::vector<juce::AudioProcessor*> closedEditors;
    const auto ask = [&] { host.renderEffect ({ good }, output.root(), 0.0, [&] (auto r) { results.push_back (r); }); };

    // The strong gain would show up at once if this bypassed effect were used, here or in the
    // renders below, where it stays loaded.
    loadTestEffect (host, 0, { .gain = 16.0f });
    host.setSampleEffectBypassed (true, 0);
    ask();
    // Nothing has pumped messages yet, so this refusal must reach the callback before renderEffect
    // returns.
    ASSERT_EQ (results.size(), 1u);
    expectFailure (results[0], "Load and enable at least one effect.");

    // Two renders at once, each with its own settings, and the effect gone before either has begun.
    auto& effect = loadTestEffect (host, 1);
    results.clear();
    host.closeEditorOf = [&] (auto& plugin) { closedEditors.push_back (&plugin); };
    ask();
    // Changes the effect after the first request. That render must still use the gain of 1 it was
    // asked with, and only the second one 0.5.
    applySettings (effect, EffectSettings { .gain = 0.5f });
    ask();
    // Each request closes the editor of the enabled effect once; the bypassed one is not touched.
    EXPECT_THAT (closedEditors, ElementsAre (&effect, &effect));
    // The hook refers to a local vector, while the host lives on after this function, so it is
    // taken out here.
    host.closeEditorOf = nullptr;
    host.unloadSampleEffect (1);

    ASSERT_TRUE (pumpUntil ([&] { return results.size() == 2; }));
    std::vector<float> gains;

    for (const auto& result : results)
    {
        EXPECT_EQ (result.regions[0].appliedEffectName, "QELO Delay");
        gains.push_back (peakOf (readTestWav (result.regions[0].wav).audio) / peakOf (readTestWav (good.wav).audio));
    }

    // Either render may finish first, so the order of the gains is left open.
    EXPECT_THAT (gains, testing::UnorderedElementsAre (1.0f, testing::FloatNear (0.5f, 1.0e-6f)));
}

TEST_F (RenderEffect, AClippingRenderLeavesNoFolder)
{
    loadTestEffect (host, 0, { .gain = 1.5f });
    // The loud sine clips, as 0.7 * 1.5 = 1.05. The whole request fails with it, not just that one
    // sample.
    expectFailure (render ({ good, regionOf ("loud.wav", sine ({ .amplitude = 0.7 })) }), clippedText);
}

TEST_F (RenderEffect, AThirdPartyReverbRingsOnAfterEachSample)
{
    std::optional<juce::String> error;
    host.loadSampleEffect (
        reverbPlugin(), [&] (auto text) { error = text; }, 0);
    ASSERT_TRUE (pumpUntil ([&] { return error.has_value(); }));
    ASSERT_EQ (*error, "");

    const auto result = render ({ regionOf ("a.wav", sine ({ .amplitude = 0.2 })),
                                  regionOf ("b.wav", sine ({ .amplitude = 0.2, .sampleRate = 44100 }), { 44100, 16 }),
                                  regionOf ("silence.wav", constant (2, 11025, 0.0f), { 44100, 16 }) },
                                0.25);
    ASSERT_TRUE (result.ok) << result.message;
    EXPECT_EQ (result.regions[0].appliedEffectName, "Dragonfly Hall Reverb");

    for (const int i : { 0, 1 })
    {
        const auto wav = readTestWav (result.regions[i].wav);
        // Half a second in total: a quarter from the sample and a quarter from the requested tail.
        // The slice below thus starts where the source has ended and holds only the reverb.
        ASSERT_EQ (wav.audio.getNumSamples(), wav.sampleRate / 2);

        const auto tail = slice (wav.audio, wav.sampleRate / 4, wav.sampleRate / 4);
        EXPECT_GT (rmsOf (tail), 0.001);
        EXPECT_NEAR (frequencyOf (tail, wav.sampleRate), 440.0, 10.0);
    }

    // This reverb keeps its tail through a reset.
    EXPECT_EQ (peakOf (readTestWav (result.regions[2].wav).audio), 0.0f);
}

//==============================================================================
struct EffectRendering : RenderFiles
{
    EffectRendering() { juceVersions::addVst3Format (formats); }

    juce::AudioPluginFormatManager formats;
    // Optional, so that tests can destroy and replace it. It is declared after the formats it was
    // given, so it is also destroyed before them.
    std::optional<EffectRenderer> renderer { std::in_place, formats };
    const EffectRenderer::Effect delay { probeVst3InWorker (effectPlugin(), loadProbeTimeoutMs, nullptr).description };
};

TEST_F (EffectRendering, ReportsAnEffectThatCannotBeCreatedAndMayBeDeletedByItsCallback)
{
    auto vanished = delay;
    // Points to a file that was not written. The delay in front of it is valid, so the failure
    // comes from the second effect of the chain.
    vanished.description.fileOrIdentifier = (sources / "Gone.vst3").getFullPathName();

    renderer->start ({ delay, vanished }, { good }, output.root(), 0.0,
                     [&] (const EffectRenderResult& result)
                     {
                         // The result is checked first, as the renderer that delivered it is
                         // deleted on the next line, from inside its own callback.
                         expectFailure (result, "No compatible plug-in format exists for this plug-in");
                         renderer.reset();
                     });

    EXPECT_TRUE (pumpUntil ([&] { return ! renderer; }));
}

TEST_F (EffectRendering, CanBeDestroyedAtAnyStage)
{
    Regions many;
    // Enough work that the render is still running when the renderer is destroyed.
    many.insertMultiple (0, good, 10'000);

    // While the effect is being created, about to be prepared, and at work.
    for (const size_t filesSoFar : { 0u, 1u, 4u })
    {
        renderer.emplace (formats);
        // A destroyed renderer must not call back, so a result of whatever kind is a failure.
        renderer->start ({ delay }, many, output.root(), 1.0, [] (auto) { ADD_FAILURE(); });
        ASSERT_TRUE (pumpUntil ([&] { return listFiles (output.root()).size() >= filesSoFar; }));

        renderer.reset();
        // Lets messages that were already queued arrive, so that a late callback or a file written
        // afterwards would show.
        pumpFor (20);
        EXPECT_THAT (listFiles (output.root()), IsEmpty());
    }
}

//==============================================================================
struct RenderChain : RenderFiles
{
    ScriptedEffect& addEffect (std::unique_ptr<ScriptedEffect> added = std::make_unique<ScriptedEffect>())
    {
        // The object stays in place when its pointer moves into the chain, so the reference holds
        // while the chain grows. It ends when that entry is replaced or the chain is cleared.
        auto& reference = *added;
        chain.push_back (std::move (added));
        return reference;
    }

    EffectRenderResult render (const Regions& regions, double tailSeconds = 0.0)
    {
        // One empty state for each effect; a chain and a list of states of different lengths are
        // refused.
        const std::vector<juce::MemoryBlock> states (chain.size());
        std::optional<EffectRenderResult> result;

        // The render runs on another thread while this one pumps messages, because the effects
        // expect their setup calls on the message thread. The job's own stop flag is ignored in
        // favour of the member, which the tests can set.
        BackgroundJob job ("render");
        job.start ([&] (const StopFlag&)
                   { return renderEffectChainToFiles (chain, states, regions, output.root(), tailSeconds, &cancel); },
                   [&] (auto r) { result = std::move (r); });

        EXPECT_TRUE (pumpUntil ([&] { return result.has_value(); }));
        return result.value();
    }

    EffectInstances chain;
    StopFlag cancel { false };
    // Its initializer adds to the chain, so it has to be declared after it.
    ScriptedEffect& effect = addEffect();
};

TEST_F (RenderChain, SetsEffectsUpAfreshForEachRegionOnTheMessageThread)
{
    EXPECT_TRUE (render ({ good, regionOf ("low.wav", noise (1, 10), { 22050, 16 }) }).ok);
    // The full cycle runs once for each region, at that region's own rate.
    EXPECT_EQ (effect.calls.joinIntoString (" "), "state 48000 reset release state 22050 reset release");
}

TEST_F (RenderChain, DoesNotWaitForAnEffectsOwnNoiseToDieAway)
{
    int frames = 0;

    effect.onBlock = [&] (Audio& block)
    {
        // Sound in the first frame of each block keeps the output from ever falling silent, so a
        // wait for silence between the samples would not end. The limit allows 3 seconds at 48000
        // Hz for two samples of 3000 frames.
        block.setSample (0, 0, 0.01f);
        frames += block.getNumSamples();
    };

    EXPECT_TRUE (render ({ good, good }).ok);
    EXPECT_LT (frames, 3 * 48000);
}

TEST_F (RenderChain, RefusesABadRequest)
{
    const auto invalid = "No samples, or invalid effect tail (0 to 30 seconds).";

    // One value on each side of the permitted range, and a NaN, for which a plain comparison with
    // either limit is false.
    for (const auto tail : { -0.1, 30.5, std::nan ("") })
        expectFailure (render ({ good }, tail), invalid);

    expectFailure (render ({}), invalid);
    // One effect but no states. The render is called directly here, as it is refused before an
    // effect is set up.
    expectFailure (renderEffectChainToFiles (chain, {}, { good }, output.root(), 0.0, nullptr), invalid);

    // A file where a folder is needed, and an empty path.
    for (const auto& place : { good.wav, juce::File() })
        expectFailure (renderEffectChainToFiles (chain, { {} }, { good }, place, 0.0, nullptr),
                       "Cannot create the effect output folder.");

    // Adds a null entry, in place of an effect that has gone.
    chain.emplace_back();
    expectFailure (render ({ good }), "An effect in the chain is no longer available.");
    // This also destroys the fixture's first effect, so its reference must not be used from here
    // on.
    chain.clear();
    expectFailure (render ({ good }), invalid);
}

TEST_F (RenderChain, OneBadSampleUndoesTheWholeRender)
{
    const auto range = "Invalid sample playback range/gain; originals were preserved.";

    // Our writer refuses a NaN, so one is patched into the last frame.
    auto withNan = regionOf ("nan.wav", noise (1, 1000), { 48000, 32, true });
    auto bytes = readBytes (withNan.wav);
    // Four bytes of 0xff form a 32-bit float NaN. The file is mono, so they are exactly its last
    // frame, and the source must be checked to the very end.
    std::memset (bytes.end() - 4, 0xff, 4);
    ASSERT_TRUE (withNan.wav.replaceWithData (bytes.getData(), bytes.getSize()));

    // The ranges sit right at the limits of a sample of 3000 frames: a start of 3000 leaves
    // nothing to play, and an end of 3001 is one frame too far.
    const std::vector<std::pair<ZevuraVegion, juce::String>> cases {
        { { .wav = sources / "absent.wav" }, "Cannot read mono/stereo sample: absent.wav" },
        { regionOf ("quad.wav", noise (4, 100)), "Cannot read mono/stereo sample: quad.wav" },
        { regionOf ("8.wav", noise (1, 100), { 48000, 8 }), "Unsupported source bit depth; originals were preserved." },
        { { .wav = good.wav, .startOffset = -1 }, range },
        { { .wav = good.wav, .startOffset = 3000 }, range },
        { { .wav = good.wav, .endOffset = 3001 }, range },
        { { .wav = good.wav, .gainDb = std::nanf ("") }, range },
        { withNan, "Invalid source PCM; originals were preserved." },
    };

    for (const auto& [region, message] : cases)
    {
        // The good sample goes first, so its finished output has to be removed when the second one
        // fails.
        expectFailure (render ({ good, region }), message);
        // The effect must end up released after a failed render too.
        EXPECT_EQ (effect.calls.strings.getLast(), "release");
    }

    // A tail of 30 seconds is allowed in itself, but at this rate it is 3,000,000,000 frames, more
    // than a signed 32-bit integer can hold.
    expectFailure (render ({ regionOf ("fast.wav", noise (1, 10), { 100'000'000, 16 }) }, 30.0),
                   "Processed sample is too long.");
}

TEST_F (RenderChain, SurvivesAnEffectThatMisbehaves)
{
    const auto threw = "The effect failed while processing. Original WAVs were preserved.";

    for (const auto* call : { "reset", "release" })
    {
        effect.throwsAt = call;
        expectFailure (render ({ good }), threw);
    }

    effect.throwsAt = "";
    // A std::exception this time, where the calls above threw an int; both must end in the same
    // message.
    effect.onBlock = [] (Audio&) { throw std::runtime_error ("broken"); };
    expectFailure (render ({ good }), threw);

    // A single NaN in one channel of the output is enough to refuse the render.
    effect.onBlock = [] (Audio& block) { block.setSample (1, 7, std::nanf ("")); };
    expectFailure (render ({ good }), clippedText);

    for (const auto latency : { -1, 480'001 })
    {
        effect.setLatencySamples (latency);
        expectFailure (render ({ good }), "Effect latency exceeds the supported limit.");
    }

    // The limit itself is accepted for one effect. The second effect adds one frame and brings the
    // sum to 480,001, so now the combined check refuses it.
    effect.setLatencySamples (480'000);
    addEffect().setLatencySamples (1);
    expectFailure (render ({ good }), "Combined effect latency exceeds the supported limit.");
}

TEST_F (RenderChain, NeedsStereoEffectsWhoseSidechainsCanBeSwitchedOff)
{
    const auto notStereo = "This effect does not support stereo input/output without a sidechain.";

    addEffect (ScriptedEffect::withSidechain (true));
    const auto result = render ({ good });
    // This render succeeds, so its folder is deleted; the checks below expect an empty output
    // folder.
    ASSERT_TRUE (result.ok && result.regions[0].wav.getParentDirectory().deleteRecursively());

    // Replaces only the last effect, so the stereo effect in front of it stays and the message
    // must come from the new one.
    chain.back() = ScriptedEffect::withSidechain (false);
    expectFailure (render ({ good }), notStereo);

    chain.back() = loadPlugin (monoEffectPlugin());
    expectFailure (render ({ good }), notStereo);

    chain.back() = loadPlugin (instrumentPlugin());
    expectFailure (render ({ good }), "Choose an audio effect with a stereo input and output, not an instrument.");
}

TEST_F (RenderChain, StopsWithinABlockWhenCancelled)
{
    int blocks = 0;
    // Sets the flag during the second block. A third block would raise the count and clear the
    // flag again, so a late stop cannot pass unnoticed.
    effect.onBlock = [&] (Audio&) { cancel = ++blocks == 2; };

    expectFailure (render ({ good }), cancelledText);
    EXPECT_EQ (blocks, 2);
}

TEST_F (RenderChain, NoticesAFullDiskAndASourceThatShrinks)
{
    const auto longer = regionOf ("long.wav", noise (2, 100'000));

    // Full in the middle of the file, and only for its last byte.
    for (const auto room : { (juce::int64) 50'000, longer.wav.getSize() - 1 })
    {
        // Held in an optional so that the limit can be lifted as soon as the render is over,
        // before the output folder is examined.
        std::optional<FullDisk> disk (std::in_place, (std::uint64_t) room);

        // Where the full disk cannot be simulated, the test is skipped, including the part about
        // the shrinking source.
        if (! disk->isActive())
            GTEST_SKIP();

        const auto result = render ({ good, longer });
        disk.reset();
        expectFailure (result, "Error writing processed WAVs; check free disk space.");
    }

    // Cuts the source down while it is being rendered. Its length was known at the start, so the
    // reader meets the end of the file too early, and this must be reported as a read error and
    // not filled with silence.
    effect.onBlock = [&] (Audio&) { std::filesystem::resize_file (toPath (longer.wav), 1000); };
    expectFailure (render ({ longer }), "Error reading a source WAV.");
}
} // namespace
} // namespace qelo::test
