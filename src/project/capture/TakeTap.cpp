#include "project/capture/TakeTap.h"

#include "audio/Vst3AudioHost.h"

namespace qelo
{
namespace
{
constexpr int takeChannels = 2;

void setTapListener (Vst3AudioHost& host, AudioTapListener* listener)
{
    const juce::ScopedLock betweenBlocks (host.getDeviceManager().getAudioCallbackLock());
    host.getPlayer().setTapListener (listener);
}
} // namespace

TakeTap::~TakeTap()
{
    if (host.getPlayer().getTapListener() == this)
        setTapListener (host, nullptr);
}

void TakeTap::attach()
{
    setTapListener (host, this);
}

void TakeTap::arm (int capacityFrames)
{
    recordingArmed = false;

    {
        const juce::SpinLock::ScopedLockType held (takeBufferLock);

        // Every frame of a take is written, so the buffer is cleared only to keep page faults off the audio thread.
        if (takeBuffer.getNumSamples() != capacityFrames)
        {
            takeBuffer.setSize (takeChannels, capacityFrames, false, false, true);
            takeBuffer.clear();
        }

        writePosition = 0;
        channelsWritten = takeChannels;
        firstBlockChannels = 0;
        bufferOverflow = blockLayoutChanged = false;
        missedFrames = 0;
        blockPeak = takePeak = 0.0f;
        signalSeen = false;
    }

    recordingArmed = true;
}

void TakeTap::disarm()
{
    recordingArmed = false;
    const juce::SpinLock::ScopedLockType lastBlockIsStored (takeBufferLock);
}

void TakeTap::watchForSignal (float threshold)
{
    signalThreshold = threshold;
    signalSeen = false;
}

void TakeTap::audioBlockTapped (const juce::AudioBuffer<float>& block)
{
    const auto peak = block.getMagnitude (0, block.getNumSamples());
    blockPeak = peak;
    ++blockCount;

    if (! recordingArmed)
        return;

    const juce::SpinLock::ScopedTryLockType held (takeBufferLock);

    if (! recordingArmed)
        return;

    if (held.isLocked())
        store (block, peak);
    else
        missedFrames += block.getNumSamples();
}

void TakeTap::store (const juce::AudioBuffer<float>& block, float peak)
{
    takePeak = std::max (takePeak.load(), peak);

    if (peak >= signalThreshold)
        signalSeen = true;

    if (firstBlockChannels == 0)
        firstBlockChannels = block.getNumChannels();

    const int position = writePosition;
    const int channels = std::min (takeChannels, block.getNumChannels());
    const int frames = std::min (block.getNumSamples(), takeBuffer.getNumSamples() - position);

    bufferOverflow = bufferOverflow || frames < block.getNumSamples();
    blockLayoutChanged = blockLayoutChanged || channels == 0 || block.getNumChannels() != firstBlockChannels;

    if (frames == 0 || channels == 0)
        return;

    for (int channel = 0; channel < channels; ++channel)
        takeBuffer.copyFrom (channel, position, block, channel, 0, frames);

    writePosition = position + frames;
    channelsWritten = channels;
}
} // namespace qelo
