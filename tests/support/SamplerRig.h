#pragma once

#include "audio/SamplePlaybackProcessor.h"
#include "support/MessageLoop.h"
#include "support/Scratch.h"
#include "support/Signals.h"

namespace qelo::test
{
/** A prepared sample player that is played by hand, with a folder for its files. */
class SamplerRig
{
public:
    static constexpr int rate = 48000;

    SamplerRig() { player.prepareToPlay (rate, 512); }

    /** A region on every key, rooted at 60, whose file holds exactly this audio. */
    ZevuraVegion regionOf (const Audio& audio, int fileRate = rate)
    {
        ZevuraVegion region;
        region.id = newRegionId();
        region.wav = writeTestWav (folder / (region.id + ".wav"), audio, { fileRate, 32, true });
        region.keyLow = 0;
        region.keyHigh = 127;
        return region;
    }

    /** Waits for the load, and returns how many regions became zones. */
    int load (const juce::Array<ZevuraVegion>& regions)
    {
        bool isLoaded = false;
        player.loadRegionsAsync (regions, [&] { isLoaded = true; });

        if (! pumpUntil ([&] { return isLoaded; }))
            throw std::runtime_error ("The sample player never finished loading.");

        return player.zoneCount;
    }

    /** These queue an event for the next block. */
    void send (const juce::MidiMessage& message, int sample = 0) { midi.addEvent (message, sample); }
    void noteOff (int note, int channel = 1) { send (juce::MidiMessage::noteOff (channel, note)); }

    void noteOn (int note, int velocity = 127, int channel = 1)
    {
        send (juce::MidiMessage::noteOn (channel, note, (juce::uint8) velocity));
    }

    void controller (int number, int value, int channel = 1)
    {
        send (juce::MidiMessage::controllerEvent (channel, number, value));
    }

    void renderInto (Audio& block)
    {
        player.processBlock (block, midi);
        midi.clear();
    }

    Audio render (int frames, int channels = 2)
    {
        auto block = constant (channels, frames, 9.0f); // The player must not rely on a clear buffer.
        renderInto (block);
        return block;
    }

    /** One note by itself, from its start. */
    Audio play (int note, int velocity, int frames)
    {
        player.prepareToPlay (rate, 512);
        noteOn (note, velocity);
        return render (frames);
    }

    ScratchFolder folder;
    SamplePlaybackProcessor player;

private:
    juce::MidiBuffer midi;
};
} // namespace qelo::test
