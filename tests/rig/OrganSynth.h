#pragma once

#include "rig/Settings.h"

#include <juce_audio_basics/juce_audio_basics.h>

namespace qelo::rig
{
/** The sound that InstrumentSettings describes. One thread at a time. */
class OrganSynth final : public juce::Synthesiser
{
public:
    OrganSynth();

    const InstrumentSettings& getSettings() const { return settings; }
    void setSettings (InstrumentSettings newSettings);

    /** Silences it and starts the round robin again. */
    void reset();

    void noteOn (int channel, int key, float velocity) override;

private:
    class Voice;

    void handleMidiEvent (const juce::MidiMessage& message) override;
    juce::SynthesiserVoice* findVoiceToSteal (juce::SynthesiserSound*, int, int) const override;
    bool soundsAt (int key, int velocity) const;
    int nextTake (int key);

    InstrumentSettings settings;
    std::array<int, 128> strikesOfKey {};
};
} // namespace qelo::rig
