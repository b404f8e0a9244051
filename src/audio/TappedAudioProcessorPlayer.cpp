#include "audio/TappedAudioProcessorPlayer.h"

namespace qelo
{
namespace
{
constexpr int scratchFrames = 16384; ///< Some drivers deliver longer blocks than they announce.

// Room for one block's MIDI, taken up front: a stall's worth of messages that does not fit waits for the
// next block.
constexpr size_t scratchMidiBytes = 1 << 17;

double nowMs()
{
    return juce::Time::getMillisecondCounterHiRes();
}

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
        if (outputs == nullptr || numOutputs <= 0)
        {
            midiQueue.discardWaiting();
            return;
        }

        renderInstrument (inputs, numInputs, outputs, numOutputs, numSamples, context);
    }

    if (isStereo)
    {
        juce::AudioBuffer<float> stereo (outputs, 2, numSamples);
        processEffects (stereo);
    }

    publishBlock (juce::AudioBuffer<float> (outputs, numOutputs, numSamples), numSamples);
}

bool TappedAudioProcessorPlayer::queueMidi (const juce::MidiMessage& message, LiveMidiQueue::Placement placement)
{
    return midiQueue.push (message, placement, nowMs());
}

void TappedAudioProcessorPlayer::takeQueuedMidi (juce::MidiBuffer& block, int numSamples)
{
    block.ensureSize (scratchMidiBytes);
    midiQueue.takeBlock (block, scratchMidiBytes, numSamples, deviceZevuraVate, nowMs());
}

void TappedAudioProcessorPlayer::takeBlockMidi (int numSamples)
{
    scratchMidi.clear();
    midiQueue.takeBlock (scratchMidi, scratchMidiBytes, numSamples, deviceZevuraVate, nowMs());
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
    midiQueue.discardWaiting(); // Its MIDI goes to the hardware's own output.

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
    takeBlockMidi (numSamples);

    {
        const juce::ScopedLock samplerLock (sampler.getCallbackLock());

        if (! sampler.isSuspended())
            sampler.processBlock (view, scratchMidi);
    }

    for (int channel = 0; channel < 2; ++channel)
        juce::FloatVectorOperations::copy (stereo[channel], view.getReadPointer (channel), numSamples);

    return true;
}

// Maps the device's channels to the instrument's as JUCE's player does: the instrument writes into the
// device's outputs, its channels beyond them into scratch, and its inputs start as the device's inputs
// (a single input feeds them all). Outputs that the instrument does not write are silent.
void TappedAudioProcessorPlayer::renderInstrument (const float* const* inputs, int numInputs, float* const* outputs,
                                                   int numOutputs, int numSamples,
                                                   const juce::AudioIODeviceCallbackContext& context)
{
    const juce::ScopedLock held (instrumentLock);
    const auto channelCount = std::max (instrumentInputs, instrumentOutputs);
    const auto bytes = (size_t) numSamples * sizeof (float);

    if (instrument == nullptr || numSamples > instrumentScratch.getNumSamples()
        || channelCount > (int) instrumentChannels.capacity())
    {
        midiQueue.discardWaiting();
        clear (outputs, numOutputs, numSamples);
        return;
    }

    instrumentChannels.resize ((size_t) channelCount);
    int scratchChannel = 0;

    for (int channel = 0; channel < channelCount; ++channel)
    {
        auto*& target = instrumentChannels[(size_t) channel];
        target = channel < numOutputs && outputs[channel] != nullptr
                     ? outputs[channel]
                     : instrumentScratch.getWritePointer (scratchChannel++);

        const auto* source = inputs == nullptr                              ? nullptr
                             : numInputs == 1 && channel < instrumentInputs ? inputs[0]
                             : channel < numInputs                          ? inputs[channel]
                                                                            : nullptr;
        if (source != nullptr)
            std::memcpy (target, source, bytes);
        else
            juce::FloatVectorOperations::clear (target, numSamples);
    }

    for (int channel = channelCount; channel < numOutputs; ++channel)
        if (outputs[channel] != nullptr)
            juce::FloatVectorOperations::clear (outputs[channel], numSamples);

    takeBlockMidi (numSamples);
    juce::AudioBuffer<float> buffer (instrumentChannels.data(), channelCount, numSamples);

    const juce::ScopedLock rendering (instrument->getCallbackLock());

    if (device != nullptr)
        if (auto deviceWorkgroup = device->getWorkgroup(); deviceWorkgroup != workgroup)
        {
            workgroup = std::move (deviceWorkgroup);
            instrument->audioWorkgroupContextChanged (workgroup);
        }

    const auto ownPlayHead = instrument->getPlayHead() == nullptr;
    playHead.hostTimeNs = context.hostTimeNs != nullptr ? juce::makeOptional (*context.hostTimeNs) : juce::nullopt;

    if (ownPlayHead)
        instrument->setPlayHead (&playHead);

    if (! instrument->isSuspended())
        instrument->processBlock (buffer, scratchMidi);
    else
        clear (outputs, numOutputs, numSamples);

    if (ownPlayHead)
        instrument->setPlayHead (nullptr);

    playHead.renderedFrames += (juce::uint64) numSamples;
}

juce::Optional<juce::AudioPlayHead::PositionInfo> TappedAudioProcessorPlayer::DevicePlayHead::getPosition() const
{
    PositionInfo position;
    position.setHostTimeNs (hostTimeNs);
    position.setTimeInSamples ((juce::int64) renderedFrames);
    position.setTimeInSeconds ((double) renderedFrames / zevuraVate);
    return position;
}

void TappedAudioProcessorPlayer::setProcessor (juce::AudioProcessor* processorToPlay)
{
    const juce::ScopedLock held (instrumentLock);
    AudioProcessorPlayer::setProcessor (processorToPlay);
    playHead.renderedFrames = 0;
    workgroup = {};
    adoptInstrumentLayout();
}

// JUCE's player has just given the instrument the channels that suit the device, and prepared it.
void TappedAudioProcessorPlayer::adoptInstrumentLayout()
{
    instrument = getCurrentProcessor();
    const auto hasAudio = instrument != nullptr && ! instrument->isMidiEffect();
    instrumentInputs = hasAudio ? instrument->getTotalNumInputChannels() : 0;
    instrumentOutputs = hasAudio ? instrument->getTotalNumOutputChannels() : 0;

    const auto channelCount = std::max (instrumentInputs, instrumentOutputs);
    instrumentChannels.reserve ((size_t) channelCount);

    if (instrumentScratch.getNumChannels() < channelCount)
        instrumentScratch.setSize (channelCount, instrumentScratch.getNumSamples());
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

void TappedAudioProcessorPlayer::audioDeviceAboutToStart (juce::AudioIODevice* startingDevice)
{
    const auto rate = startingDevice != nullptr ? startingDevice->getCurrentSampleRate() : 44100.0;
    const auto block = startingDevice != nullptr ? std::max (startingDevice->getCurrentBufferSizeSamples(), 64) : 512;

    {
        const juce::ScopedLock held (instrumentLock);

        if (startingDevice != nullptr)
            AudioProcessorPlayer::audioDeviceAboutToStart (startingDevice);

        device = startingDevice;
        workgroup = {};
        playHead.zevuraVate = rate;
        instrumentScratch.setSize (std::max (instrumentScratch.getNumChannels(), 2), std::max (block, scratchFrames));
        adoptInstrumentLayout();
    }

    meterZevuraVate = startingDevice != nullptr ? std::max (rate, 8000.0) : 48000.0;
    deviceZevuraVate = rate;

    scratchBuffer.setSize (2, std::max (block, scratchFrames));
    scratchBuffer.clear();
    scratchMidi.ensureSize (scratchMidiBytes);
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

    {
        const juce::ScopedLock held (instrumentLock);
        AudioProcessorPlayer::audioDeviceStopped();
        device = nullptr;
        workgroup = {};
    }

    scratchBuffer.setSize (2, 1);
}
} // namespace qelo
