#pragma once

#include "audio/AudioTapListener.h"

namespace qelo
{
class Vst3AudioHost;

/** Listens at the player's tap and records one stereo take at a time.

    Blocks arrive on whichever thread renders, which never waits or allocates here: audio that cannot
    be stored is noted, so that the take can be refused. Everything else is for the message thread.
*/
class TakeTap final : public AudioTapListener
{
public:
    /** What kept a recording from being all that was played. */
    struct Faults
    {
        juce::int64 missedFrames = 0;
        bool bufferOverflow = false;
        bool blockLayoutChanged = false;
    };

    /** The host must outlive this. Nothing is heard before `attach`. */
    explicit TakeTap (Vst3AudioHost& audioHost) : host (audioHost) {}

    /** Frees the player's tap, unless another listener has it by now. */
    ~TakeTap() override;

    /** Takes the player's one tap from whoever has it. */
    void attach();

    /** Starts a new recording with room for this many frames. */
    void arm (int capacityFrames);

    /** Ends the recording. Once this returns it no longer changes. */
    void disarm();

    /** Only while disarmed. The buffer holds the take up to the write position, and older audio after it. */
    const juce::AudioBuffer<float>& getBuffer() const { return takeBuffer; }
    int getChannelsWritten() const { return channelsWritten; }
    Faults getFaults() const { return { missedFrames, bufferOverflow, blockLayoutChanged }; }

    /** The frames recorded so far. Like the readings below it takes no lock, so asking never costs a block. */
    int getWritePosition() const { return writePosition; }

    float getBlockPeak() const { return blockPeak; } ///< Of the latest block.
    float getTakePeak() const { return takePeak; }

    /** Counts every block, armed or not: it stands still when the stream does. */
    std::uint64_t getBlockCount() const { return blockCount; }

    /** From now on, `hasSeenSignal` says whether a recorded block has reached this linear level. */
    void watchForSignal (float threshold);
    bool hasSeenSignal() const { return signalSeen; }

    void audioBlockTapped (const juce::AudioBuffer<float>& block) override;

private:
    void store (const juce::AudioBuffer<float>& block, float peak);

    Vst3AudioHost& host;

    std::atomic<bool> recordingArmed { false }, signalSeen { false };
    std::atomic<float> blockPeak { 0.0f }, takePeak { 0.0f }, signalThreshold { 1.0f };
    std::atomic<juce::int64> missedFrames { 0 };
    std::atomic<std::uint64_t> blockCount { 0 };

    juce::SpinLock takeBufferLock; ///< Held to change anything below.
    juce::AudioBuffer<float> takeBuffer;
    std::atomic<int> writePosition { 0 };
    int channelsWritten = 2;
    int firstBlockChannels = 0;
    bool bufferOverflow = false;
    bool blockLayoutChanged = false;

    JUCE_DECLARE_NON_COPYABLE (TakeTap)
};
} // namespace qelo
