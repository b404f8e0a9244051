#include "audio/HostFixture.h"
#include "audio/Vst3Probe.h"

namespace qelo::test
{
namespace
{
using Status = Vst3AudioHost::Status;
using testing::ElementsAre;

constexpr auto notUsable = "The selected path is not a usable VST3 plug-in.";
const auto never = [] (auto&&) { ADD_FAILURE() << "a load that was replaced has reported"; };

struct HostPlugins : HostFixture
{
    HostPlugins()
    {
        // Asking for the name shows that the plug-in is still there for its editor to let go of.
        host.closeEditorOf = [this] (juce::AudioProcessor& plugin) { closedEditors.push_back (plugin.getName()); };
    }

    ~HostPlugins() override { host.closeEditorOf = nullptr; }

    Status load (const juce::File& file, const juce::String& classId = {},
                 const Vst3AudioHost::ClassChooser& choose = {})
    {
        std::optional<Status> result;
        host.loadVst3 (
            file, [&] (Status status) { result = status; }, classId, choose);
        EXPECT_TRUE (pumpUntil ([&] { return result.has_value(); }));
        return result.value_or (Status());
    }

    juce::String loadEffect (const juce::File& file, int slot, const juce::String& classId = {},
                             const Vst3AudioHost::ClassChooser& choose = {})
    {
        std::optional<juce::String> result;
        host.loadSampleEffect (
            file, [&] (juce::String error) { result = error; }, slot, classId, choose);
        EXPECT_TRUE (pumpUntil ([&] { return result.has_value(); }));
        return result.value_or ("no answer");
    }

    /** A chooser that keeps the question for the test to answer. */
    struct Question
    {
        juce::StringArray names;
        juce::StringArray ids;
        std::function<void (const juce::String& classId)> answer;
    };

    Vst3AudioHost::ClassChooser asker()
    {
        return [this] (const juce::Array<juce::PluginDescription>& candidates, auto answer)
        {
            Question asked { {}, {}, std::move (answer) };

            for (const auto& each : candidates)
            {
                asked.names.add (each.name);
                asked.ids.add (classIdOf (each));
            }

            question = asked;
        };
    }

    Question waitForQuestion()
    {
        EXPECT_TRUE (pumpUntil ([&] { return question.has_value(); }));
        return std::exchange (question, std::nullopt).value_or (Question());
    }

    std::optional<Question> question;

    juce::File ownHanger() { return copyPlugin (hangerPlugin(), scratch / "Hanger.vst3"); }

    std::vector<juce::String> closedEditors;
};
} // namespace

TEST_F (HostPlugins, AnInstrumentIsArmedAndOutlivesAFailedLoad)
{
    host.loadVst3 (instrumentPlugin(), {});
    EXPECT_TRUE (host.getStatus().loading);
    EXPECT_EQ (host.getStatus().message, "Scanning VST3 safely...");
    ASSERT_TRUE (pumpUntil ([&] { return ! host.getStatus().loading; }));
    EXPECT_EQ (host.getStatus().message, "VST3 armed: QELO Glass Organ");
    EXPECT_THAT (log.take(), ElementsAre ("[plugin] Loading instrument: QELO Glass Organ.vst3"));

    const auto failed = load (crasherPlugin());
    EXPECT_TRUE (failed.loadFailed && failed.instrumentLoaded && ! failed.loading);
    EXPECT_EQ (failed.message, notUsable);
    EXPECT_EQ (failed.instrumentName, "QELO Glass Organ");
    EXPECT_TRUE (closedEditors.empty());
    EXPECT_NEAR (settledFrequency (strike()), 440.0, 0.3);

    EXPECT_FALSE (load (instrumentPlugin()).loadFailed);
    EXPECT_THAT (closedEditors, ElementsAre ("QELO Glass Organ"));
    EXPECT_NEAR (settledFrequency (strike()), 440.0, 0.3);
}

TEST_F (HostPlugins, TheNewestLoadWinsWithoutWaitingForAHungOne)
{
    const auto hanger = ownHanger();
    host.loadVst3 (hanger, never);
    host.loadSampleEffect (hanger, never, 0);
    ASSERT_TRUE (pumpUntil ([&] { return isBeingProbed (hanger); }));

    EXPECT_EQ (load (instrumentPlugin()).instrumentName, "QELO Glass Organ");
    EXPECT_EQ (loadEffect (effectPlugin(), 0), "");
    EXPECT_FALSE (isBeingProbed (hanger));
}

TEST_F (HostPlugins, ALoadThatIsReplacedBetweenProbeAndCreationInstallsNothing)
{
    // The host announces the creation and queues it; a message that keeps queueing itself comes between.
    auto replaced = false;
    std::function<void()> watch = [&]
    {
        replaced = host.getStatus().message == "Loading QELO Glass Organ...";

        if (replaced)
            host.loadVst3 (scratch / "Missing.vst3", {});
        else
            juce::MessageManager::callAsync ([&watch]
                                             { watch(); }); // later JUCE releases move from what they are given
    };

    host.loadVst3 (instrumentPlugin(), never);
    watch();

    ASSERT_TRUE (pumpUntil ([&] { return replaced && host.getStatus().loadFailed; }));
    EXPECT_EQ (host.getInstrument(), nullptr);
}

TEST_F (HostPlugins, DestroyingAHostClosesItsEditorsAndEndsItsProbes)
{
    const auto hanger = ownHanger();
    Studio other;

    {
        Vst3AudioHost shortLived (other.seams());
        shortLived.closeEditorOf = host.closeEditorOf;
        loadTestInstrument (shortLived);
        loadTestEffect (shortLived, 1);
        ASSERT_EQ (shortLived.beginOfflineRender (256), "");

        shortLived.loadVst3 (hanger, never);
        shortLived.loadSampleEffect (hanger, never, 0);
        ASSERT_TRUE (pumpUntil ([&] { return isBeingProbed (hanger); }));
    }

    EXPECT_THAT (closedEditors, ElementsAre ("QELO Glass Organ", "QELO Delay"));
    EXPECT_FALSE (isBeingProbed (hanger));
    pumpFor (20);
}

TEST_F (HostPlugins, ASlotKeepsItsEffectWhenANewOneIsRefused)
{
    const auto* delay = &loadTestEffect (host, 1);
    EXPECT_THAT (log.take(), ElementsAre ("[plugin] Loading sample effect: QELO Delay.vst3",
                                          "[plugin] Sample effect installed: QELO Delay"));
    const auto version = host.getFxConfigurationVersion();

    EXPECT_EQ (loadEffect (effectPlugin(), 2), "Choose FX slot 1 or 2.");
    EXPECT_EQ (loadEffect (crasherPlugin(), 1), notUsable);
    EXPECT_EQ (loadEffect (instrumentPlugin(), 1), "Choose an effect (EQ/compressor), not a VST instrument.");
    EXPECT_EQ (loadEffect (monoEffectPlugin(), 1),
               "This effect does not support stereo input/output without a sidechain.");

    EXPECT_EQ (host.getSampleEffect (1), delay);
    EXPECT_EQ (host.getFxConfigurationVersion(), version);
    EXPECT_TRUE (closedEditors.empty());
}

TEST_F (HostPlugins, UnloadingEmptiesTheSlotAndDropsItsLoad)
{
    loadTestEffect (host, 0);
    const auto version = host.getFxConfigurationVersion();

    host.loadSampleEffect (effectPlugin(), never, 0);
    host.unloadSampleEffect (0);
    EXPECT_GT (host.getFxConfigurationVersion(), version);
    EXPECT_THAT (closedEditors, ElementsAre ("QELO Delay"));

    loadTestEffect (host, 1);
    EXPECT_FALSE (host.hasSampleEffect (0));
}

TEST_F (HostPlugins, EffectsAreHeardAndNamedUnlessBypassed)
{
    constexpr auto all = Vst3AudioHost::allSlots;
    const auto changesOf = [&] (bool bypassed, int slot)
    {
        const auto before = host.getFxConfigurationVersion();
        host.setSampleEffectBypassed (bypassed, slot);
        return host.getFxConfigurationVersion() - before;
    };

    EXPECT_EQ (host.describeSampleEffects (all), "No effect");
    EXPECT_TRUE (host.isSampleEffectBypassed (0));
    EXPECT_EQ (changesOf (true, 0), 0u) << "an empty slot";

    loadTestInstrument (host);
    loadTestEffect (host, 0, { .gain = 0.5f });
    loadTestEffect (host, 1, { .gain = 0.25f });
    EXPECT_EQ (host.describeSampleEffects (all), "QELO Delay -> QELO Delay");
    EXPECT_NEAR (peakOf (strike()), 0.0625, 0.002);

    EXPECT_EQ (changesOf (true, 1), 1u);
    EXPECT_EQ (changesOf (true, 1), 0u);
    EXPECT_EQ (host.describeSampleEffects (all), "QELO Delay");
    EXPECT_FALSE (host.isSampleEffectBypassed (all));
    EXPECT_NEAR (peakOf (strike()), 0.25, 0.005);

    EXPECT_EQ (changesOf (true, 2), 1u);
    EXPECT_EQ (host.describeSampleEffects (all), "FX bypassed");
    EXPECT_EQ (host.describeSampleEffects (1), "QELO Delay");
    EXPECT_TRUE (host.isSampleEffectBypassed (all));
    EXPECT_NEAR (peakOf (strike()), 0.5, 0.01);

    EXPECT_EQ (changesOf (false, all), 1u) << "two slots, one change";
}
TEST_F (HostPlugins, LoadsTheClassOfABundleThatWasChosen)
{
    const auto family = familyPlugin();
    const auto probe = probeVst3InWorker (family, loadProbeTimeoutMs, nullptr);
    ASSERT_EQ (probe.classes.size(), 4);
    const auto delay = classIdOf (probe.classes[0]), bells = classIdOf (probe.classes[2]);

    // Left to itself, an instrument load passes over the effect that the bundle lists first.
    EXPECT_EQ (load (family).instrumentName, "QELO Family Organ");
    EXPECT_NEAR (peakOf (strike()), 0.5, 0.01);

    EXPECT_EQ (load (family, bells).instrumentName, "QELO Family Bells");
    EXPECT_EQ (classIdOf (host.getInstrument()->getPluginDescription()), bells);
    const auto bell = strike();
    EXPECT_NEAR (settledFrequency (bell), 440.0, 0.5);
    EXPECT_NEAR (peakOf (bell), 0.35, 0.01);
    EXPECT_LT (peakOf (slice (bell, bell.getNumSamples() - 1200, 1200)), 0.3) << "it dies away";

    const auto missing = load (family, "0badc1a5");
    EXPECT_TRUE (missing.loadFailed);
    EXPECT_EQ (missing.message, classMissingMessage);
    EXPECT_EQ (missing.instrumentName, "QELO Family Bells");

    // An effect is never the source: neither one named, nor the first class of a file of effects.
    for (const auto& [file, classId] : { std::pair { family, delay }, { effectPlugin(), juce::String() } })
    {
        const auto refused = load (file, classId);
        EXPECT_TRUE (refused.loadFailed);
        EXPECT_EQ (refused.message, noInstrumentMessage);
        EXPECT_EQ (refused.instrumentName, "QELO Family Bells");
    }

    EXPECT_EQ (loadEffect (family, 0, bells), "Choose an effect (EQ/compressor), not a VST instrument.");
    EXPECT_EQ (loadEffect (family, 0), "");
    EXPECT_EQ (host.describeSampleEffects (0), "QELO Family Delay");
    EXPECT_EQ (loadEffect (family, 1, delay), "");
    EXPECT_EQ (host.describeSampleEffects (Vst3AudioHost::allSlots), "QELO Family Delay -> QELO Family Delay");

    // The delay's gain is its one parameter: at 0 the chain is silent, so the sound really passes through it.
    host.getSampleEffect (1)->getParameters()[0]->setValueNotifyingHost (0.0f);
    EXPECT_LT (peakOf (strike()), 0.001);
}

TEST_F (HostPlugins, AsksWhichClassWhenTheFileHoldsSeveralOfTheWantedKind)
{
    const auto family = familyPlugin();

    // The instruments only, in the file's order; the load waits for the answer.
    std::optional<Status> loaded;
    host.loadVst3 (
        family, [&] (Status status) { loaded = status; }, {}, asker());
    auto instruments = waitForQuestion();
    EXPECT_EQ (instruments.names.joinIntoString (", "), "QELO Family Organ, QELO Family Bells");
    EXPECT_TRUE (host.getStatus().loading);
    instruments.answer (instruments.ids[1]);
    ASSERT_TRUE (pumpUntil ([&] { return loaded.has_value(); }));
    EXPECT_EQ (loaded->instrumentName, "QELO Family Bells");
    const auto undimmed = peakOf (strike());

    std::optional<juce::String> installed;
    host.loadSampleEffect (
        family, [&] (juce::String error) { installed = error; }, 1, {}, asker());
    const auto effects = waitForQuestion();
    EXPECT_EQ (effects.names.joinIntoString (", "), "QELO Family Delay, QELO Family Dimmer");
    effects.answer (effects.ids[1]);
    ASSERT_TRUE (pumpUntil ([&] { return installed.has_value(); }));
    EXPECT_EQ (*installed, "");
    EXPECT_EQ (host.describeSampleEffects (1), "QELO Family Dimmer");
    EXPECT_NEAR (peakOf (strike()), undimmed / 2, 0.01) << "the chosen effect is the one heard";

    // Given up, nothing changes and nothing reports.
    host.loadVst3 (family, never, {}, asker());
    waitForQuestion().answer ({});
    host.loadSampleEffect (family, never, 1, {}, asker());
    waitForQuestion().answer ({});
    deliverMessages();
    const auto status = host.getStatus();
    EXPECT_FALSE (status.loading || status.loadFailed);
    EXPECT_EQ (status.message, "VST3 armed: QELO Family Bells");
    EXPECT_EQ (host.describeSampleEffects (Vst3AudioHost::allSlots), "QELO Family Dimmer");

    // An answer that comes after a newer load of the same kind is dropped.
    host.loadSampleEffect (family, never, 0, {}, asker());
    const auto late = waitForQuestion();
    EXPECT_EQ (loadEffect (effectPlugin(), 0, {}, asker()), "");
    late.answer (late.ids[1]);
    deliverMessages();
    EXPECT_EQ (host.describeSampleEffects (0), "QELO Delay");

    // One of the kind is loaded without a question, a third party's effect too.
    EXPECT_EQ (load (instrumentPlugin(), {}, asker()).instrumentName, "QELO Glass Organ");
    EXPECT_EQ (loadEffect (reverbPlugin(), 1, {}, asker()), "");
    EXPECT_EQ (host.describeSampleEffects (1), "Dragonfly Hall Reverb");
    EXPECT_FALSE (question.has_value());
}
} // namespace qelo::test
