#include "audio/Vst3AudioHost.h"

#include "core/Files.h"

namespace qelo
{
namespace
{
constexpr int defaultInputCount = 0;
constexpr int stereoChannelCount = 2;

bool isSameRate (double a, double b)
{
    return std::abs (a - b) < 0.5;
}

bool namesADevice (const juce::AudioDeviceManager::AudioDeviceSetup& setup)
{
    return setup.outputDeviceName.isNotEmpty() || setup.inputDeviceName.isNotEmpty();
}

bool hasStereoOutput (const juce::AudioDeviceManager& manager)
{
    return readDeviceStatus (manager).activeOutputs >= stereoChannelCount;
}
} // namespace

void Vst3AudioHost::openInitialDevice()
{
    const auto savedState = juce::parseXML (deviceStateFile);
    const auto error = deviceManager.initialise (defaultInputCount, stereoChannelCount, savedState.get(), true);

    setStatusMessage (error.isEmpty() ? idleMessage() : "Audio setup: " + error);

    if (error.isEmpty())
        setupStereoOutput();
    else
        juce::Logger::writeToLog ("[audio] Initial device setup failed: " + error
                                  + " Open SETTINGS > AUDIO/MIDI, select a working device, then retry.");

    if (savedState == nullptr)
        for (const auto& input : juce::MidiInput::getAvailableDevices())
            deviceManager.setMidiInputDeviceEnabled (input.identifier, true);

    checkAudioOutput();

    if (error.isNotEmpty())
        changeStatus ([&] (Status& s) { s.audioError = error; });
}

void Vst3AudioHost::changeListenerCallback (juce::ChangeBroadcaster*)
{
    if (deviceStateSaveEnabled && runningDevice (deviceManager) != nullptr)
        if (const auto state = deviceManager.createStateXml())
            if (const auto saved = writeStore (deviceStateFile, state->toString()); saved.failed())
                juce::Logger::writeToLog ("[audio] Could not save the device choice: " + saved.getErrorMessage());

    checkAudioOutput();
}

void Vst3AudioHost::checkAudioOutput()
{
    rememberWantedSetup();

    const auto device = readDeviceStatus (deviceManager);
    changeStatus ([&] (DeviceStatus& s) { s = device; });
}

void Vst3AudioHost::rememberWantedSetup()
{
    if (const auto setup = deviceManager.getAudioDeviceSetup(); namesADevice (setup))
        wantedSetup = setup;
}

bool Vst3AudioHost::setupStereoOutput()
{
    if (hasStereoOutput (deviceManager))
        return true;

    auto* device = deviceManager.getCurrentAudioDevice();

    if (device == nullptr || device->getOutputChannelNames().size() < stereoChannelCount)
        return false;

    // One copy serves both attempts: after a failed first one the manager's own names no device.
    auto setup = deviceManager.getAudioDeviceSetup();
    setup.useDefaultOutputChannels = true;

    if (deviceManager.setAudioDeviceSetup (setup, false).isEmpty() && hasStereoOutput (deviceManager))
        return true;

    setup.useDefaultOutputChannels = false;
    setup.outputChannels.clear();
    setup.outputChannels.setRange (0, stereoChannelCount, true);

    const auto error = deviceManager.setAudioDeviceSetup (setup, false);

    if (error.isEmpty())
        return hasStereoOutput (deviceManager);

    changeStatus ([&] (Status& s) { s.message = s.audioError = "Stereo output setup: " + error; });
    juce::Logger::writeToLog ("[audio] Could not enable stereo output: " + error);
    return false;
}

juce::String Vst3AudioHost::openWantedDevice()
{
    if (namesADevice (wantedSetup))
        return deviceManager.setAudioDeviceSetup (wantedSetup, false);

    // Nothing has opened since the program started: try the saved choice, or the default without one.
    auto chosen = deviceManager.createStateXml();

    if (chosen != nullptr && chosen->getStringAttribute ("audioOutputDeviceName").isEmpty())
        chosen.reset();

    return deviceManager.initialise (defaultInputCount, stereoChannelCount, chosen.get(), false);
}

juce::String Vst3AudioHost::reopenAudioDevice()
{
    rememberWantedSetup();
    deviceManager.closeAudioDevice();

    auto error = openWantedDevice();

    if (error.isEmpty() && ! setupStereoOutput())
        error = "The selected device did not open with two active output channels (L/R).";

    checkAudioOutput();
    const auto now = getStatus();
    const auto device = now.deviceType + " / " + now.deviceName;

    if (error.isEmpty() && ! now.audioReady)
        error = now.audioError;

    if (error.isEmpty())
    {
        juce::Logger::writeToLog ("[audio] Reopened " + device + " at "
                                  + juce::String (juce::roundToInt (now.zevuraVate)) + " Hz, buffer "
                                  + juce::String (now.bufferSize) + ".");
        return {};
    }

    changeStatus (
        [&] (Status& s)
        {
            s.audioError = error;
            s.message = "Audio retry failed: " + error;
        });

    juce::Logger::writeToLog ("[audio] Reopen failed for " + device + ": " + error);
    return error;
}

juce::String Vst3AudioHost::switchProjectZevuraVate (double zevuraVate)
{
    auto* device = runningDevice (deviceManager);

    if (device == nullptr)
        return "No audio device is open. Select one in AUDIO/MIDI settings.";

    if (isSameRate (device->getCurrentSampleRate(), zevuraVate))
        return {};

    const auto rateText = describeRate (zevuraVate);
    const auto offered = device->getAvailableSampleRates();
    const auto match = std::ranges::find_if (offered, [&] (double rate) { return isSameRate (rate, zevuraVate); });

    if (match == offered.end())
        return "The audio device \"" + device->getName() + "\" cannot run at " + rateText
               + ". Choose another sample format on the start screen or another device.";

    auto setup = deviceManager.getAudioDeviceSetup();
    setup.sampleRate = *match; // The manager takes only a rate that is on offer exactly.

    auto error = deviceManager.setAudioDeviceSetup (setup, true);
    checkAudioOutput();

    if (error.isEmpty() && ! isSameRate (getStatus().zevuraVate, zevuraVate))
        error = "The audio device did not switch to " + rateText + ".";

    juce::Logger::writeToLog ("[audio] Project sample rate " + rateText + ": "
                              + (error.isEmpty() ? "device switched." : error));
    return error;
}
} // namespace qelo
