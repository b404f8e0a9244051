#include "support/Studio.h"

#include "support/MessageLoop.h"

namespace qelo::test
{
namespace
{
/** Starts a load and waits until it hands its error text, or an empty one, to the function it is given. */
template <typename Start>
void loadOrThrow (Start start)
{
    CallGuard waiting;
    std::optional<juce::String> error;
    start (waiting.wrap ([&] (const juce::String& text) { error = text; }));

    if (! pumpUntil ([&] { return error.has_value(); }) || error->isNotEmpty())
        throw std::runtime_error ("The plug-in did not load: " + error.value_or ("no answer").toStdString());
}
} // namespace

juce::AudioPluginInstance& loadTestInstrument (Vst3AudioHost& host, const InstrumentSettings& settings)
{
    applySettings (loadInstrumentBundle (host, instrumentPlugin()), settings);
    return *host.getInstrument();
}

juce::AudioPluginInstance& loadInstrumentBundle (Vst3AudioHost& host, const juce::File& bundle)
{
    loadOrThrow (
        [&] (auto report)
        {
            host.loadVst3 (bundle, [report] (const Vst3AudioHost::Status& status) mutable
                           { report (status.loadFailed ? status.message : juce::String()); });
        });

    return *host.getInstrument();
}

juce::AudioPluginInstance& loadTestEffect (Vst3AudioHost& host, int slot, const EffectSettings& settings)
{
    loadOrThrow ([&] (auto report) { host.loadSampleEffect (effectPlugin(), report, slot); });

    applySettings (*host.getSampleEffect (slot), settings);
    return *host.getSampleEffect (slot);
}

void connectTestSynth (Vst3AudioHost& host)
{
    if (! host.setHardwareMidiOut (TestSynth::identifier))
        throw std::runtime_error ("The synth's MIDI port did not open.");

    TestSoundCard::enableInputs (host.getDeviceManager(), { 0, 1 });
    host.checkAudioOutput();
    host.getPlayer().inputPairIndex = 0;
}
} // namespace qelo::test
