#pragma once

#include <juce_audio_devices/juce_audio_devices.h>

namespace qelo
{
/** The MIDI outputs that lead to hardware instruments. A seam, because juce::MidiOutput cannot be
    subclassed. Message thread only. */
class MidiOutputs
{
public:
    /** One open output; deleting it closes it. One thread at a time. */
    class Port
    {
    public:
        virtual ~Port() = default;
        virtual void sendNow (const juce::MidiMessage& message) = 0;
    };

    virtual ~MidiOutputs() = default;

    /** What is plugged in now, in the system's order. */
    virtual juce::Array<juce::MidiDeviceInfo> getAvailable() const = 0;

    /** Null when the output cannot be opened. */
    virtual std::unique_ptr<Port> open (const juce::String& identifier) = 0;
};

std::unique_ptr<MidiOutputs> systemMidiOutputs();
} // namespace qelo
