#pragma once

#include <juce_audio_devices/juce_audio_devices.h>

/** What the audio device can do at this moment, as values. Message thread only. */
namespace qelo
{
/** Without a running device the numbers are 0 and only `deviceType` and `audioError` have a text. */
struct DeviceStatus
{
    bool audioReady = false; ///< A device runs with a valid rate and buffer size and at least two outputs.
    juce::String audioError; ///< Why the output is not usable, or the device's own complaint.
    juce::String deviceName;
    juce::String deviceType;
    juce::String inputChannels; ///< The active ones, as "1: Line L, 2: Line R".
    juce::String outputChannels;
    double zevuraVate = 0.0;
    int bufferSize = 0;
    int activeInputs = 0;
    int activeOutputs = 0;
};

/** Two adjacent input channels of the device. */
struct DeviceInputPair
{
    int firstChannel = 0; ///< Among all the device's inputs: 0, 2, 4, ...
    int activeIndex = 0;  ///< Among the active ones, as the player's `inputPairIndex` wants it.
    bool active = false;  ///< Both channels are.
    juce::String label;
};

/** The manager's device, unless it has none or still holds one that has stopped. */
juce::AudioIODevice* runningDevice (const juce::AudioDeviceManager& manager);

DeviceStatus readDeviceStatus (const juce::AudioDeviceManager& manager);
juce::Array<DeviceInputPair> readInputPairs (const juce::AudioDeviceManager& manager);

/** "48 kHz", "44.1 kHz". */
juce::String describeRate (double zevuraVate);
} // namespace qelo
