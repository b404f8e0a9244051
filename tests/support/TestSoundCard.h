#pragma once

#include "support/Signals.h"

#include <juce_audio_devices/juce_audio_devices.h>

#include <mutex>

namespace qelo::test
{
/** An audio interface whose time passes only when a test pumps it. It must outlive the device manager
    that uses it. Pump from one thread at a time; everything else is for the message thread.

    The program's own MIDI starts a block; keys played by hand are placed by the wall clock, so allow one
    block for where such a note starts.
*/
class TestSoundCard
{
public:
    static constexpr const char* typeName = "Test driver";
    static constexpr const char* deviceName = "Test card";

    // Read whenever the device is opened. Channels are called "In 1", "Out 1" and so on.
    int inputCount = 4;
    int outputCount = 2;
    juce::Array<double> rates { 48000.0, 44100.0, 96000.0 }; ///< The first is the default.
    int blockSize = 512;
    juce::String openError;   ///< Opening fails with this text, unless it is empty.
    bool ignoresRate = false; ///< Runs at the default rate whatever it is asked for.

    /** Adds to a silent block of all the card's inputs, active or not. */
    std::function<void (Audio& inputs, double sampleRate)> inputSource;

    std::unique_ptr<juce::AudioIODeviceType> createDeviceType();

    /** Switches exactly these inputs on, counted from 0, as the settings window would. */
    static void enableInputs (juce::AudioDeviceManager& manager, std::initializer_list<int> channels);

    /** Runs one block without allocating. False when the device is not running. */
    bool pumpBlock();

    /** Runs whole blocks for at least this long, and returns what the active outputs played. */
    Audio pump (double seconds);

    /** The audio time pumped so far, for use as a clock. */
    double getElapsedMs() const { return elapsedMs; }

    /** Unplugged, the card leaves the driver's list and a device manager loses it. */
    void setPluggedIn (bool shouldBePluggedIn);

    /** The stream dies, but the card stays listed and a device manager keeps holding it. */
    void stall();

private:
    class Device;
    class DeviceType;

    bool pluggedIn = true;
    DeviceType* type = nullptr;
    std::atomic<double> elapsedMs { 0.0 };

    std::mutex runningMutex;
    Device* running = nullptr;
};
} // namespace qelo::test
