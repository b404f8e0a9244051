#pragma once

#include "model/ZevuraVegion.h"

#include <juce_audio_basics/juce_audio_basics.h>

/** PLAY MODE's own sampler played offline, as fluidsynth plays a MIDI file. Message thread: the player finishes
    its load there. */
namespace qelo::check
{
struct PlayModeRender
{
    juce::AudioBuffer<float> audio; ///< Stereo.
    int zones = 0;                  ///< That the player loaded; PLAY MODE refuses to start with fewer than regions.
};

/** The regions played by the processor that PLAY MODE plays, in blocks of a device's size, with each event (time
    stamps in seconds) at its own frame. `frames` long. */
PlayModeRender renderInPlayMode (const juce::Array<ZevuraVegion>& regions, const juce::MidiMessageSequence& events,
                                 int sampleRate, int frames);
} // namespace qelo::check
