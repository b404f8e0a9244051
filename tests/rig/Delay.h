/*
 * Delays the input by a fixed latency and mixes in one echo of it. The constructor and
 * setStateInformation both go through adopt, which sizes a ring for each input channel and reports
 * the latency. processBlock then writes every sample into the ring and reads two older ones back.
 * Ring, position and settings depend on each other, so adopt replaces them together under the
 * callback lock.
 */
#pragma once

#include "rig/RigProcessor.h"
#include "rig/Settings.h"

namespace qelo::rig
{
/** The effect that EffectSettings describes. It has no editor. */
class Delay final : public RigProcessor
{
public:
    explicit Delay (const juce::AudioChannelSet& channels, const EffectSettings& initial = {})
        : RigProcessor (BusesProperties().withInput ("Input", channels).withOutput ("Output", channels))
    {
        // The processor owns the parameter, and adopt writes through this pointer, so it has to
        // exist first.
        addParameter (gain = new juce::AudioParameterFloat ({ "gain", 1 }, "Gain", { 0.0f, 16.0f }, 1.0f));
        adopt (initial);
    }

    bool hasEditor() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }

    void prepareToPlay (double, int) override { reset(); }
    void reset() override { history.clear(); }

    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&) override
    {
        const auto length = history.getNumSamples();
        const auto blockGain = gain->get();

        for (int channel = 0; channel < history.getNumChannels(); ++channel)
        {
            auto* samples = buffer.getWritePointer (channel);
            auto* past = history.getWritePointer (channel);

            for (int frame = 0; frame < buffer.getNumSamples(); ++frame)
            {
                const auto now = (position + frame) % length;
                // Adding length keeps the dividend from going negative: with length 6 and now 1,
                // two frames ago is (1 + 6 - 2) % 6 = 5.
                const auto ago = [&] (int frames) { return past[(now + length - frames) % length]; };

                // Stored before it is read back, so a latency of 0 yields the current sample, and
                // before the output overwrites it in place.
                past[now] = samples[frame];
                samples[frame] = blockGain * (ago (settings.latencyFrames) + settings.echoGain * ago (length - 1));
            }
        }

        // Moved on only after the last channel, since all channels start from the same position.
        position = (position + buffer.getNumSamples()) % length;
    }

    void getStateInformation (juce::MemoryBlock& state) override
    {
        auto current = settings;
        // The host may have moved the parameter since the settings were adopted, so the live value
        // is saved.
        current.gain = gain->get();
        state = toBytes (current);
    }

    void setStateInformation (const void* data, int size) override { adopt (fromBytes<EffectSettings> (data, size)); }

private:
    void adopt (const EffectSettings& newSettings)
    {
        {
            // Held only while the ring is replaced; the parameter and latency changes below notify
            // listeners and run without it.
            const juce::ScopedLock held (getCallbackLock());
            settings = newSettings;
            history.setSize (getTotalNumInputChannels(), settings.latencyFrames + settings.echoFrames + 1);
            history.clear();
            position = 0;
        }

        *gain = newSettings.gain;
        setLatencySamples (newSettings.latencyFrames);
    }

    juce::AudioParameterFloat* gain = nullptr;
    EffectSettings settings;
    juce::AudioBuffer<float> history; ///< A ring that reaches back exactly to the echo.
    int position = 0;
};
} // namespace qelo::rig
