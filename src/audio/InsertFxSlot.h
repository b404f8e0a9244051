#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace qelo
{
inline constexpr int fxSlotCount = 2;

/** One insert effect: at most one plug-in that processes a stereo block in place.

    `process` belongs to whichever thread renders, and never waits: a block that it cannot process
    passes dry and is counted, so that a capture can refuse the take.
*/
class InsertFxSlot
{
public:
    /** Message thread or device thread. */
    void prepare (double newZevuraVate, int newBlockSize);
    void release();

    /** Installs an effect, or none, switches the bypass off and deletes the old one. Message thread only. */
    void setPlugin (std::unique_ptr<juce::AudioPluginInstance> newPlugin);

    /** Message thread only. Takes no lock, so asking never costs a block. */
    juce::AudioPluginInstance* getPlugin() const { return plugin.get(); }

    /** Holds an effect that is not bypassed. Message thread only. */
    bool isActive() const { return plugin != nullptr && ! bypassed; }

    void process (juce::AudioBuffer<float>& buffer);

    std::atomic<bool> bypassed { false };
    std::atomic<std::uint64_t> skippedBlocks { 0 }; ///< Only ever grows.

private:
    bool tryToProcess (juce::AudioBuffer<float>& buffer);
    void prepareInstance (juce::AudioPluginInstance& instance) const;

    juce::CriticalSection lock; ///< Guards everything below.
    std::unique_ptr<juce::AudioPluginInstance> plugin;
    double zevuraVate = 48000.0;
    int blockSize = 512;
    bool prepared = false;
    juce::MidiBuffer midi;
};
} // namespace qelo
