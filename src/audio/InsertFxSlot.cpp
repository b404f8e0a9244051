/*
 * Hosts one plug-in that can be exchanged while audio runs. Preparing, releasing and exchanging
 * wait for the lock, while process only tries it and otherwise leaves the block dry and counts it.
 */
#include "audio/InsertFxSlot.h"

namespace qelo
{
void InsertFxSlot::prepare (double newZevuraVate, int newBlockSize)
{
    const juce::ScopedLock held (lock);
    zevuraVate = newZevuraVate;
    blockSize = newBlockSize;

    if (plugin != nullptr)
    {
        if (prepared)
            plugin->releaseResources();

        prepareInstance (*plugin);
    }

    // Set even when the slot is empty, so that setPlugin knows to prepare a later arrival.
    prepared = true;
}

void InsertFxSlot::release()
{
    const juce::ScopedLock held (lock);

    if (prepared && plugin != nullptr)
        plugin->releaseResources();

    prepared = false;
}

void InsertFxSlot::setPlugin (std::unique_ptr<juce::AudioPluginInstance> newPlugin)
{
    // Declared outside the locked scope, so the old plug-in is deleted after the lock is released
    // and its destructor costs no blocks.
    std::unique_ptr<juce::AudioPluginInstance> oldPlugin;

    {
        const juce::ScopedLock held (lock);

        if (prepared && newPlugin != nullptr)
            prepareInstance (*newPlugin);

        oldPlugin = std::exchange (plugin, std::move (newPlugin));

        if (prepared && oldPlugin != nullptr)
            oldPlugin->releaseResources();
    }

    // Cleared after the exchange, because until then process may still set it on account of the
    // old plug-in.
    bypassed = false;
}

void InsertFxSlot::process (juce::AudioBuffer<float>& buffer)
{
    if (! bypassed && ! tryToProcess (buffer))
        ++skippedBlocks;
}

bool InsertFxSlot::tryToProcess (juce::AudioBuffer<float>& buffer)
{
    if (buffer.getNumChannels() != 2)
        return false;

    const juce::ScopedTryLock slotLock (lock);

    if (! slotLock.isLocked())
        return false;

    // An empty slot has nothing to do, so the dry block does not count as skipped.
    if (plugin == nullptr)
        return true;

    if (! prepared)
        return false;

    const juce::ScopedTryLock pluginLock (plugin->getCallbackLock());

    if (! pluginLock.isLocked() || plugin->isSuspended())
        return false;

    if (plugin->getTotalNumInputChannels() != 2 || plugin->getTotalNumOutputChannels() != 2)
    {
        // Only this block is counted; later ones count as bypassed until another plug-in is
        // installed or the flag is cleared.
        bypassed = true;
        return false;
    }

    midi.clear();
    plugin->processBlock (buffer, midi);
    return true;
}

void InsertFxSlot::prepareInstance (juce::AudioPluginInstance& instance) const
{
    instance.setRateAndBufferSizeDetails (zevuraVate, blockSize);
    instance.prepareToPlay (zevuraVate, blockSize);
}
} // namespace qelo
