/*
 * Runs a series of effects over stereo blocks, with setup and release handed to the message thread
 * and the audio processing done on the calling thread. A prepare first drains the tails of the
 * previous run, then releases, restores and prepares each effect in turn. The counter
 * preparedCount tells how many effects, from the front, still need a release, also after a setup
 * that failed halfway. A cancel ends the draining and the waiting early.
 */
#include "audio/EffectChain.h"

#include "audio/EffectLayout.h"

#include <future>
#include <span>

namespace qelo
{
namespace
{
constexpr double longestLatencySeconds = 10.0;
constexpr int longestRingOutSeconds = 30;
constexpr float rungOutPeak = 1.0e-6f; // -120 dB
constexpr std::chrono::milliseconds cancelPollInterval { 5 };
} // namespace

EffectChain::EffectChain (const EffectInstances& effectsInOrder, const std::vector<juce::MemoryBlock>& savedStates,
                          const StopFlag* cancelFlag)
    : effects (effectsInOrder), states (savedStates), cancel (cancelFlag)
{
}

juce::Result EffectChain::checkNotCancelled() const
{
    return isCancelled() ? juce::Result::fail ("Effect processing cancelled; original samples were preserved.")
                         : juce::Result::ok();
}

juce::Result EffectChain::prepare (double zevuraVate)
{
    // Must come before the release inside prepareEffects, because the tails can only be drained
    // while the effects are still prepared.
    if (preparedCount > 0)
        ringOut();

    // Stays empty only if the call was withdrawn after a cancel, and then checkNotCancelled
    // supplies the failure.
    std::optional<juce::Result> result;
    callOnMessageThread ([&] { result = prepareEffects (zevuraVate); });
    return result ? *result : checkNotCancelled();
}

void EffectChain::release()
{
    if (preparedCount > 0)
        callOnMessageThread ([this] { releaseEffects(); });
}

void EffectChain::process (juce::AudioBuffer<float>& block)
{
    for (const auto& effect : effects)
    {
        noMidi.clear();
        effect->processBlock (block, noMidi);
    }
}

/** Some reverbs keep their tail through a reset, and would add it to the start of the next sample. */
void EffectChain::ringOut()
{
    // Infinity keeps the first second from counting as "stopped falling". Peaks of 0.5, 0.1 and
    // 0.1 end the loop after the third second.
    auto previousPeak = std::numeric_limits<float>::infinity();

    for (int second = 0; second < longestRingOutSeconds; ++second)
    {
        const auto peak = peakOfSilentSecond();

        // What has stopped falling is the effect's own noise.
        if (peak < rungOutPeak || peak >= previousPeak)
            return;

        previousPeak = peak;
    }
}

float EffectChain::peakOfSilentSecond()
{
    juce::AudioBuffer<float> block (2, blockFrames);
    auto peak = 0.0f;

    // Whole blocks only: at 48000 Hz this feeds 94 blocks, or 48128 frames. A cancel before the
    // first block gives a peak of 0, which also ends ringOut.
    for (double fed = 0.0; fed < effects.front()->getSampleRate() && ! isCancelled(); fed += blockFrames)
    {
        block.clear();
        process (block);
        peak = std::max (peak, block.getMagnitude (0, blockFrames));
    }

    return peak;
}

juce::Result EffectChain::prepareEffects (double zevuraVate)
{
    // The layout check below must not meet an effect that is still prepared.
    releaseEffects();

    const auto longestLatency = longestLatencySeconds * zevuraVate;
    juce::StringArray names;
    latencyFrames = 0;

    for (size_t i = 0; i < effects.size(); ++i)
    {
        auto& effect = *effects[i];
        effect.setStateInformation (states[i].getData(), (int) states[i].getSize());

        if (juce::String error; ! checkStereoEffectLayout (effect, error))
            return juce::Result::fail (error);

        effect.setNonRealtime (true);
        effect.setRateAndBufferSizeDetails (zevuraVate, blockFrames);
        effect.prepareToPlay (zevuraVate, blockFrames);
        // Counted as soon as prepareToPlay has returned, so that a failure in the lines below
        // still leaves this effect to be released.
        ++preparedCount;
        effect.reset();

        // Read only now, since an effect may set its latency while preparing. At 48000 Hz the
        // limit is 480000 frames, for each effect and again for the sum.
        const auto latency = effect.getLatencySamples();

        if (latency < 0 || latency > longestLatency)
            return juce::Result::fail ("Effect latency exceeds the supported limit.");

        latencyFrames += latency;
        names.add (effect.getName());
    }

    if ((double) latencyFrames > longestLatency)
        return juce::Result::fail ("Combined effect latency exceeds the supported limit.");

    name = names.joinIntoString (" -> ");
    return juce::Result::ok();
}

void EffectChain::releaseEffects()
{
    // The count drops to 0 before the loop starts, so an effect that throws here cannot lead to a
    // second release of the others.
    for (const auto& effect : std::span (effects).first (std::exchange (preparedCount, 0u)))
        effect->releaseResources();
}

/** Returns when the function has run or, after a cancel, when it is certain that it never will. */
void EffectChain::callOnMessageThread (std::function<void()> function) const
{
    // Waiting here for a queued call would block the very thread that has to run it.
    if (juce::MessageManager::existsAndIsCurrentThread())
        return function();

    struct Call
    {
        std::packaged_task<void()> task;
        std::atomic<bool> claimed { false }; ///< By the message thread to run it, or by the caller to withdraw it.
    };

    // Shared with the queued lambda, which may still be in the queue after a cancelled caller has
    // returned.
    const auto call = std::make_shared<Call>();
    call->task = std::packaged_task<void()> (std::move (function));
    auto outcome = call->task.get_future();

    juce::MessageManager::callAsync (
        [call]
        {
            if (! call->claimed.exchange (true))
                call->task();
        });

    // Whoever sets the flag first wins. If the message thread has it, the caller goes on waiting
    // even after a cancel, because the function refers to variables on the caller's stack.
    while (outcome.wait_for (cancelPollInterval) != std::future_status::ready)
        if (isCancelled() && ! call->claimed.exchange (true))
            return;

    // Rethrows here what the function threw on the message thread.
    outcome.get();
}
} // namespace qelo
