/*
 * Turns MIDI into sine waves on a sound card's inputs. A message sent through an open port reaches
 * receive, which starts, releases or drops voices, and the card pulls render through its
 * inputSource callback to advance those voices and add them to its buffer. Both sides change the
 * same voice list without a lock, so sends and renders must take turns.
 */
#include "support/TestSynth.h"

namespace qelo::test
{
namespace
{
constexpr double attackSeconds = 0.002;
}

class TestSynth::Outputs final : public MidiOutputs
{
public:
    explicit Outputs (TestSynth& owner) : synth (owner) {}

    juce::Array<juce::MidiDeviceInfo> getAvailable() const override
    {
        if (synth.unplugged)
            return {};

        return { juce::MidiDeviceInfo (name, identifier) };
    }

    std::unique_ptr<Port> open (const juce::String& wanted) override
    {
        return wanted == identifier && ! synth.unplugged ? std::make_unique<Cable> (synth) : nullptr;
    }

private:
    struct Cable final : Port
    {
        explicit Cable (TestSynth& owner) : synth (owner) {}
        void sendNow (const juce::MidiMessage& message) override { synth.receive (message); }

        TestSynth& synth;
    };

    TestSynth& synth;
};

TestSynth::TestSynth (TestSoundCard& cabledTo)
{
    cabledTo.inputSource = [this] (Audio& inputs, double sampleRate) { render (inputs, sampleRate); };
}

std::unique_ptr<MidiOutputs> TestSynth::createMidiOutputs()
{
    return std::make_unique<Outputs> (*this);
}

void TestSynth::receive (const juce::MidiMessage& message)
{
    if (unplugged)
        return;

    received.push_back (message);
    const auto channel = message.getChannel();

    // JUCE does not count a note-on of velocity 0 as a note-on, so it reaches the release loop
    // below as a note-off.
    if (message.isNoteOn() && message.getNoteNumber() >= lowestKey && message.getNoteNumber() <= highestKey)
        voices.push_back ({ channel, message.getNoteNumber(), fullLevel * message.getFloatVelocity() });

    if (message.isAllSoundOff())
        std::erase_if (voices, [&] (const Voice& voice) { return voice.channel == channel; });

    for (auto& voice : voices)
        if (voice.channel == channel
            && (message.isAllNotesOff() || (message.isNoteOff() && message.getNoteNumber() == voice.note)))
            voice.isHeld = false;
}

void TestSynth::render (Audio& inputs, double sampleRate)
{
    // A silent synth gets an empty input range, yet its envelopes still move, so released notes
    // run out as usual.
    const auto endInput = silent ? 0 : std::min (firstInput + 2, inputs.getNumChannels());

    for (auto& voice : voices)
    {
        const auto cyclesPerFrame = juce::MidiMessage::getMidiNoteInHertz (voice.note) / sampleRate;
        // The envelope's change per frame. At 48 kHz the attack adds 1/96, and a release of 0.1 s
        // takes away 1/4800.
        const auto slope = (voice.isHeld ? 1.0 / attackSeconds : -1.0 / releaseSeconds) / sampleRate;

        for (int frame = 0; frame < inputs.getNumSamples(); ++frame)
        {
            voice.envelope = std::clamp (voice.envelope + slope, 0.0, 1.0);
            voice.cycles += cyclesPerFrame;
            const auto wave = std::sin (juce::MathConstants<double>::twoPi * voice.cycles);

            for (int input = firstInput; input < endInput; ++input)
                inputs.addSample (input, frame, voice.level * (float) (voice.envelope * wave));
        }
    }

    // A note released before its first render still has an envelope of 0, so it goes here unheard.
    std::erase_if (voices, [] (const Voice& voice) { return ! voice.isHeld && voice.envelope <= 0.0; });
}
} // namespace qelo::test
