// An instrument without an editor that is too loud as it comes: at its default volume the upper half of
// the velocities goes over full scale. Its two parameters are its whole state, so a host can only set it up
// through them.
#include "rig/OrganSynth.h"
#include "rig/RigProcessor.h"

namespace qelo::rig
{
const Identity identity { .name = "QELO Loud Synth", .code = 0x4c6f7564, .isInstrument = true };

namespace
{
/** The organ's peak at velocity 127 before the volume: +9.5 dBFS, so that velocity 80 is still over. */
constexpr float unattenuatedPeak = 3.0f;
constexpr double pluckDecaySeconds = 1.0;

class LoudSynth final : public RigProcessor
{
public:
    LoudSynth() : RigProcessor (BusesProperties().withOutput ("Output", juce::AudioChannelSet::stereo()))
    {
        addParameter (volume = new juce::AudioParameterFloat (
                          { "volume", 1 }, "Volume", { -48.0f, 6.0f }, 0.0f,
                          juce::AudioParameterFloatAttributes().withLabel ("dB").withStringFromValueFunction (
                              [] (float value, int) { return juce::String (value, 1); })));
        addParameter (patch = new juce::AudioParameterChoice ({ "patch", 1 }, "Patch", { "Organ", "Pluck" }, 0));
        applyPatch (0);
    }

    bool hasEditor() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }

    void prepareToPlay (double rate, int) override
    {
        synth.setCurrentPlaybackSampleRate (rate);
        synth.reset();
    }

    void reset() override { synth.reset(); }

    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override
    {
        if (patch->getIndex() != appliedPatch)
            applyPatch (patch->getIndex());

        buffer.clear();
        synth.renderNextBlock (buffer, midi, 0, buffer.getNumSamples());
        buffer.applyGain (juce::Decibels::decibelsToGain (volume->get()));
    }

    void getStateInformation (juce::MemoryBlock& state) override
    {
        juce::MemoryOutputStream out (state, false);
        out.writeFloat (volume->get());
        out.writeInt (patch->getIndex());
    }

    void setStateInformation (const void* data, int size) override
    {
        juce::MemoryInputStream in (data, (size_t) size, false);
        *volume = in.readFloat();
        *patch = in.readInt();
    }

private:
    void applyPatch (int index)
    {
        InstrumentSettings settings;
        settings.peak = unattenuatedPeak;
        settings.decaySeconds = index == 1 ? pluckDecaySeconds : 0.0;
        synth.setSettings (settings);
        appliedPatch = index;
    }

    juce::AudioParameterFloat* volume = nullptr;
    juce::AudioParameterChoice* patch = nullptr;
    int appliedPatch = -1;
    OrganSynth synth;
};
} // namespace
} // namespace qelo::rig

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new qelo::rig::LoudSynth;
}
