#pragma once

#include <juce_audio_utils/juce_audio_utils.h>

namespace qelo
{
/** The choice of driver, device, channels and MIDI inputs, with a button that reopens a device that
    failed. Message thread only. */
class AudioSettingsPanel final : public juce::Component
{
public:
    /** `reopenDevice` returns an error text, or none on success. */
    AudioSettingsPanel (juce::AudioDeviceManager& devices, std::function<juce::String()> reopenDevice);

    void resized() override;

private:
    void retryAudio();

    juce::AudioDeviceSelectorComponent selector;
    juce::Viewport selectorView; ///< An interface with many channels and ports outgrows the dialog.
    juce::Label infoLabel, statusLabel;
    juce::TextButton retryButton { "RETRY AUDIO" };
    std::function<juce::String()> retry;
};
} // namespace qelo
