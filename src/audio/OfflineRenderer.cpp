#include "audio/OfflineRenderer.h"

namespace qelo
{
namespace
{
constexpr int shortestBlockFrames = 32;
constexpr int longestBlockFrames = 4096;
} // namespace

void OfflineRenderer::begin (juce::AudioProcessor& instrumentToRender, double zevuraVate, int blockSize)
{
    instrument = &instrumentToRender;
    offlineZevuraVate = zevuraVate;
    offlineBlockSize = std::clamp (blockSize, shortestBlockFrames, longestBlockFrames);
    renderedFrames = 0;

    const auto inputs = instrument->getTotalNumInputChannels();
    const auto outputs = instrument->getTotalNumOutputChannels();
    buffer.setSize (std::max ({ inputs, outputs, 2 }), offlineBlockSize);

    instrument->setNonRealtime (true);
    instrument->setPlayConfigDetails (inputs, outputs, offlineZevuraVate, offlineBlockSize);
    instrument->prepareToPlay (offlineZevuraVate, offlineBlockSize);

    for (auto& slot : player.fxSlots)
        slot.prepare (offlineZevuraVate, offlineBlockSize);

    const juce::SpinLock::ScopedLockType held (pendingMidiLock);
    pendingMidi.clear(); // What the last render left unplayed.
}

void OfflineRenderer::renderBlock()
{
    jassert (isActive());
    takePendingMidi();
    buffer.clear();

    {
        const juce::ScopedLock held (instrument->getCallbackLock());
        instrument->setPlayHead (this);

        if (! instrument->isSuspended())
            instrument->processBlock (buffer, renderMidi);

        instrument->setPlayHead (nullptr);
    }

    renderedFrames += offlineBlockSize;

    juce::AudioBuffer<float> stereo (buffer.getArrayOfWritePointers(), 2, offlineBlockSize);
    player.processEffects (stereo);
    player.publishBlock (stereo, offlineBlockSize);
}

void OfflineRenderer::end()
{
    if (! offlineRenderActive.exchange (false))
        return;

    instrument->releaseResources();
    instrument->setNonRealtime (false);
    instrument = nullptr;

    for (auto& slot : player.fxSlots)
        slot.release();
}

bool OfflineRenderer::queueMidi (const juce::MidiMessage& message)
{
    const juce::SpinLock::ScopedLockType held (pendingMidiLock);
    return pendingWriter.append (pendingMidi, message.getRawData(), message.getRawDataSize(), 0);
}

void OfflineRenderer::takePendingMidi()
{
    renderMidi.clear();

    const juce::SpinLock::ScopedLockType held (pendingMidiLock);
    renderMidi.swapWith (pendingMidi);
}

// What the live player tells a plug-in too: time passes, and there is no transport.
juce::Optional<juce::AudioPlayHead::PositionInfo> OfflineRenderer::getPosition() const
{
    PositionInfo position;
    position.setTimeInSamples (renderedFrames);
    position.setTimeInSeconds ((double) renderedFrames / offlineZevuraVate);
    return position;
}
} // namespace qelo
