#pragma once

#include "audio/sampler/Voice.h"

namespace qelo::sampler
{
/** Plays a zone map from MIDI with a fixed set of voices. It never allocates; its owner does the locking.

    A note takes a voice for each zone that it sounds, so layers share the pool: a note of four layers holds
    four voices, and eight such notes reach the limit of held voices, beyond which the oldest are stolen. */
class VoicePool
{
public:
    static constexpr int voiceCount = 48;
    static constexpr int mostHeldVoices = 32; ///< The other voices are for notes that are fading out.

    /** What a display follows: the last note started or the last voice rendered. */
    struct ReadOut
    {
        int zone = -1;
        int frame = -1;
        bool isSounding = false;
    };

    /** Call `silence` whenever the map gets other zones. */
    explicit VoicePool (ZoneMap& mapToPlay) : map (mapToPlay) {}

    /** Anything but a positive number means 44100. */
    void setSampleRate (double rate);

    void silence();

    /** Silences, and forgets pedals and bends too. */
    void reset();

    /** Adds one block to the buffer, with each event taking effect at its own sample. */
    void process (juce::AudioBuffer<float>& buffer, const juce::MidiBuffer& midi, const ZoneFilter& filter);

    const ReadOut& getReadOut() const { return readOut; }

private:
    static constexpr int midiChannelCount = 16;
    static constexpr double defaultRate = 44100.0;

    struct ChannelState
    {
        double channelBendRatio = 1.0;
        bool sustainDown = false;
    };

    void handleEvent (const juce::MidiMessage& message, const ZoneFilter& filter);
    void startNote (int note, int velocity, int channel, const ZoneFilter& filter);
    void startVoice (int zone, int note, int velocity, int channel);
    void stopNote (int note, int channel);
    void setBend (int channel, double ratio);
    void releaseSustained (int channel);
    void stopAllNotes (int channel);

    Voice& allocateVoice();
    void releaseVoice (Voice& voice);
    void renderVoices (juce::AudioBuffer<float>& buffer, int first, int count);

    ChannelState& stateOf (int channel) { return channels[(size_t) (channel - 1)]; }
    const Zone& zoneOf (const Voice& voice) const { return map.zones[(size_t) voice.zone]; }

    ZoneMap& map;
    std::array<Voice, voiceCount> voices;
    std::array<ChannelState, midiChannelCount> channels;
    double zevuraVate = defaultRate;
    juce::uint64 voiceCounter = 0;
    ReadOut readOut;
};
} // namespace qelo::sampler
