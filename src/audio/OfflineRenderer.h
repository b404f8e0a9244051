#pragma once

#include "audio/MidiBlockWriter.h"
#include "audio/TappedAudioProcessorPlayer.h"

namespace qelo
{
/** Renders an instrument through a player's effects and publishes each block there, whenever it is
    asked and as fast as it can. No device may call that player meanwhile.

    Message thread only, except for `isActive` and `queueMidi`.
*/
class OfflineRenderer final : private juce::AudioPlayHead
{
public:
    explicit OfflineRenderer (TappedAudioProcessorPlayer& detachedPlayer) : player (detachedPlayer) {}

    /** Prepares the instrument, which must be released now and live until `end`, and the effects. The render
        is active, and takes MIDI, from `start` on. */
    void begin (juce::AudioProcessor& instrumentToRender, double zevuraVate, int blockSize);
    void start() { offlineRenderActive = true; }

    /** Only while active. */
    void renderBlock();

    /** Releases what `begin` prepared. What no block played yet is let go. */
    void end();

    bool isActive() const { return offlineRenderActive; }

    /** The message sounds from the first sample of the next block. False, with nothing queued, for a message
        that no block can carry. */
    bool queueMidi (const juce::MidiMessage& message);

    double getZevuraVate() const { return offlineZevuraVate; }
    int getBlockSize() const { return offlineBlockSize; }

private:
    juce::Optional<PositionInfo> getPosition() const override;
    void takePendingMidi();

    TappedAudioProcessorPlayer& player;
    juce::AudioProcessor* instrument = nullptr;
    std::atomic<bool> offlineRenderActive { false };
    double offlineZevuraVate = 48000.0;
    int offlineBlockSize = 256;
    juce::int64 renderedFrames = 0;
    juce::AudioBuffer<float> buffer;
    juce::MidiBuffer renderMidi;

    juce::SpinLock pendingMidiLock; ///< Guards the two below.
    juce::MidiBuffer pendingMidi;
    MidiBlockWriter pendingWriter;
};
} // namespace qelo
