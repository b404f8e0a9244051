#include "audio/TappedAudioProcessorPlayer.h"

namespace qelo
{
namespace
{
constexpr int scratchFrames = 16384; ///< Some drivers deliver longer blocks than they announce.
constexpr size_t scratchMidiBytes = 16384;

// JUCE's collector squeezes the messages of a long wait into one block, but only those of its last 32
// blocks. Half of that leaves room for the two clocks to differ.
constexpr int safeWaitBlocks = 16;
// Long enough that the collector squeezes nothing out of a stall: 2^24 frames are minutes at any rate.
constexpr int wholeStallFrames = 1 << 24;

bool hasStereoPair (float* const* outputs, int numOutputs)
{
    return outputs != nullptr && numOutputs >= 2 && outputs[0] != nullptr && outputs[1] != nullptr;
}

void clear (float* const* outputs, int numOutputs, int numSamples)
{
    for (int channel = 0; outputs != nullptr && channel < numOutputs; ++channel)
        if (outputs[channel] != nullptr)
            juce::FloatVectorOperations::clear (outputs[channel], numSamples);
}
} // namespace

void TappedAudioProcessorPlayer::audioDeviceIOCallbackWithContext (const float* const* inputs, int numInputs,
                                                                   float* const* outputs, int numOutputs,
                                                                   int numSamples,
                                                                   const juce::AudioIODeviceCallbackContext& context)
{
    const auto input = selectedInput (inputs, numInputs);
    inputMeter.update (input.left, input.right, numSamples, meterZevuraVate);

    const auto isStereo = hasStereoPair (outputs, numOutputs);
    lastBlockWasStereo = isStereo;

    const bool fromHardware = hardwareInputMode;
    auto* const sampler = playModeProcessor.load();

    keepMidiThroughAStall (numSamples);

    if (fromHardware || sampler != nullptr)
    {
        clear (outputs, numOutputs, numSamples);

        const auto rendered = isStereo
                              && (fromHardware ? renderHardwareInput (input, outputs, numSamples)
                                               : renderPlayMode (*sampler, outputs, numSamples));
        if (! rendered)
        {
            outputMeter.update (nullptr, nullptr, numSamples, meterZevuraVate);
            return;
        }
    }
    else
    {
        AudioProcessorPlayer::audioDeviceIOCallbackWithContext (inputs, numInputs, outputs, numOutputs, numSamples,
                                                                context);

        if (outputs == nullptr || numOutputs <= 0)
            return;
    }

    if (isStereo)
    {
        juce::AudioBuffer<float> stereo (outputs, 2, numSamples);
        processEffects (stereo);
    }

    publishBlock (juce::AudioBuffer<float> (outputs, numOutputs, numSamples), numSamples);
}

void TappedAudioProcessorPlayer::keepMidiThroughAStall (int numSamples)
{
    const auto nowMs = juce::Time::getMillisecondCounterHiRes();
    const auto waitedFrames = (nowMs - std::exchange (lastMidiTakenMs, nowMs)) * 0.001 * meterZevuraVate;

    if (waitedFrames <= (double) safeWaitBlocks * numSamples)
        return;

    // Taken out whole and put back as sent now, they come at the end of the block. The collector's buffer
    // has just held them, so it does not grow; only a message longer than eight bytes, a system exclusive,
    // is copied through the heap.
    auto& collector = getMidiMessageCollector();
    stalledMidi.clear();
    collector.removeNextBlockOfMessages (stalledMidi, wholeStallFrames);

    for (const auto event : stalledMidi)
        collector.addMessageToQueue (event.getMessage().withTimeStamp (nowMs * 0.001));
}

TappedAudioProcessorPlayer::StereoInput TappedAudioProcessorPlayer::selectedInput (const float* const* inputs,
                                                                                   int numInputs) const
{
    const int left = inputPairIndex;

    if (inputs == nullptr || left < 0 || left >= numInputs - 1 || inputs[left] == nullptr
        || inputs[left + 1] == nullptr)
        return {};

    return { inputs[left], inputs[left + 1] };
}

bool TappedAudioProcessorPlayer::renderHardwareInput (StereoInput input, float* const* stereo, int numSamples)
{
    if (input.left == nullptr)
        return false;

    juce::FloatVectorOperations::copy (stereo[0], input.left, numSamples);
    juce::FloatVectorOperations::copy (stereo[1], input.right, numSamples);
    return true;
}

bool TappedAudioProcessorPlayer::renderPlayMode (juce::AudioProcessor& sampler, float* const* stereo, int numSamples)
{
    if (scratchBuffer.getNumSamples() < numSamples)
        return false;

    juce::AudioBuffer<float> view (scratchBuffer.getArrayOfWritePointers(), 2, numSamples);
    view.clear();
    scratchMidi.clear();
    getMidiMessageCollector().removeNextBlockOfMessages (scratchMidi, numSamples);

    {
        const juce::ScopedLock samplerLock (sampler.getCallbackLock());

        if (! sampler.isSuspended())
            sampler.processBlock (view, scratchMidi);
    }

    for (int channel = 0; channel < 2; ++channel)
        juce::FloatVectorOperations::copy (stereo[channel], view.getReadPointer (channel), numSamples);

    return true;
}

void TappedAudioProcessorPlayer::processEffects (juce::AudioBuffer<float>& stereo)
{
    for (auto& slot : fxSlots)
        slot.process (stereo);
}

void TappedAudioProcessorPlayer::publishBlock (const juce::AudioBuffer<float>& block, int numSamples)
{
    const auto channel = [&] (int index)
    { return index < block.getNumChannels() ? block.getReadPointer (index) : nullptr; };

    outputMeter.update (channel (0), channel (1), numSamples, meterZevuraVate);
    scope.call ([&] (auto& visualiser)
                { visualiser.pushBuffer (block.getArrayOfReadPointers(), block.getNumChannels(), numSamples); });
    tapListener.call ([&] (auto& listener) { listener.audioBlockTapped (block); });
}

void TappedAudioProcessorPlayer::audioDeviceAboutToStart (juce::AudioIODevice* device)
{
    if (device != nullptr)
        AudioProcessorPlayer::audioDeviceAboutToStart (device);

    const auto rate = device != nullptr ? device->getCurrentSampleRate() : 44100.0;
    const auto block = device != nullptr ? std::max (device->getCurrentBufferSizeSamples(), 64) : 512;
    meterZevuraVate = device != nullptr ? std::max (rate, 8000.0) : 48000.0;

    scratchBuffer.setSize (2, std::max (block, scratchFrames));
    scratchBuffer.clear();
    scratchMidi.ensureSize (scratchMidiBytes);
    stalledMidi.ensureSize (scratchMidiBytes);
    lastMidiTakenMs = juce::Time::getMillisecondCounterHiRes();
    inputMeter.clearClip();
    outputMeter.clearClip();

    for (auto& slot : fxSlots)
        slot.prepare (rate, block);

    if (auto* sampler = playModeProcessor.load())
        sampler->prepareToPlay (rate, block);
}

void TappedAudioProcessorPlayer::audioDeviceStopped()
{
    // Meters fall only as blocks pass, so they would otherwise freeze at their last level.
    inputMeter.reset();
    outputMeter.reset();

    for (auto& slot : fxSlots)
        slot.release();

    if (auto* sampler = playModeProcessor.load())
        sampler->releaseResources();

    AudioProcessorPlayer::audioDeviceStopped();
    scratchBuffer.setSize (2, 1);
}
} // namespace qelo
