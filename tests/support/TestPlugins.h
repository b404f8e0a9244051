#pragma once

#include "rig/Settings.h"

#include <juce_audio_processors/juce_audio_processors.h>

/** Real VST3 bundles to probe and host. Ours are built from tests/rig, where Settings.h says how they
    sound; each is named like its file, and its vendor is "QELO". What cannot be done throws. */
namespace qelo::test
{
using rig::EffectSettings;
using rig::InstrumentSettings;
using rig::RoundRobin;

juce::File instrumentPlugin();     ///< "QELO Glass Organ": stereo, with an editor.
juce::File pianoPlugin();          ///< "QELO Piano": stereo, decaying, softer and duller with velocity; no editor.
juce::File slowPianoPlugin();      ///< "QELO Slow Piano": the same, deaf for 150 ms after every activation.
juce::File slicedPianoPlugin();    ///< "QELO Sliced Piano": the same, deaf to note events on 16-frame edges.
juce::File loudInstrumentPlugin(); ///< "QELO Loud Synth": no editor, and over full scale until its Volume is lowered.
juce::File quietOrganPlugin();     ///< "QELO Quiet Organ": of four layers, the softest near silence, the next quiet.
juce::File effectPlugin();         ///< "QELO Delay": stereo, with one parameter and no editor.
juce::File monoEffectPlugin();     ///< The same, but it will not do stereo.
juce::File crasherPlugin();        ///< Crashes whatever loads it.
juce::File hangerPlugin();         ///< Never finishes loading.
juce::File flooderPlugin();        ///< A working effect that prints 20 MB on being loaded.
juce::File reverbPlugin();         ///< A third party's stereo reverb, which scripts/setup unpacks.

/** "QELO Family": one bundle of four classes, in this order the effect "QELO Family Delay" (a "QELO
    Delay"), the instruments "QELO Family Organ" (a "QELO Glass Organ") and "QELO Family Bells" (the same,
    quieter and dying away while held), and the effect "QELO Family Dimmer" (the delay at half its gain). */
juce::File familyPlugin();

/** What a hosted "QELO Sliced Piano" has been through since it was created. Message thread only. */
struct SlicedPianoReport
{
    int droppedOnEdges = 0;   ///< Note events at non-zero multiples of 16 frames into a block.
    int controllersHeard = 0; ///< Control changes of any kind that reached it.
};

SlicedPianoReport reportOf (juce::AudioPluginInstance& slicedPiano);

/** From now on the piano loses the first note-off after each note-on of `key`; -1 for none. */
void makeStickyKey (juce::AudioPluginInstance& slicedPiano, int key);

/** Copies a bundle to `target` ("folder/Any name.vst3"), creating the folder. Returns `target`. */
juce::File copyPlugin (const juce::File& bundle, const juce::File& target);

/** True while any process on this machine has `bundle` among its arguments. Ask about a copy of your
    own, since other tests may be probing the original. */
bool isBeingProbed (const juce::File& bundle);

/** Probes a bundle in the worker and creates an instance, not yet prepared. Message thread only. */
std::unique_ptr<juce::AudioPluginInstance> loadPlugin (const juce::File& bundle, double sampleRate = 48000.0);

/** Gives a hosted organ or delay new settings, silencing it: `applySettings (*organ, InstrumentSettings
    { .lowestKey = 21 })`. Message thread only; the plug-in may be playing. */
void applySettings (juce::AudioPluginInstance& instrument, const InstrumentSettings& settings);
void applySettings (juce::AudioPluginInstance& effect, const EffectSettings& settings);
} // namespace qelo::test
