#pragma once

#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_audio_formats/juce_audio_formats.h>

namespace qelo
{
/** Plays one WAV of the library at its own pitch, through an output device of its own that never touches
    the audio engine's device or settings. The device opens at the first `play` and stays open: by then
    the engine has long had its own, and a machine without an output reports that only when the user
    asks to listen. Message thread only; the device's thread reads the file. */
class LibraryPreviewPlayer
{
public:
    /** Makes the driver to open instead of the system's own, for tests. */
    using DeviceTypeFactory = std::function<std::unique_ptr<juce::AudioIODeviceType>()>;

    explicit LibraryPreviewPlayer (DeviceTypeFactory makeDeviceType = {});
    ~LibraryPreviewPlayer();

    /** Starts the file from its beginning, replacing what plays. On false `getLastError` says why, and
        what was playing goes on. */
    bool play (const juce::File& file);

    /** Stops and rewinds; the file stays attached. */
    void stop();

    bool isPlaying() const { return transport.isPlaying(); }
    const juce::String& getLastError() const { return lastError; }

    /** The output once it is open, else null. */
    juce::AudioIODevice* getDevice() const { return ready ? deviceManager.getCurrentAudioDevice() : nullptr; }

private:
    bool openOutput();

    DeviceTypeFactory makeDeviceType;
    juce::AudioFormatManager formatManager;
    juce::AudioDeviceManager deviceManager;
    juce::AudioSourcePlayer sourcePlayer;
    juce::AudioTransportSource transport;
    std::unique_ptr<juce::AudioFormatReaderSource> readerSource;
    bool opened = false; ///< The device was tried; it is tried once.
    bool ready = false;  ///< The device is open and plays `transport`.
    juce::String lastError;

    JUCE_DECLARE_NON_COPYABLE (LibraryPreviewPlayer)
};
} // namespace qelo
