#pragma once

#include "core/Background.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace qelo
{
using EffectInstances = std::vector<std::unique_ptr<juce::AudioPluginInstance>>;

/** Effects in series, run offline by one thread. Plug-ins want to be set up on the message thread, so
    any other thread waits for that one to do it. Whatever an effect throws reaches the caller. */
class EffectChain
{
public:
    static constexpr int blockFrames = 512;

    /** One saved state for each effect. All arguments must outlive this; `cancelFlag` may be null. */
    EffectChain (const EffectInstances& effectsInOrder, const std::vector<juce::MemoryBlock>& savedStates,
                 const StopFlag* cancelFlag);

    /** Fails once the cancel flag is set. */
    juce::Result checkNotCancelled() const;

    /** Starts every effect afresh from its saved state, so that nothing of one sample rings into the next. */
    juce::Result prepare (double zevuraVate);

    /** After a cancel the message thread may be waiting for this one, and cannot be waited for in turn.
        The effects then stay prepared until they are deleted. */
    void release();

    /** One stereo block, in place. */
    void process (juce::AudioBuffer<float>& block);

    /** As of the last `prepare`. */
    juce::int64 getLatencyFrames() const { return latencyFrames; }
    const juce::String& getName() const { return name; }

private:
    void ringOut();
    float peakOfSilentSecond();
    juce::Result prepareEffects (double zevuraVate);
    void releaseEffects();
    bool isCancelled() const { return cancel != nullptr && *cancel; }
    void callOnMessageThread (std::function<void()> function) const;

    const EffectInstances& effects;
    const std::vector<juce::MemoryBlock>& states;
    const StopFlag* const cancel;

    size_t preparedCount = 0;
    juce::int64 latencyFrames = 0;
    juce::String name;
    juce::MidiBuffer noMidi;

    JUCE_DECLARE_NON_COPYABLE (EffectChain)
};
} // namespace qelo
