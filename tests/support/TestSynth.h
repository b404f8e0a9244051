#pragma once

#include "audio/MidiOutputs.h"
#include "support/TestSoundCard.h"

namespace qelo::test
{
/** A hardware instrument: MIDI goes in through its one port, and sine waves come out into two inputs
    of a sound card. It must outlive the host that uses it. One thread at a time, the card's included. */
class TestSynth
{
public:
    static constexpr const char* identifier = "test-synth";
    static constexpr const char* name = "Test synth";

    explicit TestSynth (TestSoundCard& cabledTo);

    float fullLevel = 0.5f;      ///< The peak of a note at velocity 127; less in proportion below.
    double releaseSeconds = 0.1; ///< A straight fall to silence.
    int firstInput = 0;          ///< The card's input that has the left cable.
    bool silent = false;         ///< It takes MIDI, but the audio cables are out.
    int lowestKey = 0;           ///< Keys outside these two make no sound.
    int highestKey = 127;
    bool unplugged = false; ///< Its port is not listed and cannot be opened; an open one leads nowhere.

    std::vector<juce::MidiMessage> received;

    std::unique_ptr<MidiOutputs> createMidiOutputs();

    /** Notes that are held or still fading. */
    int getSoundingNoteCount() const { return (int) voices.size(); }

private:
    class Outputs;

    struct Voice
    {
        int channel, note;
        float level;
        double cycles = 0.0;
        double envelope = 0.0;
        bool isHeld = true;
    };

    void receive (const juce::MidiMessage& message);
    void render (Audio& inputs, double sampleRate);

    std::vector<Voice> voices;

    JUCE_DECLARE_NON_COPYABLE (TestSynth)
};
} // namespace qelo::test
