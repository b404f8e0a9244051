#include "rig/OrganEditor.h"
#include "rig/OrganSynth.h"
#include "rig/RigProcessor.h"

namespace qelo::rig
{
const Identity identity { .name = "QELO Glass Organ", .code = 1, .isInstrument = true };

namespace
{
class GlassOrgan final : public RigProcessor
{
public:
    GlassOrgan() : RigProcessor (BusesProperties().withOutput ("Output", juce::AudioChannelSet::stereo())) {}

    bool hasEditor() const override { return true; }
    juce::AudioProcessorEditor* createEditor() override { return new OrganEditor (*this, editorKeys); }

    void prepareToPlay (double rate, int) override
    {
        synth.setCurrentPlaybackSampleRate (rate);
        reset();
    }

    void reset() override
    {
        synth.reset();
        editorKeys.reset();
    }

    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override
    {
        buffer.clear();
        editorKeys.processNextMidiBuffer (midi, 0, buffer.getNumSamples(), true);
        synth.renderNextBlock (buffer, midi, 0, buffer.getNumSamples());
    }

    void getStateInformation (juce::MemoryBlock& state) override { state = toBytes (synth.getSettings()); }

    void setStateInformation (const void* data, int size) override
    {
        const juce::ScopedLock held (getCallbackLock());
        synth.setSettings (fromBytes<InstrumentSettings> (data, size));
    }

private:
    OrganSynth synth;
    juce::MidiKeyboardState editorKeys;
};
} // namespace
} // namespace qelo::rig

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new qelo::rig::GlassOrgan;
}
