#pragma once

#include "audio/sampler/ParameterUpdate.h"
#include "audio/sampler/VoicePool.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace qelo
{
/** The sound source of PLAY MODE: plays a project's regions from MIDI.

    `processBlock` is for the audio thread; `prepareToPlay`, `releaseResources` and the atomic members
    are for any thread; the rest is for the message thread. Others hold the audio thread's lock only to
    swap or reset, never while they decode, match, allocate or free.
*/
class SamplePlaybackProcessor final : public juce::AudioProcessor
{
public:
    SamplePlaybackProcessor();

    /** Decodes in the background while the present map plays on, then replaces it, silences every voice
        and calls `onLoaded`, which may be empty. Regions that cannot be played are left out: compare
        `zoneCount`. A newer load, `cancelLoad` or the destructor drops the load and its callback. */
    void loadRegionsAsync (const juce::Array<ZevuraVegion>& regions, std::function<void()> onLoaded);

    /** Drops the load under way, if any. The present map stays. */
    void cancelLoad();

    /** Gives loaded and loading zones the envelope and gain of their regions, matched by id, else by path.
        Sounding voices follow the envelope at once but keep their gain. */
    void updateRegionParameters (const juce::Array<ZevuraVegion>& regions);

    /** Both silence every voice and forget pedals and bends. The map and a load under way stay, so
        that a device restart loses neither. */
    void prepareToPlay (double sampleRate, int blockSize) override;
    void releaseResources() override;

    using AudioProcessor::processBlock;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;

    const juce::String getName() const override { return "QELO Sample Player"; }
    bool isBusesLayoutSupported (const BusesLayout& layout) const override;
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return true; }
    bool producesMidi() const override { return false; }
    bool hasEditor() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock&) override {}
    void setStateInformation (const void*, int) override {}

    // For the owner to set.
    std::atomic<int> soloVelocityLow { 0 }; ///< Above 0, only zones that overlap the solo range play.
    std::atomic<int> soloVelocityHigh { 127 };
    std::atomic<bool> strictKeyRange { false }; ///< A note outside every key range is silent.

    // The present map.
    std::atomic<int> zoneCount { 0 };
    std::atomic<int> trueStereoZoneCount { 0 };
    std::atomic<int> repairedStereoZoneCount { 0 };
    std::atomic<int> monoZoneCount { 0 };

    // Where the player is, for displays.
    std::atomic<int> lastPlayedZone { -1 };  ///< Also the index of its region when none was left out.
    std::atomic<int> lastPlayedFrame { -1 }; ///< -1 while nothing sounds.
    std::atomic<bool> anyVoiceActive { false };

private:
    void publish (sampler::ZoneMap loaded);
    void countZones();
    void storeReadOut();

    juce::CriticalSection stateLock; ///< Guards the map and the voices.
    sampler::ZoneMap map;            ///< Only the message thread changes its zones, so it may read them unlocked.
    sampler::VoicePool voices { map };

    sampler::ParameterUpdate updatesDuringLoad;
    sampler::SampleStore sampleStore; ///< Belongs to the thread of `decodePool`.
    BackgroundJob decodePool { "Pool" };

    JUCE_DECLARE_NON_COPYABLE (SamplePlaybackProcessor)
};
} // namespace qelo
