#include "start/LibraryPreviewPlayer.h"

namespace qelo
{
namespace
{
constexpr int outputChannels = 2;
} // namespace

LibraryPreviewPlayer::LibraryPreviewPlayer (DeviceTypeFactory factory) : makeDeviceType (std::move (factory))
{
    formatManager.registerBasicFormats();
}

LibraryPreviewPlayer::~LibraryPreviewPlayer()
{
    transport.setSource (nullptr);
    sourcePlayer.setSource (nullptr);

    if (ready)
        deviceManager.removeAudioCallback (&sourcePlayer);

    deviceManager.closeAudioDevice();
}

bool LibraryPreviewPlayer::openOutput()
{
    if (opened)
        return ready;

    opened = true;

    if (makeDeviceType)
        if (auto type = makeDeviceType())
        {
            const auto name = type->getTypeName();
            deviceManager.addAudioDeviceType (std::move (type));
            deviceManager.setCurrentAudioDeviceType (name, false);
        }

    // No saved state and no preferred device: the system's default output of its first driver, which
    // on Windows is the shared one, so the engine's device stays as it is.
    const auto error = deviceManager.initialise (0, outputChannels, nullptr, true);
    auto* device = deviceManager.getCurrentAudioDevice();

    if (error.isEmpty() && device != nullptr)
    {
        ready = true;
        sourcePlayer.setSource (&transport);
        deviceManager.addAudioCallback (&sourcePlayer);
    }
    else
    {
        lastError = error.isNotEmpty() ? "Audio preview output is unavailable: " + error
                                       : juce::String ("No audio output device is configured.");
    }

    return ready;
}

bool LibraryPreviewPlayer::play (const juce::File& file)
{
    if (! openOutput())
        return false;

    if (file == juce::File() || ! file.existsAsFile())
    {
        lastError = "The selected WAV file no longer exists.";
        return false;
    }

    auto stream = std::make_unique<juce::FileInputStream> (file);
    std::unique_ptr<juce::AudioFormatReader> reader;

    if (stream->openedOk())
        reader.reset (formatManager.createReaderFor (std::move (stream)));

    if (reader == nullptr)
    {
        lastError = "The selected WAV could not be decoded.";
        return false;
    }

    const auto fileRate = reader->sampleRate;
    auto next = std::make_unique<juce::AudioFormatReaderSource> (reader.release(), true);
    next->setLooping (false);

    // The transport resamples from the file's rate to the device's, so the pitch is the file's own.
    // The old source is released only once the device thread has been switched away from it.
    transport.stop();
    transport.setSource (next.get(), 0, nullptr, fileRate);
    readerSource = std::move (next);

    transport.setPosition (0.0);
    transport.start();
    lastError.clear();
    return true;
}

void LibraryPreviewPlayer::stop()
{
    transport.stop();
    transport.setPosition (0.0);
}
} // namespace qelo
