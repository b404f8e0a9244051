#pragma once

#include "audio/AudioTapListener.h"
#include "audio/InsertFxSlot.h"
#include "audio/LevelMeter.h"
#include "audio/SwappableTarget.h"

#include <juce_audio_utils/juce_audio_utils.h>

namespace qelo
{
/** The program's only device callback. Each block comes from the hardware input, the PLAY MODE sample
    player or the instrument, passes the insert effects, and is published to the meters, the scope
    and the tap.

    The callback runs on the audio thread. Everything else is for the message thread.
*/
class TappedAudioProcessorPlayer final : public juce::AudioProcessorPlayer
{
public:
    /** Installs the one listener, or none. Afterwards the previous one may be destroyed. */
    void setTapListener (AudioTapListener* listener) { tapListener.set (listener); }
    AudioTapListener* getTapListener() const { return tapListener.get(); }

    /** The same for the oscilloscope. */
    void setVisualiser (juce::AudioVisualiserComponent* visualiser) { scope.set (visualiser); }

    /** Runs the insert slots, in order, over a stereo block. For whichever thread renders. */
    void processEffects (juce::AudioBuffer<float>& stereo);

    /** Meters, scope and tap for one finished block. For whichever thread renders. */
    void publishBlock (const juce::AudioBuffer<float>& block, int numSamples);

    LevelMeterState getInputMeter() const { return inputMeter.read(); }
    LevelMeterState getOutputMeter() const { return outputMeter.read(); }

    /** Before a block takes its MIDI from the collector, on the audio thread or under the device's callback
        lock. The collector places each message by the time it was sent and drops what has waited for more
        than 32 blocks; after the device has stalled that long, the messages that waited all come in this
        block, in their order, so that no note-off or all-sound-off is lost. */
    void keepMidiThroughAStall (int numSamples);

    /** False when the device's last block lacked a left or a right output. */
    bool deviceGivesStereo() const { return lastBlockWasStereo; }

    void audioDeviceIOCallbackWithContext (const float* const* inputs, int numInputs, float* const* outputs,
                                           int numOutputs, int numSamples,
                                           const juce::AudioIODeviceCallbackContext& context) override;
    void audioDeviceAboutToStart (juce::AudioIODevice* device) override;
    void audioDeviceStopped() override;

    std::array<InsertFxSlot, fxSlotCount> fxSlots;

    /** The hardware input is the source. Takes precedence over PLAY MODE. */
    std::atomic<bool> hardwareInputMode { false };

    /** The left channel of the chosen input pair among the device's active inputs; -1 for none. */
    std::atomic<int> inputPairIndex { -1 };

    /** The sample player while PLAY MODE is on. It must outlive the callback's registration. */
    std::atomic<juce::AudioProcessor*> playModeProcessor { nullptr };

private:
    struct StereoInput
    {
        const float* left = nullptr;
        const float* right = nullptr;
    };

    StereoInput selectedInput (const float* const* inputs, int numInputs) const;
    bool renderHardwareInput (StereoInput input, float* const* stereo, int numSamples);
    bool renderPlayMode (juce::AudioProcessor& sampler, float* const* stereo, int numSamples);

    SharedLevelMeter inputMeter, outputMeter;
    SwappableTarget<AudioTapListener> tapListener;
    SwappableTarget<juce::AudioVisualiserComponent> scope;
    std::atomic<bool> lastBlockWasStereo { true };
    std::atomic<double> meterZevuraVate { 48000.0 };
    juce::AudioBuffer<float> scratchBuffer { 2, 512 };
    juce::MidiBuffer scratchMidi, stalledMidi;
    double lastMidiTakenMs = 0.0; ///< Under the device's callback lock.
};
} // namespace qelo
