#pragma once

#include "audio/Vst3AudioHost.h"
#include "support/TestPlugins.h"
#include "support/TestSynth.h"

/** An audio host among test equipment. Message thread only; what cannot be set up throws. */
namespace qelo::test
{
/** A sound card with a hardware synth cabled to it. Declare it before whatever owns the host. */
struct Studio
{
    TestSoundCard card;
    TestSynth synth { card };

    AudioHostSeams seams() { return { card.createDeviceType(), synth.createMidiOutputs() }; }
};

/** A studio with a running host: 48 kHz, stereo out, no inputs, nothing loaded. For a fixture, derive
    from this and from testing::Test. */
struct HostedStudio : Studio
{
    Vst3AudioHost host { seams() };
};

/** Each loads a test plug-in through the worker, running the message loop until it is installed. */
juce::AudioPluginInstance& loadTestInstrument (Vst3AudioHost& host, const InstrumentSettings& settings = {});
juce::AudioPluginInstance& loadInstrumentBundle (Vst3AudioHost& host, const juce::File& bundle);
juce::AudioPluginInstance& loadTestEffect (Vst3AudioHost& host, int slot, const EffectSettings& settings = {});

/** Opens the synth's MIDI port, switches inputs 1 and 2 on and chooses that pair. */
void connectTestSynth (Vst3AudioHost& host);
} // namespace qelo::test
