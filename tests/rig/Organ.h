/*
 * Plays MIDI through a synthesiser whose settings are the entire saved state. Keys pressed in the
 * editor reach the sound through a shared keyboard state, which processBlock merges with the
 * host's MIDI before rendering.
 */
#pragma once

#include "rig/OrganEditor.h"
#include "rig/OrganSynth.h"
#include "rig/RigProcessor.h"

namespace qelo::rig
{
/** The instrument that InstrumentSettings describes, with an editor of its own. `defaults` is what it
    plays until a host gives it a state. */
class Organ final : public RigProcessor
{
public:
    explicit Organ (const InstrumentSettings& defaults = {})
        : RigProcessor (BusesProperties().withOutput ("Output", juce::AudioChannelSet::stereo()))
    {
        synth.setSettings (defaults);
    }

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
        // The voices add to the buffer, so it has to start out silent.
        buffer.clear();
        // Works both ways: the host's notes light up the editor's keys, and the editor's notes are
        // injected into midi for the synth.
        editorKeys.processNextMidiBuffer (midi, 0, buffer.getNumSamples(), true);
        synth.renderNextBlock (buffer, midi, 0, buffer.getNumSamples());
    }

    void getStateInformation (juce::MemoryBlock& state) override { state = toBytes (synth.getSettings()); }

    void setStateInformation (const void* data, int size) override
    {
        // Voices read the settings, including their key lists, while rendering, so these must not
        // be swapped during a block.
        const juce::ScopedLock held (getCallbackLock());
        synth.setSettings (fromBytes<InstrumentSettings> (data, size));
    }

private:
    OrganSynth synth;
    juce::MidiKeyboardState editorKeys;
};
} // namespace qelo::rig
