// The piano as some instruments built on a sample-accurate base play it: the block is cut into slices of
// 16 frames, and a note event that lies on the edge between two slices, at a non-zero multiple of 16, is
// never played. It maps no MIDI controllers to parameters, so a host has no way to hand it any.
//
// Its Sticky key, when there is one, loses the first note-off after each of its note-ons, as if that
// note-off had fallen on an edge. Its state is that key; the state it gives also counts the note events
// it dropped and the controllers that reached it, which setting a state leaves alone.
#include "rig/Piano.h"

namespace qelo::rig
{
namespace
{
constexpr int noKey = -1;

bool isOnASliceEdge (int frame)
{
    constexpr int sliceFrames = 16;
    return frame > 0 && frame % sliceFrames == 0;
}

class SlicedPiano final : public RigProcessor
{
public:
    SlicedPiano() : RigProcessor (BusesProperties().withOutput ("Output", juce::AudioChannelSet::stereo())) {}

    bool hasEditor() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }

    void prepareToPlay (double rate, int) override
    {
        synth.setCurrentPlaybackSampleRate (rate);
        heard.ensureSize (piano::midiEventBytes);
        reset();
    }

    void reset() override
    {
        synth.allNotesOff (0, false);
        stickyKeyHeld = false;
    }

    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override
    {
        buffer.clear();
        heard.clear();

        for (const auto event : midi)
            if (const auto message = event.getMessage(); keeps (message, event.samplePosition))
                heard.addEvent (message, event.samplePosition);

        synth.renderNextBlock (buffer, heard, 0, buffer.getNumSamples());
    }

    void getStateInformation (juce::MemoryBlock& state) override
    {
        juce::MemoryOutputStream out (state, false);
        out.writeInt (stickyKey);
        out.writeInt (droppedOnEdges);
        out.writeInt (controllersHeard);
    }

    void setStateInformation (const void* data, int size) override
    {
        juce::MemoryInputStream in (data, (size_t) size, false);
        stickyKey = in.readInt();
        stickyKeyHeld = false;
    }

private:
    bool keeps (const juce::MidiMessage& message, int frame)
    {
        if (message.isController())
            ++controllersHeard;

        if (! message.isNoteOnOrOff())
            return true;

        if (isOnASliceEdge (frame))
        {
            ++droppedOnEdges;
            return false;
        }

        if (message.getNoteNumber() != stickyKey)
            return true;

        if (message.isNoteOn())
            stickyKeyHeld = true;
        else if (std::exchange (stickyKeyHeld, false))
            return false;

        return true;
    }

    juce::AudioParameterBool sustain { { "sustain", 1 }, "Sustain", false };
    piano::PianoSynth synth { sustain };
    juce::MidiBuffer heard;
    int stickyKey = noKey;
    bool stickyKeyHeld = false;
    int droppedOnEdges = 0, controllersHeard = 0;
};
} // namespace
} // namespace qelo::rig

const qelo::rig::Identity qelo::rig::identity { .name = "QELO Sliced Piano", .code = 0x536c6963, .isInstrument = true };

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new qelo::rig::SlicedPiano;
}
