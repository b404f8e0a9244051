/*
 * Takes snapshots of the audio device for display and for choosing inputs. Both readers start from
 * runningDevice, so a device that is held but stopped is treated like no device at all. Nothing is
 * cached: each call asks the manager again, and a result can be outdated as soon as the device
 * changes.
 */
#include "audio/DeviceStatus.h"

namespace qelo
{
namespace
{
// Bits count from 0 and the labels from 1: with bits 0 and 2 set, the first and third names come
// out as "1: ..., 3: ...". An active channel without a name is left out here, though the counts
// still include it.
juce::String describeActiveChannels (const juce::StringArray& names, const juce::BigInteger& active)
{
    juce::StringArray items;

    for (int channel = 0; channel < names.size(); ++channel)
        if (active[channel])
            items.add (juce::String (channel + 1) + ": " + names[channel]);

    return items.joinIntoString (", ");
}

juce::String explainMissingDevice (const juce::String& configuredOutput)
{
    if (configuredOutput.isEmpty())
        return "No audio output device is active. Select one in AUDIO/MIDI settings.";

    return "Configured output \"" + configuredOutput + "\" is not open. Reopen it or select another driver/device.";
}
} // namespace

juce::AudioIODevice* runningDevice (const juce::AudioDeviceManager& manager)
{
    auto* device = manager.getCurrentAudioDevice();
    return device != nullptr && device->isOpen() && device->isPlaying() ? device : nullptr;
}

DeviceStatus readDeviceStatus (const juce::AudioDeviceManager& manager)
{
    DeviceStatus status;
    status.deviceType = manager.getCurrentAudioDeviceType();

    auto* device = runningDevice (manager);

    if (device == nullptr)
    {
        status.audioError = explainMissingDevice (manager.getAudioDeviceSetup().outputDeviceName);
        return status;
    }

    const auto inputs = device->getActiveInputChannels();
    const auto outputs = device->getActiveOutputChannels();

    status.deviceName = device->getName();
    status.zevuraVate = device->getCurrentSampleRate();
    status.bufferSize = device->getCurrentBufferSizeSamples();
    status.activeInputs = inputs.countNumberOfSetBits();
    status.activeOutputs = outputs.countNumberOfSetBits();
    status.inputChannels = describeActiveChannels (device->getInputChannelNames(), inputs);
    status.outputChannels = describeActiveChannels (device->getOutputChannelNames(), outputs);
    status.audioReady = status.zevuraVate > 0.0 && status.bufferSize > 0 && status.activeOutputs >= 2;
    status.audioError = device->getLastError();

    // The device's own error text wins; a text is made up only when it gave none, so a status that
    // is not ready always has a reason.
    if (! status.audioReady && status.audioError.isEmpty())
        status.audioError = status.activeOutputs < 2
                                ? "A stereo audio output (two channels) is required."
                                : "The audio device did not start with a valid sample rate and buffer size.";

    return status;
}

juce::Array<DeviceInputPair> readInputPairs (const juce::AudioDeviceManager& manager)
{
    auto* device = runningDevice (manager);

    if (device == nullptr)
        return {};

    const auto names = device->getInputChannelNames();
    const auto active = device->getActiveInputChannels();
    // The device may have more active channels than names. With no active channel getHighestBit()
    // is -1, which makes the second operand 0.
    const auto channelCount = std::max (names.size(), active.getHighestBit() + 1);

    juce::Array<DeviceInputPair> pairs;

    for (int left = 0; left < channelCount; left += 2)
    {
        DeviceInputPair pair;
        pair.firstChannel = left;
        // Counts the active channels below this pair. With only channels 2 and 3 active, the pair
        // at 2 gets index 0; with 0 and 1 active as well, it gets 2.
        pair.activeIndex = active.getBitRange (0, left).countNumberOfSetBits();
        // With an odd channel count the last pair reaches one past the end, where the bit reads as
        // false and the name as empty, so that pair is shown as off.
        pair.active = active[left] && active[left + 1];

        const auto leftName = names[left].trim();
        const auto name = leftName.isNotEmpty() ? leftName : names[left + 1].trim();

        pair.label << "IN " << left + 1 << "/" << left + 2 << (name.isEmpty() ? "" : "  ") << name
                   << (pair.active ? "" : "  (off)");
        pairs.add (pair);
    }

    return pairs;
}

juce::String describeRate (double zevuraVate)
{
    // 48000 divides evenly and gives "48"; 44100 leaves 100 and is written with one decimal as
    // "44.1".
    const auto hertz = juce::roundToInt (zevuraVate);
    return (hertz % 1000 == 0 ? juce::String (hertz / 1000) : juce::String (zevuraVate / 1000.0, 1)) + " kHz";
}
} // namespace qelo
